"""What the tests of the real program on a real display share: where the run's program, resources
and output are; the program started in a folder of its own with its data files; its windows and
the main window found on a screenshot; real input; screenshots of the whole screen, and fast
grabs of a rectangle through Xlib.

A flow calls configure() once, before anything else here. The display is one of:

- an X server (Xvfb), bare or under openbox (GEMSTACK_WM=openbox, tests/xvfb/with_openbox.sh):
  xdotool for input and windows, ImageMagick's import for screenshots;
- sway, a Wayland compositor (GEMSTACK_WM=sway, tests/sway/with_sway.sh), with the program
  natively on Wayland or on X11 through XWayland (GEMSTACK_PLATFORM): the tests' pointer
  client (GEMSTACK_POINTER) and wtype for input, swaymsg for windows, grim for screenshots;
- GNOME's compositor, gnome-shell (GEMSTACK_WM=gnome, tests/gnome/with_gnome.sh), natively or
  through XWayland: the shell's own seat, windows and screenshots through its session bus;
- KDE's, kwin_wayland (GEMSTACK_WM=kwin, tests/kwin/with_kwin.sh), natively or through
  XWayland: the tests' fake input client (GEMSTACK_INPUT), KWin's scripts for windows and its
  screenshot interface.

The same calls drive each, so a flow is written once:

    click(x, y), pointer_to(x, y), press(), release()   the pointer, in screen pixels
    key(*names)                                         key taps by X keysym name
    shot(name)            a screenshot (PIL RGB image), kept in the output folder
    screen_size(), centred(size)
    windows_of(pid, name), Game.windows(name)           (id, name, x, y, width, height) each
    focus_window(), focus(id), activate(id)             ids as windows_of gives them
    other_program(text, left, top)                      another program's window (xmessage)
    paint_desktop(rgb)                                  the desktop's colour
    intro_place(), desktop_area()    where the intro stands, where the desktop shows
    XServer().grab(...) on X, desktop.grab(...) under a compositor
    cfg.wm ("", "openbox", "sway", "gnome", "kwin"), cfg.platform ("xcb", "wayland"),
    cfg.compositor, cfg.places_windows, cfg.centres, cfg.shadow, DESKTOP (the desktop's colour until a flow
    paints it)
"""
import ctypes
import ctypes.util
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

INTRO_SIZE = (320, 289)
MAIN_SIZE = (359, 500)
W, H = MAIN_SIZE
# The hit rectangles of the four buttons and the six toolbar icons, in window pixels.
CONTROLS = [(213, 130 + 33 * i, 333, 155 + 33 * i) for i in range(4)] + \
    [(214 + 24 * j, 5, 234 + 24 * j, 25) for j in range(6)]
START, PAUSE, EXIT, TOP_TEN = CONTROLS[0:4]
SOUND, ABOUT, MINIMISE = CONTROLS[7], CONTROLS[8], CONTROLS[9]
# The id of the program's desktop entry, as the build was told.
APP_ID = os.environ.get("GEMSTACK_APP_ID", "org.example.gemstack.Gemstack")
# The data files the program looks for beside it, as the build places them in its folder.
DATA_FILES = (".gx", ".mp3", ".html")


class Config:
    """The run: the program's folder, the resources, the output folder, the window manager or
    compositor (GEMSTACK_WM, set by the wrappers), the program's platform and the name of its
    screenshots and logs."""

    def __init__(self, flow, game_dir, res_dir, out_dir):
        self.flow, self.game_dir, self.res_dir, self.out_dir = flow, game_dir, res_dir, out_dir
        self.wm = os.environ.get("GEMSTACK_WM", "")
        self.platform = os.environ.get("GEMSTACK_PLATFORM", "xcb")
        # Under a Wayland compositor the desktop is composited: windows are blended over it by
        # the compositor, and a program can neither read the screen nor, natively, place its
        # windows.
        self.compositor = self.wm in ("sway", "gnome", "kwin")
        # sway places every new window itself, an X program's too; natively on Wayland a
        # program cannot place its windows at all.
        self.places_windows = not self.compositor
        # Whether the program's windows come up centred on the screen: each desktop centres
        # them or lets the program do so, but GNOME's natively, which places a new window by
        # its own rule.
        self.centres = not (self.wm == "gnome" and self.platform == "wayland")
        # How far beyond a rectangular window the desktop draws its shadow: GNOME's shell casts
        # one round an X program's window (a Wayland program's would draw its own).
        self.shadow = 32 if self.wm == "gnome" and self.platform == "xcb" else 0
        under = self.wm
        if self.wm == "sway":
            under = "sway" if self.platform == "wayland" else "xwayland"
        elif self.compositor and self.platform == "xcb":
            under = f"{self.wm}-xwayland"
        self.name = f"{flow}-{under}" if under else flow


