// The record the companion's mind reads, from what the recogniser read of the screen. Only a
// table read whole makes a record: a field not recognised is never filled in by a guess.
#pragma once

#include <optional>

#include "pista/screen/table_reader.h"
#include "pista/screen_record.h"

namespace solitario::pista {

// The record of a table read whole, with a prompt up beside it or none. A prompt beside a table
// of four kings is the win prompt, beside any other table the loss prompt. Nothing for a table
// not read whole.
std::optional<ScreenRecord> RecordOfReading(const TableReading& reading, bool promptUp);

// Whether a record shows a game as it is dealt, before its first click.
bool IsFreshTable(const ScreenRecord& record);

}  // namespace solitario::pista
