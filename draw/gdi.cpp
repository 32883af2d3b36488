#include "draw/gdi.h"

namespace solitario {

namespace {
int liveHandles = 0;
}

int LiveGdiHandles() { return liveHandles; }

namespace detail {
void CountAcquired() { ++liveHandles; }
void CountReleased() { --liveHandles; }
}  // namespace detail

}  // namespace solitario
