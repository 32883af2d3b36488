#include "solver/rows.h"

#include <gtest/gtest.h>

namespace solitario {
namespace {

using namespace rows;

// The sets of rows, against the rows of the stock picked one by one: each holds rows 1..48 only.
// Rows above the last row are none (the word's higher bits are no rows), which Pista's rows in
// play and its rebuilt states rely on.
TEST(RowsTest, SetsHoldTheStocksRowsOnly)
{
    const auto rowsWhere = [](auto holds) {
        RowSet set = 0;
        for (int row = 1; row <= DECK_SIZE; ++row) set |= holds(row) ? Row(row) : 0;
        return set;
    };
    EXPECT_EQ(ALL_ROWS, rowsWhere([](int) { return true; }));
    for (int row = 0; row <= DECK_SIZE + 1; ++row) {
        EXPECT_EQ(RowsAbove(row), rowsWhere([row](int r) { return r > row; })) << "above " << row;
        EXPECT_EQ(RowsBelow(row), rowsWhere([row](int r) { return r < row; })) << "below " << row;
    }
}

}  // namespace
}  // namespace solitario
