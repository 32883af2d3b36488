// How many GDI objects this process holds, counted by the platform and not by the program's owner
// types: a raw handle that the program leaks counts too. Wine hands freed slots of its handle
// table out again last-freed-first: probe brushes are made until one lands on a fixed slot high
// above anything the tests reach, and every slot below it that no probe got is held by some
// object. Freeing that brush first puts it at the bottom of the free list, so that the next count
// too takes every free slot before it. Run the work once before the first count, so that what the
// platform caches on first use is not counted.
#pragma once

namespace solitario::testing {

// The count, or GDI_PROBE_FAILED when no probe reached the fixed slot.
constexpr int GDI_PROBE_FAILED = -1;
int GdiObjectsByProbe();

}  // namespace solitario::testing
