#include "draw/piles.h"

#include "draw/surface.h"

namespace solitario {

namespace {

// The box runs from the surface's origin to its bottom-right corner less one unit.
constexpr double PILE_BOX_RIGHT = 67;
constexpr double PILE_BOX_BOTTOM = 85;
constexpr int PILE_CORNER_PERCENT = 20;
constexpr int CARD_WIDTH = 100;
constexpr int CARD_HEIGHT = 139;

void DrawPileBox(std::int32_t controlId, Colour fill)
{
    SelectSurface(controlId);
    SetColours(COLOUR_DEFAULT, TABLE_GREEN);
    ClearSurface();
    DrawRoundedBox(0, 0, PILE_BOX_RIGHT, PILE_BOX_BOTTOM, PILE_CORNER_PERCENT, BLACK, fill);
}

}  // namespace

void DrawEmptySlot(std::int32_t controlId) { DrawPileBox(controlId, TABLE_GREEN); }

void DrawStockBack() { DrawPileBox(ID_STOCK, PALE_YELLOW); }

void DrawCardFace(std::int32_t controlId, CardCode code)
{
    SelectSurface(controlId);
    BitmapImage image = LoadCardBitmap(CardResourceName(code).View(), CARD_WIDTH, CARD_HEIGHT);
    CopyBitmap(image, 0, 0);
    ReleaseBitmap(image);
}

}  // namespace solitario
