"""Games played on the real program by a gamepad alone and by the keyboard's command keys alone.

Usage: devices.py FLOW GAME_DIR RESOURCES_DIR OUT_DIR, FLOW one of pad, pad_alone, commands.
The pad is SDL's virtual pad inside the program, driven through the FIFO that
GEMSTACK_VIRTUAL_PAD names: one line a button's tap, as a player's thumb would give it.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import harness
from e2e import (BONUS_OFFSET, BONUS_POINTS, NAME_ENTRY_TEXT, PAUSE_TEXT, bonus_picture,
                 glass_text_at, is_pen, piece_keys, play_to_name_entry, top_ten_file)
from harness import Game, click, data_folder, field, find_main_window, key, shot, shot_when, \
    wait_for

LIST_HEADING = (75, 50, 120, 65)  # "TOP 10" over the list


class Pad:
    """The virtual pad's FIFO, opened once the program reads it."""

    def __init__(self, path):
        self.f = open(path, "w")

    def send(self, *lines, pause=0.08):
        for line in lines:
            self.f.write(line + "\n")
            self.f.flush()
            time.sleep(pause)


def paused(origin, fld):
    return glass_text_at(shot("paused"), origin, fld, PAUSE_TEXT)


def flow_pad():
    fld = field()
    fifo_dir = tempfile.mkdtemp(prefix="gemstack-pad-")
    fifo = os.path.join(fifo_dir, "pad")
    os.mkfifo(fifo)
    g = Game(env={"GEMSTACK_VIRTUAL_PAD": fifo})
    try:
        g.wait_intro()
        pad = Pad(fifo)
        pad.send("plug")
        # Any button closes the intro.
        pad.send("tap x")
        origin = wait_for(lambda: find_main_window(shot("main"), fld), what="the main window")
        # Back starts a game; Start pauses and continues it; pulling the pad out pauses it.
        pad.send("tap back")
        pad.send("tap start")
        wait_for(lambda: paused(origin, fld), what="the pause by Start")
        pad.send("tap start")
        wait_for(lambda: not paused(origin, fld), what="the game going on after Start")
        pad.send("unplug")
        wait_for(lambda: paused(origin, fld), what="the pause when the pad is pulled out")
        pad.send("plug", "tap start")
        wait_for(lambda: not paused(origin, fld), what="the game going on with the pad back")
        # A game paused, then the help by Y, which takes the focus: the pad's Start there does not
        # go on with the game hidden behind it.
        pad.send("tap start")
        wait_for(lambda: paused(origin, fld), what="the pause by Start")
        pad.send("tap y")
        helps = wait_for(lambda: g.windows(name="Gemstack Help"), what="the help window by Y")
        # Beside the glass, so that the pause stays in sight; no window manager gives it the focus.
        harness.sh("xdotool", "windowmove", "--sync", helps[0][0], str(origin[0] + 400), "0")
        harness.sh("xdotool", "windowfocus", "--sync", helps[0][0])
        pad.send("tap start", pause=0.5)
        assert paused(origin, fld), "the pad's Start went on with the game behind the help"
        for wid, *_ in helps:
            harness.sh("xdotool", "windowunmap", wid)
        click(origin[0] + 100, origin[1] + 300)  # the main window takes the focus again
        pad.send("tap start")
        wait_for(lambda: not paused(origin, fld), what="the game going on after the help")
        # A question by Back in a game: B says no and the game goes on, A says yes.
        pad.send("tap back", pause=0.5)
        pad.send("tap b", pause=0.5)
        assert g.alive() and len(g.windows()) == 1, "the question is still open"
        assert not paused(origin, fld), "no kept the game running"

        def new_game():
            pad.send("tap back", pause=0.5)
            if len(g.windows()) > 1:  # "Break current game?"
                pad.send("tap a", pause=0.5)

        # The keyboard's piece, by the pad's buttons.
        buttons = {"Left": "tap dpleft", "Right": "tap dpright", "Up": "tap dpup", "space": "tap a"}

        def play_piece(drop, scored):
            keys = piece_keys(drop, scored)
            pad.send(*[buttons[k] for k in keys[:-1]], pause=0.03)
            pad.send(buttons[keys[-1]], pause=0.12)

        play_to_name_entry(g, origin, fld, new_game, play_piece)
        time.sleep(0.5)
        # The name by letters: up twice gives B, A takes it; up gives A; Start enters "BA".
        pad.send("tap dpup", "tap dpup", "tap a", "tap dpup", pause=0.2)
        shot("pad-name")
        pad.send("tap start", pause=0.6)
        img = shot("pad-top-ten")
        assert glass_text_at(img, origin, fld, LIST_HEADING), "no TOP 10 heading"
        best = top_ten_file(g.dir)[0]
        assert best[0] == "BA", best
        assert best[1] > 0, best
    finally:
        g.close()
        os.remove(fifo)
        os.rmdir(fifo_dir)


