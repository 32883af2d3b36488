// What Pista says about what it sees, as "key value" lines for scripts and tests:
//   seen 1|0                        the game's table is on the screen and every field was read
//   panel LEFT SCORE TURNED PASSES  the panel's numbers, when seen
//   state playing|won|lost|prompt   when known: a prompt beside a table of four kings is a won
//                                   game, beside any other table a lost one; a prompt over the
//                                   table is just a prompt
#pragma once

#include <string>
#include <vector>

#include "pista/screen/table_reader.h"

namespace solitario::pista {

std::vector<std::string> ReadingLines(const TableReading& reading, bool promptUp);

}  // namespace solitario::pista
