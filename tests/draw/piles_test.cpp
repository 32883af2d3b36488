// The six card piles: empty slot, face-down stock and card face, on the real pile surfaces.
#include <functional>
#include <string>

#include "core/cards.h"
#include "draw/gdi.h"
#include "draw/piles.h"
#include "draw/surface.h"
#include "pictures.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

// Painted under a pile before it is drawn. No pile uses this colour, so any pixel the drawing
// leaves untouched shows up as it.
const Colour PAPER = RGB_COLOUR(10, 20, 30);

// One pile surface's id, the size of its backing bitmap in pixels, and the last row its box's
// outline reaches.
struct Pile {
    std::int32_t id;
    int width, height;
    int outlineBottom;  // the last row of the box's outline
};

// 100 x 139 pixels put (67, 85) on pixel (99, 137); the stock, one pixel shorter, on (99, 136).
constexpr Pile PILES[] = {
    {ID_FOUNDATION_BASTOS, 100, 139, 136}, {ID_FOUNDATION_COPAS, 100, 139, 136},
    {ID_FOUNDATION_ESPADAS, 100, 139, 136}, {ID_FOUNDATION_OROS, 100, 139, 136},
    {ID_STOCK, 100, 138, 135},            {ID_WASTE, 100, 139, 136},
};

// A fixture on the game's main window. Both helpers are static, so the captureless lambdas in the
// handle test can call ExpectedBox.
class PilesTest : public MainWindowTest {
protected:
    // Leaves the surface selected, with the given colour as its background, so the drawing calls
    // that follow go to it.
    static void Paint(std::int32_t id, Colour colour)
    {
        SelectSurface(id);
        SetColours(COLOUR_DEFAULT, colour);
        ClearSurface();
    }

    // The box every pile draws, as the platform draws it: from (0, 0) to the pixel of (67, 85),
    // corners 19 pixels, 1-pixel black outline, on table green.
    static Picture ExpectedBox(const Pile& pile, Colour fill)
    {
        // The canvas starts all table green. The corners that are rounded away, and the column and
        // rows past the outline, then keep the green a pile leaves there.
        Canvas canvas(pile.width, pile.height, TABLE_GREEN);
        {
            // The owners are declared before the guards. At the block's end the guards put the
            // DC's own pen and brush back before the pen and brush are deleted, and both are gone
            // before Read.
            const OwnedPen pen(CreatePen(PS_SOLID, 1, BLACK));
            const OwnedBrush brush(CreateSolidBrush(fill));
            const SelectionGuard penSelection(canvas.Dc(), pen.Get());
            const SelectionGuard brushSelection(canvas.Dc(), brush.Get());
            // RoundRect leaves out its right and bottom edges. So 99 gives outline columns 0..98,
            // and outlineBottom + 1 (137 for a 139-row pile, 136 for the stock) ends the outline
            // on outlineBottom.
            RoundRect(canvas.Dc(), 0, 0, 99, pile.outlineBottom + 1, 19, 19);
        }
        return canvas.Read();
    }
};

TEST_F(PilesTest, EmptySlotIsABlackRoundedOutlineOnGreen)
{
    for (const Pile& pile : PILES) {
        SCOPED_TRACE(pile.id);
        // PAPER goes down first. A slot that drew only its outline would leave PAPER pixels and
        // fail the green-or-black check below.
        Paint(pile.id, PAPER);
        DrawEmptySlot(pile.id);
        const Picture slot = SurfacePicture(pile.id);
        ASSERT_EQ(slot.width, pile.width);
        ASSERT_EQ(slot.height, pile.height);

        // Counting black keeps an all-green surface, with no outline at all, from passing.
        int black = 0;
        for (Colour c : slot.pixels) {
            EXPECT_TRUE(c == TABLE_GREEN || c == BLACK) << ColourText(c);
            black += c == BLACK;
        }
        EXPECT_GT(black, 0);
        // InkBox bounds the pixels that differ from table green, with right and bottom excluded,
        // hence the -1 on both.
        const RECT ink = InkBox(slot, RECT{0, 0, slot.width, slot.height}, TABLE_GREEN);
        EXPECT_EQ(ink.left, 0);
        EXPECT_EQ(ink.top, 0);
        EXPECT_EQ(ink.right - 1, 98) << "the last column stays green";
        EXPECT_EQ(ink.bottom - 1, pile.outlineBottom);
        // With 19-pixel corners, the top-left pixel lies outside the curve.
        EXPECT_EQ(slot.At(0, 0), TABLE_GREEN) << "rounded corner";
        EXPECT_TRUE(SamePicture(slot, ExpectedBox(pile, TABLE_GREEN)));
    }
}