def flow_commands():
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
        key("ctrl+n")
        time.sleep(0.3)
        key("p")
        wait_for(lambda: paused(origin, fld), what="the pause by P")
        key("Pause")
        wait_for(lambda: not paused(origin, fld), what="the game going on after Pause")
        key("ctrl+h")
        wait_for(lambda: glass_text_at(shot("list"), origin, fld, LIST_HEADING),
                 what="the list by Ctrl+H")
        key("p")
        time.sleep(0.3)

        def new_game():
            key("ctrl+n")
            time.sleep(0.4)
            if len(g.windows()) > 1:  # "Break current game?": Enter says yes
                key("Return")

        play_to_name_entry(g, origin, fld, new_game)
        # P types a letter here and does not pause.
        key(*["BackSpace"] * 12)
        key("p", "a", "s", "c", "a", "l")
        key("Return")
        time.sleep(0.5)
        best = top_ten_file(g.dir)[0]
        assert best[0] == "pascal", best
        # Ctrl+Q asks, as the Exit button does; Enter says yes and the program ends.
        key("ctrl+q")
        wait_for(lambda: len(g.windows()) > 1, what="the exit question")
        key("Return")
        wait_for(lambda: not g.alive(), what="the program's end")
        assert g.proc.returncode == 0, g.proc.returncode
    finally:
        g.close()


class Driver:
    """The game's window with its devices in a program of the tests (tests/e2e/pad_driver.cpp):
    asked on its input to arrange a game and to tell its mode and its glass."""

    def __init__(self, folder, fifo):
        env = dict(os.environ, QT_QPA_PLATFORM=harness.cfg.platform,
                   ASAN_OPTIONS="detect_leaks=0", GEMSTACK_VIRTUAL_PAD=fifo)
        self.log = open(harness.out_path("pad-driver.log"), "wb")
        self.proc = subprocess.Popen([os.environ["GEMSTACK_PAD_DRIVER"]], cwd=folder, env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.log, text=True)
        assert self.proc.stdout.readline().strip() == "ready", "the driver did not start"

    def ask(self, line, until=None):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        if until is None:
            return self.proc.stdout.readline().strip()
        lines = []
        for answer in self.proc.stdout:
            if answer.strip() == until:
                return lines
            lines.append(answer.strip())
        raise AssertionError(f"the driver ended before {until}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.proc.wait()
        self.log.close()


def marked_letter(img, origin):
    """True when the name line shows the mark under a letter: the pen two and three pixels
    under the underline."""
    ox, oy = origin
    return any(is_pen(img.getpixel((ox + x, oy + y))) for y in (129, 130) for x in range(20, 120))


def flow_pad_alone():
    """The pad alone, from the start prompt to a stored result: Start begins the game, the
    bonus window is reached and a kind taken by left and A, the game is played out by A, and
    the name goes in by up, right, the left shoulder and Start."""
    fld, pic = field(), bonus_picture()
    folder = data_folder()
    fifo = os.path.join(folder, "pad")
    os.mkfifo(fifo)
    driver = Driver(folder, fifo)
    try:
        origin = wait_for(lambda: find_main_window(shot("main"), fld), what="the main window")
        pad = Pad(fifo)
        pad.send("plug", pause=0.3)
        assert driver.ask("mode") == "idle"
        # Start at the start prompt begins a game.
        pad.send("tap start", pause=0.4)
        assert driver.ask("mode") == "running", "Start at the start prompt began no game"
        assert driver.ask("arrange") == "arranged"
        # The drop that completes every tally opens the bonus window over the glass.
        pad.send("tap a")
        bx, by = origin[0] + BONUS_OFFSET[0], origin[1] + BONUS_OFFSET[1]
        shot_when("pad-bonus", lambda img: all(img.getpixel((bx + x, by + y)) ==
                                               pic.getpixel((x, y)) for x, y in BONUS_POINTS),
                  15, "the bonus window over the glass")
        # Left frames the last kind, 8, wherever the frame began; A takes it.
        pad.send("tap dpleft", "tap a", pause=0.3)
        wait_for(lambda: driver.ask("mode") == "running", what="the game after the bonus")
        time.sleep(1)
        rows = driver.ask("rows", until="done")
        assert rows and not any("8" in r for r in rows), f"kind 8 is left in the glass: {rows}"
        # Played out by A: the score the bonus brought earns a place.
        for _ in range(80):
            if driver.ask("mode") == "name entry":
                break
            pad.send("tap a", pause=0.25)
        else:
            raise AssertionError("the game did not end in the name entry")
        assert glass_text_at(shot("pad-entry"), origin, fld, NAME_ENTRY_TEXT)
        time.sleep(0.3)
        # "Pad": up 16 times for P, right takes it; up, the left shoulder for small letters,
        # right; up for a, three more for d; Start. 25 presses.
        pad.send(*["tap dpup"] * 16, "tap dpright", pause=0.05)
        pad.send("tap dpup", "tap leftshoulder", "tap dpright", pause=0.05)
        pad.send(*["tap dpup"] * 4, pause=0.05)
        time.sleep(0.3)
        assert marked_letter(shot("pad-alone-name"), origin), "no letter marked as chosen"
        pad.send("tap dpright", pause=0.3)
        assert not marked_letter(shot("pad-alone-taken"), origin), "the mark stayed"
        pad.send("tap start", pause=0.6)
        wait_for(lambda: driver.ask("mode") == "list shown", what="the list after the name")
        best = top_ten_file(folder)[0]
        assert best[0] == "Pad", best
        assert best[1] > 0, best
    finally:
        driver.close()
        shutil.rmtree(folder, ignore_errors=True)


FLOWS = {"pad": flow_pad, "pad_alone": flow_pad_alone, "commands": flow_commands}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in FLOWS:
        raise SystemExit(__doc__)
    cfg = harness.configure(*sys.argv[1:5])
    FLOWS[cfg.flow]()
    print(f"devices {cfg.flow}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
