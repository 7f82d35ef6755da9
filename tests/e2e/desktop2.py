"""The drag strip and the question boxes on the desktops players use most (GNOME's and KDE's
compositors, natively and through XWayland), on the real program's window.

Usage: desktop2.py FLOW GAME_DIR RESOURCES_DIR OUT_DIR
FLOW is one of:
- strip: a plain click on the strip leaves the next click its effect and the buttons their hover
  look; after a drag or a plain click on the strip, a running game pauses when the player
  switches away without the pointer crossing the game (another window activated, the pointer
  jumping onto another window and clicking there, Alt+Tab where the desktop has it); a paused
  game that the pointer left straight from the strip wakes no more (its threads' context
  switches counted while nothing happens: a stray event of the display now and then, but no
  timer's ticks).
- boxes_over: "Break current game?" and "Do you really want to exit the game?" open over the
  main window, nothing of them elsewhere on the screen, and answer the keys.
"""
import os
import sys
import time

import numpy as np

import harness
from e2e import PAUSE_TEXT, about_opens_and_closes, controls_answer_pointer, drag_strip, \
    glass_text_at
from harness import EXIT, PAUSE, START, W, H, Game, activate, click, click_control, field, \
    find_main_window, key, other_program, pointer_to, shot, shot_when, wait_for, \
    xmessage_windows

# Where the other program's window stands: right of the centred main window, below the
# desktop's bar, where no drag of the flow brings the main window.
OTHER_AT = (760, 420)
# A point of the desktop where no window is, right of the main window: an X server learns
# nothing of a pointer there.
EMPTY_DESKTOP = (900, 200)
# A point of the strip away from the toolbar's icons, in window pixels.
STRIP = (100, 10)
# How long the idle game's wakeups are counted.
IDLE_S = 3


def alt_tab():
    """Alt+Tab on the desktop's own keyboard: the switcher hands the keys to the window used
    before. Only GNOME's shell has it here (KWin runs without its global shortcuts)."""
    d = harness.desktop
    for keyval, state in (("Alt_L", "PRESSED"), ("Tab", "PRESSED"), ("Tab", "RELEASED"),
                          ("Alt_L", "RELEASED")):
        d._device(f"keyboard.notify_keyval(now, Clutter.KEY_{keyval}, Clutter.KeyState.{state})")
        time.sleep(0.08)


def paused(origin, fld, name):
    return glass_text_at(shot(name), origin, fld, PAUSE_TEXT)


