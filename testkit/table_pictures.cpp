/*
 * Builds the reference pictures for the table tests. GameArt loads, once, the rendered card
 * bitmaps, the captured start table, the empty stock, the label strip, and each listed capture's
 * panel with its TableState parsed from the captures' list. MakeTableArt cuts the reader's
 * TableArt from those, and Table composes a table for any state by pasting cards and a panel onto
 * the start capture. The stretch functions model display scaling, and ShrinkAnding models the
 * panel's shrunken card picture.
 */
#include "table_pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pista/screen/table_layout.h"

namespace solitario::pista::testing {

namespace {

// The table's background, used to fill a blank small picture and an empty label line.
constexpr Rgb TABLE_GREEN = {0, 166, 0};
// A .bmp file is a 14-byte BITMAPFILEHEADER followed by a packed DIB, which is what
// PictureFromPackedDib takes.
constexpr std::size_t BMP_FILE_HEADER_BYTES = 14;

// The panel's font, measured on the captures: every digit is 9 pixels wide, the blank before a
// number 4, a line of text 17 pixels high from its top; "Si" takes 15 pixels and "No" 22.
constexpr int DIGIT_ADVANCE = 9;
constexpr int BLANK_ADVANCE = 4;
constexpr int TEXT_HEIGHT = 17;
constexpr int SI_WIDTH = 15;
constexpr int NO_WIDTH = 22;
// Where the game's window shows its parts at 96 dpi: the panel's items in panel pixels, the
// piles in client pixels.
constexpr int SAVED_X = 146, SAVED_Y = 26;
// Left end of each number's line, in the order left, score, turned, passes in which MakeTableArt
// reads them; a number's first digit begins BLANK_ADVANCE further right.
constexpr std::array<std::array<int, 2>, 4> NUMBER_PLACES = {{{115, 58}, {115, 86}, {119, 115}, {115, 144}}};
// The last card's label: its line from the label's place to a few pixels short of the frame, as
// tests/pista/screen/capture_tables.py cuts it.
constexpr int LABEL_X = 43, LABEL_Y = 204, LABEL_LINE_WIDTH = 196;
constexpr int PICTURE_X = 95, PICTURE_Y = 269, PICTURE_WIDTH = 80, PICTURE_HEIGHT = 111;
constexpr int PANEL_X = 497, PANEL_Y = 3;
constexpr std::array<std::array<int, 2>, 4> FOUNDATION_CORNERS = {
    {{38, 24}, {152, 24}, {266, 24}, {380, 24}}};
constexpr std::array<int, 2> STOCK_CORNER = {38, 283};
constexpr std::array<int, 2> WASTE_CORNER = {152, 284};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Reads key and value words to the end of the line: foundations takes one code per suit, stock
// takes "back" or another word meaning empty, and every other key takes an integer. A key missing
// from the line keeps TableState's default, and an unknown one throws so that a typo in the list
// is not silently ignored.
TableState ParseState(std::istringstream& words)
{
    TableState state;
    std::string key;
    while (words >> key) {
        if (key == "foundations") {
            for (CardCode& code : state.foundations) words >> code;
        } else if (key == "stock") {
            std::string how;
            words >> how;
            state.stockBack = how == "back";
        } else {
            int value = 0;
            words >> value;
            if (key == "waste")
                state.waste = value;
            else if (key == "picture")
                state.previousCard = value;
            else if (key == "saved")
                state.saved = value;
            else if (key == "left")
                state.left = value;
            else if (key == "score")
                state.score = value;
            else if (key == "turned")
                state.turned = value;
            else if (key == "passes")
                state.passes = value;
            else if (key == "played")
                state.lastPlayed = value;
            else
                throw std::runtime_error("unknown key in the captures' list: " + key);
        }
    }
    return state;
}

}  // namespace

Picture ReadPpm(const std::string& path)
{
    std::istringstream file(ReadFile(path));
    std::string magic;
    int width = 0, height = 0, largest = 0;
    file >> magic >> width >> height >> largest;
    // Skips the single whitespace byte after the header so that the pixel data is read from the
    // right place.
    file.get();
    if (magic != "P6" || width <= 0 || height <= 0 || largest != 255)
        throw std::runtime_error("not a PPM: " + path);
    Picture picture(width, height);
    for (Rgb& pixel : picture.pixels) {
        pixel.red = static_cast<std::uint8_t>(file.get());
        pixel.green = static_cast<std::uint8_t>(file.get());
        pixel.blue = static_cast<std::uint8_t>(file.get());
    }
    // A file that is too short sets the stream's fail state during the loop, and that state is
    // checked here once all reads are done.
    if (!file) throw std::runtime_error("short PPM: " + path);
    return picture;
}

const GameArt& GameArt::Get()
{
    // A function-local static: the files are read on first use only, and if the constructor
    // throws, the exception reaches the caller and the next call tries again.
    static const GameArt art;
    return art;
}

GameArt::GameArt()
{
    // Both folders are macros the build defines.
    const std::string art = PISTA_TEST_ART_DIR;
    const std::string captures = PISTA_TEST_CAPTURES_DIR;
    for (int index = 0; index < DECK_SIZE; ++index) {
        const std::string bytes = ReadFile(art + "/" + std::to_string(CardAt(index)) + ".bmp");
        cards_[static_cast<std::size_t>(index)] =
            PictureFromPackedDib(std::string_view(bytes).substr(BMP_FILE_HEADER_BYTES));
        if (cards_[static_cast<std::size_t>(index)].width != CARD_WIDTH)
            throw std::runtime_error("bad card art");
    }
    start_ = ReadPpm(captures + "/table000.ppm");
    stockEmpty_ = ReadPpm(captures + "/stock_empty.ppm");
    labels_ = ReadPpm(captures + "/labels.ppm");
    // The label strip must hold one 17-pixel line per card, since LabelLine cuts line
    // PictureIndex(code) from it.
    if (labels_.width != LABEL_LINE_WIDTH || labels_.height != TEXT_HEIGHT * DECK_SIZE)
        throw std::runtime_error("the captured labels are not one line per card");
    std::istringstream list(ReadFile(PISTA_TEST_CAPTURES_LIST));
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Capture capture;
        words >> capture.panelFile;
        capture.state = ParseState(words);
        panels_.push_back(
            ReadPpm(captures + "/" + capture.panelFile.substr(0, capture.panelFile.size() - 4) + ".ppm"));
        captures_.push_back(capture);
    }
}

