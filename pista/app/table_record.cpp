/*
 * Builds a ScreenRecord from a TableReading read whole, field by field, and adds a win or loss
 * prompt from the foundations when a prompt is up. IsFreshTable compares a record with a
 * default-built one.
 */
#include "pista/app/table_record.h"

#include <algorithm>

namespace solitario::pista {

std::optional<ScreenRecord> RecordOfReading(const TableReading& reading, bool promptUp)
{
    if (!reading.Whole()) return std::nullopt;
    ScreenRecord record;
    // Foundation slots in the record run from 1, so suit s takes foundations[s-1], and slot 0
    // keeps its default.
    for (int suit = 1; suit <= SUIT_COUNT; ++suit) {
        record.foundation[static_cast<std::size_t>(suit)] =
            static_cast<CardCode>(reading.foundations[static_cast<std::size_t>(suit - 1)].value);
    }
    record.waste = static_cast<CardCode>(reading.waste.value);
    record.stockShowsBack = reading.stock.value != 0;
    record.passSaved = reading.savedPass.value != 0;
    record.cardsLeft = reading.cardsLeft.value;
    record.points = reading.score.value;
    record.cardsTurned = reading.cardsTurned.value;
    record.passes = reading.passes.value;
    record.lastPlayed = static_cast<CardCode>(reading.lastPlayed.value);
    record.previousTurned = static_cast<CardCode>(reading.previousCard.value);
    if (promptUp) {
        // Starting at slot 1 skips the unused slot. The prompt counts as a win only when each
        // suit's top card decodes to rank RANKS_PER_SUIT.
        const bool allKings = std::all_of(record.foundation.begin() + 1, record.foundation.end(),
                                          [](CardCode top) { return DecodeCard(top).rank == RANKS_PER_SUIT; });
        record.prompt = allKings ? Prompt::Won : Prompt::Lost;
    }
    return record;
}

bool IsFreshTable(const ScreenRecord& record)
{
    // This relies on ScreenRecord's equality, so a record counts as fresh only when it equals a
    // default-built one.
    return record == ScreenRecord{};
}

}  // namespace solitario::pista
