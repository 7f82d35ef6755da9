"""Flows of the real program on a real X server (run under xvfb-run): the one runner of them all.

Usage: e2e.py FLOW GAME_DIR RESOURCES_DIR OUT_DIR
Each flow starts the program in a fresh temporary folder holding its data files, drives it with
real input and checks screenshots, or grabs taken through Xlib (startup_fade.py), or what a sound
server of its own hears (sound_server.py). With GEMSTACK_WM set a window manager runs on the
server (openbox, tests/xvfb/with_openbox.sh), or the display is a Wayland compositor (sway,
tests/sway/with_sway.sh): the flows are the same, and a few checks of what only a window manager
or only a compositor does are added. What the flows share is in harness.py.
"""
import json
import os
import re
import shutil
import struct
import sys
import time
import traceback

import numpy as np
from PIL import Image

import close_entry
import kill_entry
import harness
import sound_server
import startup_fade
from harness import (ABOUT, APP_ID, CONTROLS, EXIT, INTRO_SIZE, MAIN_SIZE, MINIMISE, PAUSE,
                     START, TOP_TEN, W, H, Game, XServer, activate, centred, click, click_control,
                     data_folder, field, find_main_window, focus, focus_window, key, looks, man,
                     matches_background, move_to_control, other_program, paint_desktop,
                     pointer_to, press, screen_size, sh, shot, shot_when, wait_for, window_at,
                     xmessage_windows)

# Points of the main window where nothing is drawn over the background picture.
BACKGROUND_POINTS = [(5, 5), (100, 10), (190, 20), (205, 5), (200, 495), (5, 490)]


def controls_answer_pointer(origin):
    """After a drag the controls answer the pointer again: a button takes its hover look under
    it and gives it back when the pointer leaves."""
    ox, oy = origin
    pointer_to(ox + 100, oy + 300)
    time.sleep(0.3)
    rest = looks(shot("rest"), origin, [START])
    move_to_control(origin, START)
    wait_for(lambda: looks(shot("hover"), origin, [START]) != rest,
             what="the hover look after a drag")
    pointer_to(ox + 100, oy + 300)
    wait_for(lambda: looks(shot("rest"), origin, [START]) == rest,
             what="the resting look after a drag")


