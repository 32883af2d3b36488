// The drawing surface's operations, checked on the pixels of the real surfaces' backing bitmaps.
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/cards.h"
#include "draw/gdi.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "pictures.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

// A colour no drawing of the program uses, so that untouched pixels stand out.
const Colour PAPER = RGB_COLOUR(10, 20, 30);
// The foreground set before several drawings, so an outline or fill left to its default shows as
// this red.
const Colour RED = RGB_COLOUR(200, 0, 0);

// The seven surfaces the main window has.
constexpr std::int32_t ALL_SURFACES[] = {ID_FOUNDATION_BASTOS, ID_FOUNDATION_COPAS,
                                         ID_FOUNDATION_ESPADAS, ID_FOUNDATION_OROS,
                                         ID_STOCK, ID_WASTE, ID_INFO_PANEL};

// A fixture on the main window. Its helpers leave the surface they work on selected.
class SurfaceTest : public MainWindowTest {
protected:
    // Clears the surface to the given colour and leaves the foreground at its default.
    static void Paint(std::int32_t id, Colour colour)
    {
        SelectSurface(id);
        SetColours(COLOUR_DEFAULT, colour);
        ClearSurface();
    }

    // A width and height of 0 load the card at the resource's own size, 100 x 139. The card is
    // copied at the top-left and then released, so no image handle stays.
    static void PaintCard(std::int32_t id, const char* name)
    {
        SelectSurface(id);
        BitmapImage image = LoadCardBitmap(name, 0, 0);
        ASSERT_TRUE(image) << name;
        CopyBitmap(image);
        ReleaseBitmap(image);
    }
};

// --- colours ---------------------------------------------------------------------------------

TEST(MakeColourTest, ClampsEachComponentAndPacksRedLowest)
{
    // The first three fields are passed in; the last three are the components expected back.
    struct Case {
        int red, green, blue;
        int r, g, b;
    };
    // Each component is clamped to 0..255 on its own: -5 gives 0 and 300 gives 255. INT_MIN and
    // INT_MAX clamp without overflowing.
    const Case cases[] = {
        {-5, 300, 128, 0, 255, 128},       {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 255, 255, 255},    {256, -1, 0, 255, 0, 0},
        {1, 2, 3, 1, 2, 3},                {INT_MIN, INT_MAX, -255, 0, 255, 0},
    };
    for (const Case& c : cases) {
        const Colour colour = MakeColour(c.red, c.green, c.blue);
        SCOPED_TRACE(std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue));
        // GetRValue reads the lowest byte, so red packed lowest reads back as the red that was
        // given.
        EXPECT_EQ(GetRValue(colour), c.r);
        EXPECT_EQ(GetGValue(colour), c.g);
        EXPECT_EQ(GetBValue(colour), c.b);
        // The top byte stays zero, whatever the inputs.
        EXPECT_EQ(colour >> 24, 0u);
    }
}

// --- sizes -----------------------------------------------------------------------------------

