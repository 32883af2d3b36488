// The information panel, drawn from game states built here and read back from the panel's
// backing bitmap. Each item is looked for where the player reads it and in the colour the player
// sees it in: labels black, the four numbers white, "Si" or "No" burgundy, the last card played
// pale yellow, the title black and the subtitle maroon, all on the table's green. Places are the
// panel's layout at 96 dpi with the standard dialog font: 243 x 449 pixels.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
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

// The colours as the player knows them, written with the platform's own macro.
const Colour PANEL_GREEN = RGB(0, 166, 0);
const Colour FRAME_BLACK = RGB(0, 0, 0);
const Colour LABEL_BLACK = RGB(0, 0, 0);
const Colour NUMBER_WHITE = RGB(255, 255, 255);
const Colour SAVED_BURGUNDY = RGB(128, 0, 64);
const Colour LAST_CARD_YELLOW = RGB(255, 255, 128);
const Colour TITLE_BLACK = RGB(0, 0, 0);
const Colour SUBTITLE_MAROON = RGB(128, 0, 0);
const Colour PAPER = RGB(40, 40, 200);  // no colour of the game's: shows what the panel covers

constexpr int PANEL_WIDTH = 243;
constexpr int PANEL_HEIGHT = 449;

// Arial 12 points bold, 32 points italic and 14 points underlined, at 96 dpi.
constexpr FontLook LABEL_FONT{16, true, false, false};
constexpr FontLook TITLE_FONT{43, false, true, false};
constexpr FontLook SUBTITLE_FONT{19, false, false, true};

// Where the picture of the previous card goes: 80 x 111 pixels from (95, 269).
constexpr RECT PICTURE_AREA{95, 269, 95 + 80, 269 + 111};

// The panel's lines, top to bottom: the label at the left column, its value further right on the
// same pixel row. The last card played is read on a row of its own under its label, and the
// previous card's picture under "Carta Tapada Anterior".
constexpr int LABEL_COLUMN = 43;
struct Line {
    const char* label;
    int row;
    int valueColumn;  // 0: no value on the label's row
};
constexpr Line SAVED_LINE{"Salva Juego ", 26, 146};
constexpr Line CARDS_LINE{"Cartas :", 58, 115};
constexpr Line POINTS_LINE{"Puntos :", 86, 115};
constexpr Line POSITION_LINE{"Posicion :", 115, 119};
constexpr Line PASSES_LINE{"Tandas :", 144, 115};
constexpr Line LAST_CARD_LINE{"Ultima Carta Cogida ", 172, 0};
constexpr Line PREVIOUS_CARD_LINE{"Carta Tapada Anterior", 237, 0};
constexpr Line ALL_LINES[] = {SAVED_LINE,  CARDS_LINE,     POINTS_LINE,       POSITION_LINE,
                              PASSES_LINE, LAST_CARD_LINE, PREVIOUS_CARD_LINE};
constexpr int LAST_CARD_ROW = 204;
constexpr POINT TITLE_PLACE{43, 381};
constexpr POINT SUBTITLE_PLACE{133, 421};

// A text on the panel: its first character cell's top-left pixel, its font and its colour.
struct Text {
    std::string text;
    int x, y;
    FontLook font;
    Colour colour;
};

Text Label(const Line& line) { return {line.label, LABEL_COLUMN, line.row, LABEL_FONT, LABEL_BLACK}; }
Text SavedWord(const char* word) { return {word, SAVED_LINE.valueColumn, SAVED_LINE.row, LABEL_FONT, SAVED_BURGUNDY}; }
Text Number(const Line& line, const std::string& text)
{
    return {text, line.valueColumn, line.row, LABEL_FONT, NUMBER_WHITE};
}
Text LastCard(const std::string& text) { return {text, LABEL_COLUMN, LAST_CARD_ROW, LABEL_FONT, LAST_CARD_YELLOW}; }
Text Title() { return {"Solitario", TITLE_PLACE.x, TITLE_PLACE.y, TITLE_FONT, TITLE_BLACK}; }
Text Subtitle() { return {"Espa\xF1ol", SUBTITLE_PLACE.x, SUBTITLE_PLACE.y, SUBTITLE_FONT, SUBTITLE_MAROON}; }

