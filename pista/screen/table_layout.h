// Where the game draws its table, in pixels of its client area at 96 dpi. The game lays its
// surfaces out in dialog units (a quarter and an eighth of its font's base units, 6 x 13 pixels
// at 96 dpi), and places the panel's items in surface units (a surface of W x H dialog units
// spans W + 1 by H + 1 units over its pixels). Both conversions are redone here from the
// game's own numbers, so that a change of layout in the game shows up as one place to mend.
#pragma once

#include <array>

#include "core/cards.h"

namespace solitario::pista {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    constexpr bool Contains(int px, int py) const
    {
        return px >= x && py >= y && px < Right() && py < Bottom();
    }
};

namespace layout_detail {

constexpr int BASE_UNIT_X = 6;
constexpr int BASE_UNIT_Y = 13;
constexpr int DIALOG_UNITS_PER_BASE_X = 4;
constexpr int DIALOG_UNITS_PER_BASE_Y = 8;

// The platform's MulDiv for positive values: rounded to the nearest, halves away from zero.
constexpr int MulDiv(int value, int numerator, int denominator)
{
    return (2 * value * numerator + denominator) / (2 * denominator);
}

// The dialog's rectangle converted edge by edge, as the platform's MapDialogRect does.
constexpr Box FromDialogUnits(int x, int y, int width, int height)
{
    const int left = MulDiv(x, BASE_UNIT_X, DIALOG_UNITS_PER_BASE_X);
    const int top = MulDiv(y, BASE_UNIT_Y, DIALOG_UNITS_PER_BASE_Y);
    const int right = MulDiv(x + width, BASE_UNIT_X, DIALOG_UNITS_PER_BASE_X);
    const int bottom = MulDiv(y + height, BASE_UNIT_Y, DIALOG_UNITS_PER_BASE_Y);
    return {left, top, right - left, bottom - top};
}

// value * numerator / denominator rounded to the nearest, ties to even: how the game maps a
// surface unit to a pixel.
constexpr int RoundHalfEven(int value, int numerator, int denominator)
{
    const int whole = value * numerator / denominator;
    const int twiceRest = 2 * (value * numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && whole % 2 != 0)) return whole + 1;
    return whole;
}

constexpr int CLIENT_UNITS_WIDE = 498;
constexpr int CLIENT_UNITS_HIGH = 286;
constexpr int PILE_UNITS_WIDE = 67;
constexpr int PILE_UNITS_HIGH = 85;
constexpr int PANEL_UNITS_WIDE = 162;
constexpr int PANEL_UNITS_HIGH = 276;

constexpr Box PileAt(int x, int y)
{
    return FromDialogUnits(x, y, PILE_UNITS_WIDE, PILE_UNITS_HIGH);
}

}  // namespace layout_detail

constexpr Box CLIENT_BOX =
    layout_detail::FromDialogUnits(0, 0, layout_detail::CLIENT_UNITS_WIDE, layout_detail::CLIENT_UNITS_HIGH);
constexpr int CLIENT_WIDTH = CLIENT_BOX.width;
constexpr int CLIENT_HEIGHT = CLIENT_BOX.height;

// The game's surfaces, in the order of their control ids.
constexpr std::array<Box, SUIT_COUNT> FOUNDATION_BOXES = {
    layout_detail::PileAt(25, 15),
    layout_detail::PileAt(101, 15),
    layout_detail::PileAt(177, 15),
    layout_detail::PileAt(253, 15),
};
// The stock sits a unit higher than the waste: converted edge by edge, it is a pixel shorter.
constexpr Box STOCK_BOX = layout_detail::PileAt(25, 174);
constexpr Box WASTE_BOX = layout_detail::PileAt(101, 175);
constexpr Box PANEL_BOX =
    layout_detail::FromDialogUnits(331, 2, layout_detail::PANEL_UNITS_WIDE, layout_detail::PANEL_UNITS_HIGH);

// Pista's mark around the pile to click: a ring this far out from the pile's edge and this
// thick, on the bare table between the stock and the waste (14 pixels apart), so that the rings
// of the two never meet. The reader leaves these boxes out of its check of the table's green, so
// that the mark on the screen never hides the table from it.
constexpr int MARK_GAP = 2;
constexpr int MARK_THICKNESS = 5;
constexpr Box MarkBox(const Box& pile)
{
    constexpr int reach = MARK_GAP + MARK_THICKNESS;
    return {pile.x - reach, pile.y - reach, pile.width + 2 * reach, pile.height + 2 * reach};
}

static_assert(MarkBox(STOCK_BOX).Right() <= MarkBox(WASTE_BOX).x, "the stock's mark meets the waste's");
static_assert(MarkBox(STOCK_BOX).x >= 0 && MarkBox(STOCK_BOX).Bottom() <= CLIENT_HEIGHT, "a mark off the table");
static_assert(MarkBox(WASTE_BOX).Right() <= PANEL_BOX.x, "the waste's mark meets the panel");

// A point of the panel in surface units, as a pixel of the panel.
constexpr int PanelColumn(int units)
{
    return layout_detail::RoundHalfEven(units, PANEL_BOX.width, layout_detail::PANEL_UNITS_WIDE + 1);
}
constexpr int PanelRow(int units)
{
    return layout_detail::RoundHalfEven(units, PANEL_BOX.height, layout_detail::PANEL_UNITS_HIGH + 1);
}

// The card pictures, and the panel's small picture of the card turned before the last one at
// the size the panel asks for.
constexpr int CARD_WIDTH = 100;
constexpr int CARD_HEIGHT = 139;
constexpr int SMALL_CARD_WIDTH = 80;
constexpr int SMALL_CARD_HEIGHT = 111;
constexpr Box PREVIOUS_CARD_BOX = {PanelColumn(64), PanelRow(166), SMALL_CARD_WIDTH, SMALL_CARD_HEIGHT};

// Where the panel writes its values, in panel pixels: each text's top-left corner.
struct PanelPoint {
    int x, y;
};
constexpr PanelPoint SAVED_WORD_AT = {PanelColumn(98), PanelRow(16)};
constexpr std::array<PanelPoint, 4> NUMBERS_AT = {
    PanelPoint{PanelColumn(77), PanelRow(36)},  // cards left
    PanelPoint{PanelColumn(77), PanelRow(53)},  // score
    PanelPoint{PanelColumn(80), PanelRow(71)},  // cards turned in this pass
    PanelPoint{PanelColumn(77), PanelRow(89)},  // passes
};
constexpr PanelPoint LAST_CARD_AT = {PanelColumn(29), PanelRow(126)};

}  // namespace solitario::pista
