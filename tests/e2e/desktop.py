"""What the tests of the real program on a real desktop share: the X server through Xlib
(the desktop's colour, fast grabs of a rectangle of the screen), the program started in a
folder of its own, its windows as xdotool lists them, and real clicks.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time

import numpy as np

INTRO_SIZE = (320, 289)
MAIN_SIZE = (359, 500)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XServer:
    """The test's own connection to the X server of $DISPLAY."""

    Z_PIXMAP = 2

    def __init__(self):
        x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display %s" % os.environ.get("DISPLAY"))
        self.root = x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def size(self):
        return self.x.XDisplayWidth(self.display, 0), self.x.XDisplayHeight(self.display, 0)

    def paint_desktop(self, rgb):
        """Gives the root window one colour, (r, g, b); needs a 24-bit screen."""
        r, g, b = rgb
        self.x.XSetWindowBackground(self.display, self.root, (r << 16) | (g << 8) | b)
        self.x.XClearWindow(self.display, self.root)
        self.x.XSync(self.display, 0)

    def grab(self, left, top, width, height):
        """What the screen shows in the rectangle: an array of rows of (r, g, b)."""
        image = self.x.XGetImage(self.display, self.root, left, top, width, height,
                                 0xFFFFFFFF, self.Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        c = image.contents
        try:
            if c.bits_per_pixel != 32:
                raise RuntimeError("a 24-bit screen in 32-bit pixels is needed")
            raw = np.ctypeslib.as_array(c.data, shape=(c.height * c.bytes_per_line,)).copy()
        finally:
            self.x.XFree(c.data)
            self.x.XFree(image)
        pixels = raw.reshape(height, c.bytes_per_line // 4, 4)[:, :width, :3]
        return pixels[..., ::-1].astype(np.int32)  # stored blue, green, red


def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def click(x, y):
    sh("xdotool", "mousemove", str(x), str(y), "click", "1")


def park_pointer():
    """Moves the pointer off every window, so that no hint shows."""
    sh("xdotool", "mousemove", "0", "0")


class Game:
    """The real program in a folder of its own with its data files beside it."""

    def __init__(self, game_dir, out_dir, name, env=None):
        self.dir = tempfile.mkdtemp(prefix="gemstack-desktop-")
        for f in os.listdir(game_dir):
            if f.endswith((".gx", ".mp3", ".html")):
                shutil.copy(os.path.join(game_dir, f), self.dir)
        full_env = dict(os.environ)
        full_env.update(env or {})
        full_env.update({"QT_QPA_PLATFORM": "xcb", "ASAN_OPTIONS": "detect_leaks=0"})
        # Output goes to a file: a pipe nobody reads would stall a talkative program.
        self.log = open(os.path.join(out_dir, name + "-program.log"), "wb")
        self.proc = subprocess.Popen([os.path.join(game_dir, "gemstack")], cwd=self.dir,
                                     env=full_env, stdout=self.log, stderr=subprocess.STDOUT)

    def alive(self):
        return self.proc.poll() is None

    def windows(self, name=None):
        """The visible windows of the program: (id, name, x, y, width, height)."""
        args = ["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]
        if name:
            args += ["--name", name]
        found = []
        for wid in sh(*args, check=False).split():
            geometry = dict(line.split("=", 1) for line in
                            sh("xdotool", "getwindowgeometry", "--shell", wid,
                               check=False).split())
            title = sh("xdotool", "getwindowname", wid, check=False).strip()
            if "X" in geometry:
                found.append((wid, title, int(geometry["X"]), int(geometry["Y"]),
                              int(geometry["WIDTH"]), int(geometry["HEIGHT"])))
        return found

    def close(self):
        if self.alive():
            self.proc.kill()
        self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def wait_for(pred, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = pred()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)
