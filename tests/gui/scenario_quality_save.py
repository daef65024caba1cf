#!/usr/bin/env python3
""""Save Quality Scores to File" with two rows selected by clicking their names.

    scenario_quality_save.py PROGRAM BUILD_DIR DATA_DIR FAMILY

With nothing loaded the command says "No file loaded" in an error box. With
no row selected it says "Select sequences to be written by
clicking on the names." in an OK box. With rows 2 and 4 of the fixture
selected (a click on the name "row2", a Shift-click on "row4") the dialog "SAVE QUALITY
SCORES" proposes "curve.qscores"; its "  OK  " writes, for each column where
one of the two holds a residue, both rows' residues each followed by a blank,
a tab and the column's score in three places (the scores computed on their own
by quality_model.py), closes the dialog and says "File curve.qscores saved".
The columns where both rows have gaps give no line.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, box_message, run
import quality_model as model
import quality_steps as steps

NO_SELECTION = "Select sequences to be written by clicking on the names."


def expected_file(rows, selected):
    scores = model.scores(rows, 5)
    lines = []
    for c in range(max(len(r) for r in rows)):
        cells = [rows[r][c] if c < len(rows[r]) else "-" for r in selected]
        if all(ch == "-" for ch in cells):
            continue
        lines.append("".join(f"{ch.upper()} " for ch in cells) + "\t%3d\n" % scores[c])
    return "".join(lines)


def slot_point(names, row):
    """A point inside the names panel's slot of a row (the view at the top):
    on its name, 6 cells in."""
    x, y, w, h = names.rect
    top = y + 1 + steps.HEADER_LINES * steps.LINE_HEIGHT + steps.DESCENT + 1 + row * steps.LINE_HEIGHT
    return x + 1 + 7 * steps.CELL_WIDTH, top + steps.LINE_HEIGHT // 2


def selected_rows(s, names, count):
    """The rows whose slot is painted black (a selected name), read at the
    slot's left edge, left of the row number."""
    x, y, w, h = names.rect
    image = s.capture(names.rect)
    return [r for r in range(count) if image.pixel(x + 3, slot_point(names, r)[1]) == (0, 0, 0)]


def click_name(s, names, row, shift=False):
    if shift:
        s.xdotool("keydown", "shift")
    try:
        s.click_at(*slot_point(names, row))
    finally:
        if shift:
            s.xdotool("keyup", "shift")
    steps.wait_settled(s)


def scenario(args):
    program, shots, data = args[:3]
    fixture = os.path.join(data, "quality", "curve.fa")
    rows = model.read_fasta(fixture)
    with Session("quality-save-empty", program, [], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.pick("Quality", "Save Quality Scores to File")
        box, texts = s.wait_box()
        assert box_message(texts) == "ERROR: No file loaded", box_message(texts)
        s.answer_box(box, "OK")
        assert s.find_window("SAVE QUALITY SCORES") is None and s.alive()
    with Session("quality-save", program, ["curve.fa"], files=[fixture], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, _sequences = s.wait_panels(2)
        assert [t.text for t in s.read_panel(names) if t.text.startswith("row")] == \
            [f"row{k}" for k in range(1, 7)], "the names are not where the clicks go"

        s.pick("Quality", "Save Quality Scores to File")
        box, texts = s.wait_box()
        assert box_message(texts) == NO_SELECTION, box_message(texts)
        s.answer_box(box, "OK")
        assert s.find_window("SAVE QUALITY SCORES") is None

        assert selected_rows(s, names, len(rows)) == []
        click_name(s, names, 1)
        click_name(s, names, 3, shift=True)
        s.screenshot("two-rows")
        assert selected_rows(s, names, len(rows)) == [1, 3], \
            f"rows selected by the clicks: {selected_rows(s, names, len(rows))}"
        s.pick("Quality", "Save Quality Scores to File")
        dialog = s.wait_window("SAVE QUALITY SCORES")
        s.screenshot("dialog")
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        shown = [t.text for t in s.read_texts(rect())]
        assert "SAVE QUALITY SCORES TO:" in shown and "CANCEL" in shown and "OK" in shown, shown
        assert s.find_text(rect(), "curve.qscores") is not None, f"default name not shown: {shown}"
        s.click_text(rect, "OK")
        s.wait_window_gone(dialog.id)
        path = os.path.join(s.work, "curve.qscores")
        s.wait_for("the quality-score file", lambda: os.path.exists(path), 10)
        time.sleep(0.2)
        written = open(path, newline="").read()
        want = expected_file(rows, [1, 3])
        print(written)
        assert written == want, f"the file holds\n{written!r}\nnot\n{want!r}"
        # Columns 10 and 11 are gaps in both rows: no line for them.
        assert written.count("\n") == len(rows[1]) - 2
        status = [t.text for t in s.read_texts(s.main_window().rect)]
        assert "File curve.qscores saved" in status, f"status line: {status}"
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
