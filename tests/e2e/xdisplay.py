"""A private X server and the few Xlib calls the playthrough needs: grabbing a
window's pixels (and writing them as PNG) and asking a window to close the
way a title-bar close button does. Python's standard library only (ctypes)."""
import ctypes
import ctypes.util
import os
import select
import struct
import subprocess
import time
import zlib


class XError(Exception):
    pass


def die_with_parent():
    """For Popen's preexec_fn: the child is killed when the test ends in any
    way (a runner's time-out included), so no server or game outlives it."""
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    libc.prctl(1, 9, 0, 0, 0)  # PR_SET_PDEATHSIG, SIGKILL


def start_xvfb(width, height, log_path, env):
    """Starts Xvfb on a display it picks itself (-displayfd), so that no other
    test's server or window takes our input. Returns (process, ':N')."""
    read_end, write_end = os.pipe()
    log = open(log_path, "wb")
    try:
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT, env=env,
            preexec_fn=die_with_parent)
    finally:
        os.close(write_end)
        log.close()
    number = b""
    deadline = time.monotonic() + 60
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or proc.poll() is not None:
                proc.kill()
                proc.wait()
                raise XError("Xvfb gave no display number (see %s)" % log_path)
            ready, _, _ = select.select([read_end], [], [], min(left, 1.0))
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    continue
                number += chunk
    finally:
        os.close(read_end)
    return proc, ":" + number.decode().strip()


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class Display:
    """One connection to the server named `name`."""

    def __init__(self, name):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        x = ctypes.cdll.LoadLibrary(path)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        self._x = x
        # A window that went away between two calls must not end the test
        # runner through Xlib's default error handler.
        self._handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._errors = []
        self._handler = self._handler_type(lambda d, e: self._errors.append(1) or 0)
        x.XSetErrorHandler(self._handler)
        self._d = x.XOpenDisplay(name.encode())
        if not self._d:
            raise XError("cannot open display %s" % name)

    def close(self):
        if self._d:
            self._x.XCloseDisplay(self._d)
            self._d = None

    def grab(self, window, width, height):
        """The window's pixels as (width, height, rows of RGB bytes), or None."""
        self._errors.clear()
        img = self._x.XGetImage(self._d, window, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        self._x.XSync(self._d, 0)
        if not img or self._errors:
            return None
        im = img.contents
        try:
            if im.bits_per_pixel != 32:
                return None
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            rows = []
            for y in range(height):
                line = raw[y * im.bytes_per_line: y * im.bytes_per_line + 4 * width]
                rgb = bytearray(3 * width)
                rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
                rows.append(bytes(rgb))
            return Image(width, height, rows)
        finally:
            # XDestroyImage is a macro calling the image's destroy_image; the
            # data and the structure are malloc'ed by Xlib.
            self._x.XFree(im.data)
            self._x.XFree(img)

    def request_close(self, window):
        """WM_DELETE_WINDOW, as a window manager sends for the close button."""
        protocols = self._x.XInternAtom(self._d, b"WM_PROTOCOLS", 0)
        delete = self._x.XInternAtom(self._d, b"WM_DELETE_WINDOW", 0)
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete
        event.xclient.data[1] = 0  # CurrentTime
        self._errors.clear()
        self._x.XSendEvent(self._d, window, 0, 0, ctypes.byref(event))
        self._x.XSync(self._d, 0)
        return not self._errors


class Image:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x: 3 * x + 3])

    def count(self, left, top, right, bottom, match):
        """How many pixels of the box (inclusive left/top, exclusive right/bottom) match."""
        n = 0
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                if match(self.pixel(x, y)):
                    n += 1
        return n

    def write_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        raw = b"".join(b"\0" + row for row in self.rows)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))
