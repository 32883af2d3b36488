#include "pista/app/game_window.h"

#include <algorithm>
#include <string>

#include "core/cards.h"

namespace solitario::pista {

namespace {

// The game's main window and its prompts are both dialogs of the system's class with this
// caption; the main window alone holds the surfaces.
constexpr const wchar_t* DIALOG_CLASS = L"#32770";
constexpr const wchar_t* GAME_CAPTION = L"Solitario Brevan";

bool HoldsTheSurfaces(HWND window)
{
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        if (!GetDlgItem(window, id)) return false;
    }
    return true;
}

// Every window of the game's class and caption, from the top of the screen's order down.
// FindWindowEx compares the class and the caption the system keeps: it sends nothing. It goes on
// from the window found before, so a window destroyed meanwhile (a game closing, its prompt
// answered) ends the listing early, and a game after it would seem gone: listed again then.
std::vector<HWND> WindowsOfTheGamesCaption()
{
    constexpr int MOST_LISTINGS = 4;
    std::vector<HWND> windows;
    for (int listing = 0; listing < MOST_LISTINGS; ++listing) {
        windows.clear();
        for (HWND window = FindWindowExW(nullptr, nullptr, DIALOG_CLASS, GAME_CAPTION); window;
             window = FindWindowExW(nullptr, window, DIALOG_CLASS, GAME_CAPTION)) {
            windows.push_back(window);
        }
        if (windows.empty() || IsWindow(windows.back())) break;
    }
    return windows;
}

// The game's two prompts begin so.
constexpr const wchar_t* WON_TEXT = L"Solitario finalizado";
constexpr const wchar_t* LOST_TEXT = L"Solitario Incompleto";
constexpr int PROMPT_TEXT_CAPACITY = 128;

// One control of the prompt: its text read into the PromptText that `result` points to. A
// function of its own, not a lambda: the 32-bit build wants CALLBACK (stdcall), which a lambda's
// conversion does not give.
BOOL CALLBACK ReadPromptControl(HWND child, LPARAM result)
{
    wchar_t text[PROMPT_TEXT_CAPACITY] = {};
    InternalGetWindowText(child, text, PROMPT_TEXT_CAPACITY);
    const std::wstring said = text;
    auto& kind = *reinterpret_cast<PromptText*>(result);
    if (said.rfind(WON_TEXT, 0) == 0) kind = PromptText::Won;
    if (said.rfind(LOST_TEXT, 0) == 0) kind = PromptText::Lost;
    return kind == PromptText::Other;
}

// The prompt's question, from the text its controls keep: InternalGetWindowText reads it without
// a message to the game.
PromptText TextOfPrompt(HWND prompt)
{
    PromptText found = PromptText::Other;
    EnumChildWindows(prompt, ReadPromptControl, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

DWORD ProcessOf(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

GameWindows FindGame(HWND chosen)
{
    GameWindows found;
    const std::vector<HWND> captioned = WindowsOfTheGamesCaption();
    for (const HWND window : captioned) {
        if (IsWindowVisible(window) && HoldsTheSurfaces(window)) found.all.push_back(window);
    }
    if (found.all.empty()) return found;
    // The order of the windows need not change when a window is brought forward by its caption
    // (Wine without a window manager): the player's clicks and the foreground say which game the
    // player took up.
    const DWORD foreground = ProcessOf(GetForegroundWindow());
    const auto inForeground = std::find_if(found.all.begin(), found.all.end(),
                                           [&](HWND w) { return ProcessOf(w) == foreground && !IsIconic(w); });
    const bool lastThere = chosen && !IsIconic(chosen) &&
                           std::find(found.all.begin(), found.all.end(), chosen) != found.all.end();
    const auto highest = std::find_if(found.all.begin(), found.all.end(), [](HWND w) { return !IsIconic(w); });
    found.table = lastThere                       ? chosen
                  : inForeground != found.all.end() ? *inForeground
                  : highest != found.all.end()      ? *highest
                                                    : found.all.front();
    std::rotate(found.all.begin(), std::find(found.all.begin(), found.all.end(), found.table),
                std::find(found.all.begin(), found.all.end(), found.table) + 1);
    const DWORD game = ProcessOf(found.table);
    for (const HWND window : captioned) {
        if (IsWindowVisible(window) && ProcessOf(window) == game && !HoldsTheSurfaces(window)) {
            found.prompt = true;
            found.promptText = TextOfPrompt(window);
        }
    }
    return found;
}

}  // namespace solitario::pista
