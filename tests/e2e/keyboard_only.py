"""A game played by the keyboard alone on the real program's window (tests/e2e/keyboard_driver.cpp
lays out a glass one drop short of the bonus window): the bonus window opens with its first kind
framed, the arrows and Enter take a kind, a P held for two seconds pauses once, and the name
typed for the top ten is stored; Ctrl+H there rubs nothing out. The program ends by Ctrl+Q.

Usage: keyboard_only.py GAME_DIR RESOURCES_DIR OUT_DIR
"""
import shutil
import sys
import time

import harness
from e2e import (BONUS_OFFSET, BONUS_POINTS, NAME_ENTRY_TEXT, NO_PLACE_TEXT, PAUSE_TEXT,
                 bonus_picture, glass_text_at, top_ten_file)
from harness import Driver, data_folder, field, find_main_window, focus, key, sh, shot, shot_when, wait_for

FRAME = (255, 230, 120)  # the frame round the marked kind
# The top-left corners of the icons of kinds 1 and 4 in the bonus window.
ICONS = {1: (40, 90), 4: (145, 90)}


def framed(img, bonus_at, kind):
    """True when the frame stands round the icon of the kind: two pixels out from its corner."""
    x, y = ICONS[kind]
    return img.getpixel((bonus_at[0] + x - 2, bonus_at[1] + y - 2)) == FRAME


def flow():
    fld, pic = field(), bonus_picture()
    folder = data_folder()
    driver = Driver("GEMSTACK_KEYBOARD_DRIVER", folder, "driver.log")
    try:
        origin = wait_for(lambda: find_main_window(shot("main"), fld), what="the main window")
        # The window takes the keyboard as a desktop hands it to a program that starts.
        wid = wait_for(lambda: [w for w in harness.windows_of(driver.proc.pid)
                                if tuple(w[4:6]) == harness.MAIN_SIZE], what="the window")[0][0]
        focus(wid)
        time.sleep(0.3)

        def paused():
            return glass_text_at(shot("paused"), origin, fld, PAUSE_TEXT)

        # Space drops the piece, and the bonus window opens with its first kind framed.
        key("space")
        bx, by = origin[0] + BONUS_OFFSET[0], origin[1] + BONUS_OFFSET[1]

        def bonus_shows(img):
            return all(img.getpixel((bx + x, by + y)) == pic.getpixel((x, y))
                       for x, y in BONUS_POINTS)

        shot_when("bonus", bonus_shows, 15, "the bonus picture over the glass")
        img = shot_when("bonus-framed", lambda img: framed(img, (bx, by), 1), 3,
                        "the first kind framed as the window opens")
        assert not framed(img, (bx, by), 4)
        # Right three times frames kind 4; Enter takes it.
        key("Right", "Right", "Right")
        shot_when("bonus-kind-4", lambda img: framed(img, (bx, by), 4), 3, "kind 4 framed")
        key("Return")
        wait_for(lambda: not bonus_shows(shot("bonus-closed")), what="the bonus window to close")
        driver.send("glass")
        rows = driver.lines_until("done")
        assert rows and not any("4" in r for r in rows), f"kind 4 is left in the glass: {rows}"

        # P held for two seconds, well past the keyboard's repeat delay: one pause, all along.
        sh("xdotool", "keydown", "p")
        try:
            for i in range(5):
                time.sleep(0.4)
                assert paused(), f"not paused {0.4 * (i + 1):.1f} s into the held P"
        finally:
            sh("xdotool", "keyup", "p")
        time.sleep(0.3)
        assert paused(), "the held P left the game running"
        key("p")
        wait_for(lambda: not paused(), what="the game going on after P")

        # Drops on the spot until the glass is full: the score earns a place.
        for _ in range(80):
            key("space")
            time.sleep(0.15)
            img = shot("playing")
            if glass_text_at(img, origin, fld, NAME_ENTRY_TEXT):
                break
            assert not glass_text_at(img, origin, fld, NO_PLACE_TEXT), "the game earned no place"
        else:
            raise AssertionError("the game did not end")
        time.sleep(0.3)
        # Ctrl+H would type a Backspace; it rubs nothing out here.
        key("k", "e", "y", "s", "ctrl+h", "ctrl+m")
        img = shot("name-typed")
        assert glass_text_at(img, origin, fld, NAME_ENTRY_TEXT), "Ctrl+M entered the name"
        key("Return")
        time.sleep(0.6)
        best = top_ten_file(folder)[0]
        assert best[0] == "keys", best
        assert best[1] > 0, best
        # Ctrl+Q asks; Enter says yes and the program ends.
        key("ctrl+q")
        time.sleep(0.5)
        key("Return")
        assert driver.proc.wait(10) == 0, "the program did not end"
    finally:
        driver.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(harness.run_alone("keyboard_only", flow, __doc__))
