// The six card piles: an empty slot, the face-down stock, and a card face.
#pragma once

#include <cstdint>

#include "core/cards.h"

namespace solitario {

void DrawEmptySlot(std::int32_t controlId);
void DrawStockBack();
void DrawCardFace(std::int32_t controlId, CardCode code);

}  // namespace solitario