// A blank or "-" in the sign's place, the digits, one blank after.
std::string NumberText(std::int64_t value)
{
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// The number each line shows, read from the state.
struct NumberLine {
    Line line;
    const char* field;
    std::int32_t (*of)(const GameState&);
};
const NumberLine NUMBER_LINES[] = {
    {CARDS_LINE, "cardsLeft", [](const GameState& s) -> std::int32_t { return s.cardsLeft; }},
    {POINTS_LINE, "points", [](const GameState& s) -> std::int32_t { return s.points; }},
    {POSITION_LINE, "drawCount", [](const GameState& s) -> std::int32_t { return s.drawCount; }},
    {PASSES_LINE, "passCount", [](const GameState& s) -> std::int32_t { return s.passCount; }},
};

// Everything the panel writes for a state.
std::vector<Text> TextsOf(const GameState& state)
{
    std::vector<Text> texts;
    for (const Line& line : ALL_LINES) texts.push_back(Label(line));
    texts.push_back(SavedWord(state.passSaved != 0 ? "Si" : "No"));
    for (const NumberLine& number : NUMBER_LINES) texts.push_back(Number(number.line, NumberText(number.of(state))));
    texts.push_back(LastCard(std::string(state.lastTakenText.View())));
    return texts;
}

// The most frequent colour of `area` other than the background: the colour the text reads in.
Colour MainInk(const Picture& picture, RECT area, Colour background)
{
    std::map<Colour, int> counts;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (picture.Contains(x, y) && picture.At(x, y) != background) ++counts[picture.At(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? background : most->first;
}

// The text's character cell on the panel, cut where a later item starts: at `right` and `bottom`
// and at the panel's edge.
RECT CellOf(const Text& text, LONG right = PANEL_WIDTH, LONG bottom = PANEL_HEIGHT)
{
    const ReferenceFont font(text.font);
    const SIZE cell = TextCell(font, text.text);
    return {text.x, text.y, std::min<LONG>({text.x + cell.cx, right, PANEL_WIDTH}),
            std::min<LONG>({text.y + cell.cy, bottom, PANEL_HEIGHT})};
}

// The panel shows `text` at its place, in its colour: the cell holds the same pixels as the text
// drawn alone there.
::testing::AssertionResult ReadsAt(const Picture& panel, const Text& text, LONG right = PANEL_WIDTH,
                                   LONG bottom = PANEL_HEIGHT)
{
    const RECT cell = CellOf(text, right, bottom);
    Canvas alone(PANEL_WIDTH, PANEL_HEIGHT, PANEL_GREEN);
    const ReferenceFont font(text.font);
    ReferenceText(alone, font, text.x, text.y, text.text, text.colour, PANEL_GREEN);
    const Picture reference = alone.Read();
    const std::string what =
        "\"" + text.text + "\" at (" + std::to_string(text.x) + ", " + std::to_string(text.y) + ")";
    if (MainInk(reference, cell, PANEL_GREEN) != text.colour) {
        return ::testing::AssertionFailure() << what << ": the text alone shows no ink in its cell";
    }
    const Colour ink = MainInk(panel, cell, PANEL_GREEN);
    if (ink != text.colour) {
        return ::testing::AssertionFailure() << what << " reads in " << ColourText(ink) << ", not in "
                                             << ColourText(text.colour);
    }
    const auto same = SameArea(panel, cell.left, cell.top, reference, cell.left, cell.top, cell.right - cell.left,
                               cell.bottom - cell.top);
    if (!same) return ::testing::AssertionFailure() << what << ": " << same.message();
    return ::testing::AssertionSuccess();
}

// The card's picture as the panel shows it: the stored picture decoded from the resource's own
// bytes, brought from 100 x 139 to 80 x 111 by the reference scaler.
Picture SmallCard(CardCode code)
{
    return BlackOnWhiteScaled(ResourcePicture(code), PICTURE_AREA.right - PICTURE_AREA.left,
                              PICTURE_AREA.bottom - PICTURE_AREA.top);
}

// `picture` laid on `canvas` with its top-left pixel at (x, y).
void Lay(Canvas& canvas, const Picture& picture, int x, int y)
{
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            SetPixel(canvas.Dc(), x + column, y + row, picture.At(column, row));
        }
    }
}

// The whole panel as it should look for a state: the green fill; the black frame from (0, 0) to
// (242, 447) pixels with 10 x 242 / 100 = 24-pixel corners; the lines; the picture of the card
// turned before the last one, when there is one; the title, and the subtitle over its foot.
Picture ExpectedPanel(const GameState& state)
{
    Canvas canvas(PANEL_WIDTH, PANEL_HEIGHT, PANEL_GREEN);
    {
        const OwnedPen pen(CreatePen(PS_SOLID, 1, FRAME_BLACK));
        const OwnedBrush brush(CreateSolidBrush(PANEL_GREEN));
        const SelectionGuard penSelection(canvas.Dc(), pen.Get());
        const SelectionGuard brushSelection(canvas.Dc(), brush.Get());
        RoundRect(canvas.Dc(), 0, 0, 242, 447, 24, 24);
    }
    const auto write = [&canvas](const Text& text) {
        if (text.text.empty()) return;  // an empty text draws no band
        const ReferenceFont font(text.font);
        ReferenceText(canvas, font, text.x, text.y, text.text, text.colour, PANEL_GREEN);
    };
    for (const Text& text : TextsOf(state)) write(text);
    if (state.previousShownIndex >= 1 && state.previousShownIndex <= DECK_SIZE) {
        const Picture small = SmallCard(state.stock[state.previousShownIndex].code);
        if (small.width > 0) Lay(canvas, small, PICTURE_AREA.left, PICTURE_AREA.top);
    }
    write(Title());
    write(Subtitle());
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

    // A game under way: every number different, a card played, a previous card.
    void MidGame()
    {
        state.passSaved = 1;
        state.cardsLeft = 37;
        state.points = 150;
        state.drawCount = 7;
        state.passCount = 2;
        state.lastTakenText = CardLabel(5, 3);
        state.previousShownIndex = 3;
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
    // "No", 48, 0, 0 and 0; nothing under "Ultima Carta Cogida ", no picture.
    EXPECT_TRUE(ReadsAt(panel, SavedWord("No")));
    EXPECT_TRUE(ReadsAt(panel, Number(CARDS_LINE, " 48 ")));
    EXPECT_TRUE(ReadsAt(panel, Number(POINTS_LINE, " 0 ")));
    EXPECT_TRUE(ReadsAt(panel, Number(POSITION_LINE, " 0 ")));
    EXPECT_TRUE(ReadsAt(panel, Number(PASSES_LINE, " 0 ")));
    EXPECT_TRUE(AllOf(panel, RECT{LABEL_COLUMN, LAST_CARD_ROW, PANEL_WIDTH - 2, PREVIOUS_CARD_LINE.row},
                      PANEL_GREEN))
        << "the last card's line is blank";
    EXPECT_TRUE(AllOf(panel, PICTURE_AREA, PANEL_GREEN)) << "no picture yet";
    for (Colour c : panel.pixels) {
        ASSERT_NE(c, LAST_CARD_YELLOW) << "no last card yet";
        ASSERT_NE(c, PAPER) << "the panel is cleared first";
    }
    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(state)));
}

