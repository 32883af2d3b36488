// What drawing does when the platform fails it: the fault switch fails one platform call of the
// game's, and the operation that cannot do its work does nothing, silently.
#include <string>
#include <vector>

#include "draw/gdi.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "fault_switch.h"
#include "pictures.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

using faults::Function;

constexpr std::int32_t SPARE_ID = 2001;  // a surface of the tests', beside the window's seven

class PlatformFailureTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        faults::Install();
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        faults::Disarm();
        MainWindowTest::TearDown();
    }

    HWND CreateSpareSurface()
    {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        return CreateDrawingSurface(window, GetModuleHandleW(nullptr), SPARE_ID, 25, 174, 67, 85, font);
    }
};

// A surface that cannot be placed, made, or given its picture is absent: no control, nothing
// held, and drawing to it has no effect.
TEST_F(PlatformFailureTest, ASurfaceThatCannotHoldAPictureIsAbsent)
{
    // The first call of each, in the order the surface makes them.
    const Function failing[] = {Function::MapDialogRect, Function::CreateWindowExW, Function::GetClientRect,
                                Function::GetDC, Function::CreateCompatibleBitmap, Function::CreateCompatibleDC,
                                Function::SelectObject};
    DestroyWindow(CreateSpareSurface());  // what the platform makes once, made before the counts
    const int handles = LiveGdiHandles();
    const int held = GdiObjectsHeld();
    for (Function function : failing) {
        SCOPED_TRACE(faults::NameOf(function));
        ASSERT_TRUE(faults::Patched(function));
        faults::Arm({function, 0, 1, false});
        HWND surface = CreateSpareSurface();
        faults::Disarm();
        EXPECT_EQ(faults::Fired(), 1);
        EXPECT_EQ(surface, nullptr);
        EXPECT_EQ(GetDlgItem(window, SPARE_ID), nullptr);
        SelectSurface(SPARE_ID);
        EXPECT_EQ(SelectedSurface(), nullptr);
        EXPECT_EQ(LiveGdiHandles(), handles);
        EXPECT_EQ(GdiObjectsHeld(), held);
    }
    // Once the platform gives what it takes, the surface is there.
    HWND surface = CreateSpareSurface();
    EXPECT_NE(SurfaceOf(surface), nullptr);
}

// A font's height comes from the screen's density: without it, no font is made, so that none of
// the wrong height is kept for the life of the program; the next selection makes the right one.
TEST_F(PlatformFailureTest, AFontIsMadeOnlyOnceTheScreensDensityIsKnown)
{
    constexpr int POINTS = 17;  // a size the game does not use: made here for the first time
    constexpr LONG PIXELS_AT_96_DPI = 23;
    SelectSurface(ID_INFO_PANEL);
    const DrawingSurface* panel = SelectedSurface();
    ASSERT_NE(panel, nullptr);
    const auto selectedHeight = [&] {
        LOGFONTW font{};
        GetObjectW(GetCurrentObject(panel->dc.Get(), OBJ_FONT), sizeof font, &font);
        return font.lfHeight;
    };
    const int made = FontsMade();
    faults::Arm({Function::GetDeviceCaps, 0, 1, false});
    SelectFont("Arial", POINTS, FONT_REGULAR);
    faults::Disarm();
    EXPECT_EQ(faults::Fired(), 1);
    EXPECT_EQ(FontsMade(), made);
    EXPECT_NE(selectedHeight(), -PIXELS_AT_96_DPI);
    SelectFont("Arial", POINTS, FONT_REGULAR);
    EXPECT_EQ(FontsMade(), made + 1);
    EXPECT_EQ(selectedHeight(), -PIXELS_AT_96_DPI);
}

