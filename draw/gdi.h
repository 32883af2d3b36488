// Owners of GDI handles, and of the window DCs and hooks of the window system: one type per
// release call, so that every handle is released by construction. DeleteObject, DeleteDC,
// ReleaseDC and UnhookWindowsHookEx appear nowhere else in the program.
#pragma once

#include <windows.h>

#include <utility>

namespace solitario {

// Handles alive right now, across all owner types: a drawing loop that leaks shows here.
int LiveGdiHandles();

namespace detail {
void CountAcquired();
void CountReleased();
}  // namespace detail

template <typename Handle, typename Traits>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle)
    {
        if (handle_) detail::CountAcquired();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Owned() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // The handle handed to a new owner that releases it itself (a window its region).
    Handle Relinquish()
    {
        if (handle_) detail::CountReleased();
        return std::exchange(handle_, nullptr);
    }
    void Reset()
    {
        if (handle_) {
            Traits::Release(handle_);
            detail::CountReleased();
            handle_ = nullptr;
        }
    }

private:
    Handle handle_ = nullptr;
};

struct DeleteObjectTraits {
    static void Release(HGDIOBJ handle) { DeleteObject(handle); }
};
struct DeleteDcTraits {
    static void Release(HDC handle) { DeleteDC(handle); }
};

using OwnedBitmap = Owned<HBITMAP, DeleteObjectTraits>;
using OwnedFont = Owned<HFONT, DeleteObjectTraits>;
using OwnedBrush = Owned<HBRUSH, DeleteObjectTraits>;
using OwnedPen = Owned<HPEN, DeleteObjectTraits>;
using OwnedRegion = Owned<HRGN, DeleteObjectTraits>;
using MemoryDc = Owned<HDC, DeleteDcTraits>;

// A device context of a window, handed back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc()
    {
        if (dc_) ReleaseDC(window_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A hook of the window system, removed when it goes.
class OwnedHook {
public:
    explicit OwnedHook(HHOOK hook) : hook_(hook) {}
    OwnedHook(const OwnedHook&) = delete;
    OwnedHook& operator=(const OwnedHook&) = delete;
    ~OwnedHook()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

// A stock object of the same kind as `object` (pen, brush or font), or null for other kinds.
HGDIOBJ StockObjectLike(HGDIOBJ object);

// Selects an object into a device context and puts the previous one back when it goes.
// Declare the object, then the DC, then the guard: the selection is undone before either goes.
class SelectionGuard {
public:
    SelectionGuard() = default;
    SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc ? SelectObject(dc, object) : nullptr) {}
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;
    SelectionGuard(SelectionGuard&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr))
    {
    }
    SelectionGuard& operator=(SelectionGuard&& other) noexcept
    {
        if (this != &other) {
            Restore();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    ~SelectionGuard() { Restore(); }

    // Whether the object was selected: the platform can refuse.
    explicit operator bool() const { return previous_ != nullptr; }

private:
    void Restore()
    {
        // When the platform will not take the previous object back, a stock object of its kind
        // takes the place: the object selected here must not stay selected, since its owner
        // deletes it next, and Wine keeps an object deleted while selected for good.
        if (dc_ && previous_ && !SelectObject(dc_, previous_)) SelectObject(dc_, StockObjectLike(previous_));
        dc_ = nullptr;
        previous_ = nullptr;
    }

    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace solitario