def drag_strip(origin, dx, dy, at=(10, 10), release=True):
    """Drags a main window by the point at (window pixels) in five steps, as a player does, and
    lets go unless told not to; returns the corner the window should have then."""
    ox, oy = origin
    x, y = ox + at[0], oy + at[1]
    pointer_to(x, y)
    press()
    time.sleep(0.1)
    for step in range(1, 6):
        pointer_to(x + dx * step // 5, y + dy * step // 5)
        time.sleep(0.05)
    if release:
        harness.release()
    time.sleep(0.5)
    return ox + dx, oy + dy


def about_at(origin):
    """Where the about window stands over a main window whose corner is at origin: its bottom
    edge level with the main window's, centred."""
    return origin[0] + 19, origin[1] + 211


def about_shows(img, at, pic):
    """True when the screenshot shows the about picture inside its outline with its corner at at."""
    return all(img.getpixel((at[0] + x, at[1] + y)) == pic.getpixel((x, y))
               for x, y in INSIDE_OUTLINE)


def open_about(g, origin, why):
    """Clicks the about icon of the main window at origin and waits for the about picture at
    its place, on every desktop: the about window is a popup of the main window, which a
    compositor places relative to it. Where the display lists it (X11), the window stands
    there too. Returns the screenshot."""
    at = about_at(origin)
    click_control(origin, ABOUT)
    img = shot_when(f"about-{why}", lambda i: about_shows(i, at, man()), 15,
                    f"the about picture at (19, 211) from the main window's corner ({why})")
    if not harness.cfg.compositor:
        about = wait_for(lambda: g.windows("Intro"), what=f"the about window ({why})")[0]
        assert about[2:4] == at, f"the about window is at {about[2:4]}"
    return img


def about_closed(g, origin, why):
    at, pic = about_at(origin), man()
    shot_when(f"about-closed-{why}", lambda i: not about_shows(i, at, pic), 15,
              f"the about window to close ({why})")
    if not harness.cfg.compositor:
        wait_for(lambda: not g.windows("Intro"), what=f"the about window to close ({why})")


def about_opens_and_closes(g, origin, why):
    """A click on the about icon of the main window at origin opens the about window at its
    place (it knows where moves left the main window); a click on the picture closes it."""
    open_about(g, origin, why)
    at = about_at(origin)
    click(at[0] + 160, at[1] + 144)
    about_closed(g, origin, why)


def desktop_ids(wid):
    """The names the desktop matches a window to its desktop entry by, each of which must be the
    entry's id: on X11 the window's class (both parts) and the entry hints that GTK's and KDE's
    programs set; under sway the app id natively, the class through XWayland; under GNOME's
    compositor what the shell reads of them; under KWin the desktop file it records."""
    if harness.cfg.wm == "sway":
        def find(node):
            if str(node.get("id")) == wid:
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = find(child)
                if found:
                    return found
            return None
        node = find(json.loads(sh("swaymsg", "-r", "-t", "get_tree")))
        props = node.get("window_properties") or {}
        if harness.cfg.platform == "wayland":
            return {"app id": node.get("app_id")}
        return {"class": props.get("class"), "instance": props.get("instance")}
    if harness.cfg.wm == "gnome":
        w = harness.desktop.window(wid)
        if harness.cfg.platform == "wayland":
            return {"app id": w["class"]}
        return {"class": w["class"], "instance": w["instance"],
                "GTK application id": harness.desktop.eval(
                    "global.get_window_actors().map(a => a.meta_window).find(w => "
                    f"String(w.get_id()) === '{wid}').get_gtk_application_id()")}
    if harness.cfg.wm == "kwin":
        return {"desktop file": harness.desktop.window(wid)["desktopFile"]}

    def prop(name):
        out = sh("xprop", "-id", wid, name).strip()
        return [part.strip().strip('"') for part in out.split("=", 1)[-1].split(",")]

    cls = prop("WM_CLASS")
    return {"class": cls[-1], "instance": cls[0],
            "_GTK_APPLICATION_ID": prop("_GTK_APPLICATION_ID")[0],
            "_KDE_NET_WM_DESKTOP_FILE": prop("_KDE_NET_WM_DESKTOP_FILE")[0]}


def flow_startup():
    fld = field()
    g = Game()
    try:
        # The intro window is centred; outside its outline the desktop shows through, inside it
        # the picture.
        img = g.wait_intro()
        ix, iy = harness.intro_place()
        assert img.getpixel((ix + 1, iy + 1)) == harness.DESKTOP, \
            "the intro's corner is not cut away"
        # The game reads its pictures in the formats their names give: no image plugin of the
        # system is loaded for them.
        with open(f"/proc/{g.proc.pid}/maps") as maps:
            plugins = {line.split()[-1] for line in maps if "/imageformats/" in line}
        assert not plugins, f"image plugins loaded: {sorted(plugins)}"
        if harness.cfg.wm == "openbox":
            # It stays on top: a window another program opens over it goes beneath it.
            other = other_program("another program", ix + 10, iy + 40, 300, 200)
            try:
                wait_for(xmessage_windows, what="the other program's window")
                time.sleep(0.5)
                img = shot("intro-over-other")
                want = man()
                assert all(img.getpixel((ix + x, iy + y)) == want.getpixel((x, y))
                           for x, y in [(160, 144), (60, 100), (250, 200)]), \
                    "the intro went beneath another window"
            finally:
                other.kill()
                other.wait()
        origin = g.open_main(fld)
        main = g.windows("Gemstack")[0]
        if harness.cfg.centres:
            assert origin == centred(MAIN_SIZE), f"main window not centred: {origin}"
        else:
            assert origin == tuple(main[2:4]), f"the main window is not where listed: {main}"
        # The desktop matches the window to its desktop entry by the entry's id.
        ids = desktop_ids(main[0])
        wrong = {what: name for what, name in ids.items() if name != APP_ID}
        assert not wrong, f"the window is not known as {APP_ID}: {wrong}"
        img = shot("main")
        # The background shows where nothing is drawn over it.
        assert matches_background(img, origin, fld, BACKGROUND_POINTS)
        # Dragging the strip moves the window. The first click after the drag acts: the window
        # gets no release of the button from a system move.
        want = drag_strip(origin, 50, 30)
        moved = find_main_window(shot("dragged"), fld)
        assert moved == want, f"the strip did not move the window: {moved}"
        ox, oy = moved
        about_opens_and_closes(g, (ox, oy), "the first click after a drag")
        controls_answer_pointer((ox, oy))
        # A press just below the strip does not move the window.
        pointer_to(ox + 10, oy + 27)
        press()
        pointer_to(ox + 60, oy + 77)
        harness.release()
        time.sleep(0.5)
        assert find_main_window(shot("not-dragged"), fld) == (ox, oy), "moved from below the strip"
        # Game keys typed before a drag leave the first click after it its effect: Pause/Continue
        # pauses the game.
        click_control((ox, oy), START)
        key("Left", "Left", "Right")
        want = drag_strip((ox, oy), -40, 20)
        moved = find_main_window(shot("dragged-in-play"), fld)
        assert moved == want, f"the strip did not move the window in play: {moved}"
        ox, oy = moved
        click_control((ox, oy), PAUSE)
        wait_for(lambda: glass_text_at(shot("paused-after-drag"), (ox, oy), fld, PAUSE_TEXT),
                 what="the first click after keys and a drag to pause the game")
        click_control((ox, oy), PAUSE)  # and on again, for what follows

        if harness.cfg.wm == "openbox":
            # The window manager's own move: it holds the keyboard while it moves the window,
            # and Escape puts the window back where the move began.
            want = drag_strip((ox, oy), 50, 30, at=(100, 10), release=False)
            mid = find_main_window(shot("wm-moving"), fld)
            assert mid == want, f"the window did not follow the pointer: {mid}"
            key("Escape")
            harness.release()
            time.sleep(0.5)
            back = find_main_window(shot("wm-move-cancelled"), fld)
            assert back == (ox, oy), f"not the window manager's move: Escape left it at {back}"
            controls_answer_pointer((ox, oy))
            about_opens_and_closes(g, (ox, oy), "the first click after a cancelled move")
    finally:
        g.close()


# Points of the intro window inside and outside the outline that "intromask.gx" traces: a polygon
# of seven points from (68, 2) round to (2, 66).
INSIDE_OUTLINE = [(160, 144), (70, 5), (250, 5), (314, 70), (314, 150), (160, 282), (5, 150),
                  (5, 70)]
OUTSIDE_OUTLINE = [(0, 0), (319, 0), (0, 288), (319, 288), (160, 0), (160, 1), (1, 100),
                   (318, 100), (30, 20), (290, 20), (100, 250), (220, 250)]
WHITE = (255, 255, 255)


def desktop_outside(img, rect, desktop):
    """True when every pixel of the desktop's area on the screenshot (all of it but a shell's
    bar) outside rect (x, y, width, height) and the shadow the desktop casts round it is the
    desktop's."""
    x, y, w, h = rect
    pixels = np.array(img)
    outside = np.zeros(pixels.shape[:2], dtype=bool)
    left, top, width, height = harness.desktop_area()
    outside[top:top + height, left:left + width] = True
    s = harness.cfg.shadow
    outside[max(y - s, 0):y + h + s, max(x - s, 0):x + w + s] = False
    return bool((pixels[outside] == desktop).all())


def flow_windows():
    """The windows the server lists, on a white desktop: only the shaped intro, centred, the
    desktop showing round its outline; then only the main window, centred; over it the about
    window, its bottom edge level with the main window's, shaped, closing on a key and on a
    click, and the keys back in the main window."""
    paint_desktop(WHITE)
    pic, fld = man(), field()
    g = Game()
    try:
        # Start-up: the intro window alone, centred, the desktop showing round its outline.
        windows = wait_for(g.windows, 15, "a window")
        assert len(windows) == 1, f"another window shows: {windows}"
        intro = windows[0]
        assert intro[1] == "Intro", intro
        assert intro[4:] == INTRO_SIZE, intro
        assert not harness.cfg.centres or intro[2:4] == centred(INTRO_SIZE), intro
        ix, iy = intro[2:4]
        img = shot_when("startup-intro", lambda i: all(
            i.getpixel((ix + px, iy + py)) == pic.getpixel((px, py)) for px, py in INSIDE_OUTLINE),
            15, "the intro picture to show whole")
        for px, py in OUTSIDE_OUTLINE:
            assert img.getpixel((ix + px, iy + py)) == WHITE, f"outside the outline at {px, py}"
        assert desktop_outside(img, (ix, iy, 320, 289), WHITE), "something beside the intro"
        assert len(g.windows()) == 1

        # A click outside the outline goes to what lies beneath: the intro stays.
        click(ix + 5, iy + 5)
        time.sleep(0.5)
        assert g.windows("Intro"), "a click outside the outline closed the intro"

        # A click inside closes it; the main window appears, centred, and nothing else.
        click(ix + 160, iy + 144)

        def only_main():
            ws = g.windows()
            return ws[0] if len(ws) == 1 and ws[0][1] == "Gemstack" else None

        main = wait_for(only_main, 15, "the main window to replace the intro")
        assert main[4:] == MAIN_SIZE, main
        assert not harness.cfg.centres or main[2:4] == centred(MAIN_SIZE), main
        mx, my = main[2:4]
        main_shot = shot_when("startup-main", lambda i: i.getpixel((mx + 100, my + 10)) ==
                              fld.getpixel((100, 10)), 15, "the main window's picture")
        assert desktop_outside(main_shot, (mx, my, W, H), WHITE), "something beside the window"

        # The about window: bottom edges level, centred; the main window shows round its
        # outline. It closes on a key, and shown again, on a click.
        for closer in ("key", "click"):
            img = open_about(g, (mx, my), closer)
            ax, ay = about_at((mx, my))
            # Over a compositor too: outside its outline the window below shows, not black.
            for px, py in OUTSIDE_OUTLINE:
                p = (ax + px, ay + py)
                assert img.getpixel(p) == main_shot.getpixel(p), \
                    f"{closer}: outside the outline at {px, py}"
            if closer == "key":
                key("F5")  # any key, also one the game has no use for
            else:
                click(ax + 160, ay + 144)
            about_closed(g, (mx, my), closer)
            wait_for(only_main, 15, f"the about window to close ({closer})")
            wait_for(lambda: focus_window() == main[0], 3,
                     f"the keys back in the main window ({closer})")
    finally:
        g.close()


# The light font's glyph colour; the 16-bit strip carries it to within a few levels.
FONT = (189, 189, 246)


def is_font(c):
    return all(abs(a - b) <= 8 for a, b in zip(c, FONT))


def glass_text_at(img, origin, fld, box):
    """True when the box (window coordinates) holds pixels of the light font: a text is there."""
    ox, oy = origin
    x0, y0, x1, y1 = box
    return any(is_font(img.getpixel((ox + x, oy + y)))
               for y in range(y0, y1) for x in range(x0, x1))


def piece_keys(drop, scored):
    """The keys of one piece: spread over the glass until a line was removed, then dropped on
    the spot."""
    if scored:
        return ["space"]
    return ["Left"] * 3 + ["Right"] * (drop % 7) + ["Up"] * (drop % 3 == 0) + ["space"]


def play_to_name_entry(g, origin, fld, new_game=None, play_piece=None):
    """Plays until a game ends in the name entry: pieces spread over the glass until the
    status panel's place changes from 11 (a line was removed), then dropped on the spot
    until the glass is full. new_game() starts a game (Start new game clicked unless given);
    play_piece(drop, scored) plays one piece (piece_keys by xdotool unless given)."""
    new_game = new_game or (lambda: click_control(origin, START))
    play_piece = play_piece or (
        lambda drop, scored: sh("xdotool", "key", "--delay", "25", *piece_keys(drop, scored)))
    ox, oy = origin
    place = (ox + 300, oy + 80, ox + 352, oy + 96)
    for game in range(5):
        new_game()
        unplaced = shot("playing").crop(place).tobytes()
        scored = False
        for drop in range(150):
            play_piece(drop, scored)
            time.sleep(0.1)
            assert g.proc.poll() is None, "the program ended during play"
            if drop % 2 == 0:
                continue
            img = shot("playing")
            if glass_text_at(img, origin, fld, NAME_ENTRY_TEXT):
                return
            if glass_text_at(img, origin, fld, NO_PLACE_TEXT):
                break
            scored = scored or img.crop(place).tobytes() != unplaced
    raise AssertionError("no game earned a place")


def type_name(origin, name, clear=True):
    """Types a name into the name entry, over what the last drops may have typed there."""
    click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
    if clear:
        key(*["BackSpace"] * 12)
    key(*["space" if ch == " " else ch for ch in name])


def top_ten_file(folder):
    """The names and scores the top-ten file holds, best first."""
    with open(os.path.join(folder, "top10.gx"), "rb") as f:
        data = f.read()
    assert len(data) == 360, len(data)
    return [(data[36 * i + 1:36 * i + 1 + data[36 * i]].decode(),
             struct.unpack_from("<i", data, 36 * i + 28)[0]) for i in range(10)]


def flow_play():
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        play_to_name_entry(g, origin, fld)
        typed = "Ada Lovelace"
        # The drops that ended the game may have gone on into the empty name: no space begins it.
        type_name(origin, typed, clear=False)
        shot("name-typed")
        key("Return")
        time.sleep(0.5)
        img = shot("top-ten")
        assert glass_text_at(img, origin, fld, (75, 50, 120, 65)), "no TOP 10 heading"
        assert not glass_text_at(img, origin, fld, NAME_ENTRY_TEXT), "the name entry stays"
        best = top_ten_file(g.dir)[0]
        assert best[0] == typed, best
        assert best[1] > 0, best
    finally:
        g.close()


def bottom_row_empty(img, origin, fld):
    """True when the glass's bottom row shows only the background (cells 1..7 of row 19)."""
    ox, oy = origin
    return all(img.getpixel((ox + x, oy + y)) == fld.getpixel((x, y))
               for col in range(1, 8) for x, y in [(col * 24 - 9 + 12, 19 * 24 + 6 + 12)])


# Boxes of the glass (window pixels) where texts of the light font show.
PAUSE_TEXT = (48, 110, 120, 125)  # "Game is paused"
NAME_ENTRY_TEXT = (16, 30, 60, 45)  # "Game over." of the name entry
NO_PLACE_TEXT = (36, 70, 100, 85)  # "Ooops.." of a game that earned no place
# The end screen of a replay: the beginning of "The replay has ended." and of "Place:", where
# the pause message and the start prompt have nothing.
REPLAY_END_TEXTS = [(20, 110, 40, 125), (20, 170, 38, 185)]


def replay_ended(img, origin, fld):
    """The end screen of a replay shows: its texts, and no list (a replay's own list may show
    while it plays)."""
    return all(glass_text_at(img, origin, fld, box) for box in REPLAY_END_TEXTS) and \
        not glass_text_at(img, origin, fld, (20, 90, 35, 105))


def question_box(g, main_id):
    """Waits for the program's question box and returns it: (id, name, x, y, width, height)."""
    return wait_for(lambda: [w for w in g.windows() if w[0] != main_id],
                    what="the question box")[0]


def flow_boxes():
    """The question boxes come up over the main window with the keyboard, and answer both ways."""
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        ox, oy = origin
        main_id = g.windows("Gemstack")[0][0]
        click_control(origin, START)
        for _ in range(3):  # a few stones at the bottom, to see a new game clear them
            key("Left", "space")
            time.sleep(0.6)
        assert not bottom_row_empty(shot("stones"), origin, fld), "no stones landed"

        for answer, keyname in [("no", "Escape"), ("yes", "Return")]:
            before = shot(f"before-break-{answer}")
            click_control(origin, START)  # "Break current game?"
            box = question_box(g, main_id)
            wid, name, bx, by, bw, bh = box
            assert name == "Gemstack", name
            cx, cy = bx + bw // 2, by + bh // 2
            assert ox <= cx < ox + W and oy <= cy < oy + H, f"the box is not over the window: {box}"
            wait_for(lambda: focus_window() == wid, what="the box to take the keyboard")
            time.sleep(0.3)
            img = shot(f"break-{answer}")
            # It shows in front of the window: most of its rectangle is no longer the window.
            grid = [(bx + bw * i // 10, by + bh * j // 10) for i in range(1, 10) for j in range(1, 10)]
            covered = sum(img.getpixel(p) != before.getpixel(p) for p in grid)
            assert covered > len(grid) * 3 // 4, f"the box is behind the window ({covered})"
            assert find_main_window(img, fld) == origin
            assert glass_text_at(img, origin, fld, PAUSE_TEXT), "the game is not paused"
            key(keyname)
            wait_for(lambda: len(g.windows()) == 1, what="the box to close")
            wait_for(lambda: focus_window() == main_id, what="the keys back in the main window")
            img = shot(f"after-break-{answer}")
            assert not glass_text_at(img, origin, fld, PAUSE_TEXT), "the game stays paused"
            assert bottom_row_empty(img, origin, fld) == (answer == "yes"), \
                f"answered {answer}: the glass is {'kept' if answer == 'yes' else 'cleared'}"

        click_control(origin, EXIT)  # pauses and asks
        question_box(g, main_id)
        shot("exit-box")
        key("Escape")  # No
        wait_for(lambda: len(g.windows()) == 1, what="the box to close")
        assert g.proc.poll() is None, "No closed the program"
        click_control(origin, EXIT)
        question_box(g, main_id)
        key("Return")  # Yes, the default
        g.proc.wait(timeout=60)
        assert g.proc.returncode == 0, g.proc.returncode
    finally:
        g.close()


def flow_focus():
    """Another program's window taking the focus pauses a running game."""
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        click_control(origin, START)
        time.sleep(0.5)
        assert not glass_text_at(shot("running"), origin, fld, PAUSE_TEXT)
        other = other_program("another program", 620, 20)
        try:
            wait_for(xmessage_windows, what="the other program's window")
            other_id = xmessage_windows()[0]
            if not harness.cfg.wm:
                # Nothing hands the focus over on a bare server: the other program takes it.
                focus(other_id)
            wait_for(lambda: focus_window() == other_id, what="the other window's focus")
            wait_for(lambda: glass_text_at(shot("other-focused"), origin, fld, PAUSE_TEXT),
                     what="the pause")
        finally:
            other.kill()
            other.wait()
        # The player comes back and continues.
        click_control(origin, PAUSE)
        wait_for(lambda: not glass_text_at(shot("continued"), origin, fld, PAUSE_TEXT),
                 what="the game to continue")
    finally:
        g.close()


def flow_minimise():
    """Minimise and restore under a window manager: the window comes back whole, each control
    in its resting look but the one under the pointer, the game paused."""
    if not harness.cfg.wm:
        print("no window manager to minimise the window: skipped")
        return 77
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        ox, oy = origin
        resting = looks(shot("resting"), origin, CONTROLS)
        main_id = g.windows("Gemstack")[0][0]
        click_control(origin, START)
        time.sleep(0.3)
        click_control(origin, MINIMISE)  # the pointer stays on the icon
        wait_for(lambda: not g.windows(), what="the window to go")
        assert find_main_window(shot("minimised"), fld) is None
        activate(main_id)
        wait_for(lambda: g.windows(), what="the window to come back")
        img = shot_when("restored", lambda i: find_main_window(i, fld) == origin,
                        what="the window whole at its place")
        assert matches_background(img, origin, fld, BACKGROUND_POINTS)
        assert glass_text_at(img, origin, fld, PAUSE_TEXT), "the game is not paused"
        # The pointer still stands on the minimise icon: it alone is lit, the rest at rest. KWin
        # through XWayland does not always tell the restored window where the still pointer is,
        # so there the icon may rest until the pointer moves.
        lit = [[CONTROLS.index(MINIMISE)]]
        if harness.cfg.wm == "kwin" and harness.cfg.platform == "xcb":
            lit.append([])

        def changed(img):
            now = looks(img, origin, CONTROLS)
            return [i for i in range(len(CONTROLS)) if now[i] != resting[i]]

        # The desktop may tell the window where the pointer stands a moment after it shows.
        end = time.time() + 3
        while changed(img) not in lit and time.time() < end:
            time.sleep(0.2)
            img = shot("restored-lit")
        assert changed(img) in lit, f"not as the pointer has them: {changed(img)}"
        wait_for(lambda: focus_window() == main_id, what="the keys back in the main window")
    finally:
        g.close()


def error_box_alone(g, fld, why):
    """The program shows its error box and no main window; Return answers the box, and the
    program ends with an error status."""
    box = wait_for(lambda: g.windows("Gemstack"), what="the error box")[0]
    time.sleep(0.5)  # time for a main window to show, were one wrongly opened
    img = shot("error-box")
    assert find_main_window(img, fld) is None, f"the main window shows {why}"
    if harness.cfg.wm:
        # A desktop hands the box the keyboard a moment after it shows.
        wait_for(lambda: focus_window() == box[0], what="the box to take the keyboard")
    key("Return")
    g.proc.wait(timeout=10)
    assert g.proc.returncode == 1, g.proc.returncode


def flow_missing():
    """Without the font's metrics the program reports it once and ends with an error status."""
    fld = field()
    g = Game(leave_out=("charset.gx",))
    try:
        error_box_alone(g, fld, "without its font")
    finally:
        g.close()


# The status panel: the best result, the place and the score; its values, right of the labels.
STATUS_PANEL = (235, 40, 359, 115)
STATUS_VALUES = (305, 40, 359, 115)


def replays_in(folder):
    """The replays the program wrote into the folder's replays/: (path, start, score, place)."""
    found = []
    where = os.path.join(folder, "replays")
    for name in sorted(os.listdir(where)) if os.path.isdir(where) else []:
        if not name.endswith(".replay"):
            continue
        with open(os.path.join(where, name), "rb") as f:
            data = f.read()
        assert data[:8] == b"GSREPLAY", name
        started = struct.unpack_from("<q", data, 20)[0]
        _, score, _, place = struct.unpack_from("<BiiB", data, len(data) - 14)
        found.append((os.path.join(where, name), started, score, place))
    return found


# How long a flow waits for the program to show its first window: the sanitizers' build starts
# slowly on a busy machine.
START_WAIT = 30


def main_window_after_intro(g, fld):
    """Waits for the intro, clicks it away and returns the main window's corner, patiently."""
    sw, sh_ = screen_size()
    ix, iy = centred(INTRO_SIZE)
    want = man().getpixel((160, 144))
    shot_when("intro", lambda img: img.getpixel((ix + 160, iy + 144)) == want, START_WAIT,
              "the intro picture")
    click(sw // 2, sh_ // 2)
    return wait_for(lambda: find_main_window(shot("main"), fld), START_WAIT, "the main window")


def flow_replay():
    """A game played by keys is recorded into replays/; watched with --replay in a folder of
    its own, it plays back without the intro, pauses at once and goes on with the Pause button,
    takes no keys and no other button paused or not, ends on the game-over screen with the same
    status panel, writes no top ten and leaves with Exit game at once. A damaged replay gives
    its box and status 1. Every wait is for what the screen or the output shows, never a guess
    at how long the program takes, so that a busy machine only slows the flow down."""
    fld = field()
    g = Game()
    try:
        origin = main_window_after_intro(g, fld)
        began = time.time()
        play_to_name_entry(g, origin, fld)
        played = time.time() - began
        ended = shot("played-end")
        replays = wait_for(lambda: [r for r in replays_in(g.dir) if r[3] <= 10],
                           what="the replay of the placed game in replays/")
        path, _, score, _ = max(replays, key=lambda r: r[1])
        assert score > 0, score
        folder = data_folder(leave_out=("top10.gx",))
        kept = os.path.join(folder, "game.replay")
        shutil.copy(path, kept)
    finally:
        g.close()

    glass = [(14, 21, 200, 500)]
    w = Game(folder=folder, name="watch", args=("--replay", kept))
    try:
        at = wait_for(lambda: find_main_window(shot("watch-start"), fld), START_WAIT,
                      "the main window")
        assert not w.windows("Intro"), "the intro shows before a replay"
        # Pause/Continue pauses the playback: the glass keeps still under the pause message. It
        # is pressed first, while the game surely has far to go however fast it was played.
        click_control(at, PAUSE)
        paused = shot_when("watch-paused", lambda img: glass_text_at(img, at, fld, PAUSE_TEXT),
                           15, "the playback's pause message")
        time.sleep(1.5)
        assert looks(shot("watch-still-paused"), at, glass) == looks(paused, at, glass), \
            "the glass moved while paused"
        # The game keys change nothing of the watched game, paused or going on.
        click(at[0] + 100, at[1] + 300)
        key("Left", "space", "Up", "space")
        assert looks(shot("watch-keys-paused"), at, glass) == looks(paused, at, glass), \
            "keys moved the paused replay"
        click_control(at, PAUSE)
        key("Left", "space", "Up", "space")
        watched = shot_when("watch-end", lambda img: replay_ended(img, at, fld),
                            timeout=played * 1.5 + 60, what="the replay's end screen")
        assert not glass_text_at(watched, at, fld, (16, 90, 60, 105)), "a name entry shows"
        # The same values; the labels say whose they are.
        assert looks(watched, at, [STATUS_VALUES]) == looks(ended, origin, [STATUS_VALUES]), \
            "the replay ended on another status panel"
        wait_for(lambda: f"score {score}" in w.output(), 15, "the replay's score on its output")
        assert not os.path.exists(os.path.join(folder, "top10.gx")), "watching wrote top10.gx"
        assert not os.path.exists(os.path.join(folder, "replays")), "watching recorded a replay"
        click_control(at, EXIT)
        w.proc.wait(timeout=START_WAIT)
        assert w.proc.returncode == 0, w.proc.returncode
    finally:
        w.close()

    with open(kept, "r+b") as f:
        f.seek(40)
        f.write(b"\xff")
    w = Game(folder=folder, name="damaged", args=("--replay", kept))
    try:
        wait_for(lambda: w.windows("Gemstack"), START_WAIT, "the error box")
        error_box_alone(w, fld, "for a damaged replay")
        assert kept in w.output() and "checksum" in w.output(), w.output()
    finally:
        w.close()
    shutil.rmtree(folder, ignore_errors=True)


def write_top_ten(folder, results):
    """A top-ten file of the results given, (name, score) best first."""
    with open(os.path.join(folder, "top10.gx"), "wb") as f:
        for name, score in results:
            name = name.encode()
            f.write(bytes([len(name)]) + name.ljust(27, b"\0") + struct.pack("<ii", score, 0))


def list_line_top(n):
    return 60 + 30 * n


# The pen of the name's underline, which marks the list's results that have a replay and
# underlines the chosen one.
PEN = (191, 223, 127)


def is_pen(c):
    return all(abs(a - b) <= 8 for a, b in zip(c, PEN))


def list_marks(img, origin):
    """The results of the list shown with a mark, and the one underlined."""
    ox, oy = origin
    marked = [n for n in range(1, 11)
              if any(is_pen(img.getpixel((ox + x, oy + list_line_top(n) + 7)))
                     for x in range(40, 175))]
    chosen = [n for n in range(1, 11)
              if all(is_pen(img.getpixel((ox + x, oy + list_line_top(n) + 16)))
                     for x in range(30, 170, 10))]
    return marked, chosen


def font_mask(img, origin, box):
    """Where the light font's pixels lie in the box: a text's shape, whatever the background."""
    ox, oy = origin
    x0, y0, x1, y1 = box
    return [[is_font(img.getpixel((ox + x, oy + y))) for x in range(x0, x1)]
            for y in range(y0, y1)]


def score_mask(img, origin, top):
    """The shape of a score right-aligned at x 180 on the line at top: the list's, the end
    screen's."""
    return font_mask(img, origin, (110, top, 181, top + 15))


def ended_replays(g):
    """What each replay the program watched ended on: (score, level, place)."""
    return [tuple(int(v) for v in m) for m in
            re.findall(r"replay ended: score (-?\d+), level (\d+), place (\d+)", g.output())]


# "1." of the list's first line: on the list, not on a replay's glass at its start or its end.
LIST_TEXT = (20, 90, 35, 105)


def flow_replay_list():
    """Results of the top ten are watched from the list in the same window. A game played to a
    place, and two results of earlier games among replays that are no result's: the list marks
    the two with replays kept and chooses the game just played; R watches it at its pace to the
    score and place the list shows, on the replay's end screen, never the name entry; Exit game
    goes back to the list; a click on the best result watches that one, 8 sets eight times the
    pace, and it ends on the best score and place; Start new game there starts a game."""
    fld = field()
    folder = data_folder()
    golden = os.path.join(os.path.dirname(os.path.abspath(harness.cfg.res_dir)), "tests",
                          "replay", "replays")
    os.makedirs(os.path.join(folder, "replays"))
    # bot-19 ended on 2051 with place 1, the best result here; bot-2 (1014) and bot-5 (1252)
    # belong to no result.
    for name in ("bot-19", "bot-2", "bot-5"):
        shutil.copy(os.path.join(golden, f"{name}.replay"), os.path.join(folder, "replays"))
    write_top_ten(folder, [("Ruby", 2051)] + [(f"Old {i}", -1) for i in range(2, 11)])
    g = Game(folder=folder)
    try:
        origin = g.open_main(fld)
        began = time.time()
        play_to_name_entry(g, origin, fld)
        played = time.time() - began
        type_name(origin, "Tester")
        key("Return")
        img = shot_when("list-marked", lambda i: glass_text_at(i, origin, fld, LIST_TEXT),
                        what="the list")
        results = top_ten_file(folder)
        assert results[0] == ("Ruby", 2051) and results[1][0] == "Tester", results
        score = results[1][1]
        marked, chosen = list_marks(img, origin)
        assert marked == [1, 2], f"marked: {marked}"
        assert chosen == [2], f"chosen: {chosen} (the game just played)"
        list_img = img

        # R watches the chosen result at the pace it was played.
        key("r")
        shot_when("watching", lambda i: not glass_text_at(i, origin, fld, LIST_TEXT),
                  what="the replay to begin")
        wait_for(lambda: ended_replays(g), timeout=played * 1.5 + 60, what="the replay's end")
        end = shot_when("replay-end", lambda i: replay_ended(i, origin, fld),
                        what="the replay's end screen")
        assert ended_replays(g)[-1][0::2] == (score, 2), (ended_replays(g), score)
        assert score_mask(end, origin, 150) == score_mask(list_img, origin, list_line_top(2)),             "the end screen shows another score than the list"
        assert not glass_text_at(end, origin, fld, (16, 90, 60, 105)), "a name entry shows"

        # Exit game goes back to the list as it was.
        click_control(origin, EXIT)
        back = shot_when("back-to-list", lambda i: glass_text_at(i, origin, fld, LIST_TEXT),
                         what="the list again")
        assert list_marks(back, origin) == ([1, 2], [2]), list_marks(back, origin)
        assert g.alive(), "Exit game ended the program"

        # A click on the best result watches it; 8 plays it eight times as fast.
        click(origin[0] + 100, origin[1] + list_line_top(1) + 7)
        shot_when("watching-fast", lambda i: not glass_text_at(i, origin, fld, LIST_TEXT),
                  what="the second replay to begin")
        fast_began = time.time()
        key("8")
        time.sleep(3)
        shot("watching-8x")
        wait_for(lambda: len(ended_replays(g)) == 2, timeout=349 / 8 * 2 + 60,
                 what="the fast replay's end")
        fast = time.time() - fast_began
        end = shot_when("replay-end-fast", lambda i: replay_ended(i, origin, fld),
                        what="the fast replay's end screen")
        print(f"the replay of 349 s took {fast:.1f} s at eight times its pace")
        assert fast < 349 / 2, f"the replay of 349 s took {fast:.0f} s at eight times its pace"
        assert ended_replays(g)[-1][0::2] == (2051, 1), ended_replays(g)
        assert score_mask(end, origin, 150) == score_mask(list_img, origin, list_line_top(1)),             "the end screen shows another score than the list"

        # Start new game starts a game: the end screen goes and the piece falls.
        click_control(origin, START)
        first = shot_when("new-game", lambda i: not replay_ended(i, origin, fld),
                          what="the end screen to go")
        glass = (14, 21, 200, 500)
        wait_for(lambda: looks(shot("new-game-falls"), origin, [glass]) !=
                 looks(first, origin, [glass]), what="the new game's piece to fall")
        assert g.alive()
    finally:
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


def list_lines(img, origin):
    """The texts of the ten lines of a top-ten list, as the light font's pixels: the marks of
    the results with replays and the chosen one's underline, which each copy chooses for
    itself, are left out."""
    ox, oy = origin
    lines = np.asarray(img.crop((ox + 14, oy + 88, ox + 195, oy + 378)), dtype=int)
    return (np.abs(lines - np.array(FONT)) <= 8).all(axis=2).tobytes()


def flow_copies():
    """Two copies of the game in one folder (a double click on the launcher is enough) store
    their results one after the other, then at nearly the same moment: every result ends in the
    file and in the lists of both."""
    fld = field()
    folder = data_folder()
    # Ten stored results below any score, so that every game earns a place.
    with open(os.path.join(folder, "top10.gx"), "wb") as f:
        for i in range(10):
            name = f"Old {i + 1}".encode()
            f.write(bytes([len(name)]) + name.ljust(27, b"\0") + struct.pack("<ii", -1, 0))
    sw, sh_ = screen_size()
    centre = centred(MAIN_SIZE)
    copies = []

    def enter_keys(o):
        return ["mousemove", str(o[0] + 100), str(o[1] + 300), "click", "1",
                "key", "--delay", "0", "Return"]

    def show_lists():
        """Both copies start a game and show the list, which reads the file as it is now."""
        for o in origins:
            click_control(o, START)
            click_control(o, TOP_TEN)  # pauses and shows the list
        time.sleep(0.5)
        img = shot("lists")
        return [list_lines(img, o) for o in origins]

    try:
        origins = []
        for name, dx in (("a", -200), ("b", 200)):
            copies.append(Game(folder=folder, name=name))
            copies[-1].wait_intro()  # the intro fades in, and a click closes it
            click(sw // 2, sh_ // 2)
            wait_for(lambda: window_at(shot("opened"), centre, fld), what=f"main window {name}")
            origins.append(drag_strip(centre, dx, 0))
        img = shot("side-by-side")
        assert all(window_at(img, o, fld) for o in origins), "the windows are not side by side"

        # One after the other: the second store keeps the first one's result.
        for g, o, name in zip(copies, origins, ("Anna", "Bert")):
            play_to_name_entry(g, o, fld)
            type_name(o, name)
        for o in origins:
            sh("xdotool", *enter_keys(o))
            time.sleep(0.5)
        img = shot("one-after-the-other")
        first_lists = [list_lines(img, o) for o in origins]
        stored = top_ten_file(folder)
        assert sorted(n for n, _ in stored[:2]) == ["Anna", "Bert"], stored
        assert first_lists[0] != first_lists[1], "the first list cannot show the later result"
        lists = show_lists()
        assert lists[0] == lists[1], "the two copies show different lists"

        # At nearly the same moment: one burst of X events presses Enter in both windows.
        for g, o, name in zip(copies, origins, ("Cleo", "Dave")):
            play_to_name_entry(g, o, fld)
            type_name(o, name)
        x = XServer()
        try:
            x.enter_at_once([(o[0] + 100, o[1] + 300) for o in origins])
        finally:
            x.close()
        time.sleep(1.0)
        shot("same-moment")
        stored = top_ten_file(folder)
        assert sorted(n for n, _ in stored[:4]) == ["Anna", "Bert", "Cleo", "Dave"], stored
        assert [n for n, _ in stored[4:]] == [f"Old {i}" for i in range(1, 7)], stored
        later = show_lists()
        assert later[0] == later[1], "the two copies show different lists"
        assert later[0] != lists[0], "the lists do not show the later results"
        for g in copies:
            assert g.proc.poll() is None, "a copy ended"
    finally:
        for g in copies:
            g.close()
        shutil.rmtree(folder, ignore_errors=True)


def flow_widths():
    """Glyph widths that run past the end of the font strip are refused like a missing file: one
    error box, no main window, and the program ends with an error status."""
    fld = field()
    folder = data_folder()
    with open(os.path.join(folder, "charset.gx"), "r+b") as f:
        f.write(bytes([255]))  # the first glyph's width
    g = Game(folder=folder)
    try:
        error_box_alone(g, fld, "with a broken font")
    finally:
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


# The bonus window: its size, and its offset from the main window's corner, over the glass.
BONUS_SIZE = (200, 150)
BONUS_OFFSET = (80, 180)
# Points of the bonus picture that no stone is drawn over: its heading, texts and frame.
BONUS_POINTS = [(5, 5), (100, 20), (30, 50), (170, 60), (100, 80), (195, 145), (20, 140)]


def bonus_picture():
    return Image.open(os.path.join(harness.cfg.res_dir, "skin", "bonus.bmp")).convert("RGB")


def flow_bonus():
    """The bonus window of a real game (tests/e2e/bonus_driver.cpp), with the main window dragged
    first: it opens over the glass at (80, 180) from the main window's new corner, and a click on
    an icon removes every stone of that kind."""
    fld, pic = field(), bonus_picture()
    folder = data_folder()
    driver = harness.Driver("GEMSTACK_BONUS_DRIVER", folder, "driver.log")
    try:
        origin = wait_for(lambda: find_main_window(shot("main"), fld), what="the main window")
        # The player's hand comes to the new window before it drags: the window answers the
        # pointer by then. A press the program takes in only after its release starts no move.
        controls_answer_pointer(origin)
        want = drag_strip(origin, 60, -40)
        ox, oy = wait_for(lambda: find_main_window(shot("dragged"), fld) == want and want,
                          what="the main window to follow the drag")
        driver.send("drop")
        bx, by = ox + BONUS_OFFSET[0], oy + BONUS_OFFSET[1]
        shot_when("bonus", lambda img: all(img.getpixel((bx + x, by + y)) == pic.getpixel((x, y))
                                           for x, y in BONUS_POINTS),
                  15, "the bonus picture over the glass")
        # The icon of kind 4, the last of the upper row.
        click(bx + (145 + 169) // 2, by + (90 + 114) // 2)
        rows = driver.lines_until("done")
        assert rows and not any("4" in r for r in rows), f"kind 4 is left in the glass: {rows}"
        assert driver.proc.wait(10) == 0, "the driver did not end"
    finally:
        driver.close()
        shutil.rmtree(folder, ignore_errors=True)


FLOWS = {"startup": flow_startup, "bonus": flow_bonus, "windows": flow_windows, "play": flow_play,
         "boxes": flow_boxes, "focus": flow_focus, "minimise": flow_minimise, "missing": flow_missing,
         "copies": flow_copies, "replay": flow_replay, "replay_list": flow_replay_list,
         "widths": flow_widths, "close_entry": close_entry.flow, "kill_entry": kill_entry.flow,
         "startup_fade": startup_fade.flow, "sound_server": sound_server.flow,
         "sound_server_pipewire": lambda: sound_server.flow(sound_server.PipeWireServer)}


# The failed runs kept under the output folder, the latest first.
KEPT_FAILURES = 20


def keep_failed_run(cfg, what, since):
    """Copies what a failed run left in the output folder (its screenshots and the program's
    logs, named after the run and written since it began) into a folder of its own under failed/, which the next run does
    not write over, with what went wrong; prints where, and the programs' logs, so that the
    test's output says it all. The oldest kept runs beyond KEPT_FAILURES go."""
    failed = os.path.join(cfg.out_dir, "failed")
    keep = os.path.join(failed, time.strftime("%Y%m%d-%H%M%S-") + f"{cfg.name}-{os.getpid()}")
    os.makedirs(keep, exist_ok=True)
    prefix = cfg.name + "-"
    logs = []
    for name in sorted(os.listdir(cfg.out_dir)):
        path = os.path.join(cfg.out_dir, name)
        if name.startswith(prefix) and os.path.isfile(path) and os.path.getmtime(path) >= since:
            shutil.copy2(path, keep)
            if name.endswith(".log"):
                logs.append(path)
    with open(os.path.join(keep, "failure.txt"), "w") as f:
        f.write(what)
    for path in logs:
        with open(path, "rb") as f:
            text = f.read()[-4000:].decode(errors="replace")
        sys.stderr.write(f"---- {os.path.basename(path)} (its end) ----\n{text}\n")
    sys.stderr.write(f"e2e {cfg.name}: failed; its pictures and logs are kept in {keep}\n")
    runs = sorted(os.listdir(failed), reverse=True)
    for old in runs[KEPT_FAILURES:]:
        shutil.rmtree(os.path.join(failed, old), ignore_errors=True)


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in FLOWS:
        raise SystemExit(__doc__ + "\nFLOW is one of: " + ", ".join(FLOWS))
    cfg = harness.configure(*sys.argv[1:5])
    began = time.time() - 1  # file times may be coarser than the clock
    # A run's own screenshots and logs are written over by the next run; a failed one's are kept.
    try:
        status = FLOWS[cfg.flow]()
    except SystemExit as e:
        if e.code not in (None, 0, sound_server.SKIP):
            keep_failed_run(cfg, traceback.format_exc(), began)
        raise
    except BaseException:
        keep_failed_run(cfg, traceback.format_exc(), began)
        raise
    if status and status != sound_server.SKIP:
        keep_failed_run(cfg, f"the flow ended with status {status}\n", began)
    if status:
        return status
    print(f"e2e {cfg.flow}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
