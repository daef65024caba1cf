#!/usr/bin/env python3
"""The window program starts: without /batch the program hands over to the
window toolkit, which opens the main window with the file loaded.

    window_starts.py PROGRAM SEQUENCE_FILE

Runs its own Xvfb, waits (under a watchdog) for the main window to be mapped,
then ends the program. Skipped (status 77) when Xvfb or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def main():
    program, sequence_file = sys.argv[1:3]
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("Xvfb or xdotool not installed: skipped")
        return SKIP
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = ":" + os.read(read_fd, 64).decode().strip()
    os.close(read_fd)
    env = dict(os.environ, DISPLAY=display)
    work = tempfile.mkdtemp(prefix="gui-")
    shutil.copy(sequence_file, work)
    prog = None
    try:
        prog = subprocess.Popen([program, os.path.basename(sequence_file)], cwd=work, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^quenlora$"],
                               env=env, capture_output=True, text=True, timeout=30)
        if found.returncode != 0 or not found.stdout.strip():
            print("main window did not appear")
            return 1
        if prog.poll() is not None:
            print(f"program ended early with status {prog.returncode}")
            return 1
        print("main window mapped:", found.stdout.split()[0])
        return 0
    except subprocess.TimeoutExpired:
        print("watchdog: no main window within 30 seconds")
        return 1
    finally:
        if prog is not None and prog.poll() is None:
            prog.kill()
            prog.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
