#!/usr/bin/env python3
"""The driver's watchdog: a step that waits in vain fails within its time,
with a screenshot, and leaves no program or X server running.

    driver_watchdog.py SCREENSHOT_PARENT

Stands in for the window program with a process that never opens a window,
and with one that ends at once.
"""
import os
import sys
import time

from driver import Session, StepFailed, run


def expect_failure(name, argv, words, shots):
    session = Session(name, sys.executable, argv, screenshots=shots)
    started = time.monotonic()
    try:
        with session as s:
            s.wait_window("a window that never comes", 3)
    except StepFailed as error:
        message = str(error)
    else:
        raise AssertionError(f"{name}: the wait did not fail")
    took = time.monotonic() - started
    print(f"{name}: failed after {took:.1f} s with {message!r}")
    assert words in message, f"{name}: {message!r} does not say {words!r}"
    assert took < 15, f"{name}: the watchdog took {took:.1f} s"
    assert session.prog.poll() is not None, f"{name}: the program still runs"
    assert session.xvfb.poll() is not None, f"{name}: Xvfb still runs"
    shots_taken = [f for f in os.listdir(session.shots) if f.startswith(name + "-") and "failure" in f]
    assert shots_taken, f"{name}: no failure screenshot"


def scenario(args):
    shots = args[0]
    expect_failure("watchdog-no-window", ["-c", "import time; time.sleep(60)"], "nothing after 3 s", shots)
    expect_failure("watchdog-early-end", ["-c", "raise SystemExit(3)"], "ended with status 3", shots)


if __name__ == "__main__":
    sys.exit(run(scenario))