TEST_F(InfoPanelTest, LabelsAreBlackAtTheLeftColumn)
{
    MidGame();
    const Picture panel = Draw();
    for (const Line& line : ALL_LINES) {
        // A value on the same row starts where the label's cell may still run.
        EXPECT_TRUE(ReadsAt(panel, Label(line), line.valueColumn ? line.valueColumn : PANEL_WIDTH));
    }
}

TEST_F(InfoPanelTest, NumbersAreWhiteAfterTheirLabels)
{
    struct Case {
        const char* what;
        std::int16_t cardsLeft;
        std::int32_t points;
        std::int16_t drawCount, passCount;
    };
    // Four different values in each case, so that a number shown on another's line is seen.
    const Case cases[] = {
        {"a game under way", 37, 150, 7, 2},
        {"a game near its end", 3, 3060, 44, 11},
        {"values no game reaches", -5, -120, 0, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.cardsLeft = c.cardsLeft;
        state.points = c.points;
        state.drawCount = c.drawCount;
        state.passCount = c.passCount;
        const Picture panel = Draw();
        for (const NumberLine& number : NUMBER_LINES) {
            SCOPED_TRACE(number.field);
            EXPECT_TRUE(ReadsAt(panel, Number(number.line, NumberText(number.of(state)))));
        }
    }
}

TEST_F(InfoPanelTest, SavedPassReadsSiForAnyValueButZeroInBurgundy)
{
    struct Case {
        std::int32_t passSaved;
        const char* word;
    };
    const Case cases[] = {{0, "No"}, {1, "Si"}, {2, "Si"}, {-1, "Si"}, {0x10000, "Si"}, {INT32_MIN, "Si"}};
    const LONG longer = std::max(CellOf(SavedWord("Si")).right, CellOf(SavedWord("No")).right);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passSaved);
        state.passSaved = c.passSaved;
        const Picture panel = Draw();
        EXPECT_TRUE(ReadsAt(panel, SavedWord(c.word)));
        // After the word, where the longer of the two would end, the panel's green.
        const RECT cell = CellOf(SavedWord(c.word));
        EXPECT_TRUE(AllOf(panel, RECT{cell.right, cell.top, longer + 4, cell.bottom}, PANEL_GREEN));
    }
}

