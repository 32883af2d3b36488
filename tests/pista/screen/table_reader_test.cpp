// The recogniser on the game's tables: captures of the game under Wine and tables built from the
// card art, shown at 100 %, 125 %, 150 % and 200 % with bilinear stretching, read field by field;
// and what must not be read: cards half covered, pictures that are not the game's, windows that
// are not the game, a table covered by another window.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pista/screen/table_layout.h"
#include "pista/screen/table_reader.h"
#include "table_pictures.h"

namespace solitario::pista {
namespace {

using testing::AtScale;
using testing::GameArt;
using testing::SCALES;
using testing::ShrinkAnding;
using testing::TableState;

constexpr Rgb TABLE_GREEN = {0, 166, 0};
constexpr Rgb WINDOW_GREY = {212, 208, 200};
constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb PALE_YELLOW = {255, 255, 128};

const TableReader& Reader()
{
    static const TableReader reader(GameArt::Get().MakeTableArt());
    return reader;
}

std::string Percent(double scale)
{
    return std::to_string(static_cast<int>(scale * 100)) + " %";
}

::testing::AssertionResult Reads(const Reading& reading, std::int32_t value, const char* field)
{
    if (!reading.recognised) {
        return ::testing::AssertionFailure() << field << " not recognised: " << reading.reason;
    }
    if (reading.value != value) {
        return ::testing::AssertionFailure() << field << " read as " << reading.value << ", not " << value;
    }
    return ::testing::AssertionSuccess();
}

void ExpectReads(const TableReading& reading, const TableState& state, const std::string& context)
{
    ASSERT_TRUE(reading.recognised) << context << ": " << reading.reason;
    const char* const foundations[] = {"bastos", "copas", "espadas", "oros"};
    for (std::size_t s = 0; s < SUIT_COUNT; ++s) {
        EXPECT_TRUE(Reads(reading.foundations[s], state.foundations[s], foundations[s])) << context;
    }
    EXPECT_TRUE(Reads(reading.waste, state.waste, "waste")) << context;
    EXPECT_TRUE(Reads(reading.stock, state.stockBack ? 1 : 0, "stock")) << context;
    EXPECT_TRUE(Reads(reading.previousCard, state.previousCard, "panel's picture")) << context;
    EXPECT_TRUE(Reads(reading.savedPass, state.saved, "saved pass")) << context;
    EXPECT_TRUE(Reads(reading.cardsLeft, state.left, "cards left")) << context;
    EXPECT_TRUE(Reads(reading.score, state.score, "score")) << context;
    EXPECT_TRUE(Reads(reading.cardsTurned, state.turned, "cards turned")) << context;
    EXPECT_TRUE(Reads(reading.passes, state.passes, "passes")) << context;
    EXPECT_TRUE(Reads(reading.lastPlayed, state.lastPlayed, "last card's label")) << context;
    EXPECT_TRUE(reading.Whole()) << context;
}

TEST(TableReader, ReadsEveryCapturedTableAtEveryScale)
{
    const GameArt& art = GameArt::Get();
    for (std::size_t i = 0; i < art.Captures().size(); ++i) {
        for (const double scale : SCALES) {
            ExpectReads(Reader().Read(AtScale(art.CapturedTable(i), scale)), art.Captures()[i].state,
                        art.Captures()[i].panelFile + " at " + Percent(scale));
        }
    }
}

// The system's filtering may not be quite bilinear: a bicubic stretch is read all the same, and
// from a stretch that keeps pixels sharp (the nearest table pixel) nothing is misread, though
// much is refused.
TEST(TableReader, ReadsOtherFiltersOrRefusesThemButNeverMisreads)
{
    const GameArt& art = GameArt::Get();
    struct Filter {
        const char* name;
        Picture (*stretch)(const Picture&, int, int);
        bool read;  // expected to be read whole
    };
    const Filter filters[] = {{"bicubic", testing::StretchBicubic, true},
                              {"nearest", testing::StretchNearest, false}};
    const std::size_t captures[] = {0, 4, 8};
    int read = 0;  // fields read from the sharp stretch: they must be right
    for (const Filter& filter : filters) {
        for (const std::size_t i : captures) {
            const TableState& state = art.Captures()[i].state;
            for (const double scale : {1.25, 1.5, 2.0}) {
                const Picture table = art.CapturedTable(i);
                const TableReading reading =
                    Reader().Read(filter.stretch(table, testing::ScaledSize(table.width, scale),
                                                 testing::ScaledSize(table.height, scale)));
                const std::string context =
                    std::string(filter.name) + ", " + art.Captures()[i].panelFile + " at " + Percent(scale);
                if (filter.read) {
                    ExpectReads(reading, state, context);
                    continue;
                }
                const std::pair<const Reading*, std::int32_t> fields[] = {
                    {&reading.foundations[0], state.foundations[0]},
                    {&reading.foundations[1], state.foundations[1]},
                    {&reading.foundations[2], state.foundations[2]},
                    {&reading.foundations[3], state.foundations[3]},
                    {&reading.waste, state.waste},
                    {&reading.stock, state.stockBack ? 1 : 0},
                    {&reading.previousCard, state.previousCard},
                    {&reading.savedPass, state.saved},
                    {&reading.cardsLeft, state.left},
                    {&reading.score, state.score},
                    {&reading.cardsTurned, state.turned},
                    {&reading.passes, state.passes},
                    {&reading.lastPlayed, state.lastPlayed},
                };
                for (const auto& [field, value] : fields) {
                    EXPECT_TRUE(!field->recognised || field->value == value)
                        << context << ": read " << field->value << " for " << value;
                    read += field->recognised ? 1 : 0;
                }
            }
        }
    }
    // Not a check that cannot fail: fields were read, and each of them right.
    EXPECT_GT(read, 0);
}

// A table with `code` on the waste, on its suit's foundation and in the panel's picture; the
// other foundations and the stock vary with it, the panel's values are those of a capture.
TableState StateShowing(CardCode code, std::size_t panelOf)
{
    TableState state = GameArt::Get().Captures()[panelOf].state;
    const int index = PictureIndex(code);
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        const Rank other = static_cast<Rank>((index * 5 + suit) % (RANKS_PER_SUIT + 1));  // 0: empty
        state.foundations[static_cast<std::size_t>(suit - 1)] = other == 0 ? 0 : MakeCardCode(suit, other);
    }
    state.foundations[static_cast<std::size_t>(DecodeCard(code).suit - 1)] = code;
    state.waste = code;
    state.previousCard = code;
    state.lastPlayed = code;
    state.stockBack = index % 2 == 0;
    return state;
}

TEST(TableReader, ReadsEveryCardInEveryPlaceAtEveryScale)
{
    const GameArt& art = GameArt::Get();
    for (int index = 0; index < DECK_SIZE; ++index) {
        const CardCode code = CardAt(index);
        const std::size_t panelOf = static_cast<std::size_t>(index) % art.Captures().size();
        const TableState state = StateShowing(code, panelOf);
        for (const double scale : SCALES) {
            ExpectReads(Reader().Read(AtScale(art.Table(state, panelOf), scale)), state,
                        "card " + std::to_string(code) + " at " + Percent(scale));
        }
    }
}

// The panel's picture scaled by a rule other than Wine's (the source pixels grouped around the
// destination's centres, as another platform may): still each card.
TEST(TableReader, ReadsThePanelsPictureScaledByAnotherRule)
{
    const GameArt& art = GameArt::Get();
    const auto centred = [](const Picture& card) {
        Picture small(PREVIOUS_CARD_BOX.width, PREVIOUS_CARD_BOX.height, WHITE);
        for (int y = 0; y < card.height; ++y) {
            for (int x = 0; x < card.width; ++x) {
                const int tx = std::min(small.width - 1, (2 * x + 1) * small.width / (2 * card.width));
                const int ty = std::min(small.height - 1, (2 * y + 1) * small.height / (2 * card.height));
                Rgb& to = small.At(tx, ty);
                const Rgb from = card.At(x, y);
                to = {static_cast<std::uint8_t>(to.red & from.red),
                      static_cast<std::uint8_t>(to.green & from.green),
                      static_cast<std::uint8_t>(to.blue & from.blue)};
            }
        }
        return small;
    };
    for (int index = 0; index < DECK_SIZE; index += 5) {
        TableState state = art.Captures()[0].state;
        state.previousCard = CardAt(index);
        Picture table = art.Table(state, 0);
        Paste(table, centred(art.Card(state.previousCard)), PANEL_BOX.x + PREVIOUS_CARD_BOX.x,
              PANEL_BOX.y + PREVIOUS_CARD_BOX.y);
        for (const double scale : SCALES) {
            EXPECT_TRUE(Reads(Reader().Read(AtScale(table, scale)).previousCard, state.previousCard,
                              "panel's picture"))
                << "card " << state.previousCard << " at " << Percent(scale);
        }
    }
}

// Something laid over a part of a place, given what it covers: a box in `colour`, another
// window's picture, a shadow.
using Cover = std::function<Picture(const Picture& under)>;

Cover Flat(Rgb colour)
{
    return [colour](const Picture& under) { return Picture(under.width, under.height, colour); };
}

// What is under it, darkened as by the shadow of a window or a dimmed screen.
Cover Shadow(int percent)
{
    return [percent](const Picture& under) {
        Picture shaded = under;
        for (Rgb& pixel : shaded.pixels) {
            const auto dim = [percent](std::uint8_t c) {
                return static_cast<std::uint8_t>(c * (100 - percent) / 100);
            };
            pixel = {dim(pixel.red), dim(pixel.green), dim(pixel.blue)};
        }
        return shaded;
    };
}

Cover Noise(unsigned seed)
{
    return [seed](const Picture& under) {
        std::mt19937 random(seed);
        Picture picture(under.width, under.height);
        for (Rgb& pixel : picture.pixels) {
            pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())};
        }
        return picture;
    };
}

