#!/usr/bin/env python3
"""The Edit menu with nothing to act on, and with every row cut.

    scenario_edit_empty.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

With no file loaded each command gives its notice or does nothing, and Quit
asks nothing. With five sequences: Cut with no row selected and Paste with
nothing cut give their notices; Select All Sequences and Cut take every row,
leaving an empty display; Cut, Remove All Gaps and Remove Gap-Only Columns
then say "No file loaded."; a click in the empty names panel shows the paste
marker; the paste puts the five rows back at the start in their order. A row
cut before a change of word length is not there to paste after it.
"""
import os
import sys

from driver import MAIN_TITLE, Session, run
from scenario_edit_rows import click_row, expect_box, expect_no_box, inverted, names, selected, sequences, status_line

NOTHING_CUT = "No sequences available for pasting.\n Cut selected sequences first."
NO_FILE = "No file loaded."
WORD_LENGTH_QUESTION = ("Changing the alphabet size will cause existing sequences to be unloaded.\n"
                        "Do you want to continue ?")


def scenario(args):
    program, shots, data = args[:3]
    five = os.path.join(data, "edit", "five.fa")
    name = os.path.basename(program) + "-edit-empty"

    with Session(name + "-no-file", program, [], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panel, _rows = s.wait_panels(2)
        for item, notice in [("Cut Sequences", NO_FILE), ("Paste Sequences", NOTHING_CUT),
                             ("Remove All Gaps", NO_FILE), ("Remove Gap-Only Columns", NO_FILE)]:
            s.pick("Edit", item)
            expect_box(s, notice, "OK")
        for item in ["Select All Sequences", "Clear Sequence Selection", "Clear Range Selection"]:
            s.pick("Edit", item)
            expect_no_box(s)
        # Nothing waits in the cut buffer: a click shows no marker.
        click_row(s, panel, 0)
        assert inverted(s, panel, [0]) == [False], "a paste marker with nothing cut"
        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0, "Quit asked or failed with nothing edited"

    with Session(name, program, ["five.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panel, rows = s.wait_panels(2)
        original = sequences(s, rows)
        s.pick("Edit", "Cut Sequences")
        expect_box(s, "Select sequences to be cut by clicking on the names.", "OK")
        s.pick("Edit", "Paste Sequences")
        expect_box(s, NOTHING_CUT, "OK")

        s.pick("Edit", "Select All Sequences")
        assert selected(s, panel, 5) == [1, 2, 3, 4, 5], selected(s, panel, 5)
        s.pick("Edit", "Cut Sequences")
        expect_no_box(s)
        s.screenshot("every-row-cut")
        assert "Cut 5 sequences." in status_line(s), status_line(s)
        assert names(s, panel, "S") == [] and sequences(s, rows) == [], "rows left after cutting every row"
        assert inverted(s, panel, [0]) == [False], "a row selected in an empty display"
        for item in ["Cut Sequences", "Remove All Gaps", "Remove Gap-Only Columns"]:
            s.pick("Edit", item)
            expect_box(s, NO_FILE, "OK")
        s.pick("Edit", "Select All Sequences")
        expect_no_box(s)

        click_row(s, panel, 3)
        s.screenshot("paste-marker")
        assert inverted(s, panel, [0, 1]) == [True, False], inverted(s, panel, [0, 1])
        s.pick("Edit", "Paste Sequences")
        expect_no_box(s)
        assert "Pasted 5 sequences." in status_line(s), status_line(s)
        assert names(s, panel, "S") == ["S1", "S2", "S3", "S4", "S5"], names(s, panel, "S")
        assert sequences(s, rows) == original, sequences(s, rows)

        # A row cut in word length 1 is never pasted in word length 2: the
        # change unloads the sequences and empties the cut buffer.
        click_row(s, panel, 0)
        s.pick("Edit", "Cut Sequences")
        expect_no_box(s)
        controls = s.controls()
        assert controls[3].text == "Word Length:", f"control row {controls}"
        s.choose_popup(controls[4], "2")
        expect_box(s, WORD_LENGTH_QUESTION, "Yes")
        s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
        s.pick("Edit", "Paste Sequences")
        expect_box(s, NOTHING_CUT, "OK")
        assert names(s, panel, "S") == [] and sequences(s, rows) == [], "rows after the word-length change"

        s.pick("File", "Quit")
        expect_box(s, "Alignment has not been saved.\nQuit program anyway?", "Yes")
        assert s.wait_exit(15) == 0


if __name__ == "__main__":
    sys.exit(run(scenario))
