#include "pista/screen/table_reader.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "pista/screen/display_scaling.h"
#include "pista/screen/panel_text.h"
#include "pista/screen/picture_match.h"
#include "pista/screen/played_label.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

namespace {

constexpr Rgb TABLE_GREEN = {0, 166, 0};
constexpr double SMALLEST_SCALE = 1.0;
constexpr double LARGEST_SCALE = 2.0;
// The system rounds a stretched window's size: a pixel or two either way is still the game's.
constexpr int SIZE_SLACK = 2;

// The table's green may come back this far off where the display's filtering blends it with a
// pile's or the panel's edge, which the background check keeps this far from.
constexpr int BACKGROUND_TOLERANCE = 24;
constexpr int EDGE_MARGIN = 2;

// Blocks of 4 x 4 pixels: a 1-pixel outline fills a quarter of one, so a missing outline still
// changes a block by a quarter of its contrast, while the display's filtering stays well below.
constexpr int BLOCK = 4;
// How far a pile may differ from one of the game's pictures and still be it, in levels of a
// block's most changed channel: the worst block, and the mean over the blocks. Measured on the
// built card art: at 100 % to 200 % with bilinear filtering a card comes back within 28 of
// itself in its worst block and 3 on the mean, and every other card differs from it by 150 or
// more somewhere. Half a card under a faint shadow stays within the worst but not the mean.
constexpr float PILE_WORST_LIMIT = 40.0f;
constexpr float PILE_MEAN_LIMIT = 8.0f;
// The panel's small picture is scaled by the platform with a rule of its own (which pixels it
// drops): scaled by another rule, a card comes back within 48 in its worst block and 7 on the
// mean; every other card still differs by 150 or more.
constexpr float SMALL_WORST_LIMIT = 64.0f;
constexpr float SMALL_MEAN_LIMIT = 12.0f;
// The panel's fixed parts (frame, labels, title) against their look at this scale: the game's
// come back within a level, a panel moved by a few pixels differs by more than 100.
constexpr float PANEL_WORST_LIMIT = 48.0f;

std::string Where(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// What can stand in a place, with the value it reads as.
struct Candidate {
    BlockMeans blocks;
    std::int32_t value;
    std::string name;
};

struct Limits {
    float worst;
    float mean;
};

Reading Recognise(const Picture& table, Box box, const std::vector<Candidate>& candidates, Limits limits,
                  const std::string& place)
{
    Reading reading;
    const BlockMeans seen = MeasureBlocks(table, box, BLOCK);
    const Candidate* best = nullptr;
    BlockDifference bestDifference;
    int close = 0;  // candidates within the limits
    for (const Candidate& candidate : candidates) {
        const BlockDifference difference = CompareBlocks(seen, candidate.blocks);
        if (difference.worst <= limits.worst && difference.mean <= limits.mean) ++close;
        if (!best || difference.worst < bestDifference.worst) {
            best = &candidate;
            bestDifference = difference;
        }
    }
    if (close > 1) {
        reading.reason = "the " + place + " looks like more than one of the game's pictures";
        return reading;
    }
    if (close == 0) {
        reading.reason =
            "the " + place + " shows none of the game's pictures (nearest: " + best->name + ", off by " +
            std::to_string(static_cast<int>(bestDifference.worst)) + " at " +
            Where(box.x + bestDifference.worstColumn * BLOCK, box.y + bestDifference.worstRow * BLOCK) + ")";
        return reading;
    }
    reading.recognised = true;
    reading.value = best->value;
    return reading;
}

// An empty pile and the stock are little but an outline, which blocks of four pixels hardly see:
// once chosen, they are held to their look at this scale in blocks of two, where a missing or
// moved outline changes a block by 60 or more; the game's own come back within a level.
constexpr int DRAWN_BLOCK = 2;
constexpr float DRAWN_LIMIT = 32.0f;

Reading ConfirmDrawn(const Picture& table, Box box, const Picture& look, Reading chosen,
                     const std::string& place)
{
    const BlockDifference difference =
        CompareBlocks(MeasureBlocks(table, box, DRAWN_BLOCK),
                      MeasureBlocks(look, {0, 0, look.width, look.height}, DRAWN_BLOCK));
    if (difference.worst <= DRAWN_LIMIT) return chosen;
    return {
        false, 0,
        "the " + place + " is near the game's picture but its outline is not the game's (off by " +
            std::to_string(static_cast<int>(difference.worst)) + " at " +
            Where(box.x + difference.worstColumn * DRAWN_BLOCK, box.y + difference.worstRow * DRAWN_BLOCK) +
            ")"};
}

std::string CardName(CardCode code)
{
    return "card " + std::to_string(code);
}

// The panel's places that change from game to game, in panel pixels, widened by a pixel on each
// side for the display's filtering.
std::vector<Box> PanelValueBoxes(const TableArt& art)
{
    const int line = art.savedNo.height;
    std::vector<Box> boxes = {
        {SAVED_WORD_AT.x, SAVED_WORD_AT.y, SAVED_WORD_ROOM, line},
        {LAST_CARD_AT.x, LAST_CARD_AT.y, PANEL_BOX.width - LAST_CARD_AT.x, line},
        PREVIOUS_CARD_BOX,
    };
    for (const PanelPoint& at : NUMBERS_AT) boxes.push_back({at.x, at.y, NUMBER_ROOM, line});
    for (Box& box : boxes) box = {box.x - 1, box.y - 1, box.width + 2, box.height + 2};
    return boxes;
}

}  // namespace

bool TableReading::Whole() const
{
    if (!recognised) return false;
    for (const Reading& foundation : foundations) {
        if (!foundation.recognised) return false;
    }
    for (const Reading* field :
         {&waste, &stock, &previousCard, &savedPass, &cardsLeft, &score, &cardsTurned, &passes, &lastPlayed}) {
        if (!field->recognised) return false;
    }
    return true;
}

struct TableReader::Impl {
    TableArt art;
    // The cards and the empty pile, for the waste and every foundation alike: a card of another
    // suit on a foundation is read as what it is and then refused, rather than mistaken for a
    // card of the right suit.
    std::vector<Candidate> pileCandidates;
    std::vector<Candidate> stockCandidates;
    std::vector<Candidate> smallCandidates;
    std::vector<bool> panelFixed;  // row by row over the panel: compared with the art
    // The bare table, row by row: the columns from `from` up to `to` on each row.
    struct Span {
        int from, to;
    };
    std::vector<std::vector<Span>> background;

