"""What a paused game costs once the pointer has left its window straight from the drag strip,
for the empty desktop: the wakeups a second of all its threads (their context switches)
over SECONDS_IDLE (30 unless set), on the desktop this runs on. An idle game wakes no times a
second; a checker of the pointer left running shows as its rate.

Usage: strip_idle.py RUN_DIR RESOURCES_DIR OUT_DIR, on each desktop of the tests:
  xvfb-run -a -s "-screen 0 800x700x24 -noreset" /usr/bin/python3 bench/idle/strip_idle.py \
      build/run resources /tmp/out
  bash tests/gnome/with_gnome.sh native|xwayland /usr/bin/python3 bench/idle/strip_idle.py ...
  bash tests/kwin/with_kwin.sh native|xwayland build/tests/kwin/kwin_fake_input \
      /usr/bin/python3 bench/idle/strip_idle.py ...
RUN_DIR is a runnable folder (the program with its data files beside it); the screenshots and
the program's log go to OUT_DIR.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
import harness  # noqa: E402
from desktop2 import switches  # noqa: E402  the strip flow's own count
from harness import PAUSE, START, Game, click_control, field, other_program, pointer_to, \
    wait_for, xmessage_windows  # noqa: E402

OTHER_AT = (20, 600)
EMPTY_DESKTOP = (20, 200)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    os.makedirs(sys.argv[3], exist_ok=True)
    harness.configure("strip_idle", *sys.argv[1:4])
    seconds = int(os.environ.get("SECONDS_IDLE", "30"))
    g = Game()
    other = other_program("another program", *OTHER_AT)
    try:
        wait_for(xmessage_windows, what="the other program's window")
        ox, oy = g.open_main(field())
        click_control((ox, oy), START)
        time.sleep(0.5)
        click_control((ox, oy), PAUSE)
        # Onto the strip, and from it straight onto the desktop where no window is, of which an
        # X server learns nothing under a compositor.
        pointer_to(ox + 100, oy + 10)
        time.sleep(0.5)
        pointer_to(*EMPTY_DESKTOP)
        time.sleep(2)
        s0, t0 = switches(g.proc.pid), time.time()
        time.sleep(seconds)
        s1, t1 = switches(g.proc.pid), time.time()
        # A thread that began meanwhile counts from its start.
        n = sum(c - s0.get(task, 0) for task, c in s1.items())
        print(f"strip idle {harness.cfg.name} {seconds} s: {n / (t1 - t0):.2f} wakeups/s")
    finally:
        other.kill()
        other.wait()
        g.close()


if __name__ == "__main__":
    main()
