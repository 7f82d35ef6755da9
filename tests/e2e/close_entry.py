"""Leaving the program at the name entry, for the flow "close_entry" of e2e.py: a game that earns
the first place, then the window closed while the name entry is open, by the window manager's
close, by Alt+F4 and by Exit game answered Yes, each with an empty entry and with a typed name.
The result is in "top10.gx" afterwards, under the typed name or the default name, and the
program ends with status 0. Another program holding the file's lock during the close: the close
waits for it a while and stores the result when it frees; when it does not free, one box says
that the result is not stored and why, and the file is left as it was.
"""
import contextlib
import ctypes
import ctypes.util
import fcntl
import os
import shutil
import struct
import subprocess
import time

import harness
from harness import EXIT, START, Game, click, click_control, data_folder, field, focus, key, sh, shot, \
    shot_when, wait_for

# Ten results below any score a game makes, so that a game with a line in it takes place 1.
OLD = [(f"Old {i + 1}", -1) for i in range(10)]
# How long the close waits for another program's lock (TopTenLockWaitMs), and a margin.
LOCK_WAIT_S = 5


def seeded_folder():
    folder = data_folder()
    with open(os.path.join(folder, "top10.gx"), "wb") as f:
        for name, score in OLD:
            f.write(bytes([len(name)]) + name.encode().ljust(27, b"\0") +
                    struct.pack("<ii", score, 0))
    return folder


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def net_close_window(wid):
    """Asks the window manager to close the window, as its title bar's button, a taskbar or a
    pager do (_NET_CLOSE_WINDOW): it sends the window WM_DELETE_WINDOW."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    assert display, "no X display"
    try:
        e = _ClientMessage()
        e.type = 33  # ClientMessage
        e.send_event = 1
        e.window = int(wid)
        e.message_type = x.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
        e.format = 32
        e.data[1] = 2  # from a pager: the user asked
        redirect_and_notify = (1 << 20) | (1 << 19)
        x.XSendEvent(display, x.XDefaultRootWindow(display), 0, redirect_and_notify,
                     ctypes.byref(e))
        x.XSync(display, 0)
    finally:
        x.XCloseDisplay(display)


def send_keys(names, delay_ms=40):
    """Key taps by X keysym name in one burst, on every desktop (xdotool on X, wtype under
    sway), as a player's quick fingers give them."""
    if harness.cfg.compositor:
        args = []
        for n in names:
            args += ["-k", n]
        sh("wtype", "-d", str(delay_ms), *args)
    else:
        sh("xdotool", "key", "--delay", str(delay_ms), *names)


# The name entry's underline: its colour, its row and where it begins (window coordinates).
UNDERLINE = (191, 223, 127)
UNDERLINE_Y = 127
UNDERLINE_X = 20


def underline_end(origin):
    """The right end of the name entry's underline on the screen now, or 0."""
    img = shot("entry")
    ox, oy = origin
    end = 0
    for x in range(UNDERLINE_X, 200):
        if img.getpixel((ox + x, oy + UNDERLINE_Y))[:3] == UNDERLINE:
            end = x
    return end


def type_text(text, origin):
    """Types the text as the desktop's keyboard does, letters with marks too, one key at a time:
    each waits until the entry's underline has grown, so that a busy machine loses none."""
    for c in text:
        before = underline_end(origin)
        if harness.cfg.compositor:
            # From its input: wtype takes "-" on its command line for "read the input".
            subprocess.run(["wtype", "-"], input=c.encode(), check=True)
        else:
            sh("xdotool", "type", c)
        wait_for(lambda: underline_end(origin) > before, what=f"the entry to take {c!r}")


def play_to_entry(g, origin, fld):
    """Plays until a game ends in the name entry, as e2e.play_to_name_entry does, with keys
    that reach the window on every desktop."""
    import e2e
    e2e.play_to_name_entry(g, origin, fld,
                           play_piece=lambda drop, scored: send_keys(e2e.piece_keys(drop, scored)))