    // What the drawn pictures look like at the last scale met: the scale changes only with the
    // display.
    struct Looks {
        std::pair<double, double> scale;
        Picture panel;
        std::array<Picture, SUIT_COUNT> emptyFoundations;
        Picture emptyWaste;
        Picture stockBack;
        Picture emptyStock;
        std::shared_ptr<const PlayedLabelLooks> playedLabels;
    };
    mutable std::mutex looksGuard;
    mutable std::shared_ptr<const Looks> looks;

    std::shared_ptr<const Looks> LooksAt(double scaleX, double scaleY) const;

    explicit Impl(TableArt given);
    bool BackgroundIsGreen(const Picture& screen, double scaleX, double scaleY, std::string& reason) const;
    bool PanelIsTheGames(const Picture& table, const Picture& expected, std::string& reason) const;
};

TableReader::Impl::Impl(TableArt given) : art(std::move(given))
{
    const auto blocksOf = [](const Picture& picture) {
        return MeasureBlocks(picture, {0, 0, picture.width, picture.height}, BLOCK);
    };
    for (int index = 0; index < DECK_SIZE; ++index) {
        const CardCode code = CardAt(index);
        pileCandidates.push_back({blocksOf(art.cards[static_cast<std::size_t>(index)]), code, CardName(code)});
        smallCandidates.push_back(
            {blocksOf(art.smallCards[static_cast<std::size_t>(index)]), code, CardName(code)});
    }
    pileCandidates.push_back({blocksOf(art.emptyPile), 0, "the empty pile"});
    // The card pictures are known by their blocks from here on.
    art.cards = {};
    art.smallCards = {};
    stockCandidates = {{blocksOf(art.stockBack), 1, "the stock face down"},
                       {blocksOf(art.emptyStock), 0, "the empty stock"}};
    smallCandidates.push_back(
        {blocksOf(Picture(PREVIOUS_CARD_BOX.width, PREVIOUS_CARD_BOX.height, TABLE_GREEN)), 0, "no picture"});

    std::vector<Box> covered(FOUNDATION_BOXES.begin(), FOUNDATION_BOXES.end());
    covered.insert(covered.end(), {STOCK_BOX, WASTE_BOX, PANEL_BOX, MarkBox(STOCK_BOX), MarkBox(WASTE_BOX)});
    background.resize(static_cast<std::size_t>(CLIENT_HEIGHT));
    for (int y = 0; y < CLIENT_HEIGHT; ++y) {
        std::vector<bool> bare(static_cast<std::size_t>(CLIENT_WIDTH), true);
        for (const Box& box : covered) {
            if (y < box.y - EDGE_MARGIN || y >= box.Bottom() + EDGE_MARGIN) continue;
            for (int x = std::max(0, box.x - EDGE_MARGIN);
                 x < std::min(CLIENT_WIDTH, box.Right() + EDGE_MARGIN); ++x) {
                bare[static_cast<std::size_t>(x)] = false;
            }
        }
        for (int x = 0; x < CLIENT_WIDTH;) {
            if (!bare[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < CLIENT_WIDTH && bare[static_cast<std::size_t>(x)]) ++x;
            background[static_cast<std::size_t>(y)].push_back({from, x});
        }
    }
    panelFixed.assign(static_cast<std::size_t>(PANEL_BOX.width) * static_cast<std::size_t>(PANEL_BOX.height),
                      true);
    for (const Box& box : PanelValueBoxes(art)) {
        for (int y = box.y; y < box.Bottom(); ++y) {
            for (int x = box.x; x < box.Right(); ++x) {
                if (x >= 0 && y >= 0 && x < PANEL_BOX.width && y < PANEL_BOX.height) {
                    panelFixed[static_cast<std::size_t>(y) * static_cast<std::size_t>(PANEL_BOX.width) +
                               static_cast<std::size_t>(x)] = false;
                }
            }
        }
    }
}

bool TableReader::Impl::BackgroundIsGreen(const Picture& screen, double scaleX, double scaleY,
                                          std::string& reason) const
{
    // Straight on the screen: a screen pixel shows the table around its centre, and the bare
    // table is kept far enough from the piles and the panel that no blending reaches it. Screen
    // column X shows table column x from X = x s - 1/2 on.
    const auto firstScreenColumn = [&](int x) {
        return std::clamp(static_cast<int>(std::ceil(x * scaleX - 0.5)), 0, screen.width);
    };
    int off = 0;
    int firstX = 0, firstY = 0;
    for (int Y = 0; Y < screen.height; ++Y) {
        const int y = std::min(CLIENT_HEIGHT - 1, static_cast<int>((Y + 0.5) / scaleY));
        const Rgb* pixels = screen.Row(Y);
        for (const Span& span : background[static_cast<std::size_t>(y)]) {
            const int to = firstScreenColumn(span.to);
            for (int X = firstScreenColumn(span.from); X < to; ++X) {
                const Rgb pixel = pixels[X];
                if (std::max({std::abs(pixel.red - TABLE_GREEN.red),
                              std::abs(pixel.green - TABLE_GREEN.green),
                              std::abs(pixel.blue - TABLE_GREEN.blue)}) > BACKGROUND_TOLERANCE &&
                    off++ == 0) {
                    firstX = static_cast<int>((X + 0.5) / scaleX);
                    firstY = y;
                }
            }
        }
    }
    if (off == 0) return true;
    reason = std::to_string(off) +
             " screen pixels of the table's background are not its green, the first at " +
             Where(firstX, firstY);
    return false;
}

auto TableReader::Impl::LooksAt(double scaleX, double scaleY) const -> std::shared_ptr<const Looks>
{
    std::lock_guard<std::mutex> lock(looksGuard);
    if (looks && looks->scale == std::make_pair(scaleX, scaleY)) return looks;
    auto made = std::make_shared<Looks>();
    made->scale = {scaleX, scaleY};
    const auto look = [&](const Picture& picture, Box at) {
        return DisplayedLook(picture, TABLE_GREEN, at.x, at.y, scaleX, scaleY);
    };
    made->panel = look(art.panel, PANEL_BOX);
    for (std::size_t s = 0; s < SUIT_COUNT; ++s)
        made->emptyFoundations[s] = look(art.emptyPile, FOUNDATION_BOXES[s]);
    made->emptyWaste = look(art.emptyPile, WASTE_BOX);
    made->stockBack = look(art.stockBack, STOCK_BOX);
    made->emptyStock = look(art.emptyStock, STOCK_BOX);
    made->playedLabels = std::make_shared<const PlayedLabelLooks>(art, scaleX, scaleY);
    looks = made;
    return looks;
}

bool TableReader::Impl::PanelIsTheGames(const Picture& table, const Picture& expected,
                                        std::string& reason) const
{
    // Blocks are measured over the fixed pixels only.
    float worst = 0;
    int worstX = 0, worstY = 0;
    for (int by = 0; by < PANEL_BOX.height; by += BLOCK) {
        for (int bx = 0; bx < PANEL_BOX.width; bx += BLOCK) {
            float seen[3] = {}, want[3] = {};
            int count = 0;
            for (int y = by; y < std::min(by + BLOCK, PANEL_BOX.height); ++y) {
                for (int x = bx; x < std::min(bx + BLOCK, PANEL_BOX.width); ++x) {
                    if (!panelFixed[static_cast<std::size_t>(y) * static_cast<std::size_t>(PANEL_BOX.width) +
                                    static_cast<std::size_t>(x)]) {
                        continue;
                    }
                    const Rgb a = table.At(PANEL_BOX.x + x, PANEL_BOX.y + y);
                    const Rgb b = expected.At(x, y);
                    seen[0] += a.red, seen[1] += a.green, seen[2] += a.blue;
                    want[0] += b.red, want[1] += b.green, want[2] += b.blue;
                    ++count;
                }
            }
            if (count == 0) continue;
            for (int c = 0; c < 3; ++c) {
                const float difference = std::abs(seen[c] - want[c]) / static_cast<float>(count);
                if (difference > worst) {
                    worst = difference;
                    worstX = PANEL_BOX.x + bx;
                    worstY = PANEL_BOX.y + by;
                }
            }
        }
    }
    if (worst <= PANEL_WORST_LIMIT) return true;
    reason = "the information panel is not the game's: it differs by " +
             std::to_string(static_cast<int>(worst)) + " at " + Where(worstX, worstY);
    return false;
}

TableReader::TableReader(TableArt art) : impl_(std::make_shared<const Impl>(std::move(art))) {}

TableReading TableReader::Read(const Picture& client) const
{
    const Impl& self = *impl_;
    TableReading reading;
    if (client.Empty()) {
        reading.reason = "no picture";
        return reading;
    }
    reading.scaleX = static_cast<double>(client.width) / CLIENT_WIDTH;
    reading.scaleY = static_cast<double>(client.height) / CLIENT_HEIGHT;
    const double scale = std::max(reading.scaleX, reading.scaleY);
    const double slackX = static_cast<double>(SIZE_SLACK) / CLIENT_WIDTH;
    const bool tableShape = std::abs(client.height - reading.scaleX * CLIENT_HEIGHT) <= SIZE_SLACK;
    if (reading.scaleX < SMALLEST_SCALE - slackX || scale > LARGEST_SCALE + slackX || !tableShape) {
        reading.outOfScale = tableShape;
        reading.reason = "a picture of " + std::to_string(client.width) + " x " +
                         std::to_string(client.height) +
                         " is not the game's client area at any scale from 100 % to 200 %";
        return reading;
    }
    if (!self.BackgroundIsGreen(client, reading.scaleX, reading.scaleY, reading.reason)) return reading;
    // Only what is read is brought back to table pixels: the piles and the panel.
    Picture table(CLIENT_WIDTH, CLIENT_HEIGHT, TABLE_GREEN);
    for (const Box& box : FOUNDATION_BOXES) TableFromScreen(client, table, box);
    for (const Box& box : {STOCK_BOX, WASTE_BOX, PANEL_BOX}) TableFromScreen(client, table, box);
    const std::shared_ptr<const Impl::Looks> looks = self.LooksAt(reading.scaleX, reading.scaleY);
    if (!self.PanelIsTheGames(table, looks->panel, reading.reason)) return reading;
    reading.recognised = true;

    const Limits pile{PILE_WORST_LIMIT, PILE_MEAN_LIMIT};
    static const char* const FOUNDATION_NAMES[SUIT_COUNT] = {"bastos", "copas", "espadas", "oros"};
    for (int suit = 1; suit <= SUIT_COUNT; ++suit) {
        const std::size_t at = static_cast<std::size_t>(suit - 1);
        const std::string place = std::string(FOUNDATION_NAMES[at]) + " foundation";
        Reading foundation =
            Recognise(table, FOUNDATION_BOXES[at], self.pileCandidates, pile, place);
        if (foundation.recognised && foundation.value != 0 && DecodeCard(foundation.value).suit != suit) {
            foundation = {false, 0,
                          "the " + place + " shows a card of another suit, " + CardName(foundation.value)};
        }
        if (foundation.recognised && foundation.value == 0) {
            foundation =
                ConfirmDrawn(table, FOUNDATION_BOXES[at], looks->emptyFoundations[at], foundation, place);
        }
        reading.foundations[at] = foundation;
    }
    reading.waste = Recognise(table, WASTE_BOX, self.pileCandidates, pile, "waste");
    if (reading.waste.recognised && reading.waste.value == 0) {
        reading.waste = ConfirmDrawn(table, WASTE_BOX, looks->emptyWaste, reading.waste, "waste");
    }
    reading.stock = Recognise(table, STOCK_BOX, self.stockCandidates, pile, "stock");
    if (reading.stock.recognised) {
        reading.stock =
            ConfirmDrawn(table, STOCK_BOX, reading.stock.value != 0 ? looks->stockBack : looks->emptyStock,
                         reading.stock, "stock");
    }
    const Box previous{PANEL_BOX.x + PREVIOUS_CARD_BOX.x, PANEL_BOX.y + PREVIOUS_CARD_BOX.y,
                       PREVIOUS_CARD_BOX.width, PREVIOUS_CARD_BOX.height};
    reading.previousCard =
        Recognise(table, previous, self.smallCandidates, {SMALL_WORST_LIMIT, SMALL_MEAN_LIMIT},
                  "panel's picture of the card turned before");
    reading.savedPass = ReadSavedWord(table, self.art, reading.scaleX, reading.scaleY);
    Reading* numbers[] = {&reading.cardsLeft, &reading.score, &reading.cardsTurned, &reading.passes};
    for (std::size_t i = 0; i < NUMBERS_AT.size(); ++i) {
        *numbers[i] = ReadNumber(table, self.art, NUMBERS_AT[i], reading.scaleX, reading.scaleY);
    }
    reading.lastPlayed = looks->playedLabels->Read(table);
    return reading;
}

}  // namespace solitario::pista
