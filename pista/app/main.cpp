// Pista: a companion beside the game that reads the game's table from the screen and tells the
// player whether the game can still be won and which click wins it. It never sends the game a
// message and never opens its process: it finds the game's window by class and caption and looks
// at what the screen shows of it.
//
//   Pista.exe                 its own small window
//   Pista.exe --report FILE   the same, and FILE replaced whole with its lines whenever they change
//   Pista.exe --once          one look; its lines on standard output
//   Pista.exe --record        the player's record as CSV on standard output
//
// One Pista runs for the player (the session): a second one started brings the first one's
// window forward and ends. --once and --record run beside it.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw/gdi.h"
#include "core/time_of_day.h"
#include "pista/app/advice_view.h"
#include "pista/app/advice_words.h"
#include "pista/app/button_watch.h"
#include "pista/app/click_mark.h"
#include "pista/app/advice_worker.h"
#include "pista/app/game_art.h"
#include "pista/app/game_window.h"
#include "pista/app/one_pista.h"
#include "pista/app/record_folder.h"
#include "pista/app/record_worker.h"
#include "pista/app/report_file.h"
#include "pista/app/settings_file.h"
#include "pista/app/table_record.h"
#include "pista/app/watcher.h"
#include "pista/app/window_place.h"
#include "pista/game_keeper.h"
#include "pista/record_gate.h"
#include "ui/timer_callback_guard.h"

namespace {

using namespace solitario;
using namespace solitario::pista;

constexpr int EXIT_OK = 0;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 1;
constexpr int HELP_SHOWN = -1;

constexpr const wchar_t* USAGE =
    L"uso: Pista.exe [--report ARCHIVO | --once] [--signal] | --record\n"
    L"Lee de la pantalla la mesa de Solitario Brevan y dice si la partida a\u00FAn se puede ganar y\n"
    L"qu\u00E9 clic la gana.\n"
    L"  --report ARCHIVO  funciona como siempre y reescribe ARCHIVO entero con sus l\u00EDneas cada vez\n"
    L"                    que cambian\n"
    L"  --once            mira la pantalla una vez, escribe sus l\u00EDneas y termina\n"
    L"  --signal          dibuja en su ventana las celdas que leen las pruebas y las mediciones\n"
    L"  --record          escribe el registro de partidas en CSV (campos separados por ';') y termina;\n"
    L"                    solo, sin otras opciones. Ejemplo: Pista.exe --record > registro.csv\n"
    L"  -h, --help, /?    muestra esta ayuda\n"
    L"L\u00EDneas: seen 1|0, panel LEFT SCORE TURNED PASSES, state playing|won|lost|prompt,\n"
    L"candidates N, hint HH:MM:SS.mmm, deal C1 ... C48, time HH:MM:SS.mmm, winnable 1|0,\n"
    L"next stock|waste, shortest N.\n"
    L"Si Pista ya est\u00E1 abierta, la trae al frente y termina.\n";

// When Pista looks. The game acts when a mouse button goes down, and a low-level mouse hook tells
// that (and the button going up) at once without a poll; the game redraws within milliseconds and
// the screen shows it a little later, so the table is read on every quick tick for a while after:
// a tick is about a look's cost three times over, so that a player waits little for the advice. Otherwise
// a slow tick looks at the front window and the game's window's place, the game's windows are
// searched for now and then, and the table is read now and then anyway: every second while the
// game's window is there but its table is not seen, since what covered it may go without a word
// to the window system that Pista would notice (a window of another program ended), and seldom
// while the table is seen and nothing moves.
constexpr UINT QUICK_TICK_MS = 15;
constexpr UINT SLOW_TICK_MS = 200;
constexpr DWORD READ_AFTER_CHANGE_MS = 400;
constexpr DWORD FIND_EVERY_MS = 1000;
constexpr DWORD READ_ANYWAY_MS = 10000;
constexpr DWORD READ_UNSEEN_MS = 1000;
constexpr UINT BUTTON_MESSAGE = WM_APP + 1;
constexpr UINT ADVICE_READY_MESSAGE = WM_APP + 2;
constexpr UINT RECORD_READY_MESSAGE = WM_APP + 3;
constexpr UINT_PTR LOOK_TIMER = 1;
// A new record is read again this much later before it goes to the mind (RecordGate).
constexpr UINT_PTR CONFIRM_TIMER = 2;
constexpr UINT CONFIRM_MS = static_cast<UINT>(SECOND_LOOK_MS);
// While the mark is shown it is checked this often against what the window system says of the
// game (minimised, moved, covered, a prompt up), so that it goes at once when it no longer fits.
constexpr UINT_PTR MARK_TIMER = 3;
constexpr UINT MARK_CHECK_MS = 25;

constexpr const wchar_t* WINDOW_CLASS = L"PistaSolitarioBrevan";
constexpr const wchar_t* WINDOW_CAPTION = L"Pista - Solitario Brevan";
// The window's client area at 96 dpi, scaled for the monitor's.
// Narrow enough to stand beside the game, centred as Wine opens it, on a 1366 x 768 screen and on a
// 1280 x 1024 one (the game's frame is some 755 pixels wide).
constexpr int CLIENT_AREA_WIDTH = 244;
constexpr int CLIENT_AREA_HEIGHT = 300;
constexpr int TEXT_MARGIN = 10;
constexpr UINT DPI_CHANGED_MESSAGE = 0x02E0;  // WM_DPICHANGED

// The signal at the window's top left: for the player, a patch in the advised click's colour with
// its word; with --signal, for the tests and benchmarks that read the screen, above it a magenta
// marker cell, then SIGNAL_BITS cells black (1) or white (0), most significant
// first, that spell the panel the advice is for (cards left in 6 bits, cards turned in 6, passes
// in the low 4) and the record's number among those handed to the mind (its low 8 bits: a click
// that leaves those three figures as they were still gives a new number).
constexpr int SIGNAL_CELL = 8;
constexpr int LEFT_BITS = 6, TURNED_BITS = 6, PASSES_BITS = 4, NUMBER_BITS = 8;
constexpr int SIGNAL_BITS = LEFT_BITS + TURNED_BITS + PASSES_BITS + NUMBER_BITS;
constexpr int PATCH_GAP = 4;
constexpr int PATCH_WIDTH = 220;
constexpr int PATCH_HEIGHT = 44;
constexpr int PATCH_WORD_HEIGHT = 32;
constexpr COLORREF MARKER_COLOUR = RGB(255, 0, 255);
constexpr COLORREF BIT_ONE = RGB(0, 0, 0);
constexpr COLORREF BIT_ZERO = RGB(255, 255, 255);
constexpr COLORREF STOCK_COLOUR = RGB(0, 64, 192);
constexpr COLORREF WASTE_COLOUR = RGB(224, 112, 0);
constexpr COLORREF NO_WIN_COLOUR = RGB(192, 0, 0);
constexpr COLORREF PATCH_WORD_COLOUR = RGB(255, 255, 255);

struct Options {
    bool once = false;
    bool record = false;  // the player's record as CSV, and nothing else
    bool signal = false;  // the cells that tests and benchmarks read from the window
    std::wstring report;  // empty: no report file
};

// Standard output and error of a windowed program: inherited when there are any, else those of
// the console it was started from.
HANDLE StandardHandle(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        AttachConsole(ATTACH_PARENT_PROCESS);
        handle = GetStdHandle(which);
    }
    return handle;
}

