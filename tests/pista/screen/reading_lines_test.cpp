// What Pista says of a reading: the "key value" lines its scripts and tests read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pista/screen/reading_lines.h"

namespace solitario::pista {
namespace {

// A table read whole: the foundations' tops, 40 cards left, 130 points, 8 turned, 1 pass, the
// last card's label empty.
TableReading Whole(std::array<CardCode, SUIT_COUNT> tops)
{
    // Every field is recognised with an empty reason, so a test can spoil just one field to see
    // its effect.
    TableReading reading;
    reading.recognised = true;
    for (std::size_t s = 0; s < SUIT_COUNT; ++s) reading.foundations[s] = {true, tops[s], ""};
    for (Reading* field :
         {&reading.waste, &reading.stock, &reading.previousCard, &reading.savedPass, &reading.lastPlayed}) {
        *field = {true, 0, ""};
    }
    // These four values print in this order as the panel line, "panel 40 130 8 1".
    reading.cardsLeft = {true, 40, ""};
    reading.score = {true, 130, ""};
    reading.cardsTurned = {true, 8, ""};
    reading.passes = {true, 1, ""};
    return reading;
}

TEST(ReadingLines, SayWhatIsSeenAndNoMore)
{
    using Lines = std::vector<std::string>;
    // One unrecognised pile is enough to turn the whole table into "seen 0", as the sixth case
    // expects.
    TableReading wasteCovered = Whole({102, 201, 302, 403});
    wasteCovered.waste = {false, 0, "the waste shows none of the game's pictures"};
    // Left default, with only a reason set: nothing on it is recognised.
    TableReading notTheGame;
    notTheGame.reason = "the information panel is not the game's";
    struct Case {
        const char* what;
        TableReading reading;
        bool prompt;
        Lines lines;
    };
    // A prompt gives "won" only when the foundations show 112, 212, 312 and 412. A prompt with
    // other tops gives "lost", and a prompt over an unseen table gives "state prompt". Three kings
    // with no prompt is still "playing".
    const Case cases[] = {
        {"a game being played",
         Whole({102, 201, 302, 403}),
         false,
         {"seen 1", "panel 40 130 8 1", "state playing"}},
        {"a prompt beside a table short of the kings",
         Whole({102, 201, 302, 403}),
         true,
         {"seen 1", "panel 40 130 8 1", "state lost"}},
        {"a prompt beside the four kings",
         Whole({112, 212, 312, 412}),
         true,
         {"seen 1", "panel 40 130 8 1", "state won"}},
        {"a prompt over the table", notTheGame, true, {"seen 0", "state prompt"}},
        {"no table", notTheGame, false, {"seen 0"}},
        {"a table with a pile covered", wasteCovered, false, {"seen 0"}},
        {"three kings", Whole({112, 212, 312, 411}), false, {"seen 1", "panel 40 130 8 1", "state playing"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadingLines(c.reading, c.prompt), c.lines) << c.what;
}

}  // namespace
}  // namespace solitario::pista
