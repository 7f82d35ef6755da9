"""Games played on the real program by a gamepad alone and by the keyboard's command keys alone.

Usage: devices.py FLOW GAME_DIR RESOURCES_DIR OUT_DIR, FLOW one of pad, commands.
The pad is SDL's virtual pad inside the program, driven through the FIFO that
GEMSTACK_VIRTUAL_PAD names: one line a button's tap, as a player's thumb would give it.
"""
import os
import sys
import tempfile
import time

import harness
from e2e import PAUSE_TEXT, glass_text_at, piece_keys, play_to_name_entry, top_ten_file
from harness import Game, click, field, find_main_window, key, shot, wait_for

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


FLOWS = {"pad": flow_pad, "commands": flow_commands}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in FLOWS:
        raise SystemExit(__doc__)
    cfg = harness.configure(*sys.argv[1:5])
    FLOWS[cfg.flow]()
    print(f"devices {cfg.flow}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
