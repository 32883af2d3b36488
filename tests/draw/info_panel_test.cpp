// The information panel, drawn from game states built here and read back from the panel's
// backing bitmap. Positions are the panel's layout at 96 dpi with the standard dialog font:
// 243 x 449 pixels, so a point (x, y) in units lands on (x x 243 / 163, y x 449 / 277).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cards.h"
#include "core/game.h"
#include "core/shuffle.h"
#include "draw/gdi.h"
#include "draw/info_panel.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "pictures.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

const Colour WHITE = RGB_COLOUR(255, 255, 255);
const Colour BURGUNDY = RGB_COLOUR(128, 0, 64);
const Colour MAROON = RGB_COLOUR(128, 0, 0);
const Colour PAPER = RGB_COLOUR(40, 40, 200);

constexpr int PANEL_WIDTH = 243;
constexpr int PANEL_HEIGHT = 449;

// 12, 32 and 14 points at 96 dpi.
constexpr FontLook LABEL_FONT{16, true, false, false};
constexpr FontLook TITLE_FONT{43, false, true, false};
constexpr FontLook SUBTITLE_FONT{19, false, false, true};

// Where the picture of the previous card goes: (64, 166) units, 80 x 111 pixels.
constexpr RECT PICTURE_AREA{95, 269, 95 + 80, 269 + 111};

// Rows of the eight lines of items 1 to 13.
constexpr int ROW_SAVED = 26, ROW_CARDS = 58, ROW_POINTS = 86, ROW_POSITION = 115, ROW_PASSES = 144,
              ROW_LAST_LABEL = 172, ROW_LAST = 204, ROW_PREVIOUS_LABEL = 237;
constexpr int LABEL_COLUMN = 43, SAVED_COLUMN = 146, NUMBER_COLUMN = 115, POSITION_NUMBER_COLUMN = 119;

