"""The few Xlib calls the window tests need, through ctypes (libX11 is on every
machine that has Xvfb): the close box's client message, and the glyphs of an X
core font, drawn on the test's own display, for reading the text of labels.
"""
import ctypes
import ctypes.util

_x11 = None


def _lib():
    global _x11
    if _x11 is None:
        _x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        _x11.XOpenDisplay.restype = ctypes.c_void_p
        _x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _x11.XInternAtom.restype = ctypes.c_ulong
        _x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        _x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        _x11.XFlush.argtypes = [ctypes.c_void_p]
        _x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _x11.XDefaultRootWindow.restype = ctypes.c_ulong
        _x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        _x11.XLoadQueryFont.restype = ctypes.POINTER(XFontStruct)
        _x11.XLoadQueryFont.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        _x11.XFreeFont.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        _x11.XCreatePixmap.restype = ctypes.c_ulong
        _x11.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_uint]
        _x11.XFreePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        _x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _x11.XCreateGC.restype = ctypes.c_void_p
        _x11.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
        _x11.XFreeGC.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        _x11.XSetFont.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
        _x11.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
        _x11.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
        _x11.XDrawString.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        _x11.XGetImage.restype = ctypes.c_void_p
        _x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _x11.XGetPixel.restype = ctypes.c_ulong
        _x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        _x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        _x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                    ctypes.POINTER(ctypes.c_uint)]
        _x11.XFree.argtypes = [ctypes.c_void_p]
        _x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        _x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                               ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        _x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        _x11.XSetErrorHandler.restype = ctypes.c_void_p
        _x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        # A window may go away between two calls: ignore the error instead of
        # letting Xlib end the test.
        _x11.XSetErrorHandler(ctypes.cast(_ignore_errors, ctypes.c_void_p))
    return _x11


class XCharStruct(ctypes.Structure):
    _fields_ = [("lbearing", ctypes.c_short), ("rbearing", ctypes.c_short), ("width", ctypes.c_short),
                ("ascent", ctypes.c_short), ("descent", ctypes.c_short), ("attributes", ctypes.c_ushort)]


