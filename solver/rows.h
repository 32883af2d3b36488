// Rows of the stock as the bits of a word, bit r for row r (1..48), and what the searches ask of
// them: where the cards lie, and which rows stay in play while a foundation waits for a rank.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"

namespace solitario {

using RowSet = std::uint64_t;

// For each suit and rank, the rows of that suit holding that rank or a higher one: the rows still
// in play while the suit's foundation waits for that rank. Those of COMPLETE_RANK are none.
using RowsFromRank = std::array<std::array<RowSet, COMPLETE_RANK + 1>, SUIT_COUNT + 1>;

// The row of each card, by suit 1..4 and rank 1..12.
using CardRows = std::array<std::array<int, COMPLETE_RANK>, SUIT_COUNT + 1>;

namespace rows {

constexpr int WORD_BITS = 64;

constexpr RowSet Row(int row) { return RowSet{1} << row; }
// The rows from 1 up to below `row`; every row of the stock; and the rows above `row` up to the
// last row, never past it: a set of rows holds rows of the stock only, whatever it is taken with.
constexpr RowSet RowsBelow(int row) { return (Row(row) - 1) & ~Row(0); }
constexpr RowSet ALL_ROWS = RowsBelow(DECK_SIZE + 1);
constexpr RowSet RowsAbove(int row) { return ~((Row(row) << 1) - 1) & ALL_ROWS; }

// Of a set that is not empty.
inline int Lowest(RowSet rows) { return __builtin_ctzll(rows); }
inline int Highest(RowSet rows) { return WORD_BITS - 1 - __builtin_clzll(rows); }
inline bool SeveralRows(RowSet rows) { return (rows & (rows - 1)) != 0; }
inline int RowCount(RowSet rows) { return __builtin_popcountll(rows); }

}  // namespace rows

CardRows RowsOfCards(const StockTable& stock);
RowsFromRank MakeRowsFromRank(const CardRows& rowOf);

}  // namespace solitario