TEST_F(PilesTest, StockBackIsAPaleYellowRoundedCardWhoseOutlineEndsOnRow135)
{
    // The assertion keeps the test on the stock if the table's order changes.
    const Pile& stock = PILES[4];
    ASSERT_EQ(stock.id, ID_STOCK);
    SelectSurface(ID_WASTE);  // the stock needs no selection of its own
    DrawStockBack();
    const Picture back = SurfacePicture(ID_STOCK);
    // (50, 69) is inside the fill. (50, 135) lies on the stock's bottom outline row, one row
    // higher than on the 139-row piles.
    EXPECT_EQ(back.At(50, 69), PALE_YELLOW);
    EXPECT_EQ(back.At(50, 135), BLACK);
    // Rows 136 and 137 below the outline, and the last column, stay table green.
    EXPECT_TRUE(AllOf(back, RECT{0, 136, 100, 138}, TABLE_GREEN));
    EXPECT_TRUE(AllOf(back, RECT{99, 0, 100, 138}, TABLE_GREEN));
    EXPECT_TRUE(SamePicture(back, ExpectedBox(stock, PALE_YELLOW)));
}

TEST_F(PilesTest, EmptySlotAndStockBackDifferOnlyInsideTheBox)
{
    // No Paint comes between the two drawings, so the slot and the back of the same surface can be
    // compared pixel by pixel.
    DrawEmptySlot(ID_STOCK);
    const Picture slot = SurfacePicture(ID_STOCK);
    DrawStockBack();
    const Picture back = SurfacePicture(ID_STOCK);
    ASSERT_EQ(slot.width, back.width);
    ASSERT_EQ(slot.height, back.height);

    int inside = 0;
    for (int y = 0; y < slot.height; ++y) {
        bool crossedOutline = false;
        for (int x = 0; x < slot.width; ++x) {
            const Colour s = slot.At(x, y), b = back.At(x, y);
            // The flag is set at the first black pixel in the row, before the equality test. A
            // differing pixel counts as inside only once the left side of the outline lies to its
            // left.
            if (s == BLACK) crossedOutline = true;
            if (s == b) continue;
            ++inside;
            EXPECT_EQ(s, TABLE_GREEN) << x << ", " << y;
            EXPECT_EQ(b, PALE_YELLOW) << x << ", " << y;
            EXPECT_TRUE(crossedOutline) << x << ", " << y << " differs outside the outline";
        }
    }
    // The interior spans about 97 x 134 pixels, less its rounded corners. 90 x 120 = 10800 is a
    // floor that a fill left undrawn would miss.
    EXPECT_GT(inside, 90 * 120) << "the interior should differ";
}

