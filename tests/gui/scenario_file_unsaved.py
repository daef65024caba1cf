#!/usr/bin/env python3
"""A save that fails keeps the alignment's unsaved state.

    scenario_file_unsaved.py PROGRAM SCREENSHOT_PARENT DATA_DIR [FAMILY]

After row 3 is cut, a save into a folder that does not exist shows the
opener's message and writes nothing; Quit then still asks "Alignment has not
been saved.\\nQuit program anyway?", and No keeps the program running. A save
that succeeds clears the mark, and Quit asks nothing.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run
from scenario_edit_rows import click_row, expect_box, expect_no_box
from scenario_file_load import answer_boxes, wait_status
from scenario_file_save import name_field, open_dialog

UNSAVED = "Alignment has not been saved.\nQuit program anyway?"


def save_as(s, name):
    dialog = open_dialog(s)
    field = name_field(s, dialog, "aln")
    s.type_into(field, name)
    time.sleep(0.2)
    s.click_text(lambda: s.window(dialog.id).rect, "OK")
    return dialog


def scenario(args):
    program, shots, data = args[:3]
    source = os.path.join(data, "file", "aligned.fa")
    name = os.path.basename(program) + "-file-unsaved"
    with Session(name, program, ["aligned.fa"], files=[source], screenshots=shots, scenario_seconds=180) as s:
        s.wait_window(MAIN_TITLE)
        names_panel, _sequences = s.wait_panels(2)
        click_row(s, names_panel, 2)
        s.pick("Edit", "Cut Sequences")
        wait_status(s, "Cut 1 sequences.")

        dialog = save_as(s, "nodir/failed.aln")
        messages = answer_boxes(s, "failed-save", ignore=("SAVE SEQUENCES",))
        assert messages == ["ERROR: Cannot open output file [nodir/failed.aln]"], messages
        assert not os.path.exists(os.path.join(s.work, "nodir")), "something was written"
        s.click_text(lambda: s.window(dialog.id).rect, "CANCEL")
        s.wait_window_gone(dialog.id)

        s.pick("File", "Quit")
        expect_box(s, UNSAVED, "No")
        time.sleep(0.5)
        assert s.find_window(MAIN_TITLE) is not None, "the program ended after No"
        s.screenshot("still-running")

        dialog = save_as(s, "saved.aln")
        s.wait_window_gone(dialog.id)
        wait_status(s, "File saved.aln saved")
        assert os.path.exists(os.path.join(s.work, "saved.aln"))
        s.pick("File", "Quit")
        expect_no_box(s)
        assert s.wait_exit(15) == 0


if __name__ == "__main__":
    sys.exit(run(scenario))
