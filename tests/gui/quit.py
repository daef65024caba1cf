#!/usr/bin/env python3
"""Quit and the close box end the program with status 0.

    quit.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE (menu|close)

With nothing edited neither asks a question.
"""
import os
import sys

from driver import MAIN_TITLE, Session, run


def scenario(args):
    program, shots, _data, sequence_file, how = args[:5]
    name = f"{os.path.basename(program)}-quit-{how}"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        main = s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        if how == "menu":
            s.pick("File", "Quit")
        else:
            s.close_window(main.id)
        status = s.wait_exit(15)
        assert status == 0, f"ended with status {status}"
        assert not s.boxes(), "a box was left open"


if __name__ == "__main__":
    sys.exit(run(scenario))
