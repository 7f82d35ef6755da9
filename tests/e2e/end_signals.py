"""The session's signals at the name entry on the real program's window: a game that earns the
first place, then SIGTERM (a logout or shutdown), SIGHUP (a closed terminal) or SIGINT (Ctrl+C)
sent while the entry is open with nothing typed, with a name half typed, and while the store
waits for another program's lock, which lets go during the close's last try. The result is in
"top10.gx" afterwards under the default or the typed name, the old rows whole below it, and the
program ends with status 0, as a close by the window's button does.

Usage: end_signals.py GAME_DIR RESOURCES_DIR OUT_DIR
"""
import fcntl
import os
import signal
import sys
import time

import harness
from close_entry import assert_stored, at_entry, send_keys, type_text
from harness import shot


def end_at_entry(sig, typed, lock=False):
    """One game to the name entry, the name typed (or not), then the signal; with lock, Enter is
    pressed while another program holds the file, and the lock let go once the signal came."""
    what = f"{sig.name.lower()}-{'typed' if typed else 'empty'}" + ("-lock" if lock else "")
    with at_entry(what) as (g, origin, folder):
        holder = None
        try:
            send_keys(["BackSpace"] * 12)  # what the last drops may have typed
            if typed:
                type_text(typed, origin)
            path = os.path.join(folder, "top10.gx")
            if lock:
                with open(path, "rb") as f:
                    before = f.read()
                holder = open(path, "r+b")
                fcntl.flock(holder, fcntl.LOCK_EX)
                send_keys(["Return"])
                time.sleep(1)
                with open(path, "rb") as f:
                    assert f.read() == before, "stored under another program's lock"
            shot(f"{what}-entry")
            assert g.alive(), "the program ended before the signal"
            g.proc.send_signal(sig)
            if lock:
                time.sleep(1.5)
                assert g.alive(), "the close did not wait for the lock"
                holder.close()
                holder = None
            g.proc.wait(timeout=30)
            assert g.proc.returncode == 0, f"status {g.proc.returncode}"
            assert_stored(folder, typed or "No Name", what)
        finally:
            if holder:
                holder.close()


def flow():
    cases = [(signal.SIGTERM, "", False), (signal.SIGTERM, "Half Ty", False),
             (signal.SIGTERM, "Lock Frees", True), (signal.SIGHUP, "Hung Up", False),
             (signal.SIGINT, "", False)]
    # Every case runs, so that a failure says which signals lose the result.
    harness.every_case(cases, end_at_entry,
                       lambda sig, typed, lock: f"{sig.name} {typed!r} lock={lock}")


if __name__ == "__main__":
    sys.exit(harness.run_alone("end_signals", flow, __doc__))
