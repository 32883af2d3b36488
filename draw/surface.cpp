#include "draw/surface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "draw/dc_messages.h"

namespace solitario {

namespace {

constexpr DWORD SURFACE_STYLE = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW;
constexpr int MAX_CORNER_PERCENT = 100;
constexpr int PEN_WIDTH = 1;
constexpr int NAME_CAPACITY = 32;
constexpr Colour RGB_BITS = 0xFFFFFFu;  // a colour is taken by its low 24 bits

// Every surface whose window exists, oldest first. A window's storage is no place for them: any
// program can rewrite it, and a record read back from there would be whatever it wrote.
std::vector<std::unique_ptr<DrawingSurface>> surfaces;
HWND surfacesParent = nullptr;  // the window surfaces were last made in: SelectSurface looks there
DrawingSurface* selected = nullptr;
HWND playersPress = nullptr;  // the surface whose static class is handling a player's press

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

Colour ResolveForeground(Colour colour)
{
    return colour == COLOUR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : colour & RGB_BITS;
}

Colour ResolveBackground(Colour colour)
{
    return colour == COLOUR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : colour & RGB_BITS;
}

RECT WholeSurface(const DrawingSurface& surface)
{
    return {0, 0, surface.pixels.cx, surface.pixels.cy};
}

LRESULT CALLBACK SurfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Not the platform's: the static class would select its font into the value and paint.
    if (NamesNoDeviceContext(message, wParam)) return 0;
    DrawingSurface* surface = SurfaceOf(window);
    if (!surface) {
        // No record, or none any more: the control is a plain static.
        const auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
        return CallWindowProcW(classProc, window, message, wParam, lParam);
    }
    const WNDPROC staticProc = surface->staticProc;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The pile last clicked keeps the focus, so the keyboard never reaches the dialog manager.
        if (message == WM_LBUTTONDOWN) SetFocus(window);
        // The thread's input shows the button down while a player's press is handled; a press
        // that another program posts or sends does not change it.
        const bool players = GetKeyState(VK_LBUTTON) < 0;
        const HWND outer = std::exchange(playersPress, players ? window : nullptr);
        const LRESULT result = CallWindowProcW(staticProc, window, message, wParam, lParam);
        playersPress = outer;
        return result;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the owner-drawn copy covers every pixel
    case WM_NCDESTROY: {
        if (selected == surface) selected = nullptr;
        surfaces.erase(std::find_if(surfaces.begin(), surfaces.end(),
                                    [surface](const auto& kept) { return kept.get() == surface; }));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticProc));
        return CallWindowProcW(staticProc, window, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcW(staticProc, window, message, wParam, lParam);
}

}  // namespace

Colour MakeColour(int red, int green, int blue)
{
    constexpr int MAX_COMPONENT = 255;
    return RGB_COLOUR(Clamp(red, 0, MAX_COMPONENT), Clamp(green, 0, MAX_COMPONENT),
                      Clamp(blue, 0, MAX_COMPONENT));
}

namespace {

// The record of a surface with its backing bitmap selected into its own DC, or null when the
// platform cannot give one of them: a surface that cannot hold a picture has nothing to show.
std::unique_ptr<DrawingSurface> MakeSurfaceRecord(HWND window, int controlId, int width, int height)
{
    auto surface = std::make_unique<DrawingSurface>();
    surface->controlId = controlId;
    surface->window = window;
    surface->units = {width, height};
    RECT client{};
    if (!GetClientRect(window, &client)) return nullptr;
    surface->pixels = {client.right, client.bottom};
    surface->scaleX = static_cast<double>(client.right) / (width + 1);
    surface->scaleY = static_cast<double>(client.bottom) / (height + 1);
    {
        WindowDc screen(window);
        if (!screen.Get()) return nullptr;
        surface->backing = OwnedBitmap(
            CreateCompatibleBitmap(screen.Get(), surface->pixels.cx, surface->pixels.cy));
        surface->dc = MemoryDc(CreateCompatibleDC(screen.Get()));
    }
    if (!surface->backing || !surface->dc) return nullptr;
    surface->backingSelection = SelectionGuard(surface->dc.Get(), surface->backing.Get());
    if (!surface->backingSelection) return nullptr;
    return surface;
}

}  // namespace