// A part of another window: the captured panel's texts, from its top-left corner.
Cover OtherWindow()
{
    return [](const Picture& under) {
        return Crop(GameArt::Get().CapturedTable(3), PANEL_BOX.x + 20, PANEL_BOX.y + 20, under.width,
                    under.height);
    };
}

// A piece of another card, which a place of the game never shows.
Cover PieceOfCard(CardCode code)
{
    return [code](const Picture& under) {
        return Crop(GameArt::Get().Card(code), 0, 60, under.width, under.height);
    };
}

struct Part {
    const char* name;
    double x, y, width, height;  // fractions of the place
};
constexpr Part LEFT_HALF = {"left half", 0, 0, 0.5, 1};
constexpr Part TOP_HALF = {"top half", 0, 0, 1, 0.5};
constexpr Part LOWER_RIGHT_QUARTER = {"lower right quarter", 0.5, 0.5, 0.5, 0.5};
constexpr Part WHOLE = {"whole", 0, 0, 1, 1};

void Lay(Picture& table, Box place, Part part, const Cover& cover)
{
    const int x = place.x + static_cast<int>(part.x * place.width);
    const int y = place.y + static_cast<int>(part.y * place.height);
    const int width = static_cast<int>(part.width * place.width);
    const int height = static_cast<int>(part.height * place.height);
    Paste(table, cover(Crop(table, x, y, width, height)), x, y);
}