std::string NumberText(std::int64_t value)
{
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

struct TextItem {
    std::string text;
    int x, y;
    Colour colour;
    FontLook font;
};

// What the panel shows, in the order it is drawn.
struct PanelContent {
    std::vector<TextItem> before;  // items 1 to 13
    std::optional<CardCode> picture;
    std::vector<TextItem> after;   // title and subtitle
};

PanelContent ContentOf(const GameState& state)
{
    PanelContent content;
    content.before = {
        {"Salva Juego ", LABEL_COLUMN, ROW_SAVED, BLACK, LABEL_FONT},
        {state.passSaved != 0 ? "Si" : "No", SAVED_COLUMN, ROW_SAVED, BURGUNDY, LABEL_FONT},
        {"Cartas :", LABEL_COLUMN, ROW_CARDS, BLACK, LABEL_FONT},
        {NumberText(state.cardsLeft), NUMBER_COLUMN, ROW_CARDS, WHITE, LABEL_FONT},
        {"Puntos :", LABEL_COLUMN, ROW_POINTS, BLACK, LABEL_FONT},
        {NumberText(state.points), NUMBER_COLUMN, ROW_POINTS, WHITE, LABEL_FONT},
        {"Posicion :", LABEL_COLUMN, ROW_POSITION, BLACK, LABEL_FONT},
        {NumberText(state.drawCount), POSITION_NUMBER_COLUMN, ROW_POSITION, WHITE, LABEL_FONT},
        {"Tandas :", LABEL_COLUMN, ROW_PASSES, BLACK, LABEL_FONT},
        {NumberText(state.passCount), NUMBER_COLUMN, ROW_PASSES, WHITE, LABEL_FONT},
        {"Ultima Carta Cogida ", LABEL_COLUMN, ROW_LAST_LABEL, BLACK, LABEL_FONT},
        {std::string(state.lastTakenText.View()), LABEL_COLUMN, ROW_LAST, PALE_YELLOW, LABEL_FONT},
        {"Carta Tapada Anterior", LABEL_COLUMN, ROW_PREVIOUS_LABEL, BLACK, LABEL_FONT},
    };
    if (state.previousShownIndex >= 1 && state.previousShownIndex <= DECK_SIZE) {
        content.picture = state.stock[state.previousShownIndex].code;
    }
    content.after = {
        {"Solitario", 43, 381, BLACK, TITLE_FONT},
        {"Espa\xF1ol", 133, 421, MAROON, SUBTITLE_FONT},
    };
    return content;
}

void DrawItems(Canvas& canvas, const std::vector<TextItem>& items)
{
    for (const TextItem& item : items) {
        if (item.text.empty()) continue;  // an empty text draws no band
        ReferenceFont font(item.font);
        ReferenceText(canvas, font, item.x, item.y, item.text, item.colour, TABLE_GREEN);
    }
}

// The card picture as LoadCardBitmap scales it for the panel.
Picture SmallCard(CardCode code)
{
    const ResourceName name = CardResourceName(code);
    BitmapImage image = LoadCardBitmap(name.View(), 80, 111);
    Picture picture = ImagePicture(image);
    ReleaseBitmap(image);
    return picture;
}

// The whole panel as it should look: the green fill, the frame from (0, 0) to (162, 276)
// units, that is pixels (0, 0) to (242, 447) with 10 x 242 / 100 = 24-pixel corners, the
// texts, and the picture.
Picture ExpectedPanel(const PanelContent& content)
{
    Canvas canvas(PANEL_WIDTH, PANEL_HEIGHT, TABLE_GREEN);
    {
        const OwnedPen pen(CreatePen(PS_SOLID, 1, BLACK));
        const OwnedBrush brush(CreateSolidBrush(TABLE_GREEN));
        const SelectionGuard penSelection(canvas.Dc(), pen.Get());
        const SelectionGuard brushSelection(canvas.Dc(), brush.Get());
        RoundRect(canvas.Dc(), 0, 0, 242, 447, 24, 24);
    }

    DrawItems(canvas, content.before);
    if (content.picture) {
        const ResourceName name = CardResourceName(*content.picture);
        BitmapImage image = LoadCardBitmap(name.View(), 80, 111);
        if (image) {
            BitBlt(canvas.Dc(), PICTURE_AREA.left, PICTURE_AREA.top, 80, 111, image.dc.Get(), 0, 0, SRCCOPY);
        }
        ReleaseBitmap(image);
    }
    DrawItems(canvas, content.after);
    return canvas.Read();
}

// A deal of our own: the cards in order of suit from oros down to bastos, so that every row
// holds a different card.
StockTable KnownStock()
{
    StockTable stock;
    std::int16_t row = 1;
    for (Suit suit = SUIT_COUNT; suit >= 1; --suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) stock[row++] = {MakeCardCode(suit, rank), 1};
    }
    return stock;
}

class InfoPanelTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const int dpi = GetDeviceCaps(WindowDc(nullptr).Get(), LOGPIXELSY);
        ASSERT_EQ(dpi, 96) << "the layout checked here is the one at 96 dpi";
        NewGameWithStock(state, KnownStock());
    }

    Picture Draw()
    {
        DrawInfoPanel(state);
        return SurfacePicture(ID_INFO_PANEL);
    }

    GameState state;
};

TimeOfDay HalfPastTen() { return {10, 30, 15, 250}; }