TEST_F(InfoPanelTest, LastCardPlayedIsPaleYellowUnderItsLabel)
{
    for (const CardText& played : {CardLabel(5, 3), CardLabel(12, 2), CardLabel(1, 4)}) {
        const std::string text(played.View());
        SCOPED_TRACE(text);
        state.lastTakenText = played;
        const Picture panel = Draw();
        EXPECT_TRUE(ReadsAt(panel, LastCard(text)));
        EXPECT_TRUE(ReadsAt(panel, Label(LAST_CARD_LINE)));
    }
}

TEST_F(InfoPanelTest, TitleIsBlackAndTheSubtitleMaroonUnderIt)
{
    MidGame();
    const Picture panel = Draw();
    // The subtitle is written last and its band covers the foot of the title's cell.
    EXPECT_TRUE(ReadsAt(panel, Title(), PANEL_WIDTH, SUBTITLE_PLACE.y));
    EXPECT_TRUE(ReadsAt(panel, Subtitle()));
}

TEST_F(InfoPanelTest, WorkedLayoutFrameAndPicture)
{
    MidGame();
    const Picture panel = Draw();

    // The frame: one black pixel wide, along columns 0 and 241 and rows 0 and 446.
    EXPECT_EQ(panel.At(0, 224), FRAME_BLACK);
    EXPECT_EQ(panel.At(241, 224), FRAME_BLACK);
    EXPECT_EQ(panel.At(121, 0), FRAME_BLACK);
    EXPECT_EQ(panel.At(121, 446), FRAME_BLACK);
    EXPECT_EQ(panel.At(1, 224), PANEL_GREEN) << "filled inside";
    // "Carta Tapada Anterior" runs to the panel's edge and its band covers the frame there.
    EXPECT_TRUE(AllOf(panel, RECT{242, 0, 243, PREVIOUS_CARD_LINE.row}, PANEL_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{242, PICTURE_AREA.top, 243, 449}, PANEL_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{0, 447, 243, 449}, PANEL_GREEN));

    // The picture of row 3, scaled to 80 x 111, at columns 95..174 and rows 269..379.
    ASSERT_EQ(state.stock[3].code, 403);
    const Picture small = SmallCard(403);
    ASSERT_EQ(small.width, 80);
    EXPECT_TRUE(SameArea(panel, 95, 269, small, 0, 0, 80, 111));
    EXPECT_TRUE(AllOf(panel, RECT{175, 269, 176, 380}, PANEL_GREEN));
    EXPECT_TRUE(AllOf(panel, RECT{95, 380, 175, 381}, PANEL_GREEN));

    // And nothing else anywhere.
    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(state)));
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
    const int column = CARDS_LINE.valueColumn, row = CARDS_LINE.row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // On a panel that is not green, the band of the number shows.
        SelectSurface(ID_INFO_PANEL);
        SetColours(COLOUR_DEFAULT, PAPER);
        ClearSurface();
        SelectFont("Arial", 12, FONT_BOLD);
        SetColours(NUMBER_WHITE, PANEL_GREEN);
        SetTextPosition(77, 36);
        PrintNumber(c.value);
        const Picture panel = SurfacePicture(ID_INFO_PANEL);

        Canvas expected(PANEL_WIDTH, PANEL_HEIGHT, PAPER);
        ReferenceText(expected, font, column, row, c.text, NUMBER_WHITE, PANEL_GREEN);
        EXPECT_TRUE(SamePicture(panel, expected.Read()));

        // Explicitly: the band is one blank wider on each side than the digits' ink.
        const SIZE cell = TextCell(font, c.text);
        const SIZE blank = TextCell(font, " ");
        EXPECT_EQ(panel.At(column - 1, row), PAPER);
        EXPECT_EQ(panel.At(column, row), PANEL_GREEN);
        EXPECT_EQ(panel.At(column + cell.cx - 1, row), PANEL_GREEN);
        EXPECT_EQ(panel.At(column + cell.cx, row), PAPER);
        const RECT ink = InkBox(panel, RECT{column, row, column + cell.cx, row + cell.cy}, PANEL_GREEN);
        if (c.value >= 0) {
            EXPECT_GE(ink.left, column + blank.cx) << "a blank before";
        }
        EXPECT_LE(ink.right, column + cell.cx - blank.cx) << "a blank after";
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
    EXPECT_TRUE(ReadsAt(shortAfterLong, Number(CARDS_LINE, " 9 ")));
    // Where the second digit of " 10 " was, nothing white is left.
    const RECT nine = CellOf(Number(CARDS_LINE, " 9 "));
    const RECT ten = CellOf(Number(CARDS_LINE, " 10 "));
    ASSERT_GT(ten.right, nine.right);
    EXPECT_TRUE(AllOf(shortAfterLong, RECT{nine.right, ten.top, ten.right, ten.bottom}, PANEL_GREEN));
    for (Colour c : shortAfterLong.pixels) {
        ASSERT_NE(c, LAST_CARD_YELLOW) << "the last card's line is blank again";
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
        EXPECT_TRUE(SamePicture(panel, ExpectedPanel(state)));
    }
    state.previousShownIndex = 0;
    EXPECT_TRUE(AllOf(Draw(), PICTURE_AREA, PANEL_GREEN)) << "no picture for index 0";
}

