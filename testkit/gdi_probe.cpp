#include "gdi_probe.h"

#include <windows.h>

#include <vector>

#include "draw/gdi.h"
#include "draw/surface.h"

namespace solitario::testing {

namespace {

// Well above the slots any test uses, well below the size of Wine's table (65536).
constexpr UINT_PTR GDI_PROBE_SLOT = 8192;
constexpr UINT_PTR GDI_SLOT_BITS = 0xFFFF;  // the low word of a GDI handle is its table slot

}  // namespace

int GdiObjectsByProbe()
{
    std::vector<OwnedBrush> probes;
    UINT_PTR slot = 0;
    while (slot != GDI_PROBE_SLOT) {
        OwnedBrush probe(CreateSolidBrush(BLACK));
        if (!probe) return GDI_PROBE_FAILED;
        slot = reinterpret_cast<UINT_PTR>(probe.Get()) & GDI_SLOT_BITS;
        probes.push_back(std::move(probe));
    }
    probes.back().Reset();
    return static_cast<int>(GDI_PROBE_SLOT + 1 - probes.size());
}

}  // namespace solitario::testing
