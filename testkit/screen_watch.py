"""One rectangle of the screen looked at again and again, as cheaply as the X server allows: the
root window's pixels read with the shared-memory GetImage of the MIT-SHM extension, so that each
look is a copy inside the server into memory this process shares with it, instead of the whole
picture sent over the connection (a 747 x 465 rectangle: about 0.5 ms a look against 5 to 13 ms
on a busy two-core machine; a reader that slow keeps the server from drawing what it times). Where
the server has no MIT-SHM, or is not on this machine, each look is one screen.Shot.
"""
import ctypes
import ctypes.util

import screen

IPC_PRIVATE = 0
IPC_CREAT = 0o1000
IPC_RMID = 0
OWNER_READ_WRITE = 0o600
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
BYTES_PER_PIXEL = 4


class _SegmentInfo(ctypes.Structure):  # XShmSegmentInfo
    _fields_ = [("shmseg", ctypes.c_ulong), ("shmid", ctypes.c_int),
                ("shmaddr", ctypes.c_void_p), ("readOnly", ctypes.c_int)]


_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
_libc.shmat.restype = ctypes.c_void_p
_libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
_libc.shmdt.argtypes = [ctypes.c_void_p]
_libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
_x11.XDefaultVisual.restype = ctypes.c_void_p
_x11.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

_xext_name = ctypes.util.find_library("Xext")
_xext = ctypes.CDLL(_xext_name) if _xext_name else None
if _xext:
    _xext.XShmQueryExtension.argtypes = [ctypes.c_void_p]
    _xext.XShmCreateImage.restype = ctypes.POINTER(screen._XImage)
    _xext.XShmCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_char_p, ctypes.POINTER(_SegmentInfo),
                                      ctypes.c_uint, ctypes.c_uint]
    _xext.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(_SegmentInfo)]
    _xext.XShmDetach.argtypes = [ctypes.c_void_p, ctypes.POINTER(_SegmentInfo)]
    _xext.XShmGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(screen._XImage),
                                   ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


class Watch:
    """A rectangle (x, y, width, height) of the screen; look() returns its pixels as bytes, equal
    for equal pictures. Close it, or use it in a with statement, to give the memory back."""

    def __init__(self, rect):
        self.rect = tuple(rect)
        self.shared = False
        screen._open()  # its handler takes the X errors of every connection of this process
        self._display = _x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display")
        self._segment = _SegmentInfo(shmid=-1)
        self._image = None
        try:
            self.shared = self._attach()
        except OSError:
            self.shared = False
        if not self.shared:
            self._release_shared()

    def _attach(self):
        if not _xext or not _xext.XShmQueryExtension(self._display):
            return False
        number = _x11.XDefaultScreen(self._display)
        if _x11.XDefaultDepth(self._display, number) != 24:
            raise RuntimeError("the screen must be 24 bits deep")
        _, _, width, height = self.rect
        self._image = _xext.XShmCreateImage(self._display, _x11.XDefaultVisual(self._display, number),
                                            24, Z_PIXMAP, None, ctypes.byref(self._segment),
                                            width, height)
        if not self._image:
            return False
        image = self._image.contents
        if image.bits_per_pixel != 8 * BYTES_PER_PIXEL:
            return False
        self._size = image.bytes_per_line * height
        self._segment.shmid = _libc.shmget(IPC_PRIVATE, self._size, IPC_CREAT | OWNER_READ_WRITE)
        if self._segment.shmid < 0:
            raise OSError(ctypes.get_errno(), "shmget")
        address = _libc.shmat(self._segment.shmid, None, 0)
        if address in (None, ctypes.c_void_p(-1).value):
            raise OSError(ctypes.get_errno(), "shmat")
        self._segment.shmaddr = address
        image.data = ctypes.cast(address, ctypes.POINTER(ctypes.c_ubyte))
        self._segment.readOnly = 0
        # A server on another machine cannot attach the segment: that shows as an X error, which
        # screen's handler notes instead of ending the program.
        del screen._errors[:]
        attached = _xext.XShmAttach(self._display, ctypes.byref(self._segment))
        _x11.XSync(self._display, 0)
        # Once both sides hold it, the segment goes with the last of them, whatever happens here.
        _libc.shmctl(self._segment.shmid, IPC_RMID, None)
        return bool(attached) and not screen._errors and self._look_shared() is not None

    def _look_shared(self):
        x, y, _, _ = self.rect
        if not _xext.XShmGetImage(self._display, _x11.XDefaultRootWindow(self._display),
                                  self._image, x, y, ALL_PLANES):
            return None
        return ctypes.string_at(self._segment.shmaddr, self._size)

    def plain_look(self):
        """The same pixels, read with one plain GetImage: what look() must agree with."""
        return screen.Shot(*self.rect)._raw

    def look(self):
        if not self.shared:
            return self.plain_look()
        pixels = self._look_shared()
        if pixels is None:
            raise RuntimeError(f"shared-memory GetImage on the root window failed for {self.rect}")
        return pixels

    def _release_shared(self):
        if self._segment.shmaddr:
            _libc.shmdt(self._segment.shmaddr)
            self._segment.shmaddr = None
        if self._image:
            self._image.contents.data = None
            _x11.XFree(self._image)
            self._image = None

    def close(self):
        if self._display:
            if self.shared:
                _xext.XShmDetach(self._display, ctypes.byref(self._segment))
                _x11.XSync(self._display, 0)
            self._release_shared()
            _x11.XCloseDisplay(self._display)
            self._display = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
