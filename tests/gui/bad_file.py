#!/usr/bin/env python3
"""A sequence file that fails to load at start.

    bad_file.py PROGRAM SCREENSHOT_PARENT DATA_DIR

For a file with no sequences in it and for a file that does not exist, the
program shows its message in a box and, once it is answered, an empty main
window that works: the menus open, a word-length change asks nothing, and
Quit ends the program with status 0.
"""
import os
import sys

from driver import MAIN_TITLE, MODE_ITEMS, Session, box_message, run


def one_case(program, shots, argument, files, label, expected):
    name = f"{os.path.basename(program)}-bad-file-{label}"
    with Session(name, program, [argument], files=files, screenshots=shots) as s:
        box, texts = s.wait_box()
        s.screenshot("message")
        message = box_message(texts)
        print(f"box {box.name!r} says {message!r}")
        assert message == expected, f"the box says {message!r}, not {expected!r}"
        buttons = [t.text for t in texts if t.text in ("OK", "Yes", "No")]
        assert buttons, f"the box has no button: {texts}"
        s.answer_box(box, buttons[0])

        s.wait_window(MAIN_TITLE)
        s.screenshot("empty-window")
        panels = s.wait_panels(2)
        controls = s.controls()
        assert controls and controls[0].text == MODE_ITEMS[0], f"control row {controls}"
        for panel in panels:
            lines = s.ink_bands(panel.rect)
            assert len(lines) <= 3, f"the empty window shows {len(lines)} lines in {panel}"
        menu, items = s.open_menu("File")
        s.dismiss_menu(menu)
        s.choose_popup(s.controls()[4], "2")
        s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
        assert not s.boxes(), f"a box opened with nothing loaded: {s.boxes()}"
        s.pick("File", "Quit")
        status = s.wait_exit(15)
        assert status == 0, f"ended with status {status}"


def scenario(args):
    program, shots, data = args[:3]
    one_case(program, shots, "not_sequences.txt", [os.path.join(data, "not_sequences.txt")], "no-sequences",
             "No. of seqs. read = 0. No alignment!")
    one_case(program, shots, "missing.fa", [], "missing", "ERROR: Could not open sequence file missing.fa")


if __name__ == "__main__":
    sys.exit(run(scenario))