TEST_F(InfoPanelTest, AtTheStartOfAGame)
{
    SetTimeOfDaySource(HalfPastTen);
    NewGame(state, NoPump);
    SetTimeOfDaySource(nullptr);
    // Whatever the panel showed before goes: the drawing starts by clearing it.
    SelectSurface(ID_INFO_PANEL);
    SetColours(COLOUR_DEFAULT, PAPER);
    ClearSurface();

    const Picture panel = Draw();
    ASSERT_EQ(panel.width, PANEL_WIDTH);
    ASSERT_EQ(panel.height, PANEL_HEIGHT);
    EXPECT_TRUE(AllOf(panel, PICTURE_AREA, TABLE_GREEN)) << "no picture yet";
    for (Colour c : panel.pixels) {
        ASSERT_NE(c, PALE_YELLOW) << "no last card yet";
    }
    PanelContent content = ContentOf(state);
    EXPECT_EQ(content.before[1].text, "No");
    EXPECT_EQ(content.before[3].text, " 48 ");
    EXPECT_EQ(content.before[5].text, " 0 ");
    EXPECT_EQ(content.before[7].text, " 0 ");
    EXPECT_EQ(content.before[9].text, " 0 ");
    EXPECT_TRUE(content.before[11].text.empty());
    EXPECT_FALSE(content.picture);
    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(content)));
}

TEST_F(InfoPanelTest, WorkedLayoutWhereEachTextStartsAndInWhichColour)
{
    state.passSaved = 1;
    state.cardsLeft = 37;
    state.points = 150;
    state.drawCount = 7;
    state.passCount = 2;
    state.lastTakenText = CardLabel(5, 3);
    state.previousShownIndex = 3;
    const Picture panel = Draw();
    const PanelContent content = ContentOf(state);

    // Each text alone, drawn at its place: its first non-green pixels must be where the panel's
    // are, in the item's colour.
    std::vector<TextItem> items = content.before;
    items.insert(items.end(), content.after.begin(), content.after.end());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TextItem& item = items[i];
        SCOPED_TRACE("\"" + item.text + "\" at " + std::to_string(item.x) + ", " + std::to_string(item.y));
        ReferenceFont font(item.font);
        const SIZE cell = TextCell(font, item.text);
        Canvas alone(PANEL_WIDTH, PANEL_HEIGHT, TABLE_GREEN);
        ReferenceText(alone, font, item.x, item.y, item.text, item.colour, TABLE_GREEN);
        const Picture reference = alone.Read();
        // The item's cell, less what the items drawn after it cover: the next item on the same
        // line, or the subtitle below the title.
        RECT band{item.x, item.y, std::min<LONG>(item.x + cell.cx, PANEL_WIDTH), item.y + cell.cy};
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const TextItem& later = items[j];
            if (later.y == item.y && later.x > item.x) band.right = std::min<LONG>(band.right, later.x);
            if (later.y > item.y && later.y < band.bottom && later.x < band.right) band.bottom = later.y;
        }
        const RECT expectedInk = InkBox(reference, band, TABLE_GREEN);
        ASSERT_LT(expectedInk.left, expectedInk.right);
        const RECT ink = InkBox(panel, band, TABLE_GREEN);
        EXPECT_EQ(ink.left, expectedInk.left);
        EXPECT_EQ(ink.top, expectedInk.top);
        EXPECT_EQ(ink.right, expectedInk.right);
        EXPECT_EQ(ink.bottom, expectedInk.bottom);
        EXPECT_GE(ink.left, item.x);
        EXPECT_GE(ink.top, item.y);
        // The first ink pixel of the top row, as the text colour has it.
        int first = -1;
        for (int x = ink.left; x < ink.right && first < 0; ++x) {
            if (panel.At(x, ink.top) != TABLE_GREEN) first = x;
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(panel.At(first, ink.top), reference.At(first, ink.top));
        int inColour = 0;
        for (int y = ink.top; y < ink.bottom; ++y) {
            for (int x = ink.left; x < ink.right; ++x) inColour += panel.At(x, y) == item.colour;
        }
        EXPECT_GT(inColour, 0) << "no pixel in " << ColourText(item.colour);
    }

    // The frame: one black pixel wide, along columns 0 and 241 and rows 0 and 446.
    EXPECT_EQ(panel.At(0, 224), BLACK);
    EXPECT_EQ(panel.At(241, 224), BLACK);
    EXPECT_EQ(panel.At(121, 0), BLACK);
    EXPECT_EQ(panel.At(121, 446), BLACK);
    // "Carta Tapada Anterior" runs to the panel's edge and its band covers the frame there.
    EXPECT_TRUE(AllOf(panel, RECT{242, 0, 243, ROW_PREVIOUS_LABEL}, TABLE_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{242, PICTURE_AREA.top, 243, 449}, TABLE_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{0, 447, 243, 449}, TABLE_GREEN));

    // The picture of row 3, scaled to 80 x 111, at columns 95..174 and rows 269..379.
    ASSERT_EQ(state.stock[3].code, 403);
    const Picture small = SmallCard(403);
    ASSERT_EQ(small.width, 80);
    EXPECT_TRUE(SameArea(panel, 95, 269, small, 0, 0, 80, 111));
    EXPECT_TRUE(AllOf(panel, RECT{175, 269, 176, 380}, TABLE_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{95, 380, 175, 381}, TABLE_GREEN));

    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(content)));
}