cfg = None
desktop = None
# The desktop's colour until a flow paints it: the X server's black root window, the solid
# colour with_sway.sh and with_gnome.sh give the desktop, or KWin's black without a shell.
DESKTOP = (0, 0, 0)
SWAY_DESKTOP = (58, 110, 165)


def configure(flow, game_dir, res_dir, out_dir):
    global cfg, desktop, DESKTOP
    cfg = Config(flow, game_dir, res_dir, out_dir)
    desktop = {"sway": Sway, "gnome": Gnome, "kwin": KWin}.get(cfg.wm, XDesktop)()
    if cfg.wm in ("sway", "gnome"):
        DESKTOP = SWAY_DESKTOP
    return cfg


def out_path(name):
    """A file of the run's output, named after the flow."""
    return os.path.join(cfg.out_dir, f"{cfg.name}-{name}")


# ---- the display ----

def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


class XDesktop:
    """An X server: xdotool, import and xdpyinfo."""

    def pointer_to(self, x, y):
        sh("xdotool", "mousemove", str(x), str(y))

    def press(self):
        sh("xdotool", "mousedown", "1")

    def release(self):
        sh("xdotool", "mouseup", "1")

    def click_at(self, x, y):
        sh("xdotool", "mousemove", str(x), str(y), "click", "1")

    def tap(self, name):
        sh("xdotool", "key", name)

    def screenshot(self, path):
        sh("import", "-window", "root", path)
        return Image.open(path).convert("RGB")

    def screen_size(self):
        out = sh("xdpyinfo")
        for line in out.splitlines():
            if "dimensions:" in line:
                w, h = line.split()[1].split("x")
                return int(w), int(h)
        raise RuntimeError("no screen size")

    def windows(self, pid=None, name=None, cls=None):
        found = []
        query = ["--pid", str(pid)] if pid is not None else ["--class", cls]
        for wid in sh("xdotool", "search", "--onlyvisible", *query, check=False).split():
            geometry = dict(line.split("=", 1) for line in
                            sh("xdotool", "getwindowgeometry", "--shell", wid,
                               check=False).split())
            title = sh("xdotool", "getwindowname", wid, check=False).strip()
            if "X" in geometry and name in (None, title):
                found.append((wid, title, int(geometry["X"]), int(geometry["Y"]),
                              int(geometry["WIDTH"]), int(geometry["HEIGHT"])))
        return found

    def focus_window(self):
        return sh("xdotool", "getwindowfocus", check=False).strip()

    def focus(self, wid):
        sh("xdotool", "windowfocus", wid)

    def activate(self, wid):
        sh("xdotool", "windowactivate", wid)

    def paint_desktop(self, rgb):
        x = XServer()
        try:
            x.paint_desktop(rgb)
        finally:
            x.close()


