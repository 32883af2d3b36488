/*
 * Lets the window procedure drop messages whose wParam should be a device context but is not:
 * first the message kind is checked, then GDI is asked what object the value names.
 */
#include "draw/dc_messages.h"

namespace solitario {

namespace {

bool NamesADeviceContext(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return true;
    case WM_PAINT:
        return wParam != 0;  // a DC to paint into instead of the window's own
    default:
        // The WM_CTLCOLOR messages form one contiguous block, from MSGBOX to STATIC.
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

bool IsDeviceContext(WPARAM value)
{
    switch (GetObjectType(reinterpret_cast<HGDIOBJ>(value))) {
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_METADC:
    case OBJ_ENHMETADC:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool NamesNoDeviceContext(UINT message, WPARAM wParam)
{
    // GetObjectType is asked only about values of messages that carry a device context.
    return NamesADeviceContext(message, wParam) && !IsDeviceContext(wParam);
}

}  // namespace solitario