Box OnTable(Box inPanel)
{
    return {PANEL_BOX.x + inPanel.x, PANEL_BOX.y + inPanel.y, inPanel.width, inPanel.height};
}

struct Covered {
    const char* what;
    Cover cover;
};

// The state with a card in each place, as the game could show it.
TableState Busy()
{
    TableState state = GameArt::Get().Captures()[6].state;
    state.foundations = {105, 209, 307, 410};
    state.waste = 203;
    state.previousCard = 405;
    state.lastPlayed = 307;  // " 7 de  espadas "
    return state;
}

struct PlaceToCover {
    const char* name;
    Box box;
    std::function<const Reading&(const TableReading&)> field;
};

std::vector<PlaceToCover> CardPlaces()
{
    return {
        {"waste", WASTE_BOX, [](const TableReading& r) -> const Reading& { return r.waste; }},
        {"copas foundation", FOUNDATION_BOXES[1],
         [](const TableReading& r) -> const Reading& { return r.foundations[1]; }},
        {"stock", STOCK_BOX, [](const TableReading& r) -> const Reading& { return r.stock; }},
        {"panel's picture", OnTable(PREVIOUS_CARD_BOX),
         [](const TableReading& r) -> const Reading& { return r.previousCard; }},
    };
}

// Half a place under a box, another window or a shadow; a quarter under a box or another
// window. A shadow over a quarter of a card, as faint as these, leaves the card as the player
// sees it and may be read.
TEST(TableReader, RefusesAPlaceHalfCovered)
{
    const GameArt& art = GameArt::Get();
    const Covered opaque[] = {
        {"a grey box", Flat(WINDOW_GREY)},
        {"a light grey box", Flat({236, 236, 236})},
        {"a white box", Flat(WHITE)},
        {"another window's picture", OtherWindow()},
    };
    const Covered shadows[] = {
        {"a window's shadow", Shadow(20)},
        {"a faint shadow", Shadow(12)},
    };
    struct Laid {
        Part part;
        const Covered& covered;
    };
    std::vector<Laid> cases;
    for (const Covered& covered : opaque) {
        for (const Part& part : {LEFT_HALF, TOP_HALF, LOWER_RIGHT_QUARTER}) cases.push_back({part, covered});
    }
    for (const Covered& covered : shadows) {
        for (const Part& part : {LEFT_HALF, TOP_HALF}) cases.push_back({part, covered});
    }
    for (const PlaceToCover& place : CardPlaces()) {
        for (const Laid& laid : cases) {
            Picture table = art.Table(Busy(), 6);
            Lay(table, place.box, laid.part, laid.covered.cover);
            for (const double scale : SCALES) {
                const TableReading reading = Reader().Read(AtScale(table, scale));
                const std::string context = std::string(place.name) + ", " + laid.part.name + " under " +
                                            laid.covered.what + ", at " + Percent(scale);
                ASSERT_TRUE(reading.recognised) << context << ": " << reading.reason;
                EXPECT_FALSE(place.field(reading).recognised)
                    << context << ": read as " << place.field(reading).value;
                EXPECT_FALSE(place.field(reading).reason.empty()) << context;
                EXPECT_FALSE(reading.Whole()) << context;
            }
        }
    }
}