TableArt GameArt::MakeTableArt() const
{
    TableArt art;
    art.cards = cards_;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        art.smallCards[i] = ShrinkAnding(cards_[i], PICTURE_WIDTH, PICTURE_HEIGHT);
    }
    art.emptyPile = Crop(start_, WASTE_CORNER[0], WASTE_CORNER[1], CARD_WIDTH, CARD_HEIGHT);
    art.stockBack = Crop(start_, STOCK_CORNER[0], STOCK_CORNER[1], CARD_WIDTH, CARD_HEIGHT - 1);
    art.emptyStock = stockEmpty_;
    art.panel = panels_.front();
    // Each digit from the first capture whose numbers show it, at its place in the number.
    bool found[DIGIT_COUNT] = {};
    for (std::size_t c = 0; c < captures_.size(); ++c) {
        const TableState& state = captures_[c].state;
        const int values[] = {state.left, state.score, state.turned, state.passes};
        for (std::size_t field = 0; field < NUMBER_PLACES.size(); ++field) {
            // For example, a score of 57 at place {115, 86} gives "5" cut at x 119 and "7" at x
            // 128, each 9 by 17 pixels, unless an earlier capture already supplied them.
            const std::string digits = std::to_string(values[field]);
            for (std::size_t k = 0; k < digits.size(); ++k) {
                const int d = digits[k] - '0';
                if (found[d]) continue;
                found[d] = true;
                art.digits[static_cast<std::size_t>(d)] = Crop(
                    panels_[c], NUMBER_PLACES[field][0] + BLANK_ADVANCE + DIGIT_ADVANCE * static_cast<int>(k),
                    NUMBER_PLACES[field][1], DIGIT_ADVANCE, TEXT_HEIGHT);
            }
        }
        if (state.saved != 0 && art.savedYes.Empty())
            art.savedYes = Crop(panels_[c], SAVED_X, SAVED_Y, SI_WIDTH, TEXT_HEIGHT);
        if (state.saved == 0 && art.savedNo.Empty())
            art.savedNo = Crop(panels_[c], SAVED_X, SAVED_Y, NO_WIDTH, TEXT_HEIGHT);
    }
    // Every digit and both saved words must appear in some capture; otherwise the reader's art
    // would hold empty pictures.
    if (!std::all_of(std::begin(found), std::end(found), [](bool f) { return f; }) || art.savedYes.Empty() ||
        art.savedNo.Empty()) {
        throw std::runtime_error("the captures do not show every digit and both words");
    }
    art.blankWidth = BLANK_ADVANCE;
    for (int index = 0; index < DECK_SIZE; ++index)
        art.playedLabels[static_cast<std::size_t>(index)] = LabelLine(CardAt(index));
    return art;
}