// A picture that cannot be loaded or made is no image, and copying it leaves the surface as it
// was: whichever step of loading, scaling or readying the picture the platform refuses.
TEST_F(PlatformFailureTest, APictureThatCannotBeMadeLeavesTheSurfaceAsItWas)
{
    struct Case {
        Function function;
        int k;  // the call of the function, counted from the start of LoadCardBitmap
        int width, height;
    };
    constexpr int NATURAL = 0;  // the resource's own size, 100 x 139
    const Case cases[] = {
        {Function::LoadImageW, 1, NATURAL, NATURAL},
        {Function::GetObjectW, 1, NATURAL, NATURAL},
        {Function::CreateCompatibleDC, 1, NATURAL, NATURAL},
        {Function::SelectObject, 1, NATURAL, NATURAL},  // the picture into its DC
        {Function::LoadImageW, 1, 80, 111},
        {Function::GetObjectW, 1, 80, 111},
        {Function::CreateCompatibleDC, 1, 80, 111},  // the image's
        {Function::CreateCompatibleDC, 2, 80, 111},  // the loaded picture's
        {Function::SelectObject, 1, 80, 111},        // the loaded picture into its DC
        {Function::CreateCompatibleBitmap, 1, 80, 111},
        {Function::SelectObject, 2, 80, 111},  // the scaled copy into the image's DC
        {Function::StretchBlt, 1, 80, 111},
        {Function::SelectObject, 5, 80, 111},  // the copy into the image's DC, once more to keep it
    };
    SelectSurface(ID_WASTE);
    BitmapImage shown = LoadCardBitmap("#101", NATURAL, NATURAL);
    CopyBitmap(shown);
    ReleaseBitmap(shown);
    const Picture before = SurfacePicture(ID_WASTE);
    const int handles = LiveGdiHandles();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(faults::NameOf(c.function)) + " call " + std::to_string(c.k) + " at " +
                     std::to_string(c.width) + " x " + std::to_string(c.height));
        faults::Arm({c.function, 0, c.k, false});
        BitmapImage image = LoadCardBitmap("#305", c.width, c.height);
        faults::Disarm();
        EXPECT_EQ(faults::Fired(), 1);
        EXPECT_FALSE(image);
        CopyBitmap(image);
        ReleaseBitmap(image);
        EXPECT_TRUE(SamePicture(SurfacePicture(ID_WASTE), before));
        EXPECT_EQ(LiveGdiHandles(), handles);
    }
}

// A clear without its brush, or a box without its pen or brush, draws nothing: the DC's own
// white brush and black pen would draw something else.
TEST_F(PlatformFailureTest, ClearsAndBoxesWithoutTheirBrushOrPenDrawNothing)
{
    struct Case {
        const char* what;
        Function function;
        int k;
        void (*draw)();
    };
    const auto clear = [] { ClearSurface(); };
    const auto box = [] { DrawRoundedBox(5, 5, 60, 80, 20, BLACK, PALE_YELLOW); };
    const Case cases[] = {
        {"clear", Function::CreateSolidBrush, 1, clear},
        {"box", Function::CreatePen, 1, box},
        {"box", Function::CreateSolidBrush, 1, box},
        {"box", Function::SelectObject, 1, box},  // the pen
        {"box", Function::SelectObject, 2, box},  // the brush
    };
    SelectSurface(ID_WASTE);
    SetColours(COLOUR_DEFAULT, TABLE_GREEN);
    BitmapImage shown = LoadCardBitmap("#101", 0, 0);
    CopyBitmap(shown);
    ReleaseBitmap(shown);
    const Picture before = SurfacePicture(ID_WASTE);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + faults::NameOf(c.function) + " call " + std::to_string(c.k));
        faults::Arm({c.function, 0, c.k, false});
        c.draw();
        faults::Disarm();
        EXPECT_EQ(faults::Fired(), 1);
        EXPECT_TRUE(SamePicture(SurfacePicture(ID_WASTE), before));
    }
    // Once the platform gives them, both draw.
    box();
    EXPECT_FALSE(SamePicture(SurfacePicture(ID_WASTE), before));
}

// A pen or brush that the platform will not swap back out of the surface's DC is still deleted
// with its box, and nothing of it stays: deleted while selected, Wine would keep it for good.
TEST_F(PlatformFailureTest, ABoxWhosePenOrBrushCannotBeSwappedBackLeavesNothingBehind)
{
    constexpr int BOXES = 20;
    const auto box = [] { DrawRoundedBox(5, 5, 60, 80, 20, BLACK, PALE_YELLOW); };
    SelectSurface(ID_WASTE);
    for (int i = 0; i < BOXES; ++i) box();
    const int handles = LiveGdiHandles();
    const int held = GdiObjectsHeld();
    // A box selects its pen (1) and brush (2), then puts the brush (3) and the pen (4) back.
    for (int k : {3, 4}) {
        SCOPED_TRACE("SelectObject call " + std::to_string(k));
        faults::Arm({Function::SelectObject, 0, k, false});
        box();
        faults::Disarm();
        EXPECT_EQ(faults::Fired(), 1);
        for (int i = 0; i < BOXES; ++i) box();
        EXPECT_EQ(LiveGdiHandles(), handles);
        EXPECT_EQ(GdiObjectsHeld(), held);
    }
}

}  // namespace
}  // namespace solitario::testing