TEST_F(InfoPanelTest, NumbersHaveABlankBeforeAndAfterTheirDigits)
{
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {48, " 48 "}, {0, " 0 "}, {9, " 9 "}, {-7, "-7 "}, {480, " 480 "},
        {2147483647, " 2147483647 "}, {INT32_MIN, "-2147483648 "},
    };
    const ReferenceFont font(LABEL_FONT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // On a panel that is not green, the band of the number shows.
        SelectSurface(ID_INFO_PANEL);
        SetColours(COLOUR_DEFAULT, PAPER);
        ClearSurface();
        SelectFont("Arial", 12, FONT_BOLD);
        SetColours(WHITE, TABLE_GREEN);
        SetTextPosition(77, 36);
        PrintNumber(c.value);
        const Picture panel = SurfacePicture(ID_INFO_PANEL);

        Canvas expected(PANEL_WIDTH, PANEL_HEIGHT, PAPER);
        ReferenceText(expected, font, NUMBER_COLUMN, ROW_CARDS, c.text, WHITE, TABLE_GREEN);
        EXPECT_TRUE(SamePicture(panel, expected.Read()));

        // Explicitly: the band is one blank wider on each side than the digits' ink.
        const SIZE cell = TextCell(font, c.text);
        const SIZE blank = TextCell(font, " ");
        EXPECT_EQ(panel.At(NUMBER_COLUMN - 1, ROW_CARDS), PAPER);
        EXPECT_EQ(panel.At(NUMBER_COLUMN, ROW_CARDS), TABLE_GREEN);
        EXPECT_EQ(panel.At(NUMBER_COLUMN + cell.cx - 1, ROW_CARDS), TABLE_GREEN);
        EXPECT_EQ(panel.At(NUMBER_COLUMN + cell.cx, ROW_CARDS), PAPER);
        const RECT ink = InkBox(panel, RECT{NUMBER_COLUMN, ROW_CARDS, NUMBER_COLUMN + cell.cx, ROW_CARDS + cell.cy},
                                TABLE_GREEN);
        if (c.value >= 0) {
            EXPECT_GE(ink.left, NUMBER_COLUMN + blank.cx) << "a blank before";
        }
        EXPECT_LE(ink.right, NUMBER_COLUMN + cell.cx - blank.cx) << "a blank after";
    }
}

TEST_F(InfoPanelTest, ShorterValuesLeaveNoTrace)
{
    state.cardsLeft = 9;
    state.points = 0;
    const Picture shortOnly = Draw();

    state.cardsLeft = 10;
    state.points = 4680;
    state.lastTakenText = CardLabel(12, 3);
    Draw();
    state.cardsLeft = 9;
    state.points = 0;
    state.lastTakenText.Clear();
    const Picture shortAfterLong = Draw();

    EXPECT_TRUE(SamePicture(shortAfterLong, shortOnly));
    // Where the second digit of " 10 " was, nothing white is left.
    const ReferenceFont font(LABEL_FONT);
    const SIZE nine = TextCell(font, " 9 ");
    const SIZE ten = TextCell(font, " 10 ");
    ASSERT_GT(ten.cx, nine.cx);
    const RECT tail{NUMBER_COLUMN + nine.cx, ROW_CARDS, NUMBER_COLUMN + ten.cx, ROW_CARDS + ten.cy};
    EXPECT_TRUE(AllOf(shortAfterLong, tail, TABLE_GREEN));
    for (Colour c : shortAfterLong.pixels) {
        ASSERT_NE(c, PALE_YELLOW) << "the last card's line is blank again";
    }
}

