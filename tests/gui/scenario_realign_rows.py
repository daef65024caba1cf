#!/usr/bin/env python3
"""Realigning selected rows, and the refusals of both realign commands.

    scenario_realign_rows.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

Five aligned rows R1..R5. With nothing selected "Realign Selected Sequences"
asks for a selection and "Realign Selected Range" for a range; with every row
selected (Edit, "Select All Sequences") the rows command is refused as well,
each with an OK box that changes nothing. Then rows 2 and 4 are selected (a
click on R2, a Shift-click on R4) and realigned: the alignment written equals
byte for byte the batch sequences-to-profile run with R1 R3 R5 as profile 1 and
R2 R4 as the sequences to add, the status line says "Selected sequences
realigned.", and the last two rows of the display are the selected ones.
"""
import os
import shutil
import sys
import tempfile

from driver import MAIN_TITLE, Session, run
from scenario_align_jobs import batch_files, check_dialog, press, read_bytes, status_line, wait_file
from scenario_align_profiles import aln_rows
from scenario_edit_rows import click_row, expect_box, expect_no_box, names, selected

NO_ROWS = "Select sequences to be realigned\nby clicking on the names."
NO_RANGE = "Select range to be realigned\nby clicking in the sequence display area."
EVERY_ROW = "Every sequence is selected.\nLeave at least one unselected to realign the others to it."


def read_fasta(path):
    """[(name, row)] of a Pearson file, in its order."""
    entries = []
    for line in open(path).read().splitlines():
        if line.startswith(">"):
            entries.append([line[1:].strip(), ""])
        elif entries:
            entries[-1][1] += line.strip()
    return [tuple(e) for e in entries]


def write_fasta(path, entries):
    with open(path, "w") as out:
        for name, row in entries:
            out.write(f">{name}\n{row}\n")


def scenario(args):
    program, shots, data = args[:3]
    five = os.path.join(data, "realign", "five.fa")
    entries = read_fasta(five)
    name = os.path.basename(program) + "-realign-rows"
    with Session(name, program, ["five.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panel, _sequence_panel = s.wait_panels(2)
        assert names(s, panel, "R") == ["R1", "R2", "R3", "R4", "R5"], names(s, panel, "R")

        # Nothing selected: both commands are refused.
        s.pick("Alignment", "Realign Selected Sequences")
        expect_box(s, NO_ROWS, "OK")
        s.pick("Alignment", "Realign Selected Range")
        expect_box(s, NO_RANGE, "OK")
        expect_no_box(s)
        # Every row selected: refused too, the selection kept.
        s.pick("Edit", "Select All Sequences")
        s.settle()
        assert selected(s, panel, 5) == [1, 2, 3, 4, 5], selected(s, panel, 5)
        s.pick("Alignment", "Realign Selected Sequences")
        expect_box(s, EVERY_ROW, "OK")
        expect_no_box(s)
        assert selected(s, panel, 5) == [1, 2, 3, 4, 5], selected(s, panel, 5)
        assert not os.path.exists(os.path.join(s.work, "five.aln")), "a refused command wrote an alignment"

        # Rows 2 and 4: a click, then a Shift-click.
        click_row(s, panel, 1)
        click_row(s, panel, 3, shift=True)
        assert selected(s, panel, 5) == [2, 4], selected(s, panel, 5)
        s.screenshot("rows-2-4-selected")
        s.pick("Alignment", "Realign Selected Sequences")
        dialog = s.wait_window("Realign Sequences")
        s.screenshot("realign-sequences-dialog")
        check_dialog(s, dialog, ("Output Guide Tree File:", "five.dnd", "Output Alignment Files:", "five.aln",
                                 "ALIGN", "CANCEL"))
        press(s, dialog, " ALIGN ")
        s.wait_window_gone(dialog.id, 60)
        wait_file(s, "five.aln")
        s.wait_for("the realign status line", lambda: "Selected sequences realigned." in status_line(s), 60)
        s.settle()
        s.screenshot("rows-realigned")

        # The batch job on the same split of the rows.
        folder = tempfile.mkdtemp(prefix="gui-realign-")
        try:
            p1 = os.path.join(folder, "p1.fa")
            p2 = os.path.join(folder, "p2.fa")
            write_fasta(p1, [entries[0], entries[2], entries[4]])
            write_fasta(p2, [entries[1], entries[3]])
            batch = batch_files(program, [p1, p2], ["/profile1=p1.fa", "/profile2=p2.fa", "/sequences"],
                                ["p2.aln"])["p2.aln"]
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        mine = read_bytes(s, "five.aln")
        assert mine == batch, f"five.aln differs from the batch run:\n{mine.decode()}\n---\n{batch.decode()}"

        # The realigned rows are the last two, and they are the selected ones.
        order, _rows = aln_rows(batch)
        print(f"output order {order}")
        assert sorted(order) == ["R1", "R2", "R3", "R4", "R5"], order
        assert selected(s, panel, 5) == [4, 5], selected(s, panel, 5)
        unselected = names(s, panel, "R")
        assert sorted(unselected) == ["R1", "R3", "R5"], unselected


if __name__ == "__main__":
    sys.exit(run(scenario))
