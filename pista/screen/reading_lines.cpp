/*
 * Turns a TableReading into the key-value lines the header describes; the panel line and a won or
 * lost state appear only when the reading is whole.
 */
#include "pista/screen/reading_lines.h"

#include <algorithm>

namespace solitario::pista {

namespace {

bool AllKings(const TableReading& reading)
{
    // A won table: each foundation's top card decodes to the highest rank.
    return std::all_of(reading.foundations.begin(), reading.foundations.end(),
                       [](const Reading& top) { return DecodeCard(top.value).rank == RANKS_PER_SUIT; });
}

}  // namespace

std::vector<std::string> ReadingLines(const TableReading& reading, bool promptUp)
{
    const bool seen = reading.Whole();
    std::vector<std::string> lines = {std::string("seen ") + (seen ? "1" : "0")};
    if (seen) {
        lines.push_back(
            "panel " + std::to_string(reading.cardsLeft.value) + " " + std::to_string(reading.score.value) +
            " " + std::to_string(reading.cardsTurned.value) + " " + std::to_string(reading.passes.value));
    }
    if (seen && AllKings(reading)) {
        lines.push_back("state won");
    } else if (seen) {
        lines.push_back(promptUp ? "state lost" : "state playing");
    } else if (promptUp) {
        lines.push_back("state prompt");
    }
    return lines;
}

}  // namespace solitario::pista
