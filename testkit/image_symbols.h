// Names of the code of this executable, read from the symbol table that the linker leaves in a
// test executable's file (the shipped game is stripped of it): which function a call site lies in.
#pragma once

#include <cstdint>
#include <string>

namespace solitario::testing {

// The function holding the code at `offset` into this executable's image, demangled, with the
// offset into it ("solitario::ClearSurface()+0x4c"); "?" when the table says nothing.
std::string FunctionAt(std::uintptr_t offset);

}  // namespace solitario::testing