void Write(DWORD which, const std::string& text)
{
    const HANDLE handle = StandardHandle(which);
    DWORD written = 0;
    if (handle && handle != INVALID_HANDLE_VALUE) {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

// Text for a person: to a console as its own characters, to a file or a pipe in UTF-8.
void Write(DWORD which, const std::wstring& text)
{
    const HANDLE handle = StandardHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr,
                            nullptr);
    }
    Write(which, utf8);
}

int Usage(const std::wstring& problem)
{
    Write(STD_ERROR_HANDLE, L"Pista.exe: " + problem + L" (ayuda: Pista.exe --help)\n");
    return EXIT_USAGE;
}

// EXIT_OK with the options, EXIT_USAGE for anything malformed, HELP_SHOWN after the help.
int ParseOptions(Options& options)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(GetCommandLineW(), &count),
                                                              &LocalFree);
    if (!words) return Usage(L"no puedo leer la l\u00EDnea de \u00F3rdenes");
    for (int i = 1; i < count; ++i) {
        const std::wstring word = words.get()[i];
        if (word == L"--help" || word == L"-h" || word == L"/?") {
            Write(STD_OUTPUT_HANDLE, std::wstring(USAGE));
            return HELP_SHOWN;
        }
        if (word == L"--once") {
            options.once = true;
        } else if (word == L"--record") {
            options.record = true;
        } else if (word == L"--signal") {
            options.signal = true;
        } else if (word == L"--report") {
            if (i + 1 >= count || words.get()[i + 1][0] == L'\0' || words.get()[i + 1][0] == L'-') {
                return Usage(L"--report necesita un archivo");
            }
            options.report = words.get()[++i];
            // The file is written beside itself and moved into place: its folder must be there.
            const std::size_t slash = options.report.find_last_of(L"\\/");
            const std::wstring folder =
                slash == std::wstring::npos ? L"." : options.report.substr(0, slash + 1);
            const DWORD attributes = GetFileAttributesW(folder.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return Usage(L"no existe la carpeta del archivo de --report: " + folder);
            }
        } else {
            return Usage(L"argumento desconocido: " + word);
        }
    }
    if (options.once && !options.report.empty()) return Usage(L"--once y --report no van juntos");
    if (options.record && count > 2) return Usage(L"--record va solo, sin otras opciones");
    return EXIT_OK;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// What the mind last said of one game.
