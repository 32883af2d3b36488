// The game's table built in memory for the recogniser's tests and benchmark: from the card art
// the build renders (the pictures the game's resources hold) and from captures of the game under
// Wine (its panel, empty piles and stock as the platform draws them). Also the display's
// stretching and the platform's shrinking of the panel's picture, written here as references,
// apart from the recogniser's own code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/cards.h"
#include "pista/screen/picture.h"
#include "pista/screen/table_art.h"

namespace solitario::pista::testing {

// What one table shows.
struct TableState {
    std::array<CardCode, SUIT_COUNT> foundations{};  // 0: empty
    CardCode waste = 0;                              // 0: empty
    bool stockBack = true;
    CardCode previousCard = 0;  // the panel's small picture; 0: none
    int saved = 0;
    int left = DECK_SIZE;
    int score = 0;
    int turned = 0;
    int passes = 0;
    CardCode lastPlayed = 0;  // the card the "Ultima Carta Cogida" label names; 0: none
};

struct Capture {
    std::string panelFile;
    TableState state;
};

// The pictures, loaded once from the folders the build names.
class GameArt {
public:
    static const GameArt& Get();

    const std::array<Picture, DECK_SIZE>& Cards() const { return cards_; }
    const Picture& Card(CardCode code) const { return cards_[static_cast<std::size_t>(PictureIndex(code))]; }
    // The line of the last card's label as the game wrote it for `code`, all green for 0.
    Picture LabelLine(CardCode code) const;
    const std::vector<Capture>& Captures() const { return captures_; }

    // What the reader is given: the art, and the rest cut from the captures as the game drew it.
    TableArt MakeTableArt() const;

    // The table at 100 % for `state`, with the panel of capture `panelOf` (its texts and values);
    // the panel's small picture is `state.previousCard` scaled as the platform does, its last
    // card's label the one the game wrote for `state.lastPlayed`.
    Picture Table(const TableState& state, std::size_t panelOf) const;
    // The captured table, exactly as the screen showed it.
    Picture CapturedTable(std::size_t index) const;

private:
    GameArt();

    std::array<Picture, DECK_SIZE> cards_;
    Picture start_;       // the whole table at the start of a game
    Picture stockEmpty_;  // the stock after it ran out
    std::vector<Capture> captures_;
    std::vector<Picture> panels_;
    Picture labels_;  // each card's label line, one under another by PictureIndex
};

Picture ReadPpm(const std::string& path);

// The system's stretching of a window that is unaware of the display's density: each screen
// pixel's centre mapped back onto the table, blended from the four nearest table pixels.
Picture StretchBilinear(const Picture& table, int width, int height);

// Stretching by other filters than the system's: a bicubic one (Catmull-Rom: each screen pixel
// from the sixteen nearest table pixels) and the nearest table pixel alone.
Picture StretchBicubic(const Picture& table, int width, int height);
Picture StretchNearest(const Picture& table, int width, int height);

// The platform's shrinking with the BLACKONWHITE mode as Wine does it: source pixels fall to
// destination pixels along a Bresenham walk from the first, and the ones that fall together are
// ANDed. Found to give Wine's pictures exactly (the captures' small pictures).
Picture ShrinkAnding(const Picture& picture, int width, int height);

// The four display scales the tests read at, and the size of the client area at each.
constexpr std::array<double, 4> SCALES = {1.0, 1.25, 1.5, 2.0};
int ScaledSize(int size, double scale);
Picture AtScale(const Picture& table, double scale);

}  // namespace solitario::pista::testing
