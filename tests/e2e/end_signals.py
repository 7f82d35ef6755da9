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
import shutil
import signal
import sys
import time

import harness
from close_entry import OLD, play_to_entry, seeded_folder, send_keys, type_text
from harness import Game, click, field, shot


def end_at_entry(sig, typed, lock=False):
    """One game to the name entry, the name typed (or not), then the signal; with lock, Enter is
    pressed while another program holds the file, and the lock let go once the signal came."""
    import e2e
    fld = field()
    folder = seeded_folder()
    what = f"{sig.name.lower()}-{'typed' if typed else 'empty'}" + ("-lock" if lock else "")
    g = Game(folder=folder, name=what)
    holder = None
    try:
        origin = g.open_main(fld)
        play_to_entry(g, origin, fld)
        click(origin[0] + 100, origin[1] + 300)  # the glass: the window takes the keys
        send_keys(["BackSpace"] * 12)  # what the last drops may have typed
        if typed:
            type_text(typed)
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
        stored = e2e.top_ten_file(folder)
        name, score = stored[0]
        assert name == (typed or "No Name"), stored
        assert score > 0, stored
        assert stored[1:] == OLD[:9], stored
    finally:
        if holder:
            holder.close()
        g.close()
        shutil.rmtree(folder, ignore_errors=True)


def flow():
    cases = [(signal.SIGTERM, "", False), (signal.SIGTERM, "Half Ty", False),
             (signal.SIGTERM, "Lock Frees", True), (signal.SIGHUP, "Hung Up", False),
             (signal.SIGINT, "", False)]
    # Every case runs, so that a failure says which signals lose the result.
    failed = []
    for sig, typed, lock in cases:
        try:
            end_at_entry(sig, typed, lock)
        except AssertionError as e:
            failed.append(f"{sig.name} {typed!r} lock={lock}: {e}")
            print("failed:", failed[-1])
    assert not failed, "\n".join(failed)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    harness.configure("end_signals", *sys.argv[1:4])
    flow()
    print("e2e end_signals: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
