/*
 * Plays the scripted game inside this process and records what it did. ScenarioClicks builds the
 * script once: a whole pass of stock turns, then the solver's clicks for the WIN_TIME deal.
 * RunScenario installs the fault switch, hands the game ScenarioClock, warms up the platform's
 * lasting objects and takes baseline counts. It then runs ProgramMain while a Driver on a
 * message-only window posts itself NEXT_STEP messages, clicks each control of the script, stores
 * one StepRecord per step and answers prompts from a timer. The switch's observer feeds
 * Driver::Observe with per-site counts; WriteReport and ReadReport keep the report as text lines.
 */
#include "game_scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>

#include <commctrl.h>

#include "core/game.h"
#include "draw/gdi.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "gdi_handle_table.h"
#include "gdi_probe.h"
#include "image_symbols.h"
#include "process_windows.h"
#include "solver/solver.h"
#include "thread_messages.h"
#include "ui/controller.h"
#include "ui/main_window.h"

namespace solitario::testing {

namespace {

// The first deal, lost by turning the whole stock without playing; then the deal that the solver
// wins in the fewest clicks among the first seconds after noon.
constexpr TimeOfDay LOSS_TIME{12, 0, 0, 0};
constexpr TimeOfDay WIN_TIME{12, 0, 3, 678};
// The number of stock clicks in the losing pass; steps 1 to TURNS_PER_PASS are those clicks, and
// Context marks them as game "1".
constexpr int TURNS_PER_PASS = DECK_SIZE / CARDS_PER_TURN;
// Indexed by how many prompts have been seen so far; a third or later prompt gets IDNO.
constexpr int ANSWERS[] = {IDYES, IDNO};  // to the loss prompt, then to the win prompt

// A private message posted to the driver's own window; each one runs one step once the game's
// message loop dispatches it.
constexpr UINT NEXT_STEP = WM_APP;
constexpr UINT_PTR PROMPT_TIMER = 1;
constexpr UINT_PTR WAIT_TIMER = 2;
constexpr UINT PROMPT_LOOK_MS = 10;
constexpr UINT WAIT_MS = 10;
constexpr int BACKGROUND_X = 5;  // a pixel of the client area that no surface covers
constexpr int BACKGROUND_Y = 5;
// The 32-bit FNV-1a offset basis and prime used by PictureHasher::Hash.
constexpr std::uint32_t FNV_OFFSET = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// Counts the calls to ScenarioClock, so the first deal of the run gets LOSS_TIME and every later
// deal gets WIN_TIME.
int dealsMade = 0;

TimeOfDay ScenarioClock() { return dealsMade++ == 0 ? LOSS_TIME : WIN_TIME; }

// Deals the WIN_TIME game apart from the running game by swapping the time source briefly. Because
// it ends by clearing the source, it must run before RunScenario installs ScenarioClock, or the
// scenario would lose its clock.
std::string WinningScript()
{
    GameState game;
    const TimeOfDaySource winTime = [] { return WIN_TIME; };
    SetTimeOfDaySource(winTime);
    NewGame(game, NoPump);
    SetTimeOfDaySource(nullptr);
    return Solver().Solve(game.stock).clicks;
}

// Copies of pictures, hashed: one bitmap large enough for the largest surface, made once.
class PictureHasher {
public:
    static constexpr int MAX_WIDTH = 256;
    static constexpr int MAX_HEIGHT = 512;

    // A top-down 32-bit DIB section stays selected into one memory DC for the hasher's life; bits_
    // points at its pixels, and each picture is copied into its top-left corner.
    PictureHasher()
    {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = MAX_WIDTH;
        format.bmiHeader.biHeight = -MAX_HEIGHT;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        bitmap_ = OwnedBitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits_, nullptr, 0));
        dc_ = MemoryDc(CreateCompatibleDC(nullptr));
        selection_ = SelectionGuard(dc_.Get(), bitmap_.Get());
    }

