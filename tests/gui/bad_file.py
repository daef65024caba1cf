#!/usr/bin/env python3
"""Files that fail to load at start.

    bad_file.py PROGRAM SCREENSHOT_PARENT DATA_DIR

For a sequence file with no sequences in it and for one that does not exist,
the program shows its message in a box and, once it is answered, an empty main
window that works: the menus open, a word-length change asks nothing, and Quit
ends the program with status 0. A second profile that fails to load shows the
reader's message and then the command line's, each in its box, and the window
opens and works as well.
"""
import os
import sys

from driver import MAIN_TITLE, MODE_ITEMS, Session, box_message, run


def one_case(program, shots, argv, files, label, messages, empty=True):
    name = f"{os.path.basename(program)}-bad-file-{label}"
    with Session(name, program, argv, files=files, screenshots=shots) as s:
        for number, expected in enumerate(messages, 1):
            box, texts = s.wait_box()
            s.screenshot(f"message-{number}")
            message = box_message(texts)
            print(f"box {box.name!r} says {message!r}")
            assert message == expected, f"box {number} says {message!r}, not {expected!r}"
            buttons = [t.text for t in texts if t.text in ("OK", "Yes", "No")]
            assert buttons, f"the box has no button: {texts}"
            s.answer_box(box, buttons[0])

        s.wait_window(MAIN_TITLE)
        s.screenshot("window")
        assert not s.boxes(), f"another box opened: {s.boxes()}"
        panels = s.panels()
        controls = s.controls()
        if empty:
            assert len(panels) == 2 and controls[0].text == MODE_ITEMS[0], f"control row {controls}"
            shown = [t.text for p in panels for t in s.read_panel(p)]
            assert not [t for t in shown if t[:1].isalpha() and t != "ruler"], f"the window shows {shown}"
        menu, items = s.open_menu("File")
        s.dismiss_menu(menu)
        if empty:
            s.choose_popup(s.controls()[4], "2")
            s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
            assert not s.boxes(), f"a box opened with nothing loaded: {s.boxes()}"
        s.pick("File", "Quit")
        status = s.wait_exit(15)
        assert status == 0, f"ended with status {status}"


def scenario(args):
    program, shots, data = args[:3]
    bad = os.path.join(data, "not_sequences.txt")
    one_case(program, shots, ["not_sequences.txt"], [bad], "no-sequences",
             ["No. of seqs. read = 0. No alignment!"])
    one_case(program, shots, ["missing.fa"], [], "missing", ["ERROR: Could not open sequence file missing.fa"])
    one_case(program, shots, ["/profile1=profile1.aln", "/profile2=not_sequences.txt"],
             [os.path.join(data, "profile1.aln"), bad], "profile2",
             ["ERROR: No sequences in file!  Bad format?", "ERROR: No sequences read from profile 2"],
             empty=False)


if __name__ == "__main__":
    sys.exit(run(scenario))
