"""Ends the real program at the name entry in the ways nothing can catch, for the flow
"kill_entry" of e2e.py: a game that earns the first place, then SIGKILL (a session that does not
wait, a power cut) with nothing typed and with a name half typed, the program's connection to
the X server cut (the display server's end, as the program meets it) and SIGKILL while the
store waits for another program's lock, taken before the game ended, with a name entered. The
result is in "top10.gx" afterwards under the name the entry began with, the old rows whole below
it; where the store waited, the next start of the game enters it, under the name entered, once
the lock is free.
"""
import fcntl
import os
import shutil
import signal
import time

import harness
from close_entry import OLD, assert_stored, play_to_entry, seeded_folder, send_keys, type_text
from harness import Game, click, field, sh, shot, wait_for


def kill_at_entry(how, typed):
    """how: "kill" (SIGKILL), "display" (its X connection cut), "kill-lock" (SIGKILL while the
    store waits for a lock taken before the game ended)."""
    what = f"{how}-{'typed' if typed else 'empty'}"
    fld = field()
    folder = seeded_folder()
    path = os.path.join(folder, "top10.gx")
    g = Game(folder=folder, name=what)
    holder = None
    try:
        origin = g.open_main(fld)
        if how == "kill-lock":
            holder = open(path, "r+b")
            fcntl.flock(holder, fcntl.LOCK_EX)
        play_to_entry(g, origin, fld)
        click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
        send_keys(["BackSpace"] * 12)  # what the last drops may have typed
        if typed:
            type_text(typed, origin)
        if how == "kill-lock":
            send_keys(["Return"])
        shot(f"{what}-entry")
        assert g.alive(), "the program ended before it was killed"
        if how == "display":
            # The server closes the program's connection, as when it ends: the program meets a
            # broken connection and nothing of its own runs after it.
            main_id = g.windows("Gemstack")[0][0]
            sh("xdotool", "windowkill", str(main_id))
        else:
            g.proc.send_signal(signal.SIGKILL)
        g.proc.wait(timeout=30)
        if how == "kill-lock":
            import e2e
            assert e2e.top_ten_file(folder) == OLD, "stored under another program's lock"
            holder.close()
            holder = None
            # The next start enters it.
            again = Game(folder=folder, name=what + "-again")
            try:
                again.open_main(fld)
                wait_for(lambda: _first_is(folder, typed), what="the result entered")
            finally:
                again.close()
        # Enter was pressed where the store waited: the mark holds the name entered.
        assert_stored(folder, typed if how == "kill-lock" else "No Name", what)
    finally:
        if holder:
            holder.close()
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


def _first_is(folder, name):
    import e2e
    return e2e.top_ten_file(folder)[0][0] == name


def flow():
    cases = [("kill", ""), ("kill", "Half Ty"), ("kill-lock", "Locked")]
    if not harness.cfg.compositor:
        cases.append(("display", "Cut Off"))
    harness.every_case(cases, kill_at_entry, lambda how, typed: f"{how} {typed!r}")