    // The pixels of a DC over width x height; never 0, which stands for no picture.
    std::uint32_t Hash(HDC source, int width, int height)
    {
        // A picture that cannot be read would hash alike in every run, and the comparison of
        // pictures with the clean run would pass without comparing anything: the run stops instead.
        if (!bits_ || width > MAX_WIDTH || height > MAX_HEIGHT) {
            std::fprintf(stderr, "a picture of %d x %d cannot be read for its hash\n", width, height);
            std::abort();
        }
        BitBlt(dc_.Get(), 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt, so the batch is flushed before bits_ is read directly.
        GdiFlush();
        std::uint32_t hash = FNV_OFFSET;
        const auto* pixel = static_cast<const std::uint32_t*>(bits_);
        // Rows are MAX_WIDTH pixels apart whatever the picture's width, so pixel (x, y) sits at y
        // * 256 + x. The mask drops the top byte, so only the colour counts.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) hash = (hash ^ (pixel[y * MAX_WIDTH + x] & 0xFFFFFFu)) * FNV_PRIME;
        }
        // 0 is kept for a missing surface in StepRecord, so a hash that comes out as 0 is stored
        // as 1.
        return hash == 0 ? 1 : hash;
    }

private:
    void* bits_ = nullptr;
    OwnedBitmap bitmap_;
    MemoryDc dc_;
    SelectionGuard selection_;
};

// The format has no spaces, so the counters stay one token that ReadReport's >> reads back whole.
std::string CountersText(const GameState& game)
{
    char text[96];
    std::snprintf(text, sizeof text, "p%d/d%d/n%d/c%d/s%d/v%d", game.position, game.drawCount,
                  game.passCount, game.cardsLeft, static_cast<int>(game.points),
                  static_cast<int>(game.passSaved));
    return text;
}

// Enumeration callback: it skips the main window, any window not of the dialog class and any
// without a Yes button. It returns FALSE at the first match, which stops the enumeration with that
// window stored.
BOOL CALLBACK KeepIfMessageBox(HWND candidate, LPARAM result)
{
    wchar_t type[16] = {};
    GetClassNameW(candidate, type, 16);
    if (candidate == mainWindow || std::wcscmp(type, L"#32770") != 0 || !GetDlgItem(candidate, IDYES)) return TRUE;
    *reinterpret_cast<HWND*>(result) = candidate;
    return FALSE;
}

