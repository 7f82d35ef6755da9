"""Challenges on the real program's window. A race started from the top-ten list with C plays
the stones of the chosen result's replay: the next-piece pictures read from the screen are the
kinds the rival's recorded seeds draw, piece after piece; the status panel shows the rival's
score where the top score stood, and the game ends saying who won by how much. A click on
"C: race" at its game-over screen races that game, on the same stones, and the pad's left
shoulder on the list races the chosen result again. Then today's stones, by D, by a click on
"D: stones of today" and by the pad's left shoulder at the start prompt, three times in a row:
each game shows the pieces the UTC date draws, the same ones. Last, gemstack --race FILE races
the replay in FILE at once, without the intro.

Usage: challenges.py GAME_DIR RESOURCES_DIR OUT_DIR
"""
import os
import re
import shutil
import struct
import sys
import tempfile
import time

import numpy as np
from PIL import Image

import harness
from e2e import LIST_TEXT, NO_PLACE_TEXT, glass_text_at, list_marks, write_top_ten
from devices import Pad
from harness import Game, click, data_folder, field, find_main_window, key, shot, shot_when, \
    wait_for

# The kinds of stone, and how the game draws a piece's three from a seed (game/random.h,
# game/rules.cpp): a linear congruential generator, 0 drawn again.
KINDS = 8


def kinds_of(seed):
    state, kinds = seed, []
    for _ in range(3):
        kind = 0
        while kind == 0:
            state = (state * 134775813 + 1) & 0xFFFFFFFF
            kind = (state * (KINDS + 1)) >> 32
        kinds.append(kind)
    return kinds


def day_seed(day, n):
    """The day's n-th answer (replay/recorded_game.cpp)."""
    m = (1 << 64) - 1
    z = (((day & 0xFFFFFFFF) << 32) | n) + 0x9E3779B97F4A7C15 & m
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & m
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & m
    return (z ^ (z >> 31)) & 0xFFFFFFFF


def seeds_of(path):
    """The seeds a replay file of version 1 or 2 recorded, in order (docs/replay-format.md)."""
    with open(path, "rb") as f:
        data = f.read()
    version = struct.unpack_from("<H", data, 8)[0]
    at = 14 + 6 + 8 + 3 + 4
    if version >= 2:
        kind = data[at]
        at += 1 + {0: 0, 2: 4}.get(kind, 0)
        if kind == 1:
            at += 4 + 8 + 4
            at += 4 + 4 * struct.unpack_from("<I", data, at)[0]
    for _ in range(10):
        at += 1 + data[at] + 4
    count = struct.unpack_from("<I", data, at)[0]
    at += 4
    seeds = []
    for _ in range(count):
        while data[at] & 0x80:
            at += 1
        at += 1
        what = data[at]
        at += 1
        if what == 7:
            seeds.append(struct.unpack_from("<I", data, at)[0])
        at += {2: 1, 4: 1, 5: 1, 6: 1, 7: 4}.get(what, 0)
    return seeds


STONES = None


def stone_pictures():
    """The picture of each kind 1..8 as the glass draws it (skin/glassImg.png)."""
    strip = np.asarray(Image.open(os.path.join(harness.cfg.res_dir, "skin", "glassImg.png"))
                       .convert("RGB"), dtype=int)
    return [strip[:, 24 * k:24 * k + 24] for k in range(KINDS + 1)]


def next_kinds(img, origin):
    """The kinds the next-piece box shows, top to bottom: the nearest picture of each stone."""
    global STONES
    STONES = STONES or stone_pictures()
    ox, oy = origin
    kinds = []
    for i in range(3):
        x, y = ox + 182 + 24, oy + 18 + (i + 1) * 24
        cell = np.asarray(img.crop((x, y, x + 24, y + 24)), dtype=int)
        kinds.append(min(range(1, KINDS + 1), key=lambda k: np.abs(cell - STONES[k]).sum()))
    return kinds


def status_label(img, origin, fld, line):
    """The shape of the status panel's label on a line: where it differs from the background."""
    ox, oy = origin
    top = 40 + 20 * line
    box = np.asarray(img.crop((ox + 235, oy + top, ox + 300, oy + top + 15)), dtype=int)
    under = np.asarray(fld.crop((235, top, 300, top + 15)), dtype=int)
    return (box != under).any(axis=2).tobytes()