TEST_F(InfoPanelTest, TextTooWideIsCutAtTheRightEdgeAndNeverWraps)
{
    state.lastTakenText.Clear();
    state.lastTakenText.Append("WWWWWWWWWWWWWWWWWWWWWWWW");
    const Text wide = LastCard(std::string(state.lastTakenText.View()));
    const ReferenceFont font(LABEL_FONT);
    const SIZE cell = TextCell(font, wide.text);
    ASSERT_GT(LABEL_COLUMN + cell.cx, PANEL_WIDTH) << "the text must not fit for this test";

    const Picture panel = Draw();
    // The reference canvas is the panel's size: it cuts the text at the same edge.
    EXPECT_TRUE(ReadsAt(panel, wide));
    const RECT ink =
        InkBox(panel, RECT{LABEL_COLUMN, LAST_CARD_ROW, PANEL_WIDTH, LAST_CARD_ROW + cell.cy}, PANEL_GREEN);
    EXPECT_GE(ink.right, PANEL_WIDTH - 3) << "the text runs to the last columns";
    // Nothing of it anywhere else: not on the next line, not at the left.
    for (int y = 0; y < panel.height; ++y) {
        for (int x = 0; x < panel.width; ++x) {
            const bool inBand = y >= LAST_CARD_ROW && y < LAST_CARD_ROW + cell.cy && x >= LABEL_COLUMN;
            if (!inBand) {
                ASSERT_NE(panel.At(x, y), LAST_CARD_YELLOW) << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(SamePicture(panel, ExpectedPanel(state)));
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
    EXPECT_TRUE(SamePicture(Draw(), ExpectedPanel(state))) << "the fonts still draw the same";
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
        states.push_back(state_);
    }
    void ShowOnWaste(CardCode) override {}
    void ClearWaste() override {}
    void ShowOnFoundation(Suit, CardCode) override {}
    void ClearStock() override {}
    void ShowStockBack() override {}

    std::vector<Picture> drawn;
    std::vector<GameState> states;  // as each drawing saw it

private:
    const GameState& state_;
};

TEST_F(InfoPanelTest, FirstStockClickDrawsPositionOneThenTwoWithTheFirstCard)
{
    PanelView view(state);
    TurnStockCards(state, view);
    ASSERT_EQ(view.drawn.size(), 3u);
    EXPECT_TRUE(ReadsAt(view.drawn[0], Number(POSITION_LINE, " 0 ")));
    EXPECT_TRUE(ReadsAt(view.drawn[1], Number(POSITION_LINE, " 1 ")));
    EXPECT_TRUE(AllOf(view.drawn[1], PICTURE_AREA, PANEL_GREEN)) << "no picture yet";
    EXPECT_TRUE(ReadsAt(view.drawn[2], Number(POSITION_LINE, " 2 ")));
    EXPECT_TRUE(SameArea(view.drawn[2], PICTURE_AREA.left, PICTURE_AREA.top, SmallCard(state.stock[1].code), 0, 0,
                         80, 111))
        << "the card of row 1";
    for (std::size_t i = 0; i < view.drawn.size(); ++i) {
        EXPECT_TRUE(SamePicture(view.drawn[i], ExpectedPanel(view.states[i]))) << "drawing " << i;
    }
}

}  // namespace
}  // namespace solitario::testing