HWND CreateDrawingSurface(HWND parent, HINSTANCE instance, int controlId, int x, int y, int width,
                          int height, HFONT font)
{
    surfacesParent = parent;
    RECT rect{x, y, x + width, y + height};
    if (!MapDialogRect(parent, &rect)) return nullptr;  // no place in pixels
    HWND window = CreateWindowExW(0, L"STATIC", L"", SURFACE_STYLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                  instance, nullptr);
    if (!window) return nullptr;
    std::unique_ptr<DrawingSurface> surface = MakeSurfaceRecord(window, controlId, width, height);
    if (!surface) {
        // Absent, as a surface that could not be created: a control without its picture would
        // show whatever its DC held, for as long as the window lives.
        DestroyWindow(window);
        return nullptr;
    }
    surface->fontSelection = SelectionGuard(surface->dc.Get(), font);
    surface->foreground = GetSysColor(COLOR_WINDOWTEXT);
    surface->background = GetSysColor(COLOR_BTNFACE);
    SetTextColor(surface->dc.Get(), surface->foreground);
    SetBkColor(surface->dc.Get(), surface->background);
    {
        const RECT whole = WholeSurface(*surface);
        OwnedBrush face(CreateSolidBrush(surface->background));
        FillRect(surface->dc.Get(), &whole, face.Get());
    }
    if (font) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(surface->dc.Get(), &metrics);
        surface->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }

    surface->staticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    surfaces.push_back(std::move(surface));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SurfaceProc));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return window;
}

DrawingSurface* SurfaceOf(HWND window)
{
    if (!window) return nullptr;
    for (const auto& surface : surfaces) {
        if (surface->window == window) return surface.get();
    }
    return nullptr;
}

DrawingSurface* SurfaceWithId(std::int32_t controlId)
{
    return surfacesParent ? SurfaceOf(GetDlgItem(surfacesParent, controlId)) : nullptr;
}

DrawingSurface* SelectedSurface() { return selected; }

void SelectSurface(std::int32_t controlId) { selected = SurfaceWithId(controlId); }

void SetColours(Colour foreground, Colour background)
{
    if (!selected) return;
    selected->foreground = ResolveForeground(foreground);
    selected->background = ResolveBackground(background);
    SetTextColor(selected->dc.Get(), selected->foreground);
    SetBkColor(selected->dc.Get(), selected->background);
    SetBkMode(selected->dc.Get(), OPAQUE);
}

void ShowChange(const DrawingSurface& surface, const RECT& changed)
{
    InvalidateRect(surface.window, &changed, FALSE);
    UpdateWindow(surface.window);
}

POINT SurfacePoint(const DrawingSurface& surface, double x, double y)
{
    // lrint rounds in the default mode: to nearest, ties to even.
    return {std::lrint(x * surface.scaleX), std::lrint(y * surface.scaleY)};
}

void ClearSurface()
{
    if (!selected) return;
    const RECT whole = WholeSurface(*selected);
    {
        // Without its brush the clear does nothing: FillRect would take a null brush for white.
        OwnedBrush brush(CreateSolidBrush(selected->background));
        if (!brush) return;
        FillRect(selected->dc.Get(), &whole, brush.Get());
    }
    selected->position = {0, 0};
    ShowChange(*selected, whole);
}

void DrawRoundedBox(double x1, double y1, double x2, double y2, int cornerPercent, Colour outline,
                    Colour fill)
{
    if (!selected) return;
    POINT from = SurfacePoint(*selected, x1, y1);
    POINT to = SurfacePoint(*selected, x2, y2);
    if (to.x < from.x) std::swap(from.x, to.x);
    if (to.y < from.y) std::swap(from.y, to.y);
    cornerPercent = Clamp(cornerPercent, 0, MAX_CORNER_PERCENT);
    const int corner = cornerPercent * std::min(to.x - from.x, to.y - from.y) / 100;

    const Colour outlineColour = outline == COLOUR_DEFAULT ? selected->foreground : outline & RGB_BITS;
    const Colour fillColour = fill == COLOUR_DEFAULT ? outlineColour : fill & RGB_BITS;
    {
        OwnedPen pen(CreatePen(PS_SOLID, PEN_WIDTH, outlineColour));
        OwnedBrush brush(CreateSolidBrush(fillColour));
        SelectionGuard penSelection(selected->dc.Get(), pen.Get());
        SelectionGuard brushSelection(selected->dc.Get(), brush.Get());
        // Without its own pen and brush the box would be drawn with whatever the DC holds.
        if (!penSelection || !brushSelection) return;
        RoundRect(selected->dc.Get(), from.x, from.y, to.x, to.y, corner, corner);
    }
    RECT changed{from.x - 1, from.y - 1, to.x + 1, to.y + 1};
    const RECT whole = WholeSurface(*selected);
    IntersectRect(&changed, &changed, &whole);
    ShowChange(*selected, changed);
}