def close_by(g, how, origin):
    """Closes the main window at origin the way given: "wm" the desktop's close, "alt+f4" the
    key, "exit" Exit game answered Yes (Return, the box's default)."""
    main_id = g.windows("Gemstack")[0][0]
    cfg = harness.cfg
    if how == "wm":
        if cfg.compositor:
            sh("swaymsg", f"[con_id={main_id}]", "kill")
        else:
            net_close_window(main_id)
    elif how == "alt+f4":
        focus(main_id)
        time.sleep(0.2)
        if cfg.compositor:
            # sway leaves the key to the user's configuration; this is the usual binding.
            sh("swaymsg", "--", "bindsym", "--no-warn", "Mod1+F4", "kill")
            sh("wtype", "-M", "alt", "-k", "F4", "-m", "alt")
        else:
            sh("xdotool", "key", "alt+F4")  # openbox's own binding
    else:
        click_control(origin, EXIT)
        wait_for(lambda: [w for w in g.windows() if w[0] != main_id], what="the exit question")
        time.sleep(0.3)
        key("Return")
    return main_id


@contextlib.contextmanager
def at_entry(what):
    """A game played to the name entry in a program of its own, its folder seeded with OLD, the
    window holding the keys: yields (game, origin, folder); the program and the folder go
    afterwards."""
    fld = field()
    folder = seeded_folder()
    g = Game(folder=folder, name=what)
    try:
        origin = g.open_main(fld)
        play_to_entry(g, origin, fld)
        click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
        yield g, origin, folder
    finally:
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


def assert_stored(folder, name, what):
    """The top ten in folder holds name first, with a score, and the old rows whole below it."""
    import e2e  # the flows' own helpers; e2e.py runs this flow
    stored = e2e.top_ten_file(folder)
    first, score = stored[0]
    assert first == name, f"{what}: {stored}"
    assert score > 0, f"{what}: {stored}"
    assert stored[1:] == OLD[:9], f"{what}: {stored}"


def leave_at_entry(how, typed, entered=None, lock=None):
    """One game to the name entry, the name typed (or not), the window closed the way given;
    the name entered is the one typed unless given.
    lock: None, "frees" (another program holds the file and lets go during the close) or
    "stays" (it holds it past the close's bound)."""
    entered = typed if entered is None else entered
    what = f"{how}-{'typed' if typed else 'empty'}" + (f"-lock-{lock}" if lock else "")
    with at_entry(what) as (g, origin, folder):
        holder = None
        try:
            if typed:
                send_keys(["BackSpace"] * 12)  # what the last drops may have typed
                type_text(typed, origin)
            shot(f"{what}-entry")
            path = os.path.join(folder, "top10.gx")
            with open(path, "rb") as f:
                before = f.read()
            if lock:
                holder = open(path, "r+b")
                fcntl.flock(holder, fcntl.LOCK_EX)
            main_id = close_by(g, how, origin)
            if lock == "frees":
                time.sleep(1.5)
                assert g.alive(), "the close did not wait for the lock"
                holder.close()
                holder = None
            elif lock == "stays":
                box = wait_for(lambda: [w for w in g.windows() if w[0] != main_id],
                               LOCK_WAIT_S + 15, "the box that says the result is not stored")
                time.sleep(0.3)
                shot(f"{what}-box")
                assert g.alive()
                out = g.output()
                key("Return")
                assert box, out
            g.proc.wait(timeout=30)
            assert g.proc.returncode == 0, g.proc.returncode
            if holder:
                holder.close()
                holder = None
            if lock == "stays":
                with open(path, "rb") as f:
                    assert f.read() == before, "the file changed under another program's lock"
                return
            assert_stored(folder, entered or "No Name", what)
        finally:
            if holder:
                holder.close()


def flow():
    if not harness.cfg.wm:
        print("no window manager to close the window: skipped")
        return 77
    cases = [(how, typed, entered) for how in ("wm", "alt+f4", "exit")
             for typed, entered in (("", None), ("Zoë Núñez-ß", "Zoe Nunez-ss"))]
    cases += [("wm", "Lock Frees", None, "frees"), ("exit", "Lock Stays", None, "stays")]
    # Every case runs, so that a failure says which ways of leaving lose the result.
    harness.every_case(cases, leave_at_entry,
                       lambda how, typed, entered, *lock: f"{how} {typed!r} {list(lock)}")
    return 0