TEST_F(InfoPanelTest, PictureShowsTheCardOfThePreviousRowEvenWhenPlayed)
{
    struct Case {
        std::int16_t index;
        std::int32_t present;
    };
    const Case cases[] = {{1, 1}, {1, 0}, {17, 0}, {30, 1}, {48, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.index) + (c.present ? " present" : " played"));
        state.previousShownIndex = c.index;
        state.stock[c.index].present = c.present;
        const Picture panel = Draw();
        const Picture small = SmallCard(state.stock[c.index].code);
        ASSERT_EQ(small.width, 80);
        ASSERT_EQ(small.height, 111);
        EXPECT_TRUE(SameArea(panel, PICTURE_AREA.left, PICTURE_AREA.top, small, 0, 0, 80, 111));
        EXPECT_TRUE(SamePicture(panel, ExpectedPanel(ContentOf(state))));
    }
    state.previousShownIndex = 0;
    EXPECT_TRUE(AllOf(Draw(), PICTURE_AREA, TABLE_GREEN)) << "no picture for index 0";
}

TEST_F(InfoPanelTest, SavedPassReadsSiForAnyValueButZero)
{
    struct Case {
        std::int32_t passSaved;
        const char* text;
    };
    const Case cases[] = {{0, "No"}, {1, "Si"}, {2, "Si"}, {-1, "Si"}, {0x10000, "Si"}, {INT32_MIN, "Si"}};
    const ReferenceFont font(LABEL_FONT);
    const LONG width = std::max(TextCell(font, "Si").cx, TextCell(font, "No").cx) + 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passSaved);
        state.passSaved = c.passSaved;
        const Picture panel = Draw();
        Canvas expected(PANEL_WIDTH, PANEL_HEIGHT, TABLE_GREEN);
        ReferenceText(expected, font, SAVED_COLUMN, ROW_SAVED, c.text, BURGUNDY, TABLE_GREEN);
        EXPECT_TRUE(SameArea(panel, SAVED_COLUMN, ROW_SAVED, expected.Read(), SAVED_COLUMN, ROW_SAVED, width,
                             TextCell(font, c.text).cy));
    }
}