constexpr const char* GREEN_WITHOUT_OUTLINE = "the table's green with no outline";

TEST(TableReader, RefusesPicturesThatAreNotTheGamesWhereACardShouldBe)
{
    const GameArt& art = GameArt::Get();
    // A card of the game altered: its colours turned, mirrored, or an emblem painted out, so that
    // what is left is nearer another card than itself.
    const auto altered = [&art](CardCode code, std::function<Rgb(const Picture&, int, int)> pixel) {
        return [&art, code, pixel](const Picture& under) {
            const int width = under.width, height = under.height;
            const Picture& card = art.Card(code);
            Picture changed(card.width, card.height);
            for (int y = 0; y < card.height; ++y) {
                for (int x = 0; x < card.width; ++x) changed.At(x, y) = pixel(card, x, y);
            }
            return width == card.width && height == card.height ? changed
                                                                : ShrinkAnding(changed, width, height);
        };
    };
    const Covered foreign[] = {
        {"copas in the colours of espadas", altered(205,
                                                    [](const Picture& c, int x, int y) {
                                                        const Rgb p = c.At(x, y);
                                                        return Rgb{p.blue, p.green, p.red};
                                                    })},
        {"a card mirrored",
         altered(307, [](const Picture& c, int x, int y) { return c.At(c.width - 1 - x, y); })},
        {"the 5 of bastos with its middle emblem painted out",
         altered(105, [](const Picture& c, int x,
                         int y) { return x > 30 && x < 70 && y > 45 && y < 95 ? WHITE : c.At(x, y); })},
        {"noise", Noise(7)},
        {"a flat white", Flat(WHITE)},
        {GREEN_WITHOUT_OUTLINE, Flat(TABLE_GREEN)},
        {"a flat pale yellow with no outline", Flat(PALE_YELLOW)},
        {"a piece of a card", PieceOfCard(412)},
    };
    for (const PlaceToCover& place : CardPlaces()) {
        for (const Covered& picture : foreign) {
            // The panel shows plain green where it has no picture: that is the game's own.
            if (place.box.x == OnTable(PREVIOUS_CARD_BOX).x && picture.what == GREEN_WITHOUT_OUTLINE)
                continue;
            Picture table = art.Table(Busy(), 6);
            Lay(table, place.box, WHOLE, picture.cover);
            for (const double scale : SCALES) {
                const TableReading reading = Reader().Read(AtScale(table, scale));
                const std::string context =
                    std::string(place.name) + " showing " + picture.what + ", at " + Percent(scale);
                ASSERT_TRUE(reading.recognised) << context << ": " << reading.reason;
                EXPECT_FALSE(place.field(reading).recognised)
                    << context << ": read as " << place.field(reading).value;
            }
        }
    }
}

