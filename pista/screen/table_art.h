// The game's own pictures, as the game draws them at 100 %, that the reader compares the screen
// with. Plain pixel arrays: the Windows program takes the cards from the game's resources and
// draws the rest with the platform's calls as the game does; the tests take them from the built
// card art and from captures of the game.
#pragma once

#include <array>

#include "core/cards.h"
#include "pista/screen/picture.h"

namespace solitario::pista {

constexpr int DIGIT_COUNT = 10;

struct TableArt {
    // The 48 card pictures, 100 x 139, by PictureIndex.
    std::array<Picture, DECK_SIZE> cards;
    // Each card as the panel shows it: scaled to 80 x 111 as the game's platform scales it.
    std::array<Picture, DECK_SIZE> smallCards;
    // A pile with no card (100 x 139), the stock face down and the stock with no card (100 x 138).
    Picture emptyPile;
    Picture stockBack;
    Picture emptyStock;
    // The whole panel (243 x 449) at any moment of a game: only what it shows in every game is
    // compared, never its values, its last card played or its small picture.
    Picture panel;
    // The panel's font as it writes the numbers: each digit white on the table's green, its
    // advance wide and the text's cell high, and the width of the blank written before them.
    std::array<Picture, DIGIT_COUNT> digits;
    int blankWidth = 0;
    // "Si" and "No" as the panel writes them, burgundy on the table's green, each its text's cell.
    Picture savedYes;
    Picture savedNo;
    // Each card's label under "Ultima Carta Cogida" (" 5 de  copas "), pale yellow on the
    // table's green, by PictureIndex: at least its advance wide, the text's cell high.
    std::array<Picture, DECK_SIZE> playedLabels;
};

// 0 for the ace of bastos up to 47 for the king of oros: where a card's pictures lie in the art.
constexpr int PictureIndex(CardCode code)
{
    return (DecodeCard(code).suit - 1) * RANKS_PER_SUIT + DecodeCard(code).rank - 1;
}
constexpr CardCode CardAt(int index)
{
    return MakeCardCode(static_cast<Suit>(index / RANKS_PER_SUIT + 1),
                        static_cast<Rank>(index % RANKS_PER_SUIT + 1));
}

}  // namespace solitario::pista
