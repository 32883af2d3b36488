/*
 * Counts a process's GDI objects by reading its PEB through NtQueryInformationProcess, following
 * the table pointer stored at a fixed PEB offset with ReadProcessMemory, copying the whole handle
 * table in one read and tallying each entry's nonzero type byte; GdiTypeName then turns those type
 * numbers into names for reports.
 */
#include "gdi_handle_table.h"

#include <winternl.h>

#include <vector>

namespace solitario::testing {

namespace {

constexpr std::size_t ENTRIES = 0x10000;
constexpr std::size_t ENTRY_BYTES = 24;
constexpr std::size_t TYPE_AT = 14;
#ifdef _WIN64
constexpr std::size_t TABLE_POINTER_IN_PEB = 0xF8;
#else
constexpr std::size_t TABLE_POINTER_IN_PEB = 0x94;
#endif

}  // namespace

GdiCensus CountGdiObjects(HANDLE process)
{
    GdiCensus census;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    // Any failure here, or in either read below, returns the census with read still false and no
    // counts, so a caller can tell an unreadable table from an empty one.
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0) {
        return census;
    }
    void* table = nullptr;
    SIZE_T got = 0;
    const auto* pointerAt = reinterpret_cast<const char*>(basic.PebBaseAddress) + TABLE_POINTER_IN_PEB;
    if (!ReadProcessMemory(process, pointerAt, &table, sizeof table, &got) || !table) return census;
    std::vector<unsigned char> entries(ENTRIES * ENTRY_BYTES);
    // A partial read is rejected too, since counting a truncated table would undercount.
    if (!ReadProcessMemory(process, table, entries.data(), entries.size(), &got) || got != entries.size()) {
        return census;
    }
    census.read = true;
    for (std::size_t i = 0; i < ENTRIES; ++i) {
        const int type = entries[i * ENTRY_BYTES + TYPE_AT];
        if (type == 0) continue;
        ++census.total;
        ++census.byType[type];
    }
    return census;
}

const char* GdiTypeName(int type)
{
    // Wine's numbers (NTGDI_OBJ_*, the high word of a handle, less its top bit).
    switch (type) {
    case 0x01: return "dc";
    case 0x04: return "region";
    case 0x05: return "bitmap";
    case 0x08: return "palette";
    case 0x0a: return "font";
    case 0x10: return "brush";
    case 0x21: return "enhmetafile";
    case 0x30: return "pen";
    case 0x50: return "extpen";
    case 0x66: return "metadc";
    default: return nullptr;
    }
}

}  // namespace solitario::testing
