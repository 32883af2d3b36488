// A process's GDI objects counted from the GDI handle table that the system maps into it
// (GetGuiResources answers 0 under Wine): the table's address is in the process's PEB, and another
// process can read it. Wine's layout, which 64-bit Windows shares: 65536 entries of 24 bytes, the
// object's type in byte 14, 0 for a free entry.
#pragma once

#include <windows.h>

#include <map>

namespace solitario::testing {

struct GdiCensus {
    bool read = false;
    int total = 0;
    std::map<int, int> byType;  // the table's own type numbers
};

// The GDI objects of the process behind `process` (opened with PROCESS_QUERY_INFORMATION and
// PROCESS_VM_READ), or of this one.
GdiCensus CountGdiObjects(HANDLE process = GetCurrentProcess());

// The name of a type number of the table ("bitmap"), or null for one without a name here.
const char* GdiTypeName(int type);

}  // namespace solitario::testing
