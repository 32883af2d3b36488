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

}  // namespace
}  // namespace solitario::testing