struct Told {
    long submitted = 0;  // the number of the record last handed over
    // A record read once and offered to the mind as the next click on the deal it knows.
    std::optional<ScreenRecord> offeredRecord;
    long offered = 0;
    MindState mind = MindState::Idle;
    Advice advice;
};

// What the window keeps between looks.
struct Watch {
    std::unique_ptr<TableReader> reader;
    std::wstring report;
    bool signal = false;  // the cells for tests and benchmarks drawn
    Sight sight;  // what was last read
    Words said;   // what was last said
    std::unique_ptr<AdviceWorker> worker;
    std::unique_ptr<ClickMark> mark;
    bool markOn = true;  // the player's choice
    RecordGate gate;
    std::map<GameKey, Told> told;
    // The games played, followed to their ends and written by their own thread.
    GameKeeper keeper;
    std::unique_ptr<RecordWorker> recordWorker;
    std::wstring recordLine;  // the record's summary for the window, once read
    GameWindows game;
    HWND chosen = nullptr;  // the game the player last clicked in or brought to the foreground
    RECT place{};  // the game's window on the screen
    bool iconic = false;
    HWND front = nullptr;
    bool quick = false;       // the timer ticks quickly
    bool pollButton = false;  // no mouse hook: the button is looked at on every quick tick
    bool buttonDown = false;
    DWORD lastFind = 0;
    DWORD lastRead = 0;
    DWORD readUntil = 0;
    bool written = false;
    // Where Pista last put its own window beside the game; once the player moves it, it stays.
    std::optional<Box> placed;
    bool placing = false;
    bool movedByPlayer = false;
    // The player's choices, kept in Pista's folder (settings_file.h).
    Settings settings;
    std::wstring settingsFolder;
    bool settingsWritable = true;
    std::wstring notice;  // a line about the settings' file for the player, once
    HWND markBox = nullptr;
    HWND onTopBox = nullptr;
    OwnedFont boxFont;
    int boxesTop = 0;  // where the check boxes begin in the client area
};

constexpr int MARK_BOX_ID = 101;
constexpr int ON_TOP_BOX_ID = 102;
constexpr int BOX_HEIGHT = 22;
constexpr int BOX_TEXT_HEIGHT = 15;
constexpr int BOX_GAP = 2;

GameKey KeyOf(HWND window) { return reinterpret_cast<GameKey>(window); }

long long SteadyMs() { return static_cast<long long>(GetTickCount64()); }

KeeperClock KeeperNow();

// Ended games, to the record's thread.
void Keep(Watch& watch, const std::vector<PlayedGame>& games)
{
    for (const PlayedGame& game : games) {
        if (watch.recordWorker && *watch.recordWorker) watch.recordWorker->Add(game);
    }
}

// The click Pista advises now on the game's last record handed over, if it has advised one.
std::optional<Click> Advised(const Told& told)
{
    return told.mind == MindState::Advised ? told.advice.next : std::nullopt;
}

// The game windows there are now, told to the gate; the minds of those gone are dropped.
void List(Watch& watch, const GameWindows& found)
{
    std::vector<GameKey> keys;
    for (const HWND game : found.all) keys.push_back(KeyOf(game));
    for (const GameKey gone : watch.gate.Listed(keys, KeyOf(found.table), found.prompt, SteadyMs())) {
        watch.told.erase(gone);
        if (watch.worker && *watch.worker) watch.worker->Forget(gone);
    }
    Keep(watch, watch.keeper.Listed(keys, KeeperNow()));
}

// Whether anything that may change what the screen shows of the game has changed since the
// last tick. Each check is a question to the window system; none is put to the game.
bool SomethingMoved(Watch& watch, DWORD now)
{
    bool moved = false;
    if (now - watch.lastFind >= FIND_EVERY_MS || (watch.game.table && !IsWindow(watch.game.table))) {
        GameWindows game = FindGame(watch.chosen);
        moved = game.table != watch.game.table || game.prompt != watch.game.prompt;
        List(watch, game);
        watch.game = std::move(game);
        watch.lastFind = now;
    }
    if (watch.game.table) {
        const bool iconic = IsIconic(watch.game.table) != FALSE;
        RECT place{};
        GetWindowRect(watch.game.table, &place);
        moved = moved || iconic != watch.iconic || !EqualRect(&place, &watch.place);
        watch.iconic = iconic;
        watch.place = place;
    }
    const HWND front = GetForegroundWindow();
    if (front != watch.front) {
        moved = true;
        // A game (its main window or its prompt) brought forward is the one the player takes up.
        for (const HWND game : watch.game.all) {
            if (front && ProcessOf(game) == ProcessOf(front)) watch.chosen = game;
        }
    }
    watch.front = front;
    return moved;
}