class Sway:
    """sway, headless (tests/sway/with_sway.sh): the pointer client, wtype, grim and swaymsg.
    The program runs natively or through XWayland; the tools work the same for both. The
    pointer is drawn into the picture here, so it shows on screenshots: park it where it
    matters."""

    def __init__(self):
        self.pointer = None

    def _pointer(self, command):
        if self.pointer is None:
            w, h = self.screen_size()
            self.pointer = subprocess.Popen(
                [os.environ["GEMSTACK_POINTER"], str(w), str(h)],
                env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"), stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, text=True)
        self.pointer.stdin.write(command + "\n")
        self.pointer.stdin.flush()
        if self.pointer.stdout.readline().strip() != "ok":
            raise RuntimeError(f"the pointer client failed on {command!r}")

    def pointer_to(self, x, y):
        # XWayland drops the first motion after a jump into one of its windows: come from a
        # pixel beside the point.
        self._pointer(f"move {x + 1} {y}")
        time.sleep(0.02)
        self._pointer(f"move {x} {y}")

    def press(self):
        self._pointer("down")

    def release(self):
        self._pointer("up")

    def click_at(self, x, y):
        self.pointer_to(x, y)
        self.press()
        self.release()

    def tap(self, name):
        sh("wtype", "-k", name)

    def screenshot(self, path):
        data = subprocess.run(["grim", "-t", "ppm", "-"], check=True,
                              capture_output=True).stdout
        img = Image.open(io.BytesIO(data)).convert("RGB")
        img.save(path)
        return img

    def grab(self, left, top, width, height):
        """What the screen shows in the rectangle: an array of rows of (r, g, b)."""
        data = subprocess.run(["grim", "-t", "ppm", "-g", f"{left},{top} {width}x{height}", "-"],
                              check=True, capture_output=True).stdout
        return np.array(Image.open(io.BytesIO(data)).convert("RGB"), dtype=np.int32)

    def screen_size(self):
        rect = json.loads(sh("swaymsg", "-r", "-t", "get_outputs"))[0]["rect"]
        return rect["width"], rect["height"]

    def _views(self):
        """Every window sway shows, with its place on the screen."""
        views = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                rect, inner = node["rect"], node["window_rect"]
                cls = (node.get("window_properties") or {}).get("class")
                views.append({"id": str(node["id"]), "name": node.get("name") or "",
                              "pid": node["pid"], "class": cls, "focused": node["focused"],
                              "visible": node.get("visible", True),
                              "place": (rect["x"] + inner["x"], rect["y"] + inner["y"],
                                        inner["width"], inner["height"])})
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(sh("swaymsg", "-r", "-t", "get_tree")))
        return views

    def windows(self, pid=None, name=None, cls=None):
        return [(v["id"], v["name"], *v["place"]) for v in self._views()
                if v["visible"] and (pid is None or v["pid"] == pid)
                and (cls is None or v["class"] == cls) and name in (None, v["name"])]

    def focus_window(self):
        return next((v["id"] for v in self._views() if v["focused"]), "")

    def focus(self, wid):
        sh("swaymsg", f"[con_id={wid}]", "focus")

    activate = focus

    def paint_desktop(self, rgb):
        sh("swaymsg", "output", "*", "bg", "#%02x%02x%02x" % tuple(rgb), "solid_color")
        time.sleep(0.5)  # swaybg draws it a moment later


def _session_bus():
    from gi.repository import Gio
    return Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def _call(bus, dest, path, iface, method, args=None, fds=None):
    from gi.repository import Gio
    if fds is None:
        return bus.call_sync(dest, path, iface, method, args, None, Gio.DBusCallFlags.NONE, 30000,
                             None).unpack()
    reply, _ = bus.call_with_unix_fd_list_sync(dest, path, iface, method, args, None,
                                               Gio.DBusCallFlags.NONE, 30000, fds, None)
    return reply.unpack()


