// Messages that hand the window a device context of someone else's: PrintWindow, how another
// program takes a picture of a window whether it is covered or not, sends WM_PRINT with a memory
// DC, and the window and its surfaces must draw the table into it as the screen shows it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/cards.h"
#include "draw/gdi.h"
#include "pictures.h"
#include "ui/controller.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

// Stock clicks before the picture is taken: cards on the waste and numbers in the panel.
constexpr int STOCK_CLICKS = 5;
// Wine shows a window's pixels on the screen a little after they are drawn.
constexpr int SCREEN_SETTLES_MS = 3000;
// A colour the game never draws: what the canvas shows where nothing was drawn into it.
constexpr Colour UNDRAWN = RGB_COLOUR(200, 30, 160);

// The main window's client area as the screen shows it, read from the screen's own DC.
Picture ClientOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    Canvas copy(client.right, client.bottom, 0);
    const WindowDc screen(nullptr);
    BitBlt(copy.Dc(), 0, 0, client.right, client.bottom, screen.Get(), origin.x, origin.y, SRCCOPY);
    return copy.Read();
}

// What PrintWindow gives of a window's client area, on a canvas of a colour the game never shows.
Picture ClientPrinted(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Canvas copy(client.right, client.bottom, UNDRAWN);
    PrintWindow(window, copy.Dc(), PW_CLIENTONLY);
    return copy.Read();
}

// The picture with every surface's rectangle filled with `fill`.
Picture WithoutSurfaces(Picture picture, HWND window, Colour fill)
{
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        const RECT place = SurfaceRect(window, id);
        for (int y = place.top; y < place.bottom; ++y) {
            for (int x = place.left; x < place.right; ++x) picture.At(x, y) = fill;
        }
    }
    return picture;
}

// A part of a picture.
Picture Area(const Picture& picture, const RECT& area)
{
    Picture part(area.right - area.left, area.bottom - area.top, 0);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) part.At(x, y) = picture.At(area.left + x, area.top + y);
    }
    return part;
}

// Another window over the game's, gone with its owner.
struct DestroyWindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, DestroyWindowDeleter>;

struct Covering {
    const char* what;
    int left, top, right, bottom;  // percent of the window's width and height; none when empty
};

const Covering COVERINGS[] = {
    {"uncovered", 0, 0, 0, 0},
    {"its left half covered by another window", 0, 0, 50, 100},
    {"wholly covered by another window", 0, 0, 100, 100},
};

class PrintWindowTest : public MainWindowTest {
protected:
    // The game dealt and some stock clicks in; returns the table once the screen shows it.
    ::testing::AssertionResult TableInPlay(Picture& shown)
    {
        StartMainWindow(window, MainDialogCallback);
        PumpPending();
        for (int i = 0; i < STOCK_CLICKS; ++i) PressAsPlayer(GetDlgItem(window, ID_STOCK));
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        const RECT waste = SurfaceRect(window, ID_WASTE);
        const Picture card = SurfacePicture(ID_WASTE);
        if (AllOf(card, {0, 0, card.width, card.height}, TABLE_GREEN)) {
            return ::testing::AssertionFailure() << "the waste shows no card";
        }
        // Taken once two readings agree and the waste shows its card.
        shown = ClientOnScreen(window);
        if (!PumpUntil([&] {
                const Picture again = ClientOnScreen(window);
                const bool settled = again.pixels == shown.pixels;
                shown = again;
                return settled && SameArea(shown, waste.left, waste.top, card, 0, 0, card.width, card.height);
            }, SCREEN_SETTLES_MS)) {
            return ::testing::AssertionFailure() << "the screen never showed the waste's card";
        }
        return ::testing::AssertionSuccess();
    }
};

// The platform's default WM_PRINT of Wine 8 sends the window WM_ERASEBKGND and WM_PRINTCLIENT
// but leaves PRF_CHILDREN out: the main window gives the table around the surfaces, and each
// surface, printed on its own, gives its picture. Windows draws the children in the same way.
TEST_F(PrintWindowTest, GivesTheTableAsTheScreenShowsItCoveredOrNot)
{
    Picture shown;
    ASSERT_TRUE(TableInPlay(shown));
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    for (const Covering& covering : COVERINGS) {
        SCOPED_TRACE(covering.what);
        OwnedWindow cover;
        if (covering.right > covering.left) {
            cover.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                                        frame.left + width * covering.left / 100,
                                        frame.top + height * covering.top / 100,
                                        width * (covering.right - covering.left) / 100,
                                        height * (covering.bottom - covering.top) / 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
            ASSERT_NE(cover, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(window).pixels != shown.pixels; },
                                  SCREEN_SETTLES_MS))
                << "the screen still shows the table";
        }
        EXPECT_TRUE(SamePicture(WithoutSurfaces(ClientPrinted(window), window, UNDRAWN),
                                WithoutSurfaces(shown, window, UNDRAWN)))
            << "the main window, around its surfaces";
        for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
            EXPECT_TRUE(SamePicture(ClientPrinted(GetDlgItem(window, id)), Area(shown, SurfaceRect(window, id))))
                << "surface " << id;
        }
    }
}

}  // namespace
}  // namespace solitario::testing