TEST_F(InfoPanelTest, TextTooWideIsCutAtTheRightEdgeAndNeverWraps)
{
    state.lastTakenText.Clear();
    state.lastTakenText.Append("WWWWWWWWWWWWWWWWWWWWWWWW");
    const ReferenceFont font(LABEL_FONT);
    const SIZE cell = TextCell(font, std::string(state.lastTakenText.View()));
    ASSERT_GT(LABEL_COLUMN + cell.cx, PANEL_WIDTH) << "the text must not fit for this test";

    const Picture panel = Draw();
    // The reference canvas is the panel's size: it cuts the text at the same edge.
    Canvas alone(PANEL_WIDTH, PANEL_HEIGHT, TABLE_GREEN);
    ReferenceText(alone, font, LABEL_COLUMN, ROW_LAST, std::string(state.lastTakenText.View()), PALE_YELLOW,
                  TABLE_GREEN);
    EXPECT_TRUE(SameArea(panel, LABEL_COLUMN, ROW_LAST, alone.Read(), LABEL_COLUMN, ROW_LAST,
                         PANEL_WIDTH - LABEL_COLUMN, cell.cy));
    const RECT ink = InkBox(panel, RECT{LABEL_COLUMN, ROW_LAST, PANEL_WIDTH, ROW_LAST + cell.cy}, TABLE_GREEN);
    EXPECT_GE(ink.right, PANEL_WIDTH - 3) << "the text runs to the last columns";
    // Nothing of it anywhere else: not on the next line, not at the left.
    for (int y = 0; y < panel.height; ++y) {
        for (int x = 0; x < panel.width; ++x) {
            const bool inBand = y >= ROW_LAST && y < ROW_LAST + cell.cy && x >= LABEL_COLUMN;
            if (!inBand) {
                ASSERT_NE(panel.At(x, y), PALE_YELLOW) << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(ContentOf(state))));
}

TEST_F(InfoPanelTest, RedrawingMakesNoFontAndLeavesNoHandle)
{
    state.previousShownIndex = 5;
    Draw();
    EXPECT_EQ(FontsMade(), 3);
    const int handles = LiveGdiHandles();
    const int held = GdiObjectsHeld();
    // The panel keeps the last font it selected, the subtitle's: the same object at every redraw.
    const DrawingSurface* panel = SurfaceOf(GetDlgItem(window, ID_INFO_PANEL));
    ASSERT_NE(panel, nullptr);
    const HGDIOBJ subtitleFont = GetCurrentObject(panel->dc.Get(), OBJ_FONT);
    for (int i = 0; i < 300; ++i) {
        state.cardsLeft = static_cast<std::int16_t>(48 - i % 48);
        state.previousShownIndex = static_cast<std::int16_t>(i % 49);
        DrawInfoPanel(state);
    }
    EXPECT_EQ(FontsMade(), 3);
    EXPECT_EQ(LiveGdiHandles(), handles);
    EXPECT_EQ(GdiObjectsHeld(), held) << "objects made outside the owner types";
    EXPECT_EQ(GetCurrentObject(panel->dc.Get(), OBJ_FONT), subtitleFont);
    state.cardsLeft = 48;
    state.previousShownIndex = 5;
    EXPECT_TRUE(SamePicture(Draw(), ExpectedPanel(ContentOf(state)))) << "the fonts still draw the same";
}

// During a stock click the rules ask for the panel at each card turned: first with the position 1
// and no picture, then with 2 and the picture of row 1.
class PanelView : public GameView {
public:
    explicit PanelView(const GameState& state) : state_(state) {}
    void RefreshPanel() override
    {
        DrawInfoPanel(state_);
        drawn.push_back(SurfacePicture(ID_INFO_PANEL));
        contents.push_back(ContentOf(state_));
    }
    void ShowOnWaste(CardCode) override {}
    void ClearWaste() override {}
    void ShowOnFoundation(Suit, CardCode) override {}
    void ClearStock() override {}
    void ShowStockBack() override {}

    std::vector<Picture> drawn;
    std::vector<PanelContent> contents;

private:
    const GameState& state_;
};

TEST_F(InfoPanelTest, FirstStockClickDrawsPositionOneThenTwoWithTheFirstCard)
{
    PanelView view(state);
    TurnStockCards(state, view);
    ASSERT_EQ(view.drawn.size(), 3u);
    EXPECT_EQ(view.contents[1].before[7].text, " 1 ");
    EXPECT_FALSE(view.contents[1].picture);
    EXPECT_TRUE(AllOf(view.drawn[1], PICTURE_AREA, TABLE_GREEN));
    EXPECT_EQ(view.contents[2].before[7].text, " 2 ");
    ASSERT_TRUE(view.contents[2].picture);
    EXPECT_EQ(*view.contents[2].picture, state.stock[1].code);
    EXPECT_TRUE(SameArea(view.drawn[2], PICTURE_AREA.left, PICTURE_AREA.top, SmallCard(state.stock[1].code), 0, 0,
                         80, 111));
    for (std::size_t i = 0; i < view.drawn.size(); ++i) {
        EXPECT_TRUE(SamePicture(view.drawn[i], ExpectedPanel(view.contents[i]))) << "drawing " << i;
    }
}

}  // namespace
}  // namespace solitario::testing