BitmapImage LoadCardBitmap(std::string_view name, int width, int height)
{
    BitmapImage image;
    if (name.size() >= NAME_CAPACITY) return image;
    wchar_t wideName[NAME_CAPACITY] = {};
    std::copy(name.begin(), name.end(), wideName);  // resource names are plain ASCII
    OwnedBitmap loaded(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), wideName, IMAGE_BITMAP, 0, 0, 0)));
    if (!loaded) return image;
    BITMAP info{};
    if (!GetObjectW(loaded.Get(), sizeof info, &info)) return image;
    if (width == 0) width = info.bmWidth;
    if (height == 0) height = info.bmHeight;

    image.dc = MemoryDc(CreateCompatibleDC(nullptr));
    if (!image.dc) return BitmapImage{};
    if (width == info.bmWidth && height == info.bmHeight) {
        image.bitmap = std::move(loaded);
    } else {
        // Any step the platform refuses leaves no image: a half-made one would be copied as a
        // picture of whatever its bitmap held.
        MemoryDc source(CreateCompatibleDC(nullptr));
        SelectionGuard sourceSelection(source.Get(), loaded.Get());
        if (!sourceSelection) return BitmapImage{};
        // The loaded picture is already in the screen's format: a bitmap compatible with the DC
        // that holds it is one too, without asking the window system for the screen's DC.
        image.bitmap = OwnedBitmap(CreateCompatibleBitmap(source.Get(), width, height));
        if (!image.bitmap) return BitmapImage{};
        SelectionGuard targetSelection(image.dc.Get(), image.bitmap.Get());
        // The DC's default stretching mode, BLACKONWHITE, ANDs the dropped pixels into the kept ones.
        if (!targetSelection || !StretchBlt(image.dc.Get(), 0, 0, width, height, source.Get(), 0, 0,
                                            info.bmWidth, info.bmHeight, SRCCOPY)) {
            return BitmapImage{};
        }
    }
    image.selection = SelectionGuard(image.dc.Get(), image.bitmap.Get());
    if (!image.selection) return BitmapImage{};
    image.width = width;
    image.height = height;
    return image;
}

void CopyBitmap(const BitmapImage& image, double x, double y)
{
    if (!selected || !image) return;
    const POINT at = SurfacePoint(*selected, x, y);
    BitBlt(selected->dc.Get(), at.x, at.y, image.width, image.height, image.dc.Get(), 0, 0, SRCCOPY);
    ShowChange(*selected, WholeSurface(*selected));
}

void ReleaseBitmap(BitmapImage& image)
{
    image.selection = SelectionGuard{};
    image.dc.Reset();
    image.bitmap.Reset();
    image.width = 0;
    image.height = 0;
}

bool ReportsAPlayersPress(HWND control) { return control && control == playersPress; }

bool PaintSurface(const DRAWITEMSTRUCT& item)
{
    const DrawingSurface* surface = SurfaceOf(item.hwndItem);
    if (!surface || !(item.itemAction & ODA_DRAWENTIRE)) return false;
    // rcItem is always the whole control; the DC is clipped to what needs painting, and copying
    // only its bounds spares the copy of pixels that the clip would throw away.
    RECT update{};
    if (GetClipBox(item.hDC, &update) == ERROR) update = item.rcItem;
    BitBlt(item.hDC, update.left, update.top, update.right - update.left, update.bottom - update.top,
           surface->dc.Get(), update.left, update.top, SRCCOPY);
    return true;
}

Colour SurfacePixel(std::int32_t controlId, int x, int y)
{
    const DrawingSurface* surface = SurfaceWithId(controlId);
    return surface ? GetPixel(surface->dc.Get(), x, y) : CLR_INVALID;
}

}  // namespace solitario