class XFontStruct(ctypes.Structure):
    _fields_ = [("ext_data", ctypes.c_void_p), ("fid", ctypes.c_ulong), ("direction", ctypes.c_uint),
                ("min_char_or_byte2", ctypes.c_uint), ("max_char_or_byte2", ctypes.c_uint),
                ("min_byte1", ctypes.c_uint), ("max_byte1", ctypes.c_uint), ("all_chars_exist", ctypes.c_int),
                ("default_char", ctypes.c_uint), ("n_properties", ctypes.c_int),
                ("properties", ctypes.c_void_p), ("min_bounds", XCharStruct), ("max_bounds", XCharStruct),
                ("per_char", ctypes.c_void_p), ("ascent", ctypes.c_int), ("descent", ctypes.c_int)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


IS_VIEWABLE = 2


class Window:
    """One window as the tests see it: id, name, rectangle on the screen
    (x, y, width, height), viewable or not, and its children in stacking order."""

    def __init__(self, wid, name, rect, viewable, children):
        self.id, self.name, self.rect, self.viewable, self.children = wid, name, rect, viewable, children

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def __repr__(self):
        return f"0x{self.id:x} {self.name!r} {self.rect[2]}x{self.rect[3]}+{self.rect[0]}+{self.rect[1]}"


class Image:
    """Pixels of one screen rectangle: pixel(x, y) in screen terms gives (r, g, b)."""

    def __init__(self, rect, data, stride):
        self.rect, self.data, self.stride = rect, data, stride

    def pixel(self, x, y):
        offset = (y - self.rect[1]) * self.stride + (x - self.rect[0]) * 4
        b, g, r = self.data[offset], self.data[offset + 1], self.data[offset + 2]
        return r, g, b

    def row_bits(self, y, colours):
        """The row at screen y as an int whose bit i is set where pixel
        rect.x + i has exactly the given colour (r, g, b), or one of a list of them."""
        if isinstance(colours, tuple):
            colours = [colours]
        targets = {bytes((c[2], c[1], c[0])) for c in colours}
        start = (y - self.rect[1]) * self.stride
        bits = 0
        for i in range(self.rect[2]):
            offset = start + i * 4
            if self.data[offset:offset + 3] in targets:
                bits |= 1 << i
        return bits


CLIENT_MESSAGE = 33
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class Display:
    """An Xlib connection to one display, closed with close()."""

    def __init__(self, name):
        self.x = _lib()
        self.dpy = self.x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def window(self, wid, depth=99):
        """The window and its children (down to the given depth), or None when it is gone."""
        x = self.x
        attrs = XWindowAttributes()
        if not x.XGetWindowAttributes(self.dpy, wid, ctypes.byref(attrs)):
            return None
        root = x.XDefaultRootWindow(self.dpy)
        ax, ay, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x.XTranslateCoordinates(self.dpy, wid, root, 0, 0, ctypes.byref(ax), ctypes.byref(ay), ctypes.byref(child))
        name_p = ctypes.c_char_p()
        name = None
        if x.XFetchName(self.dpy, wid, ctypes.byref(name_p)) and name_p.value is not None:
            name = name_p.value.decode("latin-1")
            x.XFree(name_p)
        children = []
        if depth > 0:
            r, p = ctypes.c_ulong(), ctypes.c_ulong()
            kids = ctypes.POINTER(ctypes.c_ulong)()
            count = ctypes.c_uint()
            if x.XQueryTree(self.dpy, wid, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(count)):
                ids = [kids[i] for i in range(count.value)]
                if kids:
                    x.XFree(kids)
                for kid in ids:
                    node = self.window(kid, depth - 1)
                    if node is not None:
                        children.append(node)
        return Window(wid, name, (ax.value, ay.value, attrs.width, attrs.height),
                      attrs.map_state == IS_VIEWABLE, children)

    def top_levels(self):
        """Every child of the root with its subtree, bottom of the stack first."""
        return self.window(self.x.XDefaultRootWindow(self.dpy)).children

    def capture(self, rect):
        """An Image of the given screen rectangle (clipped to the screen)."""
        x = self.x
        root = x.XDefaultRootWindow(self.dpy)
        image_p = x.XGetImage(self.dpy, root, rect[0], rect[1], rect[2], rect[3], ALL_PLANES, Z_PIXMAP)
        if not image_p:
            raise RuntimeError(f"cannot read the screen at {rect}")
        image = ctypes.cast(image_p, ctypes.POINTER(XImage)).contents
        if image.bits_per_pixel != 32:
            x.XDestroyImage(image_p)
            raise RuntimeError("the screen is not 32 bits per pixel")
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        stride = image.bytes_per_line
        x.XDestroyImage(image_p)
        return Image(rect, data, stride)

    def send_delete_window(self, window):
        """What a window manager sends when the user clicks a window's close box."""
        protocols = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        delete = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete
        event.xclient.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.dpy, 0)

    def font_glyphs(self, font_name, chars):
        """{char: (width, rows)} for one X core font, each glyph drawn alone in a
        cell of the font's advance width and its full height (ascent + descent);
        rows are strings of '#' (ink) and '.'. None when the font is missing."""
        x = self.x
        font = x.XLoadQueryFont(self.dpy, font_name.encode())
        if not font:
            return None
        info = font.contents
        ascent, descent = info.ascent, info.descent
        height = ascent + descent
        width = info.max_bounds.width
        root = x.XDefaultRootWindow(self.dpy)
        depth = x.XDefaultDepth(self.dpy, 0)
        pixmap = x.XCreatePixmap(self.dpy, root, width, height, depth)
        gc = x.XCreateGC(self.dpy, pixmap, 0, None)
        x.XSetFont(self.dpy, gc, info.fid)
        glyphs = {}
        for ch in chars:
            x.XSetForeground(self.dpy, gc, 0xFFFFFF)
            x.XFillRectangle(self.dpy, pixmap, gc, 0, 0, width, height)
            x.XSetForeground(self.dpy, gc, 0)
            x.XDrawString(self.dpy, pixmap, gc, 0, ascent, ch.encode("latin-1"), 1)
            image = x.XGetImage(self.dpy, pixmap, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
            rows = []
            for yy in range(height):
                rows.append("".join("#" if x.XGetPixel(image, xx, yy) & 0xFFFFFF == 0 else "."
                                    for xx in range(width)))
            x.XDestroyImage(image)
            glyphs[ch] = (width, rows)
        x.XFreeGC(self.dpy, gc)
        x.XFreePixmap(self.dpy, pixmap)
        x.XFreeFont(self.dpy, font)
        return glyphs
