#!/usr/bin/env python3
"""The colour file reader's messages, each for its file.

    scenario_colors_messages.py PROGRAM BUILD_DIR DATA_DIR FAMILY

Each fixture is put as "color.par" in the folder the program starts in, where
it is found before the colour file shipped with the program: an index line of
three fields reports line 2; a file without "@color" says so; a colour line
without blanks round its "=" is a wrong colour line; a name missing from the
index falls back to the background entry; sixteen index lines give the warning
for the first 15 and the sixteenth colour is not known. Each message shows in
its own box; once answered the rest of the file is still used (with no good
index the default colours hold, so "RED" colours the K cells in the default
red) and the window works. One of the files is also loaded with "Load Color
Parameter File", which gives its message the same way.
"""
import os
import shutil
import sys
import tempfile

from driver import MAIN_TITLE, Session, box_message
from scenario_colors_menu import ROWS, FileBoxBlind, cell_colours, load, main

DEFAULT_RED = (229, 25, 25)  # the default table's red (0.9, 0.1, 0.1)
WHITE = (255, 255, 255)

CASES = [
    ("bad_index.par", ["Problem in color rgb index - line 2"]),
    ("no_color.par", ["@color not found in parameter file - using defaults"]),
    ("bad_color_line.par", ["Wrong format in color list"]),
    ("unknown_name.par", ["TEAL not found in rgb index - using WHITE"]),
    ("sixteen.par", ["Only using first 16 colors in rgb index.", "C16 not found in rgb index - using WHITE"]),
]


def answer_boxes(s, name, messages):
    for number, expected in enumerate(messages, 1):
        box, texts = s.wait_box()
        s.screenshot(f"{name[:-4]}-{number}")
        message = box_message(texts)
        print(f"{name}: box says {message!r}")
        assert message.endswith(expected), f"{name}: box {number} says {message!r}, not {expected!r}"
        s.answer_box(box, "OK")


def scenario(args):
    program, shots, data = args[:3]
    here = os.path.join(data, "colors")
    staging = tempfile.mkdtemp(prefix="colour-files-")
    try:
        for name, messages in CASES:
            folder = os.path.join(staging, name[:-4])
            os.mkdir(folder)
            shutil.copy(os.path.join(here, name), os.path.join(folder, "color.par"))
            files = [os.path.join(here, "small.fa"), os.path.join(folder, "color.par")]
            with Session(f"{os.path.basename(program)}-colors-messages-{name[:-4]}", program, ["small.fa"],
                         files=files, screenshots=shots) as s:
                answer_boxes(s, name, messages)
                s.wait_window(MAIN_TITLE)
                _names, sequences = s.wait_panels(2)
                s.settle()
                assert not s.boxes(), f"{name}: another box opened: {s.boxes()}"
                if name == "unknown_name.par":
                    cells = cell_colours(s, sequences)
                    assert [row[1] for row in cells] == [DEFAULT_RED] * len(ROWS), f"{name}: K cells {cells}"
                    assert [row[0] for row in cells] == [WHITE] * len(ROWS), f"{name}: A cells {cells}"
                if name == "bad_color_line.par":
                    try:
                        load(s, "color.par")
                        answer_boxes(s, name, messages)
                        s.settle()
                        assert not s.boxes(), f"{name}: another box opened after the load: {s.boxes()}"
                    except FileBoxBlind as blind:
                        print(f"{blind}: the load is left out in this build")
                s.pick("File", "Quit")
                assert s.wait_exit(15) == 0
    finally:
        shutil.rmtree(staging, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(scenario))