Picture GameArt::LabelLine(CardCode code) const
{
    // Code 0 means no card: a green line the same size as a cut one, so pasting it covers any
    // earlier label.
    if (code == 0) return Picture(LABEL_LINE_WIDTH, TEXT_HEIGHT, TABLE_GREEN);
    return Crop(labels_, 0, TEXT_HEIGHT * PictureIndex(code), LABEL_LINE_WIDTH, TEXT_HEIGHT);
}

Picture GameArt::Table(const TableState& state, std::size_t panelOf) const
{
    // Copies the start capture and pastes only what differs from it: the nonzero foundations and
    // waste, and the empty stock when the stock is not face down.
    Picture table = start_;
    for (std::size_t s = 0; s < FOUNDATION_CORNERS.size(); ++s) {
        if (state.foundations[s] != 0)
            Paste(table, Card(state.foundations[s]), FOUNDATION_CORNERS[s][0], FOUNDATION_CORNERS[s][1]);
    }
    if (state.waste != 0) Paste(table, Card(state.waste), WASTE_CORNER[0], WASTE_CORNER[1]);
    if (!state.stockBack) Paste(table, stockEmpty_, STOCK_CORNER[0], STOCK_CORNER[1]);
    // A copy of the chosen panel, so that the small picture and label are pasted onto it without
    // changing panels_.
    Picture panel = panels_[panelOf];
    const Picture picture = state.previousCard != 0
                                ? ShrinkAnding(Card(state.previousCard), PICTURE_WIDTH, PICTURE_HEIGHT)
                                : Picture(PICTURE_WIDTH, PICTURE_HEIGHT, TABLE_GREEN);
    Paste(panel, picture, PICTURE_X, PICTURE_Y);
    Paste(panel, LabelLine(state.lastPlayed), LABEL_X, LABEL_Y);
    // The panel goes on last, at its place in client pixels.
    Paste(table, panel, PANEL_X, PANEL_Y);
    return table;
}

Picture GameArt::CapturedTable(std::size_t index) const
{
    Picture table = Table(captures_[index].state, index);
    // The capture's own small picture, as Wine scaled it, rather than the reference's.
    Paste(table, panels_[index], PANEL_X, PANEL_Y);
    return table;
}

Picture StretchBilinear(const Picture& table, int width, int height)
{
    Picture screen(width, height);
    const double scaleX = static_cast<double>(width) / table.width;
    const double scaleY = static_cast<double>(height) / table.height;
    const auto channel = [](Rgb pixel, int c) {
        return c == 0 ? pixel.red : c == 1 ? pixel.green : pixel.blue;
    };
    for (int Y = 0; Y < height; ++Y) {
        // Example at scale 1.25: Y 0 gives 0.5/1.25-0.5 = -0.1, clamped to 0; Y 3 gives
        // 3.5/1.25-0.5 = 2.3, so rows 2 and 3 blend with weight 0.3 on row 3.
        const double v = std::clamp((Y + 0.5) / scaleY - 0.5, 0.0, table.height - 1.0);
        // Capping j at height-2 keeps j+1 inside the table; on the last row v is height-1, so g
        // becomes 1 and only that row counts.
        const int j = std::min(static_cast<int>(v), table.height - 2);
        const double g = v - j;
        for (int X = 0; X < width; ++X) {
            const double u = std::clamp((X + 0.5) / scaleX - 0.5, 0.0, table.width - 1.0);
            const int i = std::min(static_cast<int>(u), table.width - 2);
            const double f = u - i;
            std::uint8_t out[3];
            for (int c = 0; c < 3; ++c) {
                const double top = (1 - f) * channel(table.At(i, j), c) + f * channel(table.At(i + 1, j), c);
                const double bottom =
                    (1 - f) * channel(table.At(i, j + 1), c) + f * channel(table.At(i + 1, j + 1), c);
                // A blend of values from 0 to 255 stays in that range, so the rounded value always
                // fits the byte.
                out[c] = static_cast<std::uint8_t>(std::lround((1 - g) * top + g * bottom));
            }
            screen.At(X, Y) = {out[0], out[1], out[2]};
        }
    }
    return screen;
}

namespace {

// The Catmull-Rom kernel: cubic pieces through the pixels, flat at their centres.
double CatmullRom(double distance)
{
    constexpr double A = -0.5;
    const double x = std::fabs(distance);
    if (x < 1) return (A + 2) * x * x * x - (A + 3) * x * x + 1;
    if (x < 2) return A * x * x * x - 5 * A * x * x + 8 * A * x - 4 * A;
    return 0;
}

}  // namespace