TEST(TableReader, RefusesACardOfAnotherSuitOnAFoundation)
{
    const GameArt& art = GameArt::Get();
    TableState state = Busy();
    state.foundations[0] = 305;  // espadas on the bastos foundation
    for (const double scale : SCALES) {
        const TableReading reading = Reader().Read(AtScale(art.Table(state, 6), scale));
        ASSERT_TRUE(reading.recognised) << reading.reason;
        EXPECT_FALSE(reading.foundations[0].recognised) << Percent(scale);
        EXPECT_TRUE(Reads(reading.foundations[1], state.foundations[1], "copas")) << Percent(scale);
    }
}

// Windows of the game's caption that are not its table, or its table under another window:
// nothing is read from them.
TEST(TableReader, ReadsNothingFromAWindowThatIsNotTheGamesTable)
{
    const GameArt& art = GameArt::Get();
    const Picture game = art.Table(Busy(), 6);
    struct Case {
        const char* what;
        std::function<Picture()> picture;
    };
    const auto shifted = [&game](Box part, int dx, int dy) {
        return [&game, part, dx, dy]() {
            Picture table = game;
            Paste(table, Picture(part.width, part.height, TABLE_GREEN), part.x, part.y);
            Paste(table, Crop(game, part.x, part.y, part.width, part.height), part.x + dx, part.y + dy);
            return table;
        };
    };
    const auto covered = [&game](Box part, Cover cover) {
        return [&game, part, cover]() {
            Picture table = game;
            Paste(table, cover(Crop(table, part.x, part.y, part.width, part.height)), part.x, part.y);
            return table;
        };
    };
    const Case cases[] = {
        {"a plain dialog of the game's size",
         [] { return Picture(CLIENT_WIDTH, CLIENT_HEIGHT, WINDOW_GREY); }},
        {"the table's green and nothing on it",
         [] { return Picture(CLIENT_WIDTH, CLIENT_HEIGHT, TABLE_GREEN); }},
        {"the piles without the panel", covered(PANEL_BOX, Flat(TABLE_GREEN))},
        {"the panel moved 20 pixels to the left", shifted(PANEL_BOX, -20, 0)},
        {"the panel 3 pixels lower", shifted(PANEL_BOX, 0, 3)},
        {"the foundations 10 pixels lower", shifted({38, 24, 442, 139}, 0, 10)},
        {"the right half under another window", covered({373, 0, 374, 465}, Flat(WINDOW_GREY))},
        {"the lower half under another window", covered({0, 232, 747, 233}, OtherWindow())},
        {"a prompt in the middle", covered({250, 180, 250, 110}, Flat(WINDOW_GREY))},
        {"a small box between the piles", covered({140, 180, 12, 12}, Flat(WHITE))},
        {"the panel's labels painted out", covered(OnTable({40, 20, 60, 140}), Flat(TABLE_GREEN))},
        {"the panel's title painted out", covered(OnTable({40, 385, 160, 36}), Flat(TABLE_GREEN))},
    };
    for (const Case& c : cases) {
        const Picture table = c.picture();
        for (const double scale : SCALES) {
            const TableReading reading = Reader().Read(AtScale(table, scale));
            EXPECT_FALSE(reading.recognised) << c.what << " at " << Percent(scale);
            EXPECT_FALSE(reading.reason.empty()) << c.what;
            EXPECT_FALSE(reading.waste.recognised || reading.stock.recognised || reading.cardsLeft.recognised)
                << c.what << ": a field was read";
        }
    }
}