TEST_F(SurfaceTest, BackingBitmapsHaveThePixelSizeOfTheirControls)
{
    {
        // The screen's DC, released at the block's end. The pixel sizes below follow from the
        // units only at 96 dots per inch.
        const WindowDc screen(nullptr);
        ASSERT_EQ(GetDeviceCaps(screen.Get(), LOGPIXELSY), 96) << "these sizes hold at 96 dpi";
    }

    struct Case {
        std::int32_t id;
        int width, height, unitsX, unitsY;
    };
    // A pile's 67 x 85 units give 100 x 139 pixels, and the stock gets one row fewer. The panel's
    // 162 x 276 units give 243 x 449 pixels.
    const Case cases[] = {
        {ID_FOUNDATION_BASTOS, 100, 139, 67, 85}, {ID_FOUNDATION_COPAS, 100, 139, 67, 85},
        {ID_FOUNDATION_ESPADAS, 100, 139, 67, 85}, {ID_FOUNDATION_OROS, 100, 139, 67, 85},
        {ID_STOCK, 100, 138, 67, 85},            {ID_WASTE, 100, 139, 67, 85},
        {ID_INFO_PANEL, 243, 449, 162, 276},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const DrawingSurface* surface = SurfaceOf(GetDlgItem(window, c.id));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->pixels.cx, c.width);
        EXPECT_EQ(surface->pixels.cy, c.height);
        EXPECT_EQ(surface->units.cx, c.unitsX);
        EXPECT_EQ(surface->units.cy, c.unitsY);
        BITMAP info{};
        // The backing bitmap itself, not only the recorded size, must have these dimensions.
        ASSERT_NE(GetObjectW(surface->backing.Get(), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        // SurfacePixel answers CLR_INVALID off the bitmap. The last pixel is on it; one column or
        // one row past it is not.
        EXPECT_NE(SurfacePixel(c.id, c.width - 1, c.height - 1), CLR_INVALID);
        EXPECT_EQ(SurfacePixel(c.id, c.width, c.height - 1), CLR_INVALID);
        EXPECT_EQ(SurfacePixel(c.id, c.width - 1, c.height), CLR_INVALID);
    }
}

// --- clearing --------------------------------------------------------------------------------

TEST_F(SurfaceTest, ClearFillsEveryPixelWithTheBackgroundWhateverWasDrawn)
{
    struct Case {
        std::int32_t id;
        Colour background;  // as passed to SetColours
        Colour expected;
    };
    // COLOUR_DEFAULT as the background clears to the system button-face colour, and the top byte
    // 0x7F is dropped.
    const Case cases[] = {
        {ID_FOUNDATION_BASTOS, MakeColour(12, 34, 56), RGB_COLOUR(12, 34, 56)},
        {ID_STOCK, PALE_YELLOW, PALE_YELLOW},
        {ID_WASTE, COLOUR_DEFAULT, GetSysColor(COLOR_BTNFACE)},
        {ID_INFO_PANEL, TABLE_GREEN, TABLE_GREEN},
        // Only the low 24 bits of a colour count.
        {ID_FOUNDATION_OROS, 0x7F000000u | RGB_COLOUR(1, 2, 3), RGB_COLOUR(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A card, a box and bold text go down first, so the clear must cover every kind of
        // drawing, not just a fill.
        PaintCard(c.id, "#305");
        SelectSurface(c.id);
        DrawRoundedBox(10, 10, 40, 40, 20, RED, BLACK);
        SelectFont("Arial", 12, FONT_BOLD);
        // These colours serve the text. The clear below sets its own background.
        SetColours(RED, PALE_YELLOW);
        SetTextPosition(2, 2);
        PrintText("Texto");

        SetColours(COLOUR_DEFAULT, c.background);
        ClearSurface();
        const Picture after = SurfacePicture(c.id);
        // Every pixel, edges included, must take the expected colour.
        EXPECT_TRUE(AllOf(after, RECT{0, 0, after.width, after.height}, c.expected));
    }
}

// --- rounded boxes ---------------------------------------------------------------------------

TEST_F(SurfaceTest, RoundedBoxWorkedExampleOnAPile)
{
    // 100 x 139 pixels, 67 x 85 units: (67, 85) falls on pixel (99, 137); the corner is
    // 20 x 99 / 100 = 19 pixels; the outline covers columns 0..98 and rows 0..136.
    Paint(ID_FOUNDATION_BASTOS, PAPER);
    // Paint left the pile selected, so the box goes to it.
    DrawRoundedBox(0, 0, 67, 85, 20, BLACK, PALE_YELLOW);
    const Picture box = SurfacePicture(ID_FOUNDATION_BASTOS);

    // The midpoints of the four sides lie on the 1-pixel outline: columns 0 and 98, rows 0 and
    // 136.
    EXPECT_EQ(box.At(0, 69), BLACK);
    EXPECT_EQ(box.At(98, 69), BLACK);
    EXPECT_EQ(box.At(50, 0), BLACK);
    EXPECT_EQ(box.At(50, 136), BLACK);
    EXPECT_EQ(box.At(50, 69), PALE_YELLOW);
    EXPECT_TRUE(AllOf(box, RECT{99, 0, 100, 139}, PAPER)) << "the last column keeps its colour";
    EXPECT_TRUE(AllOf(box, RECT{0, 137, 100, 139}, PAPER)) << "the last two rows keep their colour";
    // The four outermost pixels of the outline's square lie outside the 19-pixel curves, so they
    // keep PAPER.
    for (POINT corner : {POINT{0, 0}, POINT{98, 0}, POINT{0, 136}, POINT{98, 136}}) {
        EXPECT_EQ(box.At(corner.x, corner.y), PAPER) << "rounded corner at " << corner.x << ", " << corner.y;
    }
    // This bounds all non-PAPER pixels, with right and bottom excluded. The values 99 and 137 end
    // the outline at column 98 and row 136.
    const RECT ink = InkBox(box, RECT{0, 0, 100, 139}, PAPER);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(ink.right, 99);
    EXPECT_EQ(ink.bottom, 137);
}

// Each case pairs a box in units, as DrawRoundedBox takes it, with what the platform must receive
// to draw the same box.
TEST_F(SurfaceTest, RoundedBoxMatchesTheRectangleItMapsTo)
{
    struct Case {
        const char* what;
        std::int32_t id;
        double x1, y1, x2, y2;
        int cornerPercent;
        Colour outline, fill;
        RECT pixels;  // the rectangle the platform is given, right and bottom excluded
        // The corner diameter in pixels, passed to RoundRect for both axes.
        int corner;
        // The colours the pen and brush take once the defaults are resolved against the red
        // foreground set below.
        Colour pen, brush;
    };
    // Pixel positions follow units × pixels / (units + 1), rounded: 67 × 100 / 68 = 98.5 gives 99,
    // and 85 × 139 / 86 = 137.4 gives 137 (136 on the 138-row stock). The corner is the percent,
    // capped at 100, of the rectangle's width: 20 × 99 / 100 = 19, and 150 gives 99 like 100.
    // Swapped corners give the same rectangle. A default outline takes the foreground, and a
    // default fill takes the outline's colour.
    const Case cases[] = {
        {"worked example", ID_FOUNDATION_BASTOS, 0, 0, 67, 85, 20, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 19, BLACK, PALE_YELLOW},
        {"square corners", ID_FOUNDATION_COPAS, 0, 0, 67, 85, 0, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 0, BLACK, PALE_YELLOW},
        {"full rounding", ID_FOUNDATION_ESPADAS, 0, 0, 67, 85, 100, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 99, BLACK, PALE_YELLOW},
        {"150 is 100", ID_FOUNDATION_OROS, 0, 0, 67, 85, 150, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 99, BLACK, PALE_YELLOW},
        {"both corners swapped", ID_WASTE, 67, 85, 0, 0, 20, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 19, BLACK, PALE_YELLOW},
        {"x swapped", ID_FOUNDATION_BASTOS, 67, 0, 0, 85, 20, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 19, BLACK, PALE_YELLOW},
        {"y swapped", ID_FOUNDATION_COPAS, 0, 85, 67, 0, 20, BLACK, PALE_YELLOW, {0, 0, 99, 137}, 19, BLACK, PALE_YELLOW},
        {"stock, a pixel shorter", ID_STOCK, 0, 0, 67, 85, 20, BLACK, PALE_YELLOW, {0, 0, 99, 136}, 19, BLACK, PALE_YELLOW},
        // (10, 20) -> (14.7, 32.3) -> (15, 32); (24, 33) -> (35.3, 53.3) -> (35, 53); 10 x 20 / 100 = 2.
        {"inner box", ID_WASTE, 10, 20, 24, 33, 10, RED, PALE_YELLOW, {15, 32, 35, 53}, 2, RED, PALE_YELLOW},
        {"default outline is the foreground", ID_FOUNDATION_OROS, 0, 0, 67, 85, 20, COLOUR_DEFAULT, PALE_YELLOW, {0, 0, 99, 137}, 19, RED, PALE_YELLOW},
        {"default fill is the outline", ID_FOUNDATION_ESPADAS, 0, 0, 67, 85, 20, BLACK, COLOUR_DEFAULT, {0, 0, 99, 137}, 19, BLACK, BLACK},
        {"both default", ID_WASTE, 0, 0, 67, 85, 20, COLOUR_DEFAULT, COLOUR_DEFAULT, {0, 0, 99, 137}, 19, RED, RED},
        // 162 x 276 units on 243 x 449 pixels: (162, 276) -> (242, 447); 10 * 242 / 100 = 24.
        {"panel frame", ID_INFO_PANEL, 0, 0, 162, 276, 10, BLACK, TABLE_GREEN, {0, 0, 242, 447}, 24, BLACK, TABLE_GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectSurface(c.id);
        // The red foreground serves the default cases. The PAPER background gives the clear a
        // known ground around the box.
        SetColours(RED, PAPER);
        ClearSurface();
        DrawRoundedBox(c.x1, c.y1, c.x2, c.y2, c.cornerPercent, c.outline, c.fill);
        const Picture drawn = SurfacePicture(c.id);

        // The expected box is the platform's own RoundRect on a PAPER canvas of the same size.
        Canvas expected(drawn.width, drawn.height, PAPER);
        {
            const OwnedPen pen(CreatePen(PS_SOLID, 1, c.pen));
            const OwnedBrush brush(CreateSolidBrush(c.brush));
            const SelectionGuard penSelection(expected.Dc(), pen.Get());
            const SelectionGuard brushSelection(expected.Dc(), brush.Get());
            RoundRect(expected.Dc(), c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom, c.corner, c.corner);
        }
        EXPECT_TRUE(SamePicture(drawn, expected.Read()));

        // With no rounding, the four corner pixels must carry the outline. The last ones sit at
        // right - 1 and bottom - 1.
        if (c.corner == 0) {
            for (POINT corner : {POINT{c.pixels.left, c.pixels.top}, POINT{c.pixels.right - 1, c.pixels.top},
                                 POINT{c.pixels.left, c.pixels.bottom - 1},
                                 POINT{c.pixels.right - 1, c.pixels.bottom - 1}}) {
                EXPECT_EQ(drawn.At(corner.x, corner.y), c.pen) << "square corner " << corner.x << ", " << corner.y;
            }
        }
    }
}

TEST_F(SurfaceTest, CornerPercentAbove100DrawsTheSameBoxAs100)
{
    Paint(ID_FOUNDATION_BASTOS, PAPER);
    DrawRoundedBox(0, 0, 67, 85, 100, BLACK, PALE_YELLOW);
    Paint(ID_FOUNDATION_COPAS, PAPER);
    DrawRoundedBox(0, 0, 67, 85, 150, BLACK, PALE_YELLOW);
    Paint(ID_FOUNDATION_ESPADAS, PAPER);
    // 99 percent gives a 98-pixel corner against 99. This near neighbour must already differ, so
    // the equality above means something.
    DrawRoundedBox(0, 0, 67, 85, 99, BLACK, PALE_YELLOW);
    const Picture at100 = SurfacePicture(ID_FOUNDATION_BASTOS);
    EXPECT_TRUE(SamePicture(SurfacePicture(ID_FOUNDATION_COPAS), at100));
    EXPECT_FALSE(SamePicture(SurfacePicture(ID_FOUNDATION_ESPADAS), at100))
        << "99 and 100 should differ, or the comparison shows nothing";
}

// --- card images -----------------------------------------------------------------------------

TEST_F(SurfaceTest, LoadCardBitmapDeliversTheSizeAskedFor)
{
    struct Case {
        const char* name;
        int width, height;
        bool found;
        int expectedWidth, expectedHeight;
        bool unchanged;  // the resource's own pixels
    };
    // A 0 in either size gives the resource's own 100 x 139, so #101 at 0 x 139 and #412 at 100 x
    // 0 load unscaled. #112 at 50 x 200 scales each axis on its own. The last four are expected to
    // find no picture and to give a 0 x 0 image.
    const Case cases[] = {
        {"#305", 80, 111, true, 80, 111, false},
        {"#305", 100, 139, true, 100, 139, true},
        {"#305", 0, 0, true, 100, 139, true},
        {"#101", 0, 139, true, 100, 139, true},
        {"#412", 100, 0, true, 100, 139, true},
        {"#112", 50, 200, true, 50, 200, false},
        {"#999", 100, 139, false, 0, 0, false},
        {"#113", 0, 0, false, 0, 0, false},
        {"#100", 80, 111, false, 0, 0, false},
        {"carta", 80, 111, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.width) + " x " + std::to_string(c.height));
        // The count is taken per case. Each load and release, found or not, must end where it
        // began.
        const int handlesBefore = LiveGdiHandles();
        BitmapImage image = LoadCardBitmap(c.name, c.width, c.height);
        ASSERT_EQ(static_cast<bool>(image), c.found);
        if (c.found) {
            EXPECT_EQ(image.width, c.expectedWidth);
            EXPECT_EQ(image.height, c.expectedHeight);
            BITMAP info{};
            ASSERT_NE(GetObjectW(image.bitmap.Get(), sizeof info, &info), 0);
            EXPECT_EQ(info.bmWidth, c.expectedWidth);
            EXPECT_EQ(info.bmHeight, c.expectedHeight);
            if (c.unchanged) {
                // The name without its '#' gives the card code whose resource pixels are compared.
                const Picture resource = ResourcePicture(std::atoi(c.name + 1));
                ASSERT_EQ(resource.width, 100);
                EXPECT_TRUE(SamePicture(ImagePicture(image), resource));
            }
        } else {
            EXPECT_EQ(image.width, 0);
            EXPECT_EQ(image.height, 0);
        }
        // The image is released whether or not the load succeeded.
        ReleaseBitmap(image);
        EXPECT_EQ(LiveGdiHandles(), handlesBefore);
    }
}

// The reference scaler that the scaled cards are checked against, on a picture small enough to
// work out by hand. Five columns into four: the centres of columns 0..4 fall at 0.4, 1.2, 2.0, 2.8
// and 3.6, so columns 1 and 2 (2.0 on a border goes to the earlier pixel) meet in column 1. Three
// rows into two: centres at 0.33, 1.0 and 1.67, rows 0 and 1 meet in row 0. Two columns into four
// and one row into three: every destination pixel repeats the source pixel its centre is in.
TEST(BlackOnWhiteScaledTest, MatchesPixelsWorkedOutByHand)
{
    const Colour A = 0xF0F0F0, B = 0x0FFF0F, C = 0xFF00FF, D = 0x123456, E = 0xFFFFFF;
    const Colour F = 0x00FFFF, G = 0xFFFF00, H = 0x3C3C3C, I = 0xC3C3C3, J = 0x808080;
    Picture source(5, 3, 0);
    const Colour rows[3][5] = {{A, B, C, D, E}, {F, G, H, I, J}, {E, D, C, B, A}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) source.At(x, y) = rows[y][x];
    }
    // Five columns and three rows are shrunk into four by two, as worked out above.
    const Picture shrunk = BlackOnWhiteScaled(source, 4, 2);
    // Each entry ANDs the source pixels that fall in it. The top row takes source rows 0 and 1, so
    // its column 1 is B and C from row 0 with G and H from row 1. The bottom row is source row 2
    // with its columns 1 and 2 merged.
    const Colour expected[2][4] = {
        {A & F, B & C & G & H, D & I, E & J},
        {E, D & C, B, A},
    };
    ASSERT_EQ(shrunk.width, 4);
    ASSERT_EQ(shrunk.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(shrunk.At(x, y), expected[y][x]) << x << ", " << y;
    }

    Picture pair(2, 1, 0);
    pair.At(0, 0) = A;
    pair.At(1, 0) = B;
    // Centres 0.25, 0.75, 1.25, 1.75 of four columns over two; one row over three.
    const Picture stretched = BlackOnWhiteScaled(pair, 4, 3);
    for (int y = 0; y < 3; ++y) {
        // Destination columns 0 and 1 fall within A and columns 2 and 3 within B, and every row
        // repeats the single source row.
        for (int x = 0; x < 4; ++x) EXPECT_EQ(stretched.At(x, y), x < 2 ? A : B) << x << ", " << y;
    }
}

TEST_F(SurfaceTest, ScaledCardIsTheResourceStretchedWithBlackOnWhite)
{
    // The stored picture, decoded from the resource's own bytes, brought to each size by the
    // reference scaler: dropped pixels ANDed into the kept ones.
    struct Case {
        CardCode code;
        int width, height;
    };
    const Case cases[] = {
        {305, 80, 111},  // the information panel's picture
        {403, 80, 111},
        {112, 50, 200},  // narrower and taller: a shrink across, a stretch down
        {207, 99, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const Picture resource = ResourcePicture(c.code);
        ASSERT_EQ(resource.width, 100);
        ASSERT_EQ(resource.height, 139);
        // The loader takes the card code written after a '#'.
        const std::string name = "#" + std::to_string(c.code);
        BitmapImage image = LoadCardBitmap(name, c.width, c.height);
        ASSERT_TRUE(image);
        // The image must equal the reference scaler's result pixel for pixel, for shrinks and
        // stretches alike.
        EXPECT_TRUE(SamePicture(ImagePicture(image), BlackOnWhiteScaled(resource, c.width, c.height)));
        ReleaseBitmap(image);
    }
}

TEST_F(SurfaceTest, ReleaseBitmapFreesTheImagesHandles)
{
    // One load at the natural size and one scaled, which the loader makes with further steps.
    for (const auto& size : {SIZE{100, 139}, SIZE{80, 111}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        const int handlesBefore = LiveGdiHandles();
        BitmapImage image = LoadCardBitmap("#207", size.cx, size.cy);
        ASSERT_TRUE(image);
        // The handles are kept before the release, since the image no longer holds them
        // afterwards.
        HGDIOBJ bitmap = image.bitmap.Get();
        HDC dc = image.dc.Get();
        EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
        EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
        ReleaseBitmap(image);
        EXPECT_FALSE(image);
        // GetObjectType returns 0 for a handle that names no object, so both handles were deleted.
        EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap outlives its release";
        EXPECT_EQ(GetObjectType(dc), 0u) << "the device context outlives its release";
        EXPECT_EQ(LiveGdiHandles(), handlesBefore);
    }
}

TEST_F(SurfaceTest, MissingImageCopiesAndReleasesNothing)
{
    // A card on the waste gives a picture that a stray copy would change.
    PaintCard(ID_WASTE, "#110");
    const Picture before = SurfacePicture(ID_WASTE);
    const int handlesBefore = LiveGdiHandles();

    BitmapImage image = LoadCardBitmap("#999", 100, 139);
    EXPECT_FALSE(image);
    SelectSurface(ID_WASTE);
    // Copying at the origin and at an offset, and releasing twice, must all do nothing for an
    // image that was not found.
    CopyBitmap(image);
    CopyBitmap(image, 10, 10);
    ReleaseBitmap(image);
    ReleaseBitmap(image);

    EXPECT_TRUE(SamePicture(SurfacePicture(ID_WASTE), before));
    EXPECT_EQ(LiveGdiHandles(), handlesBefore);
}

TEST_F(SurfaceTest, CopyBitmapIsUnscaledClippedAndLeavesTheRestAlone)
{
    const Picture card = ResourcePicture(305);
    ASSERT_EQ(card.width, 100);
    ASSERT_EQ(card.height, 139);
    struct Case {
        const char* what;
        std::int32_t id;
        double x, y;
        int px, py;  // where the image's top-left pixel lands
    };
    // Positions follow units × pixels / (units + 1), rounded to the nearest pixel: 64.7 gives 65
    // and 95.4 gives 95. On the 138-row stock the card's last row is clipped. On the larger panel
    // the rest stays PAPER.
    const Case cases[] = {
        {"stock, one row shorter than the card", ID_STOCK, 0, 0, 0, 0},
        {"pile of the card's size", ID_FOUNDATION_COPAS, 0, 0, 0, 0},
        {"panel, larger than the card", ID_INFO_PANEL, 0, 0, 0, 0},
        // (64, 166) units on the panel: 64 x 243 / 163 = 95.4, 166 x 449 / 277 = 269.1.
        {"panel, at the picture's place", ID_INFO_PANEL, 64, 166, 95, 269},
        // 110 x 243 / 163 = 164.0 and 250 x 449 / 277 = 405.2: the card runs off both edges.
        {"panel, hanging over the bottom-right corner", ID_INFO_PANEL, 110, 250, 164, 405},
        // 34 x 100 / 68 = 50 and 40 x 139 / 86 = 64.7.
        {"pile, from its middle", ID_WASTE, 34, 40, 50, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Paint(c.id, PAPER);
        BitmapImage image = LoadCardBitmap("#305", 100, 139);
        ASSERT_TRUE(image);
        CopyBitmap(image, c.x, c.y);
        ReleaseBitmap(image);

        const Picture drawn = SurfacePicture(c.id);
        // The expected picture is PAPER, with each card pixel that lands on the surface copied
        // unscaled. Pixels falling off an edge are dropped.
        Picture expected(drawn.width, drawn.height, PAPER);
        for (int y = 0; y < card.height; ++y) {
            for (int x = 0; x < card.width; ++x) {
                if (expected.Contains(c.px + x, c.py + y)) expected.At(c.px + x, c.py + y) = card.At(x, y);
            }
        }
        EXPECT_TRUE(SamePicture(drawn, expected));
    }
}

// --- showing changes ------------------------------------------------------------------------

TEST_F(SurfaceTest, EveryOperationShowsItsChangeBeforeItReturns)
{
    // The window is shown and its pending messages handled, so each control is on screen before
    // the check.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    PumpPending();
    struct Case {
        const char* what;
        std::int32_t id;
        void (*draw)();
    };
    const Case cases[] = {
        {"clear", ID_FOUNDATION_BASTOS, [] { SetColours(COLOUR_DEFAULT, PALE_YELLOW); ClearSurface(); }},
        {"box", ID_FOUNDATION_COPAS, [] { DrawRoundedBox(0, 0, 67, 85, 20, BLACK, PALE_YELLOW); }},
        {"box with swapped corners", ID_FOUNDATION_ESPADAS, [] { DrawRoundedBox(67, 85, 0, 0, 20, BLACK, PALE_YELLOW); }},
        {"box with swapped x", ID_FOUNDATION_OROS, [] { DrawRoundedBox(60, 10, 5, 80, 20, RED, PALE_YELLOW); }},
        {"small box", ID_STOCK, [] { DrawRoundedBox(20, 20, 30, 30, 50, RED, BLACK); }},
        {"image", ID_WASTE,
         [] {
             BitmapImage image = LoadCardBitmap("#305", 80, 111);
             CopyBitmap(image, 5, 5);
             ReleaseBitmap(image);
         }},
        {"text", ID_INFO_PANEL,
         [] {
             SelectFont("Arial", 12, FONT_BOLD);
             SetColours(BLACK, PALE_YELLOW);
             SetTextPosition(29, 16);
             PrintText("Salva Juego ");
             PrintNumber(48);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Paint(c.id, PAPER);
        HWND control = GetDlgItem(window, c.id);
        // Any update still pending is painted now, so none is left for the read below to pick up.
        RedrawWindow(control, nullptr, nullptr, RDW_UPDATENOW);
        c.draw();
        // No message is handled in between: what the control shows now was painted by the
        // operation itself.
        const Picture backing = SurfacePicture(c.id);
        // Reads the control's pixels through its window DC, next to the backing bitmap's.
        const Picture shown = DcPicture(WindowDc(control).Get(), backing.width, backing.height);
        EXPECT_TRUE(SamePicture(shown, backing));
        // Without this, an operation that drew nothing would pass the comparison above.
        EXPECT_FALSE(AllOf(backing, RECT{0, 0, backing.width, backing.height}, PAPER)) << "nothing was drawn";
    }
}

// --- owner-draw requests -------------------------------------------------------------------

// An owner-draw request that names a surface but is sent from another thread (or, through the
// platform, from another program) paints nothing: its DC and rectangle are not the platform's.
struct ForeignDrawItem {
    // The message's structure and the reply it got. The value -1 stands until a reply arrives.
    DRAWITEMSTRUCT item;
    LRESULT result;
};

// Runs on a second thread. SendMessageW blocks there until the main window's thread handles the
// message.
DWORD WINAPI SendDrawItem(void* context)
{
    auto* request = static_cast<ForeignDrawItem*>(context);
    request->result = SendMessageW(mainWindow, WM_DRAWITEM, request->item.CtlID,
                                   reinterpret_cast<LPARAM>(&request->item));
    return 0;
}

TEST_F(SurfaceTest, OwnerDrawRequestsFromAnotherThreadPaintNothing)
{
    // The waste's own picture is pale yellow and the foreign DC is PAPER, so painting in either
    // direction shows.
    Paint(ID_WASTE, PALE_YELLOW);
    HWND waste = GetDlgItem(window, ID_WASTE);
    Canvas canvas(100, 139, PAPER);
    ForeignDrawItem request{
        {ODT_STATIC, ID_WASTE, 0, ODA_DRAWENTIRE, 0, waste, canvas.Dc(), {0, 0, 100, 139}, 0}, -1};
    HANDLE thread = CreateThread(nullptr, 0, SendDrawItem, &request, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The sent message is handled here, while this thread waits for messages.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        PumpPending();
    }
    // The thread must have ended, rather than the wait timing out.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_NE(request.result, -1) << "the request was answered";
    EXPECT_TRUE(AllOf(canvas.Read(), RECT{0, 0, 100, 139}, PAPER)) << "painted into";
    // The middle of the waste keeps its pale yellow.
    EXPECT_EQ(SurfacePixel(ID_WASTE, 50, 70), PALE_YELLOW);
}

// --- no surface selected ---------------------------------------------------------------------

TEST_F(SurfaceTest, DrawingAfterSelectingNoSurfaceChangesNoSurface)
{
    // Every surface shows card 301, so a change on any of them shows.
    for (std::int32_t id : ALL_SURFACES) PaintCard(id, "#301");
    std::vector<Picture> before;
    for (std::int32_t id : ALL_SURFACES) before.push_back(SurfacePicture(id));

    // Zero, negative, large and in-between ids, none of which the test takes to name one of the
    // seven surfaces.
    for (std::int32_t badId : {0, -1, 999, 1000, 1008, 65535}) {
        SCOPED_TRACE(badId);
        // A surface selected before must not stay the target.
        SelectSurface(ID_WASTE);
        SelectSurface(badId);
        EXPECT_EQ(SelectedSurface(), nullptr);
        // Each drawing operation runs in turn with nothing selected, along with loading and
        // releasing an image.
        SetColours(RED, PAPER);
        ClearSurface();
        DrawRoundedBox(0, 0, 67, 85, 20, BLACK, PALE_YELLOW);
        BitmapImage image = LoadCardBitmap("#305", 100, 139);
        CopyBitmap(image);
        ReleaseBitmap(image);
        SelectFont("Arial", 12, FONT_BOLD);
        SetTextPosition(10, 10);
        PrintText("Nada");
        PrintNumber(48);

        for (std::size_t i = 0; i < std::size(ALL_SURFACES); ++i) {
            EXPECT_TRUE(SamePicture(SurfacePicture(ALL_SURFACES[i]), before[i])) << ALL_SURFACES[i];
        }
    }
}

// --- the control's procedure ----------------------------------------------------------------

// A procedure put on top of a surface's, as a tool that subclasses controls would, passing every
// message on.
WNDPROC procBelow = nullptr;
// Counts the messages that went through PassingOn, which shows the replacement sat in the path.
int messagesPassedOn = 0;

LRESULT CALLBACK PassingOn(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++messagesPassedOn;
    // CallWindowProcW, rather than a direct call, is the platform's way to call a saved procedure.
    return CallWindowProcW(procBelow, control, message, wParam, lParam);
}

TEST_F(SurfaceTest, SurfaceSubclassedByAnotherProcedureKeepsItsWaysAndFreesItsPicture)
{
    HWND waste = GetDlgItem(window, ID_WASTE);
    messagesPassedOn = 0;
    // SetWindowLongPtrW returns the procedure it replaces, which becomes procBelow.
    procBelow = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(waste, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PassingOn)));
    ASSERT_NE(procBelow, nullptr);

    // The surface still asks for all keys with the added procedure in front of it.
    EXPECT_EQ(SendMessageW(waste, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    // Focus is cleared first, so focus on the waste afterwards comes from the press.
    SetFocus(nullptr);
    SendMessageW(waste, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(waste, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), waste);
    EXPECT_GT(messagesPassedOn, 0);

    // The backing bitmap and its device context go with the control.
    const int handles = LiveGdiHandles();
    // The messages of the destruction also pass through PassingOn before reaching the surface's
    // procedure.
    DestroyWindow(waste);
    EXPECT_EQ(GetDlgItem(window, ID_WASTE), nullptr);
    // The count drops by exactly two on destruction.
    EXPECT_EQ(LiveGdiHandles(), handles - 2);
}

// Any program can rewrite a control's GWLP_USERDATA; the surface's record is not kept there.
TEST_F(SurfaceTest, ASurfaceKeepsItsWaysWhateverItsWindowStores)
{
    constexpr LONG_PTR UNMAPPED_ADDRESS = 0x10;  // the first 64 KiB are never mapped
    ShowWindow(window, SW_SHOWNOACTIVATE);
    PumpPending();
    HWND waste = GetDlgItem(window, ID_WASTE);
    // First a pointer that would fault if read, then zero. Neither may change how the surface is
    // found or behaves.
    for (LONG_PTR stored : {UNMAPPED_ADDRESS, LONG_PTR{0}}) {
        SCOPED_TRACE(stored);
        SetWindowLongPtrW(waste, GWLP_USERDATA, stored);
        // Confirms the value was really stored.
        ASSERT_EQ(GetWindowLongPtrW(waste, GWLP_USERDATA), stored);
        // The surface's record is still found for the control.
        EXPECT_NE(SurfaceOf(waste), nullptr);
        EXPECT_EQ(SendMessageW(waste, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
        SetFocus(nullptr);
        SendMessageW(waste, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(waste, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(GetFocus(), waste) << "the press did not reach the surface";
        Paint(ID_WASTE, PAPER);
        PaintCard(ID_WASTE, "#305");
        const Picture backing = SurfacePicture(ID_WASTE);
        EXPECT_FALSE(AllOf(backing, RECT{0, 0, backing.width, backing.height}, PAPER)) << "nothing was drawn";
        // The control shows the card drawn to its backing even after the value was overwritten.
        EXPECT_TRUE(SamePicture(DcPicture(WindowDc(waste).Get(), backing.width, backing.height), backing));
    }
}

}  // namespace
}  // namespace solitario::testing