class Gnome:
    """gnome-shell, headless (tests/gnome/with_gnome.sh): everything through the shell's Eval
    call on the session bus, which the tests' extension opens. The pointer and the keyboard are
    virtual devices of the shell's own seat, made once for the whole test: a keyboard that went
    away would take the focus's keys with it. Screenshots are the shell's own, without the
    pointer."""

    SEAT = "global._gemstackSeat"

    def __init__(self):
        self.bus = _session_bus()
        self.files = os.environ["GEMSTACK_DESKTOP_FILES"]
        self.eval(f"""{{
            const Clutter = imports.gi.Clutter;
            const seat = Clutter.get_default_backend().get_default_seat();
            {self.SEAT} = {{
                pointer: seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE),
                keyboard: seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE),
            }};
            true; }}""")

    def eval(self, script):
        """The value of the script's last expression, as JSON gives it."""
        from gi.repository import GLib
        ok, out = _call(self.bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                        "Eval", GLib.Variant("(s)", (script,)))
        if not ok:
            raise RuntimeError(f"the shell refused {script!r}: {out}")
        return json.loads(out) if out else None

    def _device(self, call):
        self.eval("{ const Clutter = imports.gi.Clutter; const now = "
                  "imports.gi.GLib.get_monotonic_time(); " + self.SEAT + "." + call + "; true; }")

    def pointer_to(self, x, y):
        # As under sway, XWayland takes a motion into one of its windows only after another.
        for px in (x + 1, x):
            self._device(f"pointer.notify_absolute_motion(now, {px}, {y})")

    def _button(self, state):
        self._device(f"pointer.notify_button(now, Clutter.BUTTON_PRIMARY, "
                     f"Clutter.ButtonState.{state})")

    def press(self):
        self._button("PRESSED")

    def release(self):
        self._button("RELEASED")

    def click_at(self, x, y):
        self.pointer_to(x, y)
        self.press()
        self.release()

    def tap(self, name):
        for state in ("PRESSED", "RELEASED"):
            self._device(f"keyboard.notify_keyval(now, Clutter.KEY_{name}, "
                         f"Clutter.KeyState.{state})")

    def _shot(self, method, args):
        from gi.repository import GLib
        path = os.path.join(self.files, "shot.png")
        _call(self.bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
              "org.gnome.Shell.Screenshot", method, GLib.Variant(args[0], args[1] + (path,)))
        with Image.open(path) as img:
            return img.convert("RGB")

    def screenshot(self, path):
        img = self._shot("Screenshot", ("(bbs)", (False, False)))
        img.save(path)
        return img

    def grab(self, left, top, width, height):
        img = self._shot("ScreenshotArea", ("(iiiibs)", (left, top, width, height, False)))
        return np.array(img, dtype=np.int32)

    def screen_size(self):
        return tuple(self.eval("[global.screen_width, global.screen_height]"))

    def area(self):
        """Where the desktop shows: the screen below the shell's top bar."""
        w, h = self.screen_size()
        bar = self.eval("imports.ui.main.layoutManager.panelBox.height")
        return 0, bar, w, h - bar

    def _views(self):
        return self.eval("""global.get_window_actors().map(a => a.meta_window).map(w => {
            const r = w.get_frame_rect();
            return {id: String(w.get_id()), name: w.get_title() || '', pid: w.get_pid(),
                    class: w.get_wm_class(), instance: w.get_wm_class_instance(),
                    focused: w.has_focus(), minimized: w.minimized,
                    visible: !w.minimized && w.showing_on_its_workspace(),
                    place: [r.x, r.y, r.width, r.height]};
        })""")

    def windows(self, pid=None, name=None, cls=None):
        return [(v["id"], v["name"], *v["place"]) for v in self._views()
                if v["visible"] and (pid is None or v["pid"] == pid)
                and (cls is None or v["class"] == cls) and name in (None, v["name"])]

    def window(self, wid):
        return next((v for v in self._views() if v["id"] == wid), None)

    def focus_window(self):
        return next((v["id"] for v in self._views() if v["focused"]), "")

    def activate(self, wid):
        self.eval(f"""{{ const w = global.get_window_actors().map(a => a.meta_window)
                .find(w => String(w.get_id()) === '{wid}');
            if (w.minimized) w.unminimize();
            w.activate(global.get_current_time()); true; }}""")

    focus = activate

    def paint_desktop(self, rgb):
        self.eval("new imports.gi.Gio.Settings({schema_id: 'org.gnome.desktop.background'})"
                  ".set_string('primary-color', '#%02x%02x%02x')" % tuple(rgb))
        time.sleep(0.5)  # the shell draws it a moment later


# Linux key codes of the keys the flows tap, by X keysym name: what KWin's fake input takes.
_LINUX_KEYS = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "space": 57, "F5": 63,
               "Up": 103, "Left": 105, "Right": 106, "Down": 108}
_LINUX_KEYS.update({c: code for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30),
                                               ("zxcvbnm", 44))
                    for code, c in enumerate(row, first)})
_LINUX_SHIFT = 42


