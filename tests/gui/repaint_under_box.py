#!/usr/bin/env python3
"""Repaints while a message box is open draw from the panels' own records.

    repaint_under_box.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

With the word-length question open, the main window is resized and the box is
moved across the panels and away, so the panels repaint inside the box's
loop; the same again before Yes empties the store. Meant for the sanitizer
build: the program must report nothing, keep running, and quit with status 0.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run, sanitizer_reports



def right_margin(s):
    wx, _wy, ww, _wh = s.main_window().rect
    sequences = s.panels()[-1]
    return wx + ww - (sequences.rect[0] + sequences.rect[2])


def disturb(s, box, names_shown, label):
    """Resizes the main window (the panels are laid out again and repainted)
    and drags the box over the panels and off them, pausing so that every
    step is repainted; then the panels must show what they showed before."""
    main = s.main_window()
    width, height = main.rect[2:]
    margin = right_margin(s)
    for w, h in ((width - 120, height - 80), (width + 80, height + 60), (width, height)):
        s.xdotool("windowsize", main.id, w, h)
        s.wait_for(f"the window at {w}x{h} under the box", lambda: s.main_window().rect[2:] == (w, h))
        s.wait_for("the panels laid out again under the box", lambda: right_margin(s) == margin, 5)
        time.sleep(0.3)
    names, sequences = s.panels()
    for x, y in ((names.rect[0], names.rect[1]), (sequences.rect[0] + 40, sequences.rect[1] + 60), (0, 0)):
        s.xdotool("windowmove", box.id, x, y)
        time.sleep(0.4)
    s.screenshot(f"box-moved-off-{label}")
    shown = [t.text for t in s.read_panel(names)]
    assert shown == names_shown, f"under the box the names panel shows {shown}, before {names_shown}"


def scenario(args):
    program, shots, _data, sequence_file = args[:4]
    name = os.path.basename(program) + "-repaint-under-box"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots, scenario_seconds=240) as s:
        s.wait_window(MAIN_TITLE, 60)
        names, _sequences = s.wait_panels(2, 60)
        names_shown = [t.text for t in s.read_panel(names)]
        for answer in ("No", "Yes"):
            s.choose_popup(s.controls()[4], "2")
            box, _texts = s.wait_box(60)
            disturb(s, box, names_shown, f"before-{answer.lower()}")
            box = s.window(box.id)
            s.answer_box(box, answer)
            time.sleep(0.5)
        s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
        s.screenshot("after")
        s.pick("File", "Quit")
        status = s.wait_exit(60)
        reports = sanitizer_reports(s.program_output())
        assert not reports, "the sanitizer reported:\n" + "\n".join(reports)
        assert status == 0, f"ended with status {status}"


if __name__ == "__main__":
    sys.exit(run(scenario))
