#!/usr/bin/env python3
"""Quality and segments on a display of one row, of rows of gaps (one of them
gaps only), and of 2,000 rows.

    scenario_quality_edges.py PROGRAM BUILD_DIR DATA_DIR FAMILY

The first two are the profiles of a profile-alignment window (a file of one
sequence is no alignment to load). For each display the quality curve passes through the points of the column
scores computed on their own by quality_model.py (a column of gaps only lies
on the bottom), "Calculate Low-Scoring Segments" finishes with "Done." and
paints nothing dark under the identity, and "Show Exceptional Activities"
paints the model's exceptional residues and nothing else. With 2,000 rows the
window opens, the segments are calculated and a new plot scale is drawn,
each within a few seconds (the limits allow for a loaded machine).
"""
import os
import sys
import tempfile
import time

from driver import MAIN_TITLE, Session, run
import quality_model as model
import quality_steps as steps

def curve_through_points(s, panel, scores, columns):
    image = s.capture(panel.rect)
    for c in range(columns):
        px = steps.column_x(panel, c)
        want = steps.curve_y_of_score(panel, scores[c])
        assert image.pixel(px, want) == (0, 0, 0), \
            f"column {c} (score {scores[c]}): no curve at {px},{want}"


def status_says(s, text):
    main = s.main_window()
    x, y, w, h = main.rect
    return s.find_text((x, y + h - 40, w, 40), text)


def shown(rows, panel, limit_columns=60):
    """The rows and columns of the fixture that the panel shows."""
    return min(len(rows), steps.visible_rows(panel)), min(max(len(r) for r in rows), limit_columns)


def check_displays(s, panels, profiles, scale):
    """Each sequence panel's curve and, once exceptions are on, its grey cells."""
    for panel, rows in zip(panels, profiles):
        curve_through_points(s, panel, model.scores(rows, scale), shown(rows, panel)[1])


def check_exceptions(s, panels, profiles):
    for panel, rows in zip(panels, profiles):
        r, c = shown(rows, panel)
        cells = steps.shaded_cells(s, panel, steps.EXCEPTION_GREY, r, c)
        want = {(i, j) for i, j in model.exception_cells(rows, 5) if i < r and j < c}
        assert cells == want, f"grey cells not expected {sorted(cells - want)}, missing {sorted(want - cells)}"


def one_session(program, shots, data, label, argv, names, panel_count, seconds):
    paths = [os.path.join(data, "quality", name) for name in names]
    profiles = [model.read_fasta(path) for path in paths]
    with Session(f"quality-edges-{label}", program, argv, files=paths, screenshots=shots) as s:
        started = time.monotonic()
        s.wait_window(MAIN_TITLE, seconds=30)
        panels = s.wait_panels(panel_count)
        print(f"[{label}] window ready after {time.monotonic() - started:.1f} s")
        sequences = panels[1::2]
        check_displays(s, sequences, profiles, 5)

        s.pick("Quality", "Low-Scoring Segments")
        dialog = s.wait_window("Low-Scoring Segments")
        steps.move_aside(s, dialog)
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        button = s.wait_text(rect, "Calculate Low-Scoring Segments")
        started = time.monotonic()
        s.click_at(*button.centre)
        s.wait_for("the segments", lambda: status_says(s, "Done.") and s.find_text(rect(), "OFF"), 60)
        spent = time.monotonic() - started
        print(f"[{label}] segments in {spent:.1f} s")
        assert spent < seconds, f"segments took {spent:.1f} s"
        steps.wait_settled(s)
        s.screenshot("segments")
        for panel, rows in zip(sequences, profiles):
            assert not steps.shaded_cells(s, panel, steps.SEGMENT_GREY, *shown(rows, panel)), "dark cells"
        s.click_text(rect, "CLOSE")
        s.wait_window_gone(dialog.id)

        assert steps.toggle_exceptions(s)
        steps.wait_settled(s)
        s.screenshot("exceptions")
        check_exceptions(s, sequences, profiles)

        s.pick("Quality", "Score Parameters")
        dialog = s.wait_window("Score Parameters")
        steps.move_aside(s, dialog)
        started = time.monotonic()
        s.click_arrow(steps.sliders(s, dialog)[0], "start")
        s.wait_for("the label at 4", lambda: steps.label_value(s, dialog, "Score Plot Scale:") == (4, "4"), 30)
        steps.wait_settled(s)
        spent = time.monotonic() - started
        print(f"[{label}] new scale drawn in {spent:.1f} s")
        assert spent < seconds, f"the new scale took {spent:.1f} s"
        check_displays(s, sequences, profiles, 4)
        assert s.alive()


def scenario(args):
    program, shots, data = args[:3]
    # A profile of one row above a profile whose rows are gaps, one of them
    # gaps only, with eight columns of gaps only.
    one_session(program, shots, data, "one-row-and-gaps", ["/profile1=one_row.fa", "/profile2=gaps_only.fa"],
                ["one_row.fa", "gaps_only.fa"], 4, 10)
    # The weights of 2,000 rows need their neighbour-joining tree: about 3.5 s
    # on an idle machine here; the limit leaves room for a loaded one.
    if not steps.sanitized(program):
        one_session(program, shots, data, "2000-rows", ["rows2000.fa"], ["rows2000.fa"], 2, 15)
        return
    # A sanitizer build takes a minute for that tree alone: it checks the same
    # paths on the first 300 rows.
    with tempfile.TemporaryDirectory() as folder:
        records = open(os.path.join(data, "quality", "rows2000.fa")).read().split(">")[1:301]
        os.makedirs(os.path.join(folder, "quality"))
        with open(os.path.join(folder, "quality", "rows300.fa"), "w") as part:
            part.write("".join(">" + r for r in records))
        print("sanitizer build: 300 of the 2,000 rows")
        one_session(program, shots, folder, "300-rows", ["rows300.fa"], ["rows300.fa"], 2, 60)


if __name__ == "__main__":
    sys.exit(run(scenario))
