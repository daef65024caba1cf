#!/usr/bin/env python3
"""Remove Gap-Only Columns and Remove All Gaps, as the display shows them.

    scenario_edit_gaps.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

Five sequences, S5 shorter than the others; columns 9 and 10 are gaps in
every row. Remove Gap-Only Columns (after a No that changes nothing) takes
those two columns out of every row, S5 included, and the residues past S5's
end stay; it marks nothing edited. Remove All Gaps with no row selected gives
its notice; with S1 and S3 selected (after a No) it takes every gap out of
those two rows only, and Quit then asks.
"""
import os
import sys

from driver import MAIN_TITLE, Session, run
from scenario_edit_rows import click_row, expect_box, expect_no_box, sequences, status_line

ORIGINAL = ["MKV-LAAG--IVGL", "MKVRLA-G--IVGL", "MK--LAAG--IVGL", "MKVRLAAG--IVGL", "MKVRLAAG--"]
NO_GAP_COLUMNS = ["MKV-LAAGIVGL", "MKVRLA-GIVGL", "MK--LAAGIVGL", "MKVRLAAGIVGL", "MKVRLAAG"]
NO_GAPS_IN_1_AND_3 = ["MKVLAAGIVGL", "MKVRLA-GIVGL", "MKLAAGIVGL", "MKVRLAAGIVGL", "MKVRLAAG"]


def scenario(args):
    program, shots, data = args[:3]
    five = os.path.join(data, "edit", "five.fa")
    name = os.path.basename(program) + "-edit-gaps"
    with Session(name, program, ["five.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, rows = s.wait_panels(2)
        assert sequences(s, rows) == ORIGINAL, sequences(s, rows)

        s.pick("Edit", "Remove Gap-Only Columns")
        expect_box(s, "Remove positions that contain gaps in all sequences ?", "No")
        assert sequences(s, rows) == ORIGINAL, sequences(s, rows)
        s.pick("Edit", "Remove Gap-Only Columns")
        expect_box(s, "Remove positions that contain gaps in all sequences ?", "Yes")
        s.screenshot("gap-only-columns-removed")
        assert sequences(s, rows) == NO_GAP_COLUMNS, sequences(s, rows)
        assert "Gap positions removed." in status_line(s), status_line(s)

        s.pick("Edit", "Remove All Gaps")
        expect_box(s, "Select sequences by clicking on the names.", "OK")
        click_row(s, names, 0)
        click_row(s, names, 2, shift=True)
        s.pick("Edit", "Remove All Gaps")
        expect_box(s, "Remove gaps from selected sequences ?", "No")
        assert sequences(s, rows) == NO_GAP_COLUMNS, sequences(s, rows)
        s.pick("Edit", "Remove All Gaps")
        expect_box(s, "Remove gaps from selected sequences ?", "Yes")
        s.screenshot("gaps-removed-from-1-and-3")
        assert sequences(s, rows) == NO_GAPS_IN_1_AND_3, sequences(s, rows)
        assert "Gaps in selected sequences removed." in status_line(s), status_line(s)
        expect_no_box(s)

        s.pick("File", "Quit")
        expect_box(s, "Alignment has not been saved.\nQuit program anyway?", "Yes")
        assert s.wait_exit(15) == 0

    # Removing gap-only columns alone marks nothing: Quit asks nothing.
    with Session(name + "-columns-only", program, ["five.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        _names, rows = s.wait_panels(2)
        s.pick("Edit", "Remove Gap-Only Columns")
        expect_box(s, "Remove positions that contain gaps in all sequences ?", "Yes")
        assert sequences(s, rows) == NO_GAP_COLUMNS, sequences(s, rows)
        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0, "Quit asked or failed after removing gap-only columns"


if __name__ == "__main__":
    sys.exit(run(scenario))