int NowMs()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return MillisecondOfDay({now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
}

KeeperClock KeeperNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {SteadyMs(), {now.wYear, now.wMonth, now.wDay},
            MillisecondOfDay({now.wHour, now.wMinute, now.wSecond, now.wMilliseconds})};
}

// Hands the record on the screen to the mind as the gate says. Returns whether the record waits
// for its second look.
bool Consider(Watch& watch)
{
    const Sight& sight = watch.sight;
    List(watch, sight.game);
    Glance glance;
    glance.atMs = SteadyMs();
    glance.dayMs = NowMs();
    glance.front = KeyOf(sight.table);
    glance.read = sight.record;
    glance.prompt = sight.game.prompt;
    const Handover handover = watch.gate.Look(glance);
    if (!watch.worker || !*watch.worker) return false;
    const PromptKind prompt = sight.seen.prompt;
    if (glance.front && (prompt == PromptKind::Won || prompt == PromptKind::Lost)) {
        Keep(watch, watch.keeper.PromptUp(glance.front, prompt == PromptKind::Won ? Outcome::Won : Outcome::Lost,
                                          sight.record, Advised(watch.told[glance.front]), KeeperNow()));
    }
    Told& told = watch.told[handover.game];
    switch (handover.kind) {
        case Handover::Kind::Nothing:
            return false;
        case Handover::Kind::SecondLook:
            return true;
        case Handover::Kind::NextClick:
            told.offeredRecord = handover.record;
            told.offered = watch.worker->SubmitNextClick(handover.game, handover.record);
            return true;
        case Handover::Kind::Record:
            Keep(watch, watch.keeper.Handed(handover.game, handover.record, Advised(told), KeeperNow()));
            told.offeredRecord.reset();
            told.submitted = watch.worker->Submit(handover.game, handover.record, handover.hintMs);
            told.mind = MindState::Searching;
            return false;
    }
    return false;
}

// The advice that came for any game, taken in.
void TakeAdvice(Watch& watch)
{
    if (!watch.worker) return;
    for (auto& [game, told] : watch.told) {
        std::optional<Advice> advice;
        if (told.offeredRecord && (advice = watch.worker->AdviceOn(game, told.offered))) {
            // Taken as the next click: the record now stands as if read twice.
            watch.gate.TakenAsNextClick(game, *told.offeredRecord);
            Keep(watch, watch.keeper.Handed(game, *told.offeredRecord, Advised(told), KeeperNow()));
            told.offeredRecord.reset();
            told.submitted = told.offered;
        } else {
            advice = watch.worker->AdviceOn(game, told.submitted);
        }
        if (!advice) continue;
        watch.gate.DealKnown(game, advice->narrowed && advice->fittingDeals == 1);
        if (advice->narrowed && advice->fittingDeals == 1) watch.keeper.DealFound(game, advice->firstMs, KeeperNow());
        told.advice = std::move(*advice);
        told.mind = MindState::Advised;
    }
}

// The mark around the pile that the advice names, on the table Pista last read, while the advice
// is for the table the screen shows; none otherwise.
void UpdateMark(HWND window, Watch& watch)
{
    if (!watch.mark) return;
    const HWND game = watch.sight.table;
    const bool pile = watch.said.counsel == Counsel::Stock || watch.said.counsel == Counsel::Waste;
    if (!watch.markOn || !pile || !game || !watch.sight.seen.seen || watch.sight.game.prompt) {
        watch.mark->Hide();
        KillTimer(window, MARK_TIMER);
        return;
    }
    MarkPlace place;
    place.game = game;
    place.pile = watch.said.counsel == Counsel::Stock ? STOCK_BOX : WASTE_BOX;
    ClientToScreen(game, &place.clientOrigin);
    place.scaleX = watch.sight.scaleX;
    place.scaleY = watch.sight.scaleY;
    const bool wasShown = watch.mark->Shown();
    watch.mark->Show(place, watch.said.certain ? MarkLook::Certain : MarkLook::Uncertain);
    // Checked from the moment it shows; set again on every tick, the timer would never fire.
    if (!wasShown && watch.mark->Shown()) SetTimer(window, MARK_TIMER, MARK_CHECK_MS, nullptr);
}

