#include "draw/gdi.h"

namespace solitario {

namespace {
int liveHandles = 0;
}

int LiveGdiHandles() { return liveHandles; }

HGDIOBJ StockObjectLike(HGDIOBJ object)
{
    switch (GetObjectType(object)) {
    case OBJ_PEN: return GetStockObject(BLACK_PEN);
    case OBJ_BRUSH: return GetStockObject(WHITE_BRUSH);
    case OBJ_FONT: return GetStockObject(SYSTEM_FONT);
    default: return nullptr;  // a bitmap leaves with its DC, which goes first
    }
}

namespace detail {
void CountAcquired() { ++liveHandles; }
void CountReleased() { --liveHandles; }
}  // namespace detail

}  // namespace solitario