class KWin:
    """kwin_wayland on a virtual output (tests/kwin/with_kwin.sh): the tests' fake input client,
    KWin's screenshot interface, and scripts that KWin runs for the windows, which print into
    KWin's output. Screenshots are without the pointer."""

    def __init__(self):
        self.bus = _session_bus()
        self.input = None
        self.scripts = 0

    def _input(self, command):
        if self.input is None:
            user = os.environ.get("GEMSTACK_DESKTOP_USER", "")
            as_user = []
            if os.getuid() == 0 and user and user != "root":
                as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups"]
            self.input = subprocess.Popen(
                [*as_user, os.environ["GEMSTACK_INPUT"]],
                env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"), stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, text=True)
        self.input.stdin.write(command + "\n")
        self.input.stdin.flush()
        if self.input.stdout.readline().strip() != "ok":
            raise RuntimeError(f"the input client failed on {command!r}")

    def pointer_to(self, x, y):
        for px in (x + 1, x):
            self._input(f"move {px} {y}")

    def press(self):
        self._input("down")

    def release(self):
        self._input("up")

    def click_at(self, x, y):
        self.pointer_to(x, y)
        self.press()
        self.release()

    def tap(self, name):
        shifted = len(name) == 1 and name.isupper()
        code = _LINUX_KEYS[name.lower() if shifted else name]
        if shifted:
            self._input(f"press {_LINUX_SHIFT}")
        self._input(f"press {code}")
        self._input(f"release {code}")
        if shifted:
            self._input(f"release {_LINUX_SHIFT}")

    def _capture(self, method, args):
        from gi.repository import Gio, GLib
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write)
        os.close(write)
        try:
            info = _call(self.bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                         "org.kde.KWin.ScreenShot2", method,
                         GLib.Variant(args[0], args[1] + ({}, index)), fds)[0]
            # KWin writes the picture and keeps its end of the pipe: read exactly that much.
            need = info["stride"] * info["height"]
            data = bytearray()
            while len(data) < need:
                chunk = os.read(read, need - len(data))
                if not chunk:
                    break
                data += chunk
        finally:
            os.close(read)
        return Image.frombuffer("RGBA", (info["width"], info["height"]), bytes(data), "raw",
                                "BGRA", info["stride"], 1).convert("RGB")

    def screenshot(self, path):
        img = self._capture("CaptureWorkspace", ("(a{sv}h)", ()))
        img.save(path)
        return img

    def grab(self, left, top, width, height):
        img = self._capture("CaptureArea", ("(iiuua{sv}h)", (left, top, width, height)))
        return np.array(img, dtype=np.int32)

    def screen_size(self):
        return 1024, 768

    def script(self, body):
        """Runs a KWin script and returns the lines it printed, each a JSON value."""
        from gi.repository import GLib
        self.scripts += 1
        mark = f"gemstack-{os.getpid()}-{self.scripts}"
        # A file that KWin's user can read.
        fd, path = tempfile.mkstemp(prefix="gemstack-kwin-", suffix=".js")
        with os.fdopen(fd, "w") as f:
            f.write("function say(value) { print('%s ' + JSON.stringify(value)); }\n"
                    "%s\nprint('%s end');\n" % (mark, body, mark))
        os.chmod(path, 0o644)
        sid = _call(self.bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                    "loadScript", GLib.Variant("(ss)", (path, mark)))[0]
        _call(self.bus, "org.kde.KWin", f"/{sid}", "org.kde.kwin.Script", "run")
        lines = []
        end = time.time() + 10
        while time.time() < end:
            with open(os.environ["GEMSTACK_DESKTOP_LOG"], errors="replace") as log:
                said = [line.split(mark, 1)[1].strip() for line in log if mark in line]
            if said and said[-1] == "end":
                lines = [json.loads(x) for x in said[:-1]]
                break
            time.sleep(0.02)
        else:
            raise RuntimeError("a KWin script did not finish")
        _call(self.bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
              GLib.Variant("(s)", (mark,)))
        os.remove(path)
        return lines

    def _views(self):
        return self.script("""for (const c of workspace.clientList()) say({
            id: String(c.internalId), name: c.caption, pid: c.pid, class: c.resourceClass,
            instance: c.resourceName, desktopFile: c.desktopFileName, focused: c.active,
            minimized: c.minimized, visible: !c.minimized && !c.deleted,
            place: [c.x, c.y, c.width, c.height]});""")

    def windows(self, pid=None, name=None, cls=None):
        # KWin keeps an X11 class in lower case.
        return [(v["id"], v["name"], *v["place"]) for v in self._views()
                if v["visible"] and (pid is None or v["pid"] == pid)
                and (cls is None or v["class"] == cls.lower()) and name in (None, v["name"])]

    def window(self, wid):
        return next((v for v in self._views() if v["id"] == wid), None)

    def focus_window(self):
        return next((v["id"] for v in self._views() if v["focused"]), "")

    def activate(self, wid):
        self.script("""for (const c of workspace.clientList())
            if (String(c.internalId) === '%s') { c.minimized = false; workspace.activeClient = c; }
            """ % wid)

    focus = activate

    def paint_desktop(self, rgb):
        """Without a Plasma shell the desktop has no colour of its own: a window of that colour
        kept below every other stands in for it."""
        colour = "#%02x%02x%02x" % tuple(rgb)
        w, h = self.screen_size()
        self.backdrop = subprocess.Popen(
            ["xmessage", "-bg", colour, "-fg", colour, "-bd", colour, "-bw", "0", "-buttons", "",
             "-geometry", f"{w}x{h}+0+0", "-title", "backdrop", " "],
            stderr=subprocess.DEVNULL)
        wait_for(lambda: self.windows(name="backdrop"), what="the backdrop")
        self.script("""for (const c of workspace.clientList()) if (c.caption === 'backdrop') {
            c.noBorder = true; c.keepBelow = true; c.skipTaskbar = true;
            c.frameGeometry = {x: 0, y: 0, width: %d, height: %d}; }""" % (w, h))
        time.sleep(0.5)