def switches(pid):
    """The context switches of each of the process's threads so far, by thread: each is a
    wakeup, or a wait."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return counts


def woken(before, after):
    """The wakeups between two counts: a thread's since it was first counted, or since it
    began."""
    return sum(n - before.get(task, 0) for task, n in after.items())


def flow_strip():
    fld = field()
    g = Game()
    other = None
    try:
        origin = g.open_main(fld)
        main_id = g.windows("Gemstack")[0][0]
        here = {"origin": origin}

        # A plain click on the strip, with no motion: the next click acts, and the buttons
        # answer the pointer at once.
        def plain_click_then(what):
            o = here["origin"]
            click(o[0] + STRIP[0], o[1] + STRIP[1])
            time.sleep(0.5)
            assert find_main_window(shot("plain-clicked"), fld) == o, "a plain click moved it"
            if what == "about":
                about_opens_and_closes(g, o, "the first click after a plain click on the strip")
            else:
                controls_answer_pointer(o)

        failed = []

        def every_case(cases, run, says):
            # On past a group's failures, to the next group.
            try:
                harness.every_case(cases, run, says)
            except AssertionError as e:
                failed.append(str(e))

        every_case([("about",), ("hover",)], plain_click_then,
                   lambda what: f"after a plain click on the strip, {what}")

        other = other_program("another program", *OTHER_AT)
        other_id = wait_for(xmessage_windows, what="the other program's window")[0]
        activate(main_id)
        wait_for(lambda: harness.focus_window() == main_id, what="the keys in the main window")
        click_control(origin, START)
        time.sleep(0.5)
        assert not paused(origin, fld, "running"), "the new game is paused"

        def touch(how):
            o = here["origin"]
            if how == "drag":
                # Back and forth, so that the window stays clear of the other one.
                dx = 40 if o[0] <= origin[0] else -40
                want = drag_strip(o, dx, 20, at=STRIP)
                try:
                    wait_for(lambda: find_main_window(shot("dragged"), fld) == want,
                             what="the window to follow the drag")
                finally:
                    # The next cases find the window wherever it went.
                    here["origin"] = find_main_window(shot("dragged"), fld) or o
            else:
                click(o[0] + STRIP[0], o[1] + STRIP[1])
                time.sleep(0.5)

        def switch(how):
            if how == "activation":
                activate(other_id)
            elif how == "alt-tab":
                alt_tab()
            else:
                # A touch or a tablet's pen: the pointer is on the other window at once.
                click(OTHER_AT[0] + 20, OTHER_AT[1] + 20)
            wait_for(lambda: harness.focus_window() == other_id, what="the other window's keys")

        def pauses(how_touch, how_switch):
            o = here["origin"]
            if paused(o, fld, "before"):
                activate(main_id)
                click_control(o, PAUSE)  # Continue
                wait_for(lambda: not paused(o, fld, "continued"), what="the game to go on")
            touch(how_touch)
            o = here["origin"]
            switch(how_switch)
            wait_for(lambda: paused(o, fld, f"{how_touch}-{how_switch}"), what="the pause")

        switches_ = ["activation", "pointer jump"] + (["alt-tab"] if harness.cfg.wm == "gnome"
                                                      else [])
        every_case([(t, s) for t in ("drag", "plain click") for s in switches_], pauses,
                   lambda t, s: f"a {t} on the strip, then {s}")

        # The game is paused now. The pointer comes onto the strip and leaves straight from it
        # for the empty desktop: nothing is left to wake the game.
        o = here["origin"]
        activate(main_id)
        wait_for(lambda: harness.focus_window() == main_id, what="the keys in the main window")
        if not paused(o, fld, "idle-paused"):
            click_control(o, PAUSE)
            pointer_to(o[0] + 100, o[1] + 300)
            wait_for(lambda: paused(o, fld, "idle-paused"), what="the pause")
        pointer_to(o[0] + STRIP[0], o[1] + STRIP[1])
        time.sleep(0.5)
        pointer_to(*EMPTY_DESKTOP)
        time.sleep(1.0)
        before = switches(g.proc.pid)
        time.sleep(IDLE_S)
        # The display may send a stray event now and then; a timer would wake it every time.
        times = woken(before, switches(g.proc.pid))
        if times > IDLE_S:
            failed.append(f"the paused game woke {times} times in {IDLE_S} s")
        assert not failed, "\n".join(failed)
    finally:
        if other:
            other.kill()
            other.wait()
        g.close()


def box_place(img, before, origin):
    """The rectangle (left, top, right, bottom) of the screen that changed between the two
    screenshots, but in the main window's glass text; None when nothing changed."""
    a, b = np.array(img, dtype=np.int32), np.array(before, dtype=np.int32)
    changed = (a != b).any(axis=2)
    ox, oy = origin
    # The pause message comes with the box: it is the game's own.
    x0, y0, x1, y1 = PAUSE_TEXT
    changed[oy + y0:oy + y1, ox + x0:ox + x1] = False
    left, top, width, height = harness.desktop_area()
    outside = np.zeros_like(changed)
    outside[top:top + height, left:left + width] = True
    changed &= outside
    ys, xs = np.nonzero(changed)
    if not len(xs):
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


def flow_boxes_over():
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        ox, oy = origin
        click_control(origin, START)
        time.sleep(0.5)

        def opens_over(control, answer):
            pointer_to(ox + 100, oy + 300)
            time.sleep(0.5)
            before = shot("before-box")
            click_control(origin, control)
            img = shot_when("box", lambda i: box_place(i, before, origin) is not None, 15,
                            "the box")
            time.sleep(0.5)
            img = shot("box")
            left, top, right, bottom = box_place(img, before, origin)
            # The desktop's shadow round the window may change as the box takes the keys.
            s = harness.cfg.shadow
            assert ox - s <= left and right <= ox + W + s and oy - s <= top and \
                bottom <= oy + H + s, \
                f"the box is not over the main window at {origin}: {(left, top, right, bottom)}"
            assert right - left > 100 and bottom - top > 50, "too small for a box"
            key(answer)

        opens_over(START, "Escape")  # "Break current game?": No
        wait_for(lambda: not glass_text_at(shot("after-break"), origin, fld, PAUSE_TEXT),
                 what="the game to go on")
        opens_over(EXIT, "Return")  # "Do you really want to exit the game?": Yes
        g.proc.wait(timeout=60)
        assert g.proc.returncode == 0, g.proc.returncode
    finally:
        g.close()


FLOWS = {"strip": flow_strip, "boxes_over": flow_boxes_over}

if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in FLOWS:
        raise SystemExit(__doc__)
    name = sys.argv.pop(1)
    sys.exit(harness.run_alone(name, FLOWS[name], __doc__))