// A message box of this thread: a dialog window other than the main window, with a Yes button.
// Runs side by side each have boxes of the same captions.
HWND MessageBoxOfThisThread()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepIfMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Drives the game from inside the game's own message loop, through a message-only window that
// receives NEXT_STEP, the prompt timer and the wait timer.
class Driver {
public:
    // The window keeps a pointer to this driver, so the driver must outlive it; the destructor
    // destroys it. lastStep_ is clamped to the script, so with 40 clicks a lastStep of 5 stays 5,
    // and -1 or 90 gives 40.
    Driver(const ScenarioOptions& options, ScenarioReport& report) : options_(options), report_(report)
    {
        WNDCLASSW type{};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"SolitarioScenario";
        RegisterClassW(&type);
        window_ = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  type.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetTimer(window_, PROMPT_TIMER, PROMPT_LOOK_MS, nullptr);
        PostMessageW(window_, NEXT_STEP, 0, 0);
        const std::string& clicks = ScenarioClicks();
        lastStep_ = options.lastStep < 0 ? static_cast<int>(clicks.size())
                                         : std::min(options.lastStep, static_cast<int>(clicks.size()));
    }
    ~Driver() { DestroyWindow(window_); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Called by the fault switch at every call of a function of its list.
    void Observe(faults::Function function, std::uintptr_t site, std::uintptr_t, std::uintptr_t second)
    {
        const faults::Site where{function, site};
        std::vector<int>& counts = report_.callsByStep[where];
        // Keeps cumulative counts, one per step. If counts is {2} and a call comes in step 2, it
        // becomes {2,2,2}, then the last count rises to 3, so k is this call's number for the
        // site.
        counts.resize(static_cast<std::size_t>(step_) + 1, counts.empty() ? 0 : counts.back());
        const int k = ++counts.back();
        // SelectSurface's GetDlgItem passes the surface id as its second argument.
        // LoadCardBitmap's LoadImageW passes the resource name, whose characters are narrowed into
        // drawing_; numeric resource ids are skipped.
        if (function == faults::Function::GetDlgItem && In(site, "solitario::SelectSurface(")) {
            drawing_ += " " + std::to_string(second);
            drawingSurface_ = static_cast<int>(second);
        } else if (function == faults::Function::LoadImageW && In(site, "solitario::LoadCardBitmap(")) {
            const auto* name = reinterpret_cast<const wchar_t*>(second);
            for (; !IS_INTRESOURCE(name) && *name; ++name) drawing_ += static_cast<char>(*name);
        }
        // emplace keeps the k of the first call in each context; later calls in the same context
        // leave it.
        report_.contexts[where].emplace(Context(), k);
    }

private:
    // The wait timer is killed before Step so that it fires once per wait, while the prompt timer
    // keeps firing every PROMPT_LOOK_MS.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* driver = reinterpret_cast<Driver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (driver && message == NEXT_STEP) driver->Step();
        if (driver && message == WM_TIMER && wParam == PROMPT_TIMER) driver->AnswerPrompt();
        if (driver && message == WM_TIMER && wParam == WAIT_TIMER) {
            KillTimer(window, WAIT_TIMER);
            driver->Step();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Step 0 gives "start/<surface>". Later steps give the click's letter and pass, so the last
    // stock turn gives "S1-prompt". The index is clamped for calls after the script's end, when
    // step_ has passed clicks.size().
    std::string Context() const
    {
        if (step_ == 0) return "start/" + std::to_string(drawingSurface_);
        const std::string& clicks = ScenarioClicks();
        const auto index = static_cast<std::size_t>(std::min<int>(step_, static_cast<int>(clicks.size())) - 1);
        std::string context(1, clicks[index]);
        context += step_ <= TURNS_PER_PASS ? "1" : "2";
        if (step_ == TURNS_PER_PASS || step_ == static_cast<int>(clicks.size())) context += "-prompt";
        return context + "/" + std::to_string(drawingSurface_);
    }

    // Each run in its slot: runs side by side must not paint over each other's windows.
    void PlaceInSlot(HWND window) const
    {
        RECT frame{};
        GetWindowRect(window, &frame);
        // Slot n puts the window's top at n window heights down the screen.
        SetWindowPos(window, nullptr, 0, options_.slot * (frame.bottom - frame.top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Resolves each call address to a function name once and caches it, then tests whether that
    // name starts with `function`.
    bool In(std::uintptr_t site, const char* function)
    {
        auto known = names_.find(site);
        if (known == names_.end()) known = names_.emplace(site, FunctionAt(site)).first;
        return known->second.rfind(function, 0) == 0;
    }

    void Step()
    {
        // A click or redraw can dispatch messages, including a queued NEXT_STEP; a step entered
        // that way is dropped, and the outer step posts the next one itself.
        if (inStep_) return;
        if (!mainWindow || !IsWindowVisible(mainWindow)) {
            // Not shown yet: the first deal is under way. Gone: the game has ended.
            if (!mainWindow || IsWindow(mainWindow)) SetTimer(window_, WAIT_TIMER, WAIT_MS, nullptr);
            return;
        }
        inStep_ = true;
        if (step_ == 0) PlaceInSlot(mainWindow);
        drawingSurface_ = 0;
        // Past the last click, the driver closes the window as the player would. step_ is not
        // advanced and no NEXT_STEP is posted, so this happens once.
        if (step_ > lastStep_) {
            report_.closedByDriver = true;
            PostMessageW(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
            inStep_ = false;
            return;
        }
        bool delivered = true;
        // Step 0 clicks nothing and records the table as first shown.
        if (step_ > 0) {
            const char click = ScenarioClicks()[static_cast<std::size_t>(step_ - 1)];
            // 'S' clicks the stock, any other letter the waste; a missing control counts as an
            // undelivered click.
            HWND control = GetDlgItem(mainWindow, click == 'S' ? ID_STOCK : ID_WASTE);
            delivered = control != nullptr;
            if (control) PressAsPlayer(control);
        }
        Record(delivered);
        ++step_;
        inStep_ = false;
        // Posted, so the next step runs only after the messages this click queued have been
        // handled.
        if (IsWindow(mainWindow)) PostMessageW(window_, NEXT_STEP, 0, 0);
    }

    void Record(bool delivered)
    {
        StepRecord record;
        record.step = step_;
        record.delivered = delivered;
        // drawing_ is cleared after the move, so each step records only the sequences begun during
        // it.
        record.drawing = std::move(drawing_);
        drawing_.clear();
        record.state = CountersText(CurrentGame());
        // Records the step during which the armed fault first failed a call, and never overwrites
        // it.
        if (report_.faultStep < 0 && faults::Fired() > 0) report_.faultStep = step_;
        if (IsWindow(mainWindow)) {
            // Paints still due (under a closed prompt) are done first.
            RedrawWindow(mainWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            for (int i = 0; i < SURFACE_COUNT; ++i) {
                HWND control = GetDlgItem(mainWindow, ID_FOUNDATION_BASTOS + i);
                const DrawingSurface* surface = SurfaceOf(control);
                if (!surface) continue;
                // The backing hash comes from the surface's own memory DC and the shown hash from
                // the screen; when the two differ, the picture did not reach the screen.
                record.backing[i] = hasher_.Hash(surface->dc.Get(), surface->pixels.cx, surface->pixels.cy);
                WindowDc shown(control);
                record.shown[i] = hasher_.Hash(shown.Get(), surface->pixels.cx, surface->pixels.cy);
            }
            // The background where no surface lies, erased again.
            const RECT corner{0, 0, 2 * BACKGROUND_X, 2 * BACKGROUND_Y};
            RedrawWindow(mainWindow, &corner, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            WindowDc whole(mainWindow);
            // The pixel is sampled only after that corner has been erased and repainted, so it
            // shows the current background brush.
            record.greenBackground = GetPixel(whole.Get(), BACKGROUND_X, BACKGROUND_Y) == TABLE_GREEN;
        }
        report_.steps.push_back(std::move(record));
    }

    void AnswerPrompt()
    {
        const HWND box = MessageBoxOfThisThread();
        // The timer fires every few milliseconds while a box stays open, so a box already answered
        // is skipped until it closes.
        if (!box || box == answered_) return;
        answered_ = box;
        RECT window{};
        GetWindowRect(mainWindow, &window);
        SetWindowPos(box, nullptr, window.right, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        wchar_t text[256] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 256);  // the message text of a message box
        const std::size_t seen = report_.prompts.size();
        // Answers follow the order the prompts appear, with the first answered Yes and the second
        // No, whatever their text. The text only decides whether the report calls the prompt
        // "loss" or "win".
        const int answer = seen < std::size(ANSWERS) ? ANSWERS[seen] : IDNO;
        report_.prompts.push_back(std::string(std::wcsstr(text, L"Incompleto") ? "loss" : "win") +
                                  (answer == IDYES ? " yes" : " no"));
        // Posted, so the box's own modal loop handles the click.
        PostMessageW(GetDlgItem(box, answer), BM_CLICK, 0, 0);
    }

    const ScenarioOptions& options_;
    ScenarioReport& report_;
    HWND window_ = nullptr;
    HWND answered_ = nullptr;
    int step_ = 0;
    int lastStep_ = 0;
    int drawingSurface_ = 0;  // the surface of the drawing sequence under way in this step
    bool inStep_ = false;
    std::string drawing_;
    std::map<std::uintptr_t, std::string> names_;
    PictureHasher hasher_;
};

// A window procedure that handles nothing, so the warm-up window runs without the game's
// controller.
std::int32_t Unattached(HWND, UINT, WPARAM, LPARAM) { return 0; }

// A thread timer with no window, dispatched by MessageBoxW's modal loop; once a box exists it
// stops itself and answers No.
void CALLBACK AnswerWarmUpBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = MessageBoxOfThisThread();
    if (!box) return;
    KillTimer(nullptr, timer);
    PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
}

// What the platform makes on first use and keeps for the life of the process (the common
// controls' and the theme's objects, a message box's, the window classes'), made before the first
// count so that only what the game leaves counts. Nothing here keeps anything of the game's.
void WarmUp()
{
    if (HMODULE commonControls = LoadLibraryA("COMCTL32.DLL")) {
        using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = reinterpret_cast<InitFunction>(
            reinterpret_cast<void*>(GetProcAddress(commonControls, "InitCommonControlsEx")));
        const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        if (init) init(&classes);
        FreeLibrary(commonControls);
    }
    // Wine makes the brush of a system colour when it is first asked for, to draw a caption or a
    // box in one of their states: which states a run meets depends on activation, which runs
    // side by side take from each other.
    for (int colour = 0; colour <= COLOR_MENUBAR; ++colour) GetSysColorBrush(colour);
    // Builds, draws on and ends a main window exactly as the game does, so what these paths make
    // once already exists when the counts are taken.
    HWND window = CreateMainWindow(nullptr);
    StartMainWindow(window, Unattached);
    SelectSurface(ID_WASTE);
    BitmapImage image = LoadCardBitmap("#101", 80, 111);
    CopyBitmap(image);
    ReleaseBitmap(image);
    PumpPending();
    // A null window and id 0 make a new thread timer, whose id is passed to the callback so that
    // it can kill itself.
    SetTimer(nullptr, 0, PROMPT_LOOK_MS, AnswerWarmUpBox);
    MessageBoxW(nullptr, L"warm-up", L"warm-up", MB_YESNO | MB_TASKMODAL);
    EndMainWindow(window, 0);
    PumpPending();
    // Cleared so that the driver waits for the game's own window and does not step on the warm-up
    // window.
    mainWindow = nullptr;
}

}  // namespace

const std::string& ScenarioClicks()
{
    // Built once per process on first call: TURNS_PER_PASS stock clicks, then the solver's script.
    static const std::string clicks = std::string(TURNS_PER_PASS, 'S') + WinningScript();
    return clicks;
}

ScenarioReport RunScenario(const ScenarioOptions& options)
{
    ScenarioReport report;
    ScenarioClicks();  // the solver's work is done before anything is counted
    // The order matters: the clock must follow ScenarioClicks, and the baselines must follow
    // WarmUp.
    faults::Install();
    SetTimeOfDaySource(ScenarioClock);
    WarmUp();
    const GdiCensus censusBefore = CountGdiObjects();
    const int gdiBefore = GdiObjectsByProbe();
    const int windowsBefore = WindowCountOf(GetCurrentProcessId());
    {
        Driver driver(options, report);
        // Counting starts after the driver's window and timer exist, so their own API calls are
        // not counted.
        faults::ResetCounts();
        faults::Observe([&](faults::Function f, std::uintptr_t site, std::uintptr_t a, std::uintptr_t b) {
            driver.Observe(f, site, a, b);
        });
        if (options.armed) faults::Arm(options.fault);
        report.result = ProgramMain(GetModuleHandleW(nullptr), nullptr, const_cast<wchar_t*>(L""), SW_SHOWNORMAL);
        report.returned = true;
        // The fault is disarmed and the observer detached before the totals are read; the driver's
        // window is destroyed at the closing brace, before the windows are counted.
        faults::Disarm();
        faults::Observe(nullptr);
        report.fired = faults::Fired();
        report.calls = faults::Calls();
        PumpPending();
    }
    const int gdiAfter = GdiObjectsByProbe();
    // A count that failed is no count: a run that could not be counted is not a clean one.
    report.gdiObjectsLeft = gdiBefore == GDI_PROBE_FAILED || gdiAfter == GDI_PROBE_FAILED
                                ? GDI_PROBE_FAILED
                                : gdiAfter - gdiBefore;
    const GdiCensus censusAfter = CountGdiObjects();
    // Only types present after the run are walked. A type with 4 objects before and 7 after adds
    // its name and "+3", entries are joined by commas, and unnamed types appear as "type" and
    // their number.
    for (const auto& [type, count] : censusAfter.byType) {
        const auto before = censusBefore.byType.find(type);
        const int change = count - (before == censusBefore.byType.end() ? 0 : before->second);
        if (change == 0) continue;
        const char* name = GdiTypeName(type);
        report.gdiLeftByType += (report.gdiLeftByType.empty() ? "" : ",") +
                                (name ? std::string(name) : "type" + std::to_string(type)) + (change > 0 ? "+" : "") +
                                std::to_string(change);
    }
    report.fontsKept = FontsMade();
    report.windowsLeft = WindowCountOf(GetCurrentProcessId()) - windowsBefore;
    return report;
}

// Finds the first step whose cumulative count reaches k: with counts {2,2,5}, k = 3 gives step 2.
// It returns -1 for an unknown site or a k never reached.
int ScenarioReport::StepOfCall(const faults::Site& site, int k) const
{
    const auto steps = callsByStep.find(site);
    if (steps == callsByStep.end()) return -1;
    for (std::size_t step = 0; step < steps->second.size(); ++step) {
        if (steps->second[step] >= k) return static_cast<int>(step);
    }
    return -1;
}

// One line per record, with the kind as the first token; bools are written as 0 or 1. The drawing
// goes last after " |" because it may contain spaces.
void WriteReport(const ScenarioReport& report, const std::wstring& path)
{
    std::ofstream out(path.c_str());
    out << "result " << report.returned << ' ' << report.result << '\n';
    out << "fault " << report.faultStep << ' ' << report.fired << '\n';
    out << "left " << report.gdiObjectsLeft << ' ' << report.fontsKept << ' ' << report.windowsLeft << ' '
        << report.closedByDriver << " types:" << report.gdiLeftByType << '\n';
    for (const std::string& prompt : report.prompts) out << "prompt " << prompt << '\n';
    for (const StepRecord& s : report.steps) {
        out << "step " << s.step << ' ' << s.delivered << ' ' << s.state << ' ' << s.greenBackground;
        for (int i = 0; i < SURFACE_COUNT; ++i) out << ' ' << s.backing[i] << ' ' << s.shown[i];
        out << " |" << s.drawing << '\n';
    }
    for (const auto& [site, calls] : report.calls) {
        out << "call " << faults::NameOf(site.function) << ' ' << site.offset << ' ' << calls;
        const auto steps = report.callsByStep.find(site);
        if (steps != report.callsByStep.end()) {
            for (int count : steps->second) out << ' ' << count;
        }
        out << '\n';
        const auto contexts = report.contexts.find(site);
        if (contexts == report.contexts.end()) continue;
        for (const auto& [context, k] : contexts->second) {
            out << "context " << faults::NameOf(site.function) << ' ' << site.offset << ' ' << k << ' ' << context
                << '\n';
        }
    }
}

// Lines of unknown kind are ignored. The report counts as complete only when a "result" line was
// read.
bool ReadReport(const std::wstring& path, ScenarioReport& report)
{
    std::ifstream in(path.c_str());
    if (!in) return false;
    report = ScenarioReport{};
    std::string line;
    bool complete = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "result") {
            fields >> report.returned >> report.result;
            complete = true;
        } else if (kind == "fault") {
            fields >> report.faultStep >> report.fired;
        } else if (kind == "left") {
            std::string types;
            fields >> report.gdiObjectsLeft >> report.fontsKept >> report.windowsLeft >> report.closedByDriver >> types;
            // The token always starts with "types:", so an empty list reads back as an empty
            // string.
            report.gdiLeftByType = types.substr(std::string("types:").size());
        } else if (kind == "prompt") {
            std::string rest;
            std::getline(fields >> std::ws, rest);
            report.prompts.push_back(rest);
        } else if (kind == "step") {
            StepRecord s;
            fields >> s.step >> s.delivered >> s.state >> s.greenBackground;
            for (int i = 0; i < SURFACE_COUNT; ++i) fields >> s.backing[i] >> s.shown[i];
            std::string rest;
            std::getline(fields, rest);
            const std::size_t bar = rest.find('|');
            s.drawing = bar == std::string::npos ? "" : rest.substr(bar + 1);
            report.steps.push_back(std::move(s));
        } else if (kind == "call" || kind == "context") {
            std::string name;
            faults::Site site{};
            int number = 0;
            fields >> name >> site.offset >> number;
            site.function = faults::FunctionNamed(name);
            if (kind == "call") {
                report.calls[site] = number;
                std::vector<int>& steps = report.callsByStep[site];
                // All numbers after the call count are the cumulative per-step counts, in step
                // order.
                for (int count; fields >> count;) steps.push_back(count);
            } else {
                std::string context;
                fields >> context;
                report.contexts[site][context] = number;
            }
        }
    }
    return complete;
}

}  // namespace solitario::testing