def pointer_to(x, y):
    desktop.pointer_to(x, y)


def press():
    """The left button down where the pointer is."""
    desktop.press()


def release():
    desktop.release()


def click(x, y, button=1, settle=True):
    """A left click at (x, y) of the screen; settled, with a pause before and after as a
    player's hand makes them, else at once."""
    assert button == 1, "only the left button is wired up"
    if not settle:
        desktop.click_at(x, y)
        return
    desktop.pointer_to(x, y)
    time.sleep(0.15)
    desktop.press()
    desktop.release()
    time.sleep(0.3)


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def at_control(origin, rect):
    """The screen point in the middle of a control of the window whose corner is at origin."""
    x, y = centre(rect)
    return origin[0] + x, origin[1] + y


def click_control(origin, rect):
    click(*at_control(origin, rect))


def move_to_control(origin, rect):
    """The pointer over a control, without a click: it takes its hover look."""
    pointer_to(*at_control(origin, rect))


def key(*names):
    """Key taps, far enough apart that none looks like a held key's repeat."""
    for n in names:
        desktop.tap(n)
        time.sleep(0.08)


def park_pointer():
    """Moves the pointer off every window, so that no hint shows."""
    pointer_to(0, 0)


def focus_window():
    """The window that has the keyboard."""
    return desktop.focus_window()


def focus(wid):
    """Hands the keyboard to the window, as a program taking it does."""
    desktop.focus(wid)


def activate(wid):
    """Brings the window back and to the front, as a click on its taskbar button does."""
    desktop.activate(wid)


def screen_size():
    return desktop.screen_size()


def paint_desktop(rgb):
    """Gives the desktop one colour, (r, g, b)."""
    desktop.paint_desktop(rgb)


def desktop_area():
    """Where the desktop shows on the screen: (left, top, width, height), all of it but a
    shell's bar."""
    if hasattr(desktop, "area"):
        return desktop.area()
    return (0, 0, *screen_size())


def intro_place():
    """Where the intro window stands: centred, or where the desktop put it."""
    if cfg.centres:
        return centred(INTRO_SIZE)
    found = wait_for(lambda: desktop.windows(name="Intro"), FIRST_WINDOW_WAIT, "the intro window")
    return tuple(found[0][2:4])


def centred(size):
    """The top-left corner of a window of that size (width, height) centred in the screen's free
    area: the screen without the desktop's panels, where the desktop has any."""
    if hasattr(desktop, "area"):
        left, top, sw, sh_ = desktop.area()
    else:
        left, top = 0, 0
        sw, sh_ = screen_size()
    return left + (sw - size[0]) // 2, top + (sh_ - size[1]) // 2


