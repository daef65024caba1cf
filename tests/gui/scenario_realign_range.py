#!/usr/bin/env python3
"""Realigning a column range dragged over the sequence panel.

    scenario_realign_range.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

Five aligned rows of 30 columns, R3 with two gaps misplaced inside columns 11
to 18 (1-based). With "Reset All Gaps before Alignment" on, a drag over those
columns, then "Realign Selected Range": its dialog "Realign Sequence Range" shows the tree
and output names and the popup "Realign Segment End Gap Penalties" on "ON";
" ALIGN " realigns the block and the status line says "Selected sequence range
realigned.". The alignment file then holds the whole spliced alignment in input
order: every row keeps its first 10 and its last 12 columns as they were, and
between them the realigned block of N columns holds the row's residues of the
range in their order, R3's no longer in its misplaced form. The band of the
selected range covers exactly the new block, columns 11 to 10 + N.
"""
import os
import sys

from driver import MAIN_TITLE, Session, run
from scenario_align_jobs import check_dialog, press, read_bytes, status_line, wait_file
from scenario_align_profiles import aln_rows
from scenario_mouse_select import band_columns, column_x, drag
from scenario_realign_rows import read_fasta

FIRST, LAST = 10, 17  # 0-based columns of the dragged range


def residue_rows(s, panel):
    return [t for t in s.read_panel(panel) if t.text.startswith("MK")]


def scenario(args):
    program, shots, data = args[:3]
    five = os.path.join(data, "realign", "range.fa")
    entries = read_fasta(five)
    name = os.path.basename(program) + "-realign-range"
    with Session(name, program, ["range.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        _names_panel, sequences = s.wait_panels(2)
        rows = residue_rows(s, sequences)
        assert len(rows) == 5, [t.text for t in rows]
        strip = (rows[0].y + 2, rows[-1].y + 2)

        def mid(column):
            return column_x(sequences, column) + 4

        s.pick("Alignment", "Reset All Gaps before Alignment", "Alignment Parameters")
        s.settle()
        drag(s, (mid(FIRST), rows[1].y), (mid(LAST), rows[3].y))
        s.screenshot("range-dragged")
        assert band_columns(s, sequences, strip) == list(range(FIRST, LAST + 1)), band_columns(s, sequences, strip)

        s.pick("Alignment", "Realign Selected Range")
        dialog = s.wait_window("Realign Sequence Range")
        s.screenshot("realign-range-dialog")
        check_dialog(s, dialog, ("Output Guide Tree File:", "range.dnd", "Output Alignment Files:", "range.aln",
                                 "Realign Segment End Gap Penalties", "ON", "ALIGN", "CANCEL"))
        press(s, dialog, " ALIGN ")
        s.wait_window_gone(dialog.id, 60)
        wait_file(s, "range.aln")
        s.wait_for("the realign status line", lambda: "Selected sequence range realigned." in status_line(s), 60)
        s.settle()
        s.screenshot("range-realigned")

        order, spliced = aln_rows(read_bytes(s, "range.aln"))
        assert order == [n for n, _ in entries], f"the file's order {order}"
        width = LAST - FIRST + 1
        block = len(spliced["R1"]) - (30 - width)
        print(f"realigned block: {block} columns")
        assert block >= width - 1, spliced
        for entry_name, old in entries:
            new = spliced[entry_name]
            assert len(new) == 30 - width + block, f"{entry_name}: {new}"
            assert new[:FIRST] == old[:FIRST], f"{entry_name}: {new} lost its start {old[:FIRST]}"
            assert new[FIRST + block:] == old[LAST + 1:], f"{entry_name}: {new} lost its end {old[LAST + 1:]}"
            assert new[FIRST:FIRST + block].replace("-", "") == old[FIRST:LAST + 1].replace("-", ""), \
                f"{entry_name}: the block {new[FIRST:FIRST + block]} does not hold {old[FIRST:LAST + 1]}"
        assert spliced["R3"][FIRST:FIRST + block] != entries[2][1][FIRST:LAST + 1], \
            f"R3's block stayed {spliced['R3']}"
        # Not every column of the block is a gap in every row.
        for c in range(FIRST, FIRST + block):
            assert any(spliced[n][c] != "-" for n in order), f"column {c} is gaps only: {spliced}"

        rows = residue_rows(s, sequences)
        assert [t.text for t in rows] == [spliced[n] for n in order], [t.text for t in rows]
        strip = (rows[0].y + 2, rows[-1].y + 2)
        band = band_columns(s, sequences, strip)
        assert band == list(range(FIRST, FIRST + block)), f"the band covers {band}"


if __name__ == "__main__":
    sys.exit(run(scenario))
