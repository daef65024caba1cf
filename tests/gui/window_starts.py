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


def start_xvfb():
    """An Xvfb on a free display: (process, ":n"), or (None, its messages)."""
    messages = ""
    for _ in range(5):
        read_fd, write_fd = os.pipe()
        log = tempfile.TemporaryFile()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=log, stderr=log)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 64)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if number.strip():
            return xvfb, ":" + number.decode().strip()
        xvfb.wait()
        log.seek(0)
        messages = log.read().decode(errors="replace")
        time.sleep(0.5)
    return None, messages


def main():
    program, sequence_file = sys.argv[1:3]
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("Xvfb or xdotool not installed: skipped")
        return SKIP
    xvfb, display = start_xvfb()
    if xvfb is None:
        print("Xvfb did not start:", display)
        return 1
    env = dict(os.environ, DISPLAY=display)
    work = tempfile.mkdtemp(prefix="gui-")
    shutil.copy(sequence_file, work)
    prog = None
    try:
        prog = subprocess.Popen([program, os.path.basename(sequence_file)], cwd=work, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^quenlora$"],
                                   env=env, capture_output=True, text=True, timeout=30)
            if found.returncode == 0 and found.stdout.strip():
                break
            if prog.poll() is not None or time.monotonic() > deadline:
                out = prog.stdout.read().decode(errors="replace") if prog.poll() is not None else ""
                print("main window did not appear", found.stderr.strip(), out)
                return 1
            time.sleep(0.2)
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
