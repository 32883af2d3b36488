/*
 * Maps an offset into this executable's image to the name of the function holding it. ReadSymbols
 * parses the executable's own file: the DOS header leads to the COFF file header, then to the
 * section headers and the symbol table, with the string table right after it; function symbols
 * become image offsets, sorted. FunctionAt loads that list on its first call and binary-searches
 * it for the last symbol at or below the offset.
 */
#include "image_symbols.h"

#include <windows.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace solitario::testing {

namespace {

constexpr std::size_t SYMBOL_BYTES = 18;  // one COFF symbol record
constexpr std::size_t SHORT_NAME_BYTES = 8;
constexpr BYTE FUNCTION_TYPE = 0x20;  // "function returning" in the record's type

struct Symbol {
    std::uintptr_t offset;  // into the image
    std::string name;
};

// Falls back to the raw name when demangling fails, as for a C name; __cxa_demangle returns a
// malloc'ed buffer, which is freed here.
std::string Demangled(std::string name)
{
    // 32-bit symbols carry one more leading underscore than the mangled name.
    if (name.rfind("__Z", 0) == 0) name.erase(0, 1);
    int status = 0;
    char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !readable) return name;
    std::string result = readable;
    std::free(readable);
    return result;
}

std::vector<Symbol> ReadSymbols()
{
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return {};
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return {};
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    IMAGE_FILE_HEADER header;
    // e_lfanew locates the four-byte PE signature, and the file header follows it.
    const std::size_t headerAt = static_cast<std::size_t>(dos.e_lfanew) + sizeof(DWORD);
    if (headerAt + sizeof header > bytes.size()) return {};
    std::memcpy(&header, bytes.data() + headerAt, sizeof header);
    const std::size_t sectionsAt = headerAt + sizeof header + header.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
    if (sectionsAt + sections.size() * sizeof(IMAGE_SECTION_HEADER) > bytes.size()) return {};
    std::memcpy(sections.data(), bytes.data() + sectionsAt, sections.size() * sizeof(IMAGE_SECTION_HEADER));

    const std::size_t tableAt = header.PointerToSymbolTable;
    const std::size_t stringsAt = tableAt + header.NumberOfSymbols * SYMBOL_BYTES;
    // A PointerToSymbolTable of zero means the file carries no table.
    if (tableAt == 0 || stringsAt > bytes.size()) return {};
    std::vector<Symbol> symbols;
    for (std::size_t i = 0; i < header.NumberOfSymbols; ++i) {
        const char* record = bytes.data() + tableAt + i * SYMBOL_BYTES;
        DWORD value;
        SHORT section;
        WORD type;
        std::memcpy(&value, record + 8, sizeof value);
        std::memcpy(&section, record + 12, sizeof section);
        std::memcpy(&type, record + 14, sizeof type);
        const BYTE auxiliaries = static_cast<BYTE>(record[17]);
        if (section > 0 && section <= static_cast<SHORT>(sections.size()) && (type & 0xF0) == FUNCTION_TYPE) {
            std::string name;
            DWORD zeros, stringOffset;
            std::memcpy(&zeros, record, sizeof zeros);
            std::memcpy(&stringOffset, record + 4, sizeof stringOffset);
            // Names over eight bytes are stored as four zero bytes and a string-table offset;
            // shorter ones sit in the eight bytes themselves, with no terminator when exactly
            // eight long, hence strnlen.
            if (zeros == 0) {
                if (stringsAt + stringOffset < bytes.size()) name = bytes.data() + stringsAt + stringOffset;
            } else {
                name.assign(record, strnlen(record, SHORT_NAME_BYTES));
            }
            // The value is section-relative; e.g. 0x4c in a section at 0x1000 gives image offset
            // 0x104c.
            symbols.push_back({sections[static_cast<std::size_t>(section - 1)].VirtualAddress + value, name});
        }
        // Auxiliary records follow their symbol and are skipped on top of the loop's own
        // increment.
        i += auxiliaries;
    }
    std::sort(symbols.begin(), symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.offset < b.offset; });
    return symbols;
}

}  // namespace

std::string FunctionAt(std::uintptr_t offset)
{
    // An unreadable file leaves the list empty, and every lookup then answers "?".
    static const std::vector<Symbol> symbols = ReadSymbols();
    // A return address lies just after its call, which may end its function.
    const std::uintptr_t inside = offset - 1;
    auto after = std::upper_bound(symbols.begin(), symbols.end(), inside,
                                  [](std::uintptr_t at, const Symbol& s) { return at < s.offset; });
    if (after == symbols.begin()) return "?";
    const Symbol& symbol = *std::prev(after);
    char distance[32];
    // The distance is measured from the given offset, not from the one moved back by one.
    std::snprintf(distance, sizeof distance, "+0x%lx", static_cast<unsigned long>(offset - symbol.offset));
    return Demangled(symbol.name) + distance;
}

}  // namespace solitario::testing