Picture StretchBicubic(const Picture& table, int width, int height)
{
    // The kernel is zero from distance 2, so four pixels on each axis, j0-1 to j0+2, are enough.
    constexpr int REACH = 2;
    Picture screen(width, height);
    const double scaleX = static_cast<double>(width) / table.width;
    const double scaleY = static_cast<double>(height) / table.height;
    for (int Y = 0; Y < height; ++Y) {
        const double v = (Y + 0.5) / scaleY - 0.5;
        const int j0 = static_cast<int>(std::floor(v));
        for (int X = 0; X < width; ++X) {
            const double u = (X + 0.5) / scaleX - 0.5;
            const int i0 = static_cast<int>(std::floor(u));
            double sum[3] = {};
            for (int j = j0 - REACH + 1; j <= j0 + REACH; ++j) {
                for (int i = i0 - REACH + 1; i <= i0 + REACH; ++i) {
                    // Catmull-Rom weights sum to one along each axis, but their negative lobes can
                    // push a sum below 0 or above 255, hence the clamp below; pixels beyond the
                    // edge repeat the edge pixel.
                    const double w = CatmullRom(u - i) * CatmullRom(v - j);
                    const Rgb c =
                        table.At(std::clamp(i, 0, table.width - 1), std::clamp(j, 0, table.height - 1));
                    sum[0] += w * c.red;
                    sum[1] += w * c.green;
                    sum[2] += w * c.blue;
                }
            }
            const auto channel = [](double value) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            };
            screen.At(X, Y) = {channel(sum[0]), channel(sum[1]), channel(sum[2])};
        }
    }
    return screen;
}

Picture StretchNearest(const Picture& table, int width, int height)
{
    Picture screen(width, height);
    for (int Y = 0; Y < height; ++Y) {
        // The source row is the one the screen row's centre falls in; e.g. stretching height 400
        // to 500, Y 2 gives 2.5*400/500 = 2. The min guards the last row.
        const int y = std::min(table.height - 1, static_cast<int>((Y + 0.5) * table.height / height));
        for (int X = 0; X < width; ++X) {
            screen.At(X, Y) =
                table.At(std::min(table.width - 1, static_cast<int>((X + 0.5) * table.width / width)), y);
        }
    }
    return screen;
}

namespace {

// Where each of `from` source pixels falls among `to` destination pixels: the next source pixel
// moves on to the next destination pixel when the walk's error says the line has passed the
// midpoint between two destination centres.
std::vector<int> ShrinkWalk(int from, int to)
{
    std::vector<int> target(static_cast<std::size_t>(from));
    // For 4 source pixels onto 2, the error starts at -2 and the walk gives targets 0, 0, 1, 1;
    // with equal sizes, every pixel keeps its own place.
    long error = 3L * to - 2L * from;
    int at = 0;
    for (int i = 0; i < from; ++i) {
        target[static_cast<std::size_t>(i)] = at;
        if (error > 0) {
            ++at;
            error += 2L * to - 2L * from;
        } else {
            error += 2L * to;
        }
    }
    return target;
}

}  // namespace

Picture ShrinkAnding(const Picture& picture, int width, int height)
{
    // Starts white so that each destination pixel ends as the bitwise AND of the source pixels
    // falling on it; one that no source pixel reaches stays white.
    Picture small(width, height, {255, 255, 255});
    const std::vector<int> columns = ShrinkWalk(picture.width, width);
    const std::vector<int> rows = ShrinkWalk(picture.height, height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb from = picture.At(x, y);
            Rgb& to = small.At(columns[static_cast<std::size_t>(x)], rows[static_cast<std::size_t>(y)]);
            to = {static_cast<std::uint8_t>(to.red & from.red),
                  static_cast<std::uint8_t>(to.green & from.green),
                  static_cast<std::uint8_t>(to.blue & from.blue)};
        }
    }
    return small;
}

int ScaledSize(int size, double scale)
{
    // Rounds to the nearest pixel: 640 at 1.25 gives 800, and 475 at 1.5 gives 712.5, rounded away
    // from zero to 713.
    return static_cast<int>(std::lround(size * scale));
}

Picture AtScale(const Picture& table, double scale)
{
    // At 100 % there is nothing to stretch; every other scale uses the system's bilinear filter.
    if (scale == 1.0) return table;
    return StretchBilinear(table, ScaledSize(table.width, scale), ScaledSize(table.height, scale));
}

}  // namespace solitario::pista::testing
