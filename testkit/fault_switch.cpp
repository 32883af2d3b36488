/*
 * Keeps one process-wide State, reached through Current(), that every wrapper consults. Install
 * records the calling thread and the image base and rewrites each matching import address table
 * slot to a Hook<F>::Call, whose original pointer it takes from the slot first. Each wrapped call
 * goes through Intercept, which counts it by site, shows it to the observer and decides from the
 * armed Fault whether to fail it; a failed call sets the last error and returns FailureValue
 * without reaching the platform. Functions the game resolves by name get their wrappers from
 * WrappedGetProcAddress instead. Arm restarts the fault's counts but leaves the calls per site
 * alone.
 */
#include "fault_switch.h"

#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>

#include <cstring>
#include <type_traits>
#include <utility>

namespace solitario::testing::faults {

namespace {

struct State {
    DWORD thread = 0;  // the thread that installed the switch: the game's
    // The image base, subtracted from return addresses so that a site's offset reads the same in
    // every run.
    std::uintptr_t base = 0;
    bool armed = false;
    Fault fault;
    // Calls matching the armed fault's function and site since the last Arm; compared with k.
    int matching = 0;
    // Calls failed since the last Arm; Disarm leaves it, so Fired still reports the last fault.
    int fired = 0;
    std::map<Site, int> calls;
    Observer observer;
    bool inside = false;  // in the observer, whose own calls are not the game's
};

State& Current()
{
    // A function-local static, built on first use and shared by every wrapper.
    static State state;
    return state;
}

template <typename T>
std::uintptr_t AsInteger(T value)
{
    // Anything neither pointer, integer nor enum, such as a structure passed by value, reads as 0.
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<std::uintptr_t>(value);
    } else {
        return 0;
    }
}

// Counts a call and says whether to fail it.
bool Intercept(Function function, const void* returnAddress, std::uintptr_t first, std::uintptr_t second)
{
    State& state = Current();
    // The observer's own calls and calls from any thread but the installer's pass uncounted and
    // are never failed.
    if (state.inside || GetCurrentThreadId() != state.thread) return false;
    const Site site{function, reinterpret_cast<std::uintptr_t>(returnAddress) - state.base};
    // Every call on the game's thread is counted here, whether or not a fault is armed.
    ++state.calls[site];
    if (state.observer) {
        state.inside = true;
        state.observer(function, site.offset, first, second);
        state.inside = false;
    }
    if (!state.armed || state.fault.function != function) return false;
    // A fault site of 0 matches any caller.
    if (state.fault.site != 0 && state.fault.site != site.offset) return false;
    ++state.matching;
    // With k = 3, "once" fails only the third matching call; "from then on" fails the third and
    // every later one.
    const bool fail = state.fault.fromThenOn ? state.matching >= state.fault.k : state.matching == state.fault.k;
    state.fired += fail ? 1 : 0;
    return fail;
}

// What the platform returns when the call fails.
template <Function F, typename R>
R FailureValue()
{
    // R{} gives the null handle, 0 or FALSE that the other functions return on failure.
    if constexpr (F == Function::SetBkColor || F == Function::SetTextColor) {
        return CLR_INVALID;
    } else if constexpr (F == Function::timeBeginPeriod || F == Function::timeEndPeriod) {
        return TIMERR_NOCANDO;
    } else {
        return R{};
    }
}

constexpr DWORD ErrorOf(Function function)
{
    // Any function not named here fails with ERROR_NOT_ENOUGH_MEMORY.
    switch (function) {
    case Function::LoadLibraryA:
    case Function::LoadLibraryW:
        return ERROR_MOD_NOT_FOUND;
    case Function::GetProcAddress:
        return ERROR_PROC_NOT_FOUND;
    case Function::LoadImageW:
        return ERROR_RESOURCE_NAME_NOT_FOUND;
    case Function::GetDlgItem:
        return ERROR_CONTROL_ID_NOT_FOUND;
    default:
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

template <Function F, typename R, typename... A>
struct Hook {
    static inline R(WINAPI* original)(A...) = nullptr;

    static R WINAPI Call(A... args)
    {
        // Two zeros follow the arguments so words[0] and words[1] always exist: no arguments gives
        // {0, 0}, one gives {arg, 0, 0}.
        const std::uintptr_t words[] = {AsInteger(args)..., 0, 0};
        // The return address is the game's call site, since the patched slot sends the call
        // straight into Call.
        if (Intercept(F, __builtin_return_address(0), words[0], words[1])) {
            SetLastError(ErrorOf(F));
            return FailureValue<F, R>();
        }
        // `original` is set by Patch or by WrappedGetProcAddress before Call can be reached
        // through them.
        return original(args...);
    }
};

// One row per faultable function: `wrapper` is the Hook's Call, and `setOriginal` stores the
// platform's pointer into that same Hook.
struct Entry {
    Function function;
    const char* name;
    bool byName;  // resolved with GetProcAddress, not imported
    void* wrapper;
    void (*setOriginal)(void* platform);
};

// Only the type of the platform's function is used, never the function itself: the ones resolved
// by name are in libraries that this executable does not link.
template <Function F, typename R, typename... A>
Entry EntryFor(const char* name, bool byName, R(WINAPI*)(A...))
{
    using H = Hook<F, R, A...>;
    // The lambda captures nothing, so it converts to the plain function pointer that setOriginal
    // expects.
    return {F, name, byName, reinterpret_cast<void*>(&H::Call),
            [](void* platform) { H::original = reinterpret_cast<R(WINAPI*)(A...)>(platform); }};
}

// Built from the same two macro lists in the same order as the enum, so ENTRIES[i] is the entry of
// Function i, which NameOf and Patched rely on; the static_assert checks the count.
const Entry ENTRIES[] = {
#define SOLITARIO_IMPORTED(name) EntryFor<Function::name>(#name, false, static_cast<decltype(&::name)>(nullptr)),
#define SOLITARIO_BY_NAME(name) EntryFor<Function::name>(#name, true, static_cast<decltype(&::name)>(nullptr)),
    SOLITARIO_FAULTABLE_IMPORTS(SOLITARIO_IMPORTED) SOLITARIO_FAULTABLE_BY_NAME(SOLITARIO_BY_NAME)
#undef SOLITARIO_IMPORTED
#undef SOLITARIO_BY_NAME
};
static_assert(std::size(ENTRIES) == static_cast<std::size_t>(Function::Count));

// A linear search by exact name; nullptr when no entry has it.
const Entry* EntryNamed(const char* name)
{
    for (const Entry& entry : ENTRIES) {
        if (std::strcmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}

// GetProcAddress hands out the wrappers of the functions resolved by name.
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
// The platform's GetProcAddress, filled in by Install when it patches that slot.
GetProcAddressFunction platformGetProcAddress = nullptr;

FARPROC WINAPI WrappedGetProcAddress(HMODULE module, LPCSTR name)
{
    // A name that is an ordinal is a small integer, not a string, so it is never compared with the
    // entries' names.
    const bool byOrdinal = IS_INTRESOURCE(name);
    if (Intercept(Function::GetProcAddress, __builtin_return_address(0),
                  reinterpret_cast<std::uintptr_t>(module), reinterpret_cast<std::uintptr_t>(name))) {
        SetLastError(ErrorOf(Function::GetProcAddress));
        return nullptr;
    }
    const FARPROC found = platformGetProcAddress(module, name);
    // Only entries resolved by name get their wrapper handed out; an imported function's address
    // is returned as the platform gave it.
    const Entry* entry = found && !byOrdinal ? EntryNamed(name) : nullptr;
    if (!entry || !entry->byName) return found;
    // Each lookup stores the platform's pointer again, so the wrapper calls whatever address was
    // found last.
    entry->setOriginal(reinterpret_cast<void*>(found));
    return reinterpret_cast<FARPROC>(entry->wrapper);
}

// Import address table pages may be read-only, so the page is made writable for the write and then
// given its old protection back; the slot is read before it is overwritten, so the Hook keeps the
// platform's address.
void Patch(ULONG_PTR* slot, void* wrapper, void (*setOriginal)(void*))
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    setOriginal(reinterpret_cast<void*>(*slot));
    *slot = reinterpret_cast<ULONG_PTR>(wrapper);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

const char* NameOf(Function function)
{
    const auto index = static_cast<std::size_t>(function);
    return index < std::size(ENTRIES) ? ENTRIES[index].name : "?";
}

Function FunctionNamed(const std::string& name)
{
    const Entry* entry = EntryNamed(name.c_str());
    return entry ? entry->function : Function::Count;
}

namespace {
// Set by Install for each listed function found among the imports; entries resolved by name are
// never marked here.
bool patched[static_cast<std::size_t>(Function::Count)] = {};
}  // namespace

// Later calls return at once. The descriptor list ends at a zero Name, and a library without a
// lookup table is skipped by the inner loop's condition. Imports by ordinal have no name to match
// and are left alone, as are entries resolved by name, which come through the GetProcAddress
// wrapper instead.
void Install()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    State& state = Current();
    state.thread = GetCurrentThreadId();
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    state.base = reinterpret_cast<std::uintptr_t>(base);

    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        // The names are in the lookup table; the address table beside it is what calls go through.
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; library->OriginalFirstThunk != 0 && names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const char* name = reinterpret_cast<const char*>(import->Name);
            const Entry* entry = EntryNamed(name);
            if (entry && !entry->byName) {
                if (entry->function == Function::GetProcAddress) {
                    // GetProcAddress gets its own wrapper rather than a Hook, since besides
                    // failing it hands out the wrappers of the functions resolved by name.
                    Patch(&slots->u1.Function, reinterpret_cast<void*>(WrappedGetProcAddress), [](void* platform) {
                        platformGetProcAddress = reinterpret_cast<GetProcAddressFunction>(platform);
                    });
                } else {
                    Patch(&slots->u1.Function, entry->wrapper, entry->setOriginal);
                }
                patched[static_cast<std::size_t>(entry->function)] = true;
            }
        }
    }
}

bool Patched(Function function)
{
    const auto index = static_cast<std::size_t>(function);
    // Entries resolved by name count as patched whether or not they were found among the imports.
    return index < std::size(ENTRIES) && (ENTRIES[index].byName || patched[index]);
}

void Arm(const Fault& fault)
{
    State& state = Current();
    state.fault = fault;
    state.armed = true;
    // Restarting both counts makes k count from the first matching call after this Arm.
    state.matching = 0;
    state.fired = 0;
}

void Disarm() { Current().armed = false; }

int Fired() { return Current().fired; }

// Clears only the calls per site; the armed fault and its counts stay.
void ResetCounts() { Current().calls.clear(); }

const std::map<Site, int>& Calls() { return Current().calls; }

void Observe(Observer observer) { Current().observer = std::move(observer); }

}  // namespace solitario::testing::faults