// What the window system says now of the game under the mark (ClickMark::Check).
void CheckMark(HWND window, Watch& watch)
{
    if (!watch.mark || !watch.mark->Check()) KillTimer(window, MARK_TIMER);
}

// What Pista says now, to the window and the report, when it changed.
void Say(HWND window, Watch& watch)
{
    const GameKey game = KeyOf(watch.sight.table);
    const auto told = watch.told.find(game);
    const bool current = watch.sight.record && watch.sight.record == watch.gate.Handed(game);
    const MindState mind = !watch.sight.record           ? MindState::Idle
                           : !current                    ? MindState::Searching
                           : told != watch.told.end()    ? told->second.mind
                                                         : MindState::Idle;
    Words said = SayAdvice(watch.sight.seen, mind, told != watch.told.end() ? told->second.advice : Advice{});
    if (watch.sight.game.all.size() > 1) {
        said.details.insert(said.details.begin(), L"Hay " + std::to_wstring(watch.sight.game.all.size()) +
                                                      L" juegos abiertos: hablo del que est\u00E1 delante.");
    }
    if (!watch.notice.empty()) said.details.push_back(watch.notice);
    if (!watch.recordLine.empty()) said.details.push_back(watch.recordLine);
    const bool changed = said != watch.said;
    watch.said = std::move(said);
    UpdateMark(window, watch);
    if (!changed && watch.written) return;
    // A report that could not be replaced (a reader held it past the wait) is written again at
    // the next look.
    watch.written = watch.report.empty() || ReplaceFile(watch.report, Joined(watch.said.lines));
    if (changed) InvalidateRect(window, nullptr, TRUE);
}

// Reads the table, hands a new record on and says what there is to say.
void LookAndSay(HWND window, Watch& watch)
{
    watch.sight = Look(*watch.reader, watch.chosen);
    watch.game = watch.sight.game;
    if (Consider(watch)) SetTimer(window, CONFIRM_TIMER, CONFIRM_MS, nullptr);
    Say(window, watch);
}

void ReadSoon(HWND window, Watch& watch, DWORD now)
{
    watch.readUntil = now + READ_AFTER_CHANGE_MS;
    if (!watch.quick) SetTimer(window, LOOK_TIMER, QUICK_TICK_MS, nullptr);
    watch.quick = true;
}

