// The game's pictures as Pista makes them on this machine (its copy of the card art, the small
// pictures scaled by the platform, the piles, the panel and its texts drawn as the game draws
// them) against the same pictures cut from captures of the game itself: pixel for pixel.
#include <gtest/gtest.h>

#include <string>

#include "pista/app/game_art.h"
#include "pista/screen/table_layout.h"
#include "table_pictures.h"

namespace solitario::pista {
namespace {

using testing::GameArt;

// Where two pictures differ: how many pixels and the first one.
::testing::AssertionResult Same(const Picture& made, const Picture& captured, Box area,
                                const std::string& what)
{
    if (made.width < area.Right() || made.height < area.Bottom() || captured.width < area.Right() ||
        captured.height < area.Bottom()) {
        return ::testing::AssertionFailure()
               << what << ": " << made.width << " x " << made.height << " made, " << captured.width << " x "
               << captured.height << " captured";
    }
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x) {
            if (made.At(x, y) != captured.At(x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": " << differ << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
}

::testing::AssertionResult Same(const Picture& made, const Picture& captured, const std::string& what)
{
    if (made.width != captured.width || made.height != captured.height) {
        return ::testing::AssertionFailure()
               << what << ": " << made.width << " x " << made.height << " made, " << captured.width << " x "
               << captured.height << " captured";
    }
    return Same(made, captured, {0, 0, made.width, made.height}, what);
}

const TableArt& Made()
{
    static const TableArt art = [] {
        TableArt made;
        EXPECT_TRUE(MakeGameArt(GetModuleHandleW(nullptr), made));
        return made;
    }();
    return art;
}

TEST(GameArt, CardsAreTheGamesArt)
{
    const TableArt captured = GameArt::Get().MakeTableArt();
    for (int index = 0; index < DECK_SIZE; ++index) {
        EXPECT_TRUE(Same(Made().cards[static_cast<std::size_t>(index)],
                         captured.cards[static_cast<std::size_t>(index)],
                         "card " + std::to_string(CardAt(index))));
    }
}

TEST(GameArt, SmallPicturesAreTheOnesTheGameShowedForEveryCapturedCard)
{
    const GameArt& game = GameArt::Get();
    int compared = 0;
    for (std::size_t i = 0; i < game.Captures().size(); ++i) {
        const CardCode code = game.Captures()[i].state.previousCard;
        if (code == 0) continue;
        const Picture shown = Crop(game.CapturedTable(i), PANEL_BOX.x + PREVIOUS_CARD_BOX.x,
                                   PANEL_BOX.y + PREVIOUS_CARD_BOX.y, SMALL_CARD_WIDTH, SMALL_CARD_HEIGHT);
        EXPECT_TRUE(Same(Made().smallCards[static_cast<std::size_t>(PictureIndex(code))], shown,
                         "small picture of card " + std::to_string(code)));
        ++compared;
    }
    EXPECT_GE(compared, 5);
}

TEST(GameArt, DrawnPicturesAreTheGamesPixels)
{
    const TableArt captured = GameArt::Get().MakeTableArt();
    EXPECT_TRUE(Same(Made().emptyPile, captured.emptyPile, "empty pile"));
    EXPECT_TRUE(Same(Made().stockBack, captured.stockBack, "stock face down"));
    EXPECT_TRUE(Same(Made().emptyStock, captured.emptyStock, "empty stock"));
    for (int d = 0; d < DIGIT_COUNT; ++d) {
        EXPECT_TRUE(Same(Made().digits[static_cast<std::size_t>(d)],
                         captured.digits[static_cast<std::size_t>(d)], "digit " + std::to_string(d)));
    }
    EXPECT_EQ(Made().blankWidth, captured.blankWidth);
    EXPECT_TRUE(Same(Made().savedYes, captured.savedYes, "\"Si\""));
    EXPECT_TRUE(Same(Made().savedNo, captured.savedNo, "\"No\""));
    // Each label on the green of its line, as the game wrote it when that card was played.
    for (int index = 0; index < DECK_SIZE; ++index) {
        const Picture& line = captured.playedLabels[static_cast<std::size_t>(index)];
        Picture made(line.width, line.height, {0, 166, 0});
        Paste(made, Made().playedLabels[static_cast<std::size_t>(index)], 0, 0);
        EXPECT_TRUE(Same(made, line, "label of card " + std::to_string(CardAt(index))));
    }
}

// The panel at the start of a game holds its fixed parts and, in their places, "No", four
// numbers and no picture: every row above the first value and below the last is fixed, and so
// is every column left of the values.
TEST(GameArt, PanelsFixedPartsAreTheGames)
{
    const Picture& made = Made().panel;
    const Picture& captured = GameArt::Get().MakeTableArt().panel;
    const int valuesFrom = SAVED_WORD_AT.y - 1;
    const int valuesTo = PREVIOUS_CARD_BOX.Bottom() + 1;
    const int leftOfValues = NUMBERS_AT[0].x - 1;
    EXPECT_TRUE(Same(made, captured, {0, 0, PANEL_BOX.width, valuesFrom}, "panel above its values"));
    EXPECT_TRUE(Same(made, captured, {0, valuesTo, PANEL_BOX.width, PANEL_BOX.height - valuesTo},
                     "panel below its values (the title)"));
    EXPECT_TRUE(Same(made, captured, {0, 0, leftOfValues, LAST_CARD_AT.y}, "panel's labels"));
    EXPECT_TRUE(
        Same(made, captured, {0, PREVIOUS_CARD_BOX.y - 40, PREVIOUS_CARD_BOX.x, 40}, "panel's last label"));
}

}  // namespace
}  // namespace solitario::pista