TEST_F(PilesTest, CardFaceCoversAPileOfTheCardsSize)
{
    struct Case {
        std::int32_t id;
        CardCode first, second;
    };
    // The second card of each pair is drawn straight over the first. A pass shows that each face
    // replaces the whole previous picture.
    const Case cases[] = {
        {ID_FOUNDATION_BASTOS, 101, 102}, {ID_FOUNDATION_COPAS, 201, 212},
        {ID_FOUNDATION_ESPADAS, 305, 306}, {ID_FOUNDATION_OROS, 412, 401},
        {ID_WASTE, 305, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starting from the empty slot means no pixel of the outline may show through the card.
        DrawEmptySlot(c.id);
        DrawCardFace(c.id, c.first);
        EXPECT_TRUE(SamePicture(SurfacePicture(c.id), ResourcePicture(c.first))) << c.first;
        DrawCardFace(c.id, c.second);
        EXPECT_TRUE(SamePicture(SurfacePicture(c.id), ResourcePicture(c.second))) << c.second;
    }
}

TEST_F(PilesTest, CardFace305IsTheFiveOfEspadas)
{
    const Picture five = ResourcePicture(MakeCardCode(3, 5));
    // The width check stops the test unless a real picture was loaded, so the comparisons below
    // are not between empty pictures.
    ASSERT_EQ(five.width, 100);
    // The other fives and the six of espadas look different, so the comparison tells them apart.
    for (CardCode other : {105, 205, 405, 306}) {
        EXPECT_FALSE(SamePicture(ResourcePicture(other), five)) << other;
    }
    DrawCardFace(ID_WASTE, 305);
    EXPECT_TRUE(SamePicture(SurfacePicture(ID_WASTE), five));
}

TEST_F(PilesTest, CardFaceOnTheShorterStockCutsTheCardsLastRow)
{
    DrawStockBack();
    // The stock back lies under the card. The card's 139 rows land on 138, so only its first 138
    // rows are compared, across the whole stock.
    DrawCardFace(ID_STOCK, 208);
    const Picture card = ResourcePicture(208);
    const Picture drawn = SurfacePicture(ID_STOCK);
    ASSERT_EQ(drawn.height, 138);
    EXPECT_TRUE(SameArea(drawn, 0, 0, card, 0, 0, 100, 138));
}

TEST_F(PilesTest, EmptySlotLeavesNoTraceOfWhatThePileShowed)
{
    for (const Pile& pile : PILES) {
        SCOPED_TRACE(pile.id);
        // The box is made once beforehand, so every pile must come back to the same picture
        // whatever it showed before.
        const Picture fresh = ExpectedBox(pile, TABLE_GREEN);
        // Card 311 covers the whole pile, so the slot must paint over all of it, not draw its
        // outline alone.
        DrawCardFace(pile.id, 311);
        DrawEmptySlot(pile.id);
        EXPECT_TRUE(SamePicture(SurfacePicture(pile.id), fresh)) << "after a card";
        if (pile.id == ID_STOCK) {
            // The stock back's pale yellow fill must also vanish under the slot's green.
            DrawStockBack();
            DrawEmptySlot(pile.id);
            EXPECT_TRUE(SamePicture(SurfacePicture(pile.id), fresh)) << "after the stock back";
        }
    }
}

TEST_F(PilesTest, CardWithoutAPictureKeepsThePilesPicture)
{
    DrawEmptySlot(ID_WASTE);
    DrawCardFace(ID_WASTE, 204);
    const Picture before = SurfacePicture(ID_WASTE);
    // The test treats none of these codes as having a card picture. Each attempt must leave the
    // 204 face drawn before.
    for (CardCode missing : {0, 100, 113, 500, 999, -305}) {
        DrawCardFace(ID_WASTE, missing);
        EXPECT_TRUE(SamePicture(SurfacePicture(ID_WASTE), before)) << missing;
    }
}

TEST_F(PilesTest, PileOperationsOnAnIdThatNamesNoSurfaceDrawNothing)
{
    constexpr std::int32_t ids[] = {ID_FOUNDATION_BASTOS, ID_FOUNDATION_COPAS, ID_FOUNDATION_ESPADAS,
                                    ID_FOUNDATION_OROS,   ID_STOCK,            ID_WASTE,
                                    ID_INFO_PANEL};
    // Every surface starts PAPER, the information panel included, so a stray drawing on any of
    // them shows.
    for (std::int32_t id : ids) Paint(id, PAPER);
    for (std::int32_t bad : {0, 999, 1008}) {
        // The waste is selected before each call. An operation that drew on the selected surface
        // for a bad id would therefore mark the waste.
        SelectSurface(ID_WASTE);
        DrawEmptySlot(bad);
        SelectSurface(ID_WASTE);
        DrawCardFace(bad, 305);
    }
    for (std::int32_t id : ids) {
        const Picture p = SurfacePicture(id);
        EXPECT_TRUE(AllOf(p, RECT{0, 0, p.width, p.height}, PAPER)) << id;
    }
}

TEST_F(PilesTest, DrawingAThousandTimesLeavesNoHandleBehind)
{
    struct Case {
        const char* what;
        // The draw takes the loop's count, so a case can change what it draws from one call to the
        // next.
        std::function<void(int)> draw;
        std::int32_t id;
        std::function<Picture()> expected;
    };
    // The card case alternates 112 and 305 by parity. The last draw, i = 1000, is even and so
    // draws 305, the picture it is compared with.
    const Case cases[] = {
        {"card face", [](int i) { DrawCardFace(ID_WASTE, i % 2 ? 112 : 305); }, ID_WASTE,
         [] { return ResourcePicture(305); }},
        {"empty slot", [](int) { DrawEmptySlot(ID_FOUNDATION_OROS); }, ID_FOUNDATION_OROS,
         [] { return ExpectedBox(PILES[3], TABLE_GREEN); }},
        {"stock back", [](int) { DrawStockBack(); }, ID_STOCK,
         [] { return ExpectedBox(PILES[4], PALE_YELLOW); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One draw happens before the counts are taken, so anything made once on first use is not
        // counted as left behind.
        c.draw(0);
        const int before = LiveGdiHandles();
        const int held = GdiObjectsHeld();
        // Over a thousand draws, even one handle kept per draw would show plainly in the counts.
        for (int i = 1; i <= 1000; ++i) c.draw(i);
        EXPECT_EQ(LiveGdiHandles(), before);
        EXPECT_EQ(GdiObjectsHeld(), held) << "objects made outside the owner types";
        // The picture after the last draw checks that the repeated draws still produce the right
        // result.
        EXPECT_TRUE(SamePicture(SurfacePicture(c.id), c.expected()));
    }
}

}  // namespace
}  // namespace solitario::testing