// Pista's own mark, a ring on the bare table around the stock or the waste, solid or in dashes:
// the table reads as it does without it.
TEST(TableReader, ReadsTheSameWithPistasMarkAroundAPile)
{
    constexpr Rgb MARK = {255, 214, 0};
    constexpr int DASH = 10;
    const GameArt& art = GameArt::Get();
    const Picture unmarked = art.Table(Busy(), 6);
    for (const Box& pile : {STOCK_BOX, WASTE_BOX}) {
        for (const bool dashed : {false, true}) {
            Picture table = unmarked;
            const Box ring = MarkBox(pile);
            for (int y = ring.y; y < ring.Bottom(); ++y) {
                for (int x = ring.x; x < ring.Right(); ++x) {
                    const bool inside = x >= ring.x + MARK_THICKNESS && x < ring.Right() - MARK_THICKNESS &&
                                        y >= ring.y + MARK_THICKNESS && y < ring.Bottom() - MARK_THICKNESS;
                    const bool gap = dashed && ((x - ring.x) / DASH % 2 == 1 || (y - ring.y) / DASH % 2 == 1);
                    if (!inside && !gap) Paste(table, Picture(1, 1, MARK), x, y);
                }
            }
            for (const double scale : SCALES) {
                ExpectReads(Reader().Read(AtScale(table, scale)), Busy(),
                            std::string(pile.x == STOCK_BOX.x ? "the stock" : "the waste") +
                                (dashed ? " ringed in dashes at " : " ringed at ") + Percent(scale));
            }
        }
    }
}

TEST(TableReader, ReadsNothingFromAPictureOfAnotherSize)
{
    const GameArt& art = GameArt::Get();
    const Picture game = art.Table(Busy(), 6);
    struct Size {
        const char* what;
        int width, height;
    };
    const Size sizes[] = {
        {"the game's width with Wine's fallback font's height", 747, 429},
        {"less than the game's size", 700, 436},
        {"more than twice the game's size", 1520, 946},
        {"stretched across only", 934, 465},
        {"nothing at all", 0, 0},
    };
    for (const Size& size : sizes) {
        const Picture picture =
            size.width == 0 ? Picture() : testing::StretchBilinear(game, size.width, size.height);
        const TableReading reading = Reader().Read(picture);
        EXPECT_FALSE(reading.recognised) << size.what;
        EXPECT_FALSE(reading.reason.empty()) << size.what;
    }
}

