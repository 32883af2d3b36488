"""What a player sees and holds: the X server's own picture of the screen, where windows really
are, and which keys are down. Talks to libX11 directly (ctypes), so that nothing between the
server and the test reinterprets the pixels.

Why not `xwd -root`: for a screen whose windows use a colormap other than the default, as Wine's
do, xwd reads the picture window by window, and it treats a window that lies wholly inside a
lower window with the same visual and colormap as part of that lower window. A message box over
its own program's main window is read from the main window underneath it, where the X server has
nothing to give, and comes out black although the screen shows it. One GetImage request on the
root window returns the screen as it is.
"""
import ctypes
import ctypes.util

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2
KEYMAP_BYTES = 32


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(_XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(_XWindowAttributes)]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                       ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong)]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * KEYMAP_BYTES]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]

_display = None
_errors = []


@_ERROR_HANDLER
def _note_error(_display, _event):
    # A window can go away between finding it and asking about it; that is an answer, not a crash.
    _errors.append(1)
    return 0


def _open():
    global _display
    if _display is None:
        _display = _x11.XOpenDisplay(None)
        if not _display:
            raise RuntimeError("cannot open the X display")
        _x11.XSetErrorHandler(_note_error)
    return _display


class Shot:
    """A rectangle of the screen, read with one GetImage request on the root window."""

    def __init__(self, x, y, width, height):
        display = _open()
        image = _x11.XGetImage(display, _x11.XDefaultRootWindow(display), x, y, width, height,
                               ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError(f"GetImage on the root window failed for {width}x{height}+{x}+{y}")
        im = image.contents
        try:
            if im.bits_per_pixel != 32 or im.depth != 24:
                raise RuntimeError(f"the tests need a 24-bit screen, found depth {im.depth}")
            self._stride = im.bytes_per_line
            self._raw = ctypes.string_at(im.data, self._stride * height)
        finally:
            _x11.XFree(im.data)
            _x11.XFree(image)
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        """The same rectangle, showing the same pixels."""
        return ((self.x, self.y, self.width, self.height, self._raw)
                == (other.x, other.y, other.width, other.height, other._raw))

    def at(self, x, y):
        """The colour at screen coordinates (x, y) as (red, green, blue)."""
        i = (y - self.y) * self._stride + 4 * (x - self.x)
        return self._raw[i + 2], self._raw[i + 1], self._raw[i]

    def rows(self):
        """Every pixel, as rows of (red, green, blue) from the top."""
        return [[self.at(self.x + i, self.y + j) for i in range(self.width)]
                for j in range(self.height)]


def window_rectangle(window):
    """Where a window's own area is on the screen: (x, y, width, height), or None if it is gone
    or not mapped. Unlike `xdotool getwindowgeometry`, this is the same under a window manager's
    frame as without one."""
    display = _open()
    attributes = _XWindowAttributes()
    del _errors[:]
    ok = _x11.XGetWindowAttributes(display, int(window), ctypes.byref(attributes))
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    if ok:
        _x11.XTranslateCoordinates(display, int(window), _x11.XDefaultRootWindow(display), 0, 0,
                                   ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    _x11.XSync(display, 0)
    viewable = 2
    if not ok or _errors or attributes.map_state != viewable:
        return None
    return x.value, y.value, attributes.width, attributes.height


def frame_rectangle(window):
    """Where a window's frame is on the screen: its ancestor just below the root (the window
    manager's frame), or the window itself when nothing manages it; None if it is gone."""
    display = _open()
    del _errors[:]
    top = int(window)
    while True:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(display, top, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return None
        if children:
            _x11.XFree(children)
        if parent.value in (0, root.value):
            return window_rectangle(top)
        top = parent.value


def keys_down():
    """The key codes that the X server holds pressed right now."""
    keys = (ctypes.c_char * KEYMAP_BYTES)()
    _x11.XQueryKeymap(_open(), keys)
    return [8 * i + bit for i in range(KEYMAP_BYTES) for bit in range(8)
            if (keys[i][0] >> bit) & 1]