Box BoxOf(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

// Pista's window beside the game's, on the game's monitor, never over it where there is room;
// left where it is once the player has moved it.
void PlaceBesideGame(HWND window, Watch& watch)
{
    // With two games open, beside one is over the other as likely as not: left where it is.
    if (!watch.game.table || watch.iconic || watch.movedByPlayer || watch.game.all.size() != 1) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT own{};
    if (!GetMonitorInfoW(MonitorFromWindow(watch.game.table, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(window, &own)) {
        return;
    }
    const Box place =
        PlaceBeside(BoxOf(monitor.rcWork), BoxOf(watch.place), own.right - own.left, own.bottom - own.top);
    watch.placed = place;
    if (place.x == own.left && place.y == own.top) return;
    watch.placing = true;
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    watch.placing = false;
    // Drawn anew at its new place: the screen need not keep what it showed before the move.
    InvalidateRect(window, nullptr, TRUE);
}

void Tick(HWND window, Watch& watch)
{
    const DWORD now = GetTickCount();
    const bool moved = SomethingMoved(watch, now);
    if (moved) PlaceBesideGame(window, watch);
    // Shown again where the game now is, or once nothing covers it any more.
    UpdateMark(window, watch);
    if (moved || !watch.written) ReadSoon(window, watch, now);
    if (watch.pollButton) {
        const bool down = GetAsyncKeyState(VK_LBUTTON) < 0;
        if (watch.buttonDown != down) ReadSoon(window, watch, now);
        watch.buttonDown = down;
    }
    const bool soon = static_cast<LONG>(watch.readUntil - now) >= 0;
    if (!soon && watch.quick && !watch.pollButton) {
        SetTimer(window, LOOK_TIMER, SLOW_TICK_MS, nullptr);
        watch.quick = false;
    }
    const DWORD readEvery = watch.game.table && !watch.sight.seen.seen ? READ_UNSEEN_MS : READ_ANYWAY_MS;
    if (!soon && now - watch.lastRead < readEvery) return;
    watch.lastRead = now;
    LookAndSay(window, watch);
}

void FillBox(HDC dc, int x, int y, int width, int height, COLORREF colour)
{
    const RECT box{x, y, x + width, y + height};
    const OwnedBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &box, brush.Get());
}

// The signal: the marker, the panel's bits and the advice's patch (see SIGNAL_CELL).
int PaintSignal(HDC dc, const Watch& watch)
{
    const int x = TEXT_MARGIN, y = TEXT_MARGIN;
    const int patchTop = y + SIGNAL_CELL + PATCH_GAP;
    const GameKey game = KeyOf(watch.sight.table);
    const auto told = watch.told.find(game);
    const bool current =
        watch.sight.record && watch.sight.record == watch.gate.Handed(game) && told != watch.told.end();
    if (current && watch.signal) {
        const ScreenRecord& record = *watch.sight.record;
        const auto low = [](long value, int bits) { return static_cast<unsigned>(value) & ((1u << bits) - 1); };
        const unsigned bits = low(record.cardsLeft, LEFT_BITS) << (TURNED_BITS + PASSES_BITS + NUMBER_BITS) |
                              low(record.cardsTurned, TURNED_BITS) << (PASSES_BITS + NUMBER_BITS) |
                              low(record.passes, PASSES_BITS) << NUMBER_BITS | low(told->second.submitted, NUMBER_BITS);
        FillBox(dc, x, y, SIGNAL_CELL, SIGNAL_CELL, MARKER_COLOUR);
        for (int i = 0; i < SIGNAL_BITS; ++i) {
            const bool one = (bits >> (SIGNAL_BITS - 1 - i)) & 1u;
            FillBox(dc, x + SIGNAL_CELL * (i + 1), y, SIGNAL_CELL, SIGNAL_CELL, one ? BIT_ONE : BIT_ZERO);
        }
    }
    if (!watch.signal) return TEXT_MARGIN;
    const wchar_t* word = nullptr;
    COLORREF colour = 0;
    switch (watch.said.counsel) {
        case Counsel::Stock: word = L"MAZO", colour = STOCK_COLOUR; break;
        case Counsel::Waste: word = L"DESCARTE", colour = WASTE_COLOUR; break;
        case Counsel::NoWin: word = L"NO", colour = NO_WIN_COLOUR; break;
        case Counsel::None: break;
    }
    if (word) {
        FillBox(dc, x, patchTop, PATCH_WIDTH, PATCH_HEIGHT, colour);
        const OwnedFont font(CreateFontW(-PATCH_WORD_HEIGHT, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, L"Arial"));
        const SelectionGuard selection(dc, font.Get());
        SetTextColor(dc, PATCH_WORD_COLOUR);
        RECT patch{x, patchTop, x + PATCH_WIDTH, patchTop + PATCH_HEIGHT};
        DrawTextW(dc, word, -1, &patch, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return patchTop + PATCH_HEIGHT;
}

void Paint(HWND window, const Watch& watch)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    SetBkMode(dc, TRANSPARENT);
    const int dpi = DpiOf(window);
    const int below = PaintSignal(dc, watch);
    RECT area{};
    GetClientRect(window, &area);
    const int margin = Scaled(VIEW_MARGIN, dpi);
    InflateRect(&area, -margin, -margin);
    area.top = below + (watch.signal ? margin : 0);
    area.bottom = std::max<LONG>(area.top, watch.boxesTop - margin);
    PaintWords(dc, area, watch.said, dpi);
    EndPaint(window, &paint);
}

// The window's frame for a client area of CLIENT_AREA_WIDTH x CLIENT_AREA_HEIGHT at this DPI.
SIZE FrameSize(DWORD style, int dpi)
{
    RECT frame{0, 0, Scaled(CLIENT_AREA_WIDTH, dpi), Scaled(CLIENT_AREA_HEIGHT, dpi)};
    AdjustWindowRect(&frame, style, FALSE);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void KeepSettings(Watch& watch)
{
    if (!watch.settingsWritable) return;
    std::wstring message;
    if (!SaveSettings(watch.settingsFolder, watch.settings, message)) watch.notice = message;
}

// The check boxes along the client area's foot, in a font for the window's DPI.
void LayOutBoxes(HWND window, Watch& watch)
{
    const int dpi = DpiOf(window);
    RECT client{};
    GetClientRect(window, &client);
    const int margin = Scaled(VIEW_MARGIN, dpi), height = Scaled(BOX_HEIGHT, dpi), gap = Scaled(BOX_GAP, dpi);
    // One above the other along the foot.
    watch.boxesTop = client.bottom - margin - 2 * height - gap;
    // The boxes take the new font before the old one is deleted.
    OwnedFont font = ViewFont(Scaled(BOX_TEXT_HEIGHT, dpi), FW_NORMAL);
    int top = watch.boxesTop;
    for (const HWND box : {watch.markBox, watch.onTopBox}) {
        if (box) {
            SetWindowPos(box, nullptr, margin, top, client.right - 2 * margin, height, SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
        }
        top += height + gap;
    }
    watch.boxFont = std::move(font);
}

void MakeBoxes(HWND window, HINSTANCE instance, Watch& watch)
{
    const auto box = [&](const wchar_t* text, int id, bool checked) {
        const HWND made = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                                          0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                          nullptr);
        if (made) SendMessageW(made, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        return made;
    };
    watch.markBox = box(L"Marcar la jugada en la mesa", MARK_BOX_ID, watch.settings.markOn);
    watch.onTopBox = box(L"Siempre visible", ON_TOP_BOX_ID, watch.settings.alwaysOnTop);
    LayOutBoxes(window, watch);
}

void KeepOnTop(HWND window, bool onTop)
{
    SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A check box the player clicked: only Pista's own boxes count, whoever sent the command.
void OnBox(HWND window, Watch& watch, HWND box)
{
    const bool checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (box && box == watch.markBox) {
        watch.settings.markOn = watch.markOn = checked;
        UpdateMark(window, watch);
    } else if (box && box == watch.onTopBox) {
        watch.settings.alwaysOnTop = checked;
        KeepOnTop(window, checked);
    } else {
        return;
    }
    KeepSettings(watch);
}

// The place the player last gave Pista's window, when it is still on a monitor.
void PutWhereThePlayerLeftIt(HWND window, Watch& watch)
{
    if (!watch.settings.place) return;
    const Box& place = *watch.settings.place;
    const RECT rect{place.x, place.y, place.Right(), place.Bottom()};
    if (!MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) return;
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    watch.movedByPlayer = true;
}

// The record as the file holds it now: its summary, and the file's line for the player if any.
void TakeRecord(Watch& watch, const RecordFileResult& result)
{
    watch.recordLine = result.ok ? SummaryLine(result.record, KeeperNow().today) : std::wstring();
    if (!result.message.empty()) watch.recordLine += (watch.recordLine.empty() ? L"" : L" ") + result.message;
}

// The window's state, kept here and not in the window's own storage: another program can write
// that storage through the window system (Wine hands such a write to Pista's thread).
Watch* windowWatch = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Watch* watch = windowWatch;
    switch (message) {
        case WM_CREATE:
            windowWatch = reinterpret_cast<Watch*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            SetTimer(window, LOOK_TIMER, SLOW_TICK_MS, nullptr);
            return 0;
        case WM_TIMER:
            if (watch && wParam == LOOK_TIMER) Tick(window, *watch);
            if (watch && wParam == MARK_TIMER) CheckMark(window, *watch);
            if (wParam == CONFIRM_TIMER) {
                KillTimer(window, CONFIRM_TIMER);
                if (watch) LookAndSay(window, *watch);
            }
            return 0;
        case BUTTON_MESSAGE:
            if (watch) {
                // Only a window that is one of the games counts, whoever posted the message.
                const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                const HWND clicked = GetAncestor(WindowFromPoint(at), GA_ROOT);
                const auto& games = watch->game.all;
                if (clicked && std::find(games.begin(), games.end(), clicked) != games.end()) watch->chosen = clicked;
                ReadSoon(window, *watch, GetTickCount());
            }
            return 0;
        case ADVICE_READY_MESSAGE:
            if (watch) {
                TakeAdvice(*watch);
                Say(window, *watch);
            }
            return 0;
        case RECORD_READY_MESSAGE:
            if (watch && watch->recordWorker) {
                if (const std::optional<RecordFileResult> result = watch->recordWorker->Latest()) {
                    TakeRecord(*watch, *result);
                    Say(window, *watch);
                }
            }
            return 0;
        case WM_PAINT:
            if (watch) Paint(window, *watch);
            return 0;
        case DPI_CHANGED_MESSAGE: {
            // Moved to a monitor of another density: the size the system proposes, drawn anew.
            const auto* proposed = reinterpret_cast<const RECT*>(lParam);
            if (proposed) {
                SetWindowPos(window, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                             proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if (watch) LayOutBoxes(window, *watch);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_COMMAND:
            if (watch && HIWORD(wParam) == BN_CLICKED) OnBox(window, *watch, reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_EXITSIZEMOVE:
            // The place the player chose, kept for the next start.
            if (watch && watch->movedByPlayer) {
                RECT now{};
                GetWindowRect(window, &now);
                watch->settings.place = BoxOf(now);
                KeepSettings(*watch);
            }
            return 0;
        case WM_WINDOWPOSCHANGED:
            // Moved, and not by Pista: the player's place for it, kept from now on.
            if (watch && !watch->placing && watch->placed) {
                RECT now{};
                GetWindowRect(window, &now);
                if (MovedByPlayer(*watch->placed, BoxOf(now))) watch->movedByPlayer = true;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_DESTROY:
            if (watch && watch->movedByPlayer) {
                RECT now{};
                GetWindowRect(window, &now);
                const Box place = BoxOf(now);
                if (!watch->settings.place || place.x != watch->settings.place->x ||
                    place.y != watch->settings.place->y) {
                    watch->settings.place = place;
                    KeepSettings(*watch);
                }
            }
            KillTimer(window, LOOK_TIMER);
            KillTimer(window, CONFIRM_TIMER);
            KillTimer(window, MARK_TIMER);
            if (watch) watch->mark.reset();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

int RunWindow(HINSTANCE instance, Watch& watch)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassW(&windowClass)) return EXIT_FAILED;
    // In the work area's lower right corner until the game is found: then beside it.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    constexpr DWORD STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const SIZE start = FrameSize(STYLE, DpiOf(nullptr));
    const HWND window = CreateWindowExW(0, WINDOW_CLASS, WINDOW_CAPTION, STYLE, work.right - start.cx,
                                        work.bottom - start.cy, start.cx, start.cy, nullptr, nullptr, instance,
                                        &watch);
    if (!window) return EXIT_FAILED;
    // Sized for its own monitor's density, which may not be the primary one's.
    const SIZE own = FrameSize(STYLE, DpiOf(window));
    if (own.cx != start.cx || own.cy != start.cy) {
        SetWindowPos(window, nullptr, 0, 0, own.cx, own.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    watch.worker = std::make_unique<AdviceWorker>(window, ADVICE_READY_MESSAGE);
    watch.recordWorker = std::make_unique<RecordWorker>(watch.settingsFolder, window, RECORD_READY_MESSAGE);
    watch.mark = std::make_unique<ClickMark>(instance);
    MakeBoxes(window, instance, watch);
    if (watch.settings.alwaysOnTop) KeepOnTop(window, true);
    PutWhereThePlayerLeftIt(window, watch);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    const ButtonWatch buttons(window, BUTTON_MESSAGE);
    if (!buttons) {
        // Clicks are then seen by looking at the button on every quick tick, at a higher cost.
        watch.pollButton = true;
        ReadSoon(window, watch, GetTickCount());
    }
    // A timer message posted by another program names a function that dispatching it would call.
    const TimerCallbackGuard timerGuard;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    watch.worker.reset();
    // The games ended and not yet written are written before Pista ends.
    watch.recordWorker.reset();
    return EXIT_OK;
}

// --record: the player's record as a spreadsheet reads it, on standard output.
int PrintRecord()
{
    const std::wstring folder = PlayerRecordFolder();
    if (folder.empty()) {
        Write(STD_ERROR_HANDLE, std::wstring(L"Pista.exe: no encuentro la carpeta del registro\n"));
        return EXIT_FAILED;
    }
    const RecordFileResult result = RecordFile(folder).Load();
    if (!result.message.empty()) Write(STD_ERROR_HANDLE, L"Pista.exe: " + result.message + L"\n");
    if (!result.ok) return EXIT_FAILED;
    Write(STD_OUTPUT_HANDLE, ExportCsv(result.record));
    return EXIT_OK;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Options options;
    const int parsed = ParseOptions(options);
    if (parsed == HELP_SHOWN) return EXIT_OK;
    if (parsed != EXIT_OK) return parsed;
    if (options.record) return PrintRecord();
    // Held while Pista runs; --once only looks and runs beside the player's Pista.
    std::optional<OnePista> one;
    if (!options.once && !(one.emplace(WINDOW_CLASS)).First()) return EXIT_OK;
    TableArt art;
    if (!MakeGameArt(instance, art)) {
        Write(STD_ERROR_HANDLE, std::wstring(L"Pista.exe: no puedo hacer los dibujos de las cartas del juego\n"));
        return EXIT_FAILED;
    }
    Watch watch;
    watch.reader = std::make_unique<TableReader>(std::move(art));
    if (options.once) {
        // One screen, advised at once: Pista did not see the game start, so the deal is searched
        // for over the whole day.
        const Sight sight = Look(*watch.reader, nullptr);
        Advice advice;
        if (sight.record) advice = Advisor().See(*sight.record);
        const Words words = SayAdvice(sight.seen, sight.record ? MindState::Advised : MindState::Idle, advice);
        Write(STD_OUTPUT_HANDLE, Joined(words.lines));
        return EXIT_OK;
    }
    watch.report = options.report;
    watch.settingsFolder = PlayerRecordFolder();
    SettingsLoad settings = LoadSettings(watch.settingsFolder);
    watch.settings = settings.settings;
    watch.settingsWritable = settings.writable;
    watch.notice = settings.message;
    watch.markOn = watch.settings.markOn;
    watch.signal = options.signal;
    return RunWindow(instance, watch);
}