// The panel's values: a number or the saved word that shows anything but the game's glyphs is
// not read, and the other values still are.
TEST(TableReader, RefusesPanelValuesWithMarksThatAreNotTheGamesGlyphs)
{
    const GameArt& art = GameArt::Get();
    const TableState state = Busy();  // 19 left, 1220 points, 12 turned, 4 passes, "Si"
    struct Case {
        const char* what;
        Box inPanel;
        Cover cover;
        std::function<const Reading&(const TableReading&)> field;
    };
    const auto left = [](const TableReading& r) -> const Reading& { return r.cardsLeft; };
    const auto score = [](const TableReading& r) -> const Reading& { return r.score; };
    const auto saved = [](const TableReading& r) -> const Reading& { return r.savedPass; };
    const auto label = [](const TableReading& r) -> const Reading& { return r.lastPlayed; };
    // The label's line moved right by a few pixels: the game's glyphs, but at no place it writes.
    const Cover shifted = [](const Picture& under) {
        Picture moved(under.width, under.height, TABLE_GREEN);
        Paste(moved, under, 3, 0);
        return moved;
    };
    // The glyphs as they are, in the white of the numbers rather than in the label's yellow.
    const Cover white = [](const Picture& under) {
        Picture recoloured = under;
        for (Rgb& pixel : recoloured.pixels) {
            if (pixel.red > TABLE_GREEN.red) pixel.blue = pixel.red;
        }
        return recoloured;
    };
    // The glyphs as they are, in the yellow of the last card played rather than in white.
    const Cover yellow = [](const Picture& under) {
        Picture recoloured = under;
        for (Rgb& pixel : recoloured.pixels) pixel.blue = static_cast<std::uint8_t>(pixel.blue / 2);
        return recoloured;
    };
    const Case cases[] = {
        {"the cards left written in yellow", {115, 58, 30, 17}, yellow, left},
        {"the first digit of the cards left painted out", {119, 58, 9, 17}, Flat(TABLE_GREEN), left},
        {"the top of the cards left covered", {119, 58, 18, 8}, Flat(WHITE), left},
        {"a white mark after the score's last digit", {160, 90, 3, 9}, Flat(WHITE), score},
        {"a white mark further after the score", {168, 90, 3, 9}, Flat(WHITE), score},
        {"a digit of the score turned black", {128, 86, 9, 17}, Flat({0, 0, 0}), score},
        {"the saved word painted out", {146, 26, 22, 17}, Flat(TABLE_GREEN), saved},
        {"half the saved word covered", {146, 26, 8, 17}, Flat(WINDOW_GREY), saved},
        // " 7 de  espadas " from (43, 204): the rank from x 47, the suit's name from x 83.
        {"the label's rank painted out", {46, 204, 10, 17}, Flat(TABLE_GREEN), label},
        {"the label's suit half covered", {83, 204, 30, 17}, Flat(WINDOW_GREY), label},
        {"the label's lower half covered", {43, 212, 120, 9}, Flat(WHITE), label},
        {"the label moved right", {43, 204, 190, 17}, shifted, label},
        {"the label written in white", {43, 204, 190, 17}, white, label},
        {"a yellow mark after the label", {180, 208, 4, 8}, Flat(PALE_YELLOW), label},
    };
    for (const Case& c : cases) {
        Picture table = art.Table(state, 6);
        Lay(table, OnTable(c.inPanel), WHOLE, c.cover);
        for (const double scale : SCALES) {
            const TableReading reading = Reader().Read(AtScale(table, scale));
            ASSERT_TRUE(reading.recognised) << c.what << ": " << reading.reason;
            EXPECT_FALSE(c.field(reading).recognised)
                << c.what << " at " << Percent(scale) << ": read as " << c.field(reading).value;
            EXPECT_TRUE(Reads(reading.passes, state.passes, "passes")) << c.what;
        }
    }
}

}  // namespace
}  // namespace solitario::pista
