// The rules' state of a known deal, rebuilt from what the screen shows. A record fixes the
// foundations (and so the rows still in play), every figure of the panel, the row of the small
// picture's card and whether the pass has ended. It leaves open two things the screen shows only
// through the waste's card: where the walk through the stock stands (the position) and which row
// was turned last. Those two are found here, from one record, or from the state before a click.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"
#include "pista/deal_rows.h"
#include "pista/screen_record.h"

namespace solitario::pista {

// What the screen does not show of a state.
struct Unseen {
    std::int8_t position = 0;
    std::int8_t lastTurned = 0;  // the rules' shownIndex

    bool operator==(const Unseen& other) const
    {
        return position == other.position && lastTurned == other.lastTurned;
    }
};

// A record alone allows two at most: once a pass has ended with a card left on the waste above
// rows all gone, the screen is the same whether the walk ended on the last row and played back
// down to that card, or stopped at the card and was then clicked on past the last row, and a
// waste click plays the card only in the first case. Following clicks from such a pair keeps at
// most two positions, each with the last row turned pinned by the click or kept from either
// state before it.
struct Unseens {
    std::array<Unseen, 6> items{};
    int count = 0;

    void Add(Unseen unseen);
    const Unseen* begin() const { return items.data(); }
    const Unseen* end() const { return items.data() + count; }
    bool Empty() const { return count == 0; }
};

// The states of this deal that show the record, judged from the record alone: empty when the
// deal cannot show it. Every state the deal reaches and shows the record with is among them, as
// far as what the rules read goes; the last row turned is exact where the record pins it (always
// in the first pass) and otherwise the likeliest one, which shows only in the picture after a
// click that turns a single card. Prompts are not rebuilt: they end the game.
Unseens UnseensShowing(const DealRows& deal, const ScreenRecord& record);

// The states that one click (either) from the state showing `before` with `from` leads to and
// that show `after`.
Unseens UnseensAfterClick(const DealRows& deal, const ScreenRecord& before, Unseen from,
                          const ScreenRecord& after);

// The whole state of the rules: the deal, the record's figures and the unseen part. The fields
// that each click writes before it reads them keep their fresh values.
GameState StateShowing(const DealRows& deal, const ScreenRecord& record, Unseen unseen);

}  // namespace solitario::pista