def shot(name):
    """A screenshot of the whole screen, kept in the output folder."""
    return desktop.screenshot(out_path(f"{name}.png"))


# How long a flow waits for the program's first window to show whole: the sanitizers' build starts
# slowly on a machine busy with other tests.
FIRST_WINDOW_WAIT = 30


def wait_for(pred, timeout=8.0, what="condition"):
    """Waits until pred gives something true and returns it; fails when the time is up."""
    end = time.time() + timeout
    while time.time() < end:
        value = pred()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def shot_when(name, pred, timeout=8.0, what="condition"):
    """Takes screenshots until pred holds for one, and returns that one."""
    found = []

    def holds():
        found[:] = [shot(name)]
        return pred(found[0])

    wait_for(holds, timeout, what)
    return found[0]


def windows_of(pid, name=None):
    """The mapped windows of a process, those of that very name if one is given: (id, name, x,
    y, width, height) each. A window that goes while it is listed is left out."""
    return desktop.windows(pid=pid, name=name)


def other_program(text, left, top, width=None, height=None):
    """Another program's window (xmessage, an X program, so through XWayland under sway) at
    (left, top) where the desktop lets programs place windows. Returns the process; the caller
    kills it."""
    size = f"{width}x{height}" if width else ""
    return subprocess.Popen(["xmessage", "-geometry", f"{size}+{left}+{top}", text],
                            stderr=subprocess.DEVNULL)


def xmessage_windows():
    """The mapped windows of xmessage, the other program of the flows (it names no process)."""
    return [w[0] for w in desktop.windows(cls="Xmessage")]


# ---- the program's pictures, and its main window on a screenshot ----

def man():
    return Image.open(os.path.join(cfg.res_dir, "skin", "man.bmp")).convert("RGB")


def field():
    return Image.open(os.path.join(cfg.res_dir, "skin", "field.bmp")).convert("RGB")


def find_main_window(img, fld):
    """Top-left corner of the main window on the screenshot, or None: found by matching a row of
    the background picture's title strip."""
    probe = [fld.getpixel((x, 3)) for x in range(20, 180)]
    sw, sh_ = img.size
    px = img.load()
    for y in range(0, sh_ - H + 1):
        for x in range(0, sw - W + 1):
            if px[x + 20, y + 3] != probe[0]:
                continue
            if all(px[x + 20 + i, y + 3] == probe[i] for i in range(len(probe))):
                return x, y
    return None


def window_at(img, origin, fld):
    """True when a main window's title strip shows with its corner at origin."""
    ox, oy = origin
    return all(img.getpixel((ox + x, oy + 3)) == fld.getpixel((x, 3)) for x in range(20, 180))


def matches_background(img, origin, fld, points):
    ox, oy = origin
    return all(img.getpixel((ox + x, oy + y)) == fld.getpixel((x, y)) for x, y in points)


def looks(img, origin, rects):
    """The pixels of the rectangles (window coordinates), to compare one look with another."""
    ox, oy = origin
    return [img.crop((ox + r[0], oy + r[1], ox + r[2], oy + r[3])).tobytes() for r in rects]


# ---- the program ----

def data_folder(leave_out=()):
    """A fresh folder holding the program's data files but those left out; the caller removes
    it."""
    folder = tempfile.mkdtemp(prefix="gemstack-e2e-")
    for f in os.listdir(cfg.game_dir):
        if f.endswith(DATA_FILES) and f not in leave_out:
            shutil.copy(os.path.join(cfg.game_dir, f), folder)
    return folder