def play_pieces(origin, want, what):
    """Drops a piece at a time, spread over the glass, and waits after each for the next-piece
    box to show the kinds want holds for it; returns the screenshots."""
    shots = []
    for n, kinds in enumerate(want):
        if n:
            key(*["Left"] * 3 + ["Right"] * (n % 7) + ["space"])
        seen = []

        def shows(img, kinds=kinds):
            seen.append(next_kinds(img, origin))
            return seen[-1] == kinds

        try:
            shots.append(shot_when(f"{what}-{n + 1}", shows, 10, f"the next piece {kinds}"))
        except AssertionError:
            raise AssertionError(f"{what}: after {n} drops the next piece shows {seen[-1]}, "
                                 f"not {kinds}") from None
    return shots


def end_game(g, origin, fld, what):
    """Drops on the spot until the game is over, without a place."""
    for _ in range(60):
        key("space")
        time.sleep(0.15)
        if glass_text_at(shot(what), origin, fld, NO_PLACE_TEXT):
            return shot(what)
        assert g.alive(), "the program ended during play"
    raise AssertionError(f"{what}: the game does not end")


def flow():
    fld = field()
    folder = data_folder()
    golden = os.path.join(os.path.dirname(os.path.abspath(harness.cfg.res_dir)), "tests",
                          "replay", "replays")
    os.makedirs(os.path.join(folder, "replays"))
    rival = os.path.join(folder, "replays", "bot-19.replay")
    shutil.copy(os.path.join(golden, "bot-19.replay"), rival)
    # bot-19 ended on 2051, the last result here: a race played on the spot earns no place.
    write_top_ten(folder, [(f"High {i}", 900000 - i) for i in range(1, 10)] + [("Ruby", 2051)])
    fifo = os.path.join(tempfile.mkdtemp(prefix="gemstack-pad-"), "pad")
    os.mkfifo(fifo)
    g = Game(folder=folder, env={"GEMSTACK_VIRTUAL_PAD": fifo})
    try:
        origin = g.open_main(fld)
        pad = Pad(fifo)
        pad.send("plug")
        click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
        key("ctrl+h")
        listed = shot_when("list", lambda i: glass_text_at(i, origin, fld, LIST_TEXT),
                           what="the list")
        assert list_marks(listed, origin) == ([10], [10]), list_marks(listed, origin)

        # C races the chosen result: its first next piece is the rival's second piece, drawn
        # from its first seed, and so on.
        key("c")
        want = [kinds_of(s) for s in seeds_of(rival)[:8]]
        raced = play_pieces(origin, want, "race")
        assert status_label(raced[0], origin, fld, 0) != status_label(listed, origin, fld, 0), \
            "the status panel shows the top score, not the rival's"
        assert status_label(raced[0], origin, fld, 1) != status_label(listed, origin, fld, 1), \
            "the status panel's second line shows the best name, not the standing"
        end_game(g, origin, fld, "race-end")
        ended = wait_for(lambda: re.findall(r"challenge ended: (.*)", g.output()),
                         what="the race's end on the output")[-1]
        assert re.fullmatch(r"You lost by \d+\.|You won by \d+\.|A draw\.", ended), ended
        img = shot("race-end-screen")
        assert glass_text_at(img, origin, fld, (20, 95, 60, 110)), "the glass says nothing of it"

        # The race just ended, raced by a click on its hint: the rival's stones again. Then the
        # list by the pad, and its left shoulder races the chosen result.
        click(origin[0] + 140, origin[1] + 236)
        play_pieces(origin, want[:4], "race-again")
        end_game(g, origin, fld, "race-again-end")
        pad.send("tap rightshoulder")
        shot_when("pad-list", lambda i: glass_text_at(i, origin, fld, LIST_TEXT), what="the list")
        pad.send("tap leftshoulder")
        play_pieces(origin, want[:4], "race-pad")
        end_game(g, origin, fld, "race-pad-end")

        # Today's stones by D, by a click and by the pad: the same pieces, the date's.
        day = int(time.time()) // 86400
        want = [kinds_of(day_seed(day, n)) for n in range(1, 5)]
        starts = {"key": lambda: key("d"), "click": lambda: click(origin[0] + 60, origin[1] + 259),
                  "pad": lambda: pad.send("tap leftshoulder")}
        for how, start in starts.items():
            start()
            play_pieces(origin, want, f"day-{how}")
            end_game(g, origin, fld, f"day-{how}-end")
        assert g.alive()
    finally:
        g.close()
        os.remove(fifo)
        os.rmdir(os.path.dirname(fifo))

    # From the command line: the race runs as the window shows, on the rival's stones.
    g = Game(name="race-command", args=("--race", rival))
    try:
        at = wait_for(lambda: find_main_window(shot("race-command"), fld), 30, "the main window")
        assert not g.windows("Intro"), "the intro shows before a race"
        play_pieces(at, [kinds_of(s) for s in seeds_of(rival)[:3]], "race-command")
    finally:
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(harness.run_alone("challenges", flow, __doc__))