def start_program(folder, log_name, env=None, args=()):
    """The real program started in the folder with the arguments given, on the X server, its
    output in a log file of the run: a pipe nobody reads would stall a talkative program.
    Returns (process, log file)."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    full_env.update({"QT_QPA_PLATFORM": cfg.platform, "ASAN_OPTIONS": "detect_leaks=0"})
    log = open(out_path(f"{log_name}.log"), "wb")
    proc = subprocess.Popen([os.path.join(cfg.game_dir, "gemstack"), *args], cwd=folder,
                            env=full_env, stdout=log, stderr=subprocess.STDOUT)
    return proc, log


class Driver:
    """A program of the tests that shows the real game's window (tests/e2e/*_driver.cpp), the
    one the environment variable var names, started in the folder with its errors in a log of
    the run; it is up once it says "ready", and talks a line at a time."""

    def __init__(self, var, folder, log_name, env=None):
        full_env = dict(os.environ, QT_QPA_PLATFORM=cfg.platform, ASAN_OPTIONS="detect_leaks=0")
        full_env.update(env or {})
        self.log = open(out_path(log_name), "wb")
        self.proc = subprocess.Popen([os.environ[var]], cwd=folder, env=full_env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.log, text=True)
        try:
            assert self.proc.stdout.readline().strip() == "ready", "the driver did not start"
        except BaseException:
            self.close()
            raise

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def lines_until(self, until="done"):
        """The lines it writes before until (all it writes, should it end first)."""
        lines = []
        for line in self.proc.stdout:
            if line.strip() == until:
                break
            lines.append(line.strip())
        return lines

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.log.close()


class Game:
    """The real program in a fresh folder with its data files beside it (but those left out), or
    in the folder given, which the caller fills and removes."""

    def __init__(self, leave_out=(), folder=None, name="program", env=None, args=()):
        self.own_dir = folder is None
        self.dir = data_folder(leave_out) if self.own_dir else folder
        self.name = name
        self.proc, self.log = start_program(self.dir, name, env, args)

    def output(self):
        """What the program has written to its output so far."""
        self.log.flush()
        with open(out_path(f"{self.name}.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def windows(self, name=None):
        """The visible windows of the program: (id, name, x, y, width, height)."""
        return windows_of(self.proc.pid, name)

    def close(self):
        if self.alive():
            self.proc.kill()
        self.proc.wait()
        self.log.close()
        if self.own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def wait_intro(self):
        """Waits until the intro window shows its whole picture at its place; returns the
        screenshot."""
        want = man().getpixel((160, 144))

        def shows(img):
            # Where the desktop places the window itself, it may first list it elsewhere.
            ix, iy = intro_place()
            return img.getpixel((ix + 160, iy + 144)) == want

        return shot_when("intro", shows, FIRST_WINDOW_WAIT, "the intro picture")

    def open_main(self, fld):
        """Waits for the intro, clicks it away and returns the main window's corner."""
        img = self.wait_intro()
        assert find_main_window(img, fld) is None, "the main window shows before the intro closes"
        ix, iy = intro_place()
        click(ix + INTRO_SIZE[0] // 2, iy + INTRO_SIZE[1] // 2)
        return wait_for(lambda: find_main_window(shot("main"), fld), what="the main window")


# ---- fast grabs through Xlib ----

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
    POINTER_ROOT = 1
    RETURN_KEYSYM = 0xFF0D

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
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        self.x, self.xtst = x, xtst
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

    def enter_at_once(self, points):
        """Presses Enter in several windows at one moment: one burst of XTest events on this
        connection (xdotool needs a process per call, and this machine starts it slowly), with
        the keyboard following the pointer from window to window."""
        self.x.XSetInputFocus(self.display, self.POINTER_ROOT, self.POINTER_ROOT, 0)
        enter = self.x.XKeysymToKeycode(self.display, self.RETURN_KEYSYM)
        for x, y in points:
            self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
            self.xtst.XTestFakeKeyEvent(self.display, enter, 1, 0)
            self.xtst.XTestFakeKeyEvent(self.display, enter, 0, 0)
        self.x.XSync(self.display, 0)


# ---- flows ----

def every_case(cases, run, says):
    """run(*case) for every case, on past a failure so that the failures tell which cases fail;
    then fails with them all, each named by says(*case)."""
    failed = []
    for case in cases:
        try:
            run(*case)
        except AssertionError as e:
            failed.append(f"{says(*case)}: {e}")
            print("failed:", failed[-1])
    assert not failed, "\n".join(failed)


def run_alone(name, flow, usage):
    """The main of a flow that runs by itself, not through e2e.py: GAME_DIR RESOURCES_DIR OUT_DIR
    on the command line, else usage; returns 0 once the flow has passed."""
    if len(sys.argv) != 4:
        raise SystemExit(usage)
    configure(name, *sys.argv[1:4])
    flow()
    print(f"e2e {name}: ok")
    return 0

