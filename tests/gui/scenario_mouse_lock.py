#!/usr/bin/env python3
"""Two profiles scrolling together under "Lock Scroll", and a click that moves
the column range from one profile to the other.

    scenario_mouse_lock.py PROGRAM BUILD_DIR DATA_DIR FAMILY

Profile 1 (120 columns) is scrolled to its column 3 and profile 2 (110
columns) to its column 10 with their own arrows; then "Lock Scroll" hides
profile 1's bar and profile 2's bar moves both. Ten clicks back to the bar's
start show profile 2 from its column 0 and profile 1 from column -7: seven
blank cells, then its column 0, so the columns that were side by side stay
side by side. Each arrow click under the lock repaints both panels as a full
redraw would, blank columns included; twelve clicks on show 5 and 12.
A drag over profile 1's rows paints its band; a click in profile 2 takes the
band away from profile 1 and paints it in profile 2 at the clicked column.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run
from scenario_mouse_select import BAND, CELL, band_columns, column_x, differences, drag, full_redraw


def profile_rows(path):
    rows, current = [], None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith(">"):
                current = []
                rows.append(current)
            elif line:
                current.append(line)
    return ["".join(r) for r in rows]


def shown_rows(s, panel):
    """The residue rows a sequence panel shows: (x of the first letter, text)."""
    return [(t.x, t.text) for t in s.read_panel(panel) if t.text[:1].isalpha() and t.text != "ruler"]


def check_view(s, panel, rows, first, what):
    """The panel shows the rows from column `first` on (blank cells before 0)."""
    shown = shown_rows(s, panel)
    assert len(shown) == len(rows), f"{what}: the panel shows {shown}"
    blank = max(0, -first)
    for (x, text), row in zip(shown, rows):
        assert x == column_x(panel, blank), f"{what}: a row starts at x {x}, not {column_x(panel, blank)} ({shown})"
        start = max(first, 0)
        assert row[start:].startswith(text) and len(text) >= 20, f"{what}: {text!r} is not column {start} on of {row!r}"
    print(f"{what}: columns from {first} ({blank} blank)")


def same_as_redraw(s, panels, what):
    s.settle()
    before = [s.capture(p.rect) for p in panels]
    full_redraw(s)
    after = [s.capture(p.rect) for p in panels]
    for k, (a, b) in enumerate(zip(before, after)):
        if a.data != b.data:
            s.screenshot(f"{what}-redrawn")
            raise AssertionError(f"{what}: sequence panel {k + 1} differs from a full redraw: {differences(a, b)}")
    print(f"{what}: the same pixels as a full redraw")


def scenario(args):
    program, shots, data = args[:3]
    here = os.path.join(data, "mouse")
    files = [os.path.join(here, "lock1.fa"), os.path.join(here, "lock2.fa")]
    rows1, rows2 = profile_rows(files[0]), profile_rows(files[1])
    with Session(os.path.basename(program) + "-mouse-lock", program,
                 ["/profile1=lock1.fa", "/profile2=lock2.fa"], files=files, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names1, seq1, names2, seq2 = s.wait_panels(4)
        _vertical, horizontal = s.scroll_bars()
        assert len(horizontal) == 4, f"horizontal bars {horizontal}"
        bar1, bar2 = horizontal[1], horizontal[3]
        s.click_arrow(bar1, "end", 3)
        s.click_arrow(bar2, "end", 10)
        s.settle()
        check_view(s, seq1, rows1, 3, "profile 1 on its own")
        check_view(s, seq2, rows2, 10, "profile 2 on its own")

        lock = s.controls()[-1]
        assert lock.text == "Lock Scroll", f"control row {s.controls()}"
        s.click_at(*lock.centre)
        s.wait_for("profile 1's sequence bar to hide", lambda: len(s.scroll_bars()[1]) == 3)
        bar = s.scroll_bars()[1][2]
        assert bar.id == bar2.id, f"the shared bar {bar}, profile 2's was {bar2}"

        s.click_arrow(bar, "start", 1)
        same_as_redraw(s, [seq1, seq2], "locked-one-left")
        check_view(s, seq1, rows1, 2, "locked, profile 1")
        check_view(s, seq2, rows2, 9, "locked, profile 2")
        s.click_arrow(bar, "start", 9)
        s.screenshot("locked-at-start")
        same_as_redraw(s, [seq1, seq2], "locked-at-start")
        check_view(s, seq1, rows1, -7, "locked at the start, profile 1")
        check_view(s, seq2, rows2, 0, "locked at the start, profile 2")
        s.click_arrow(bar, "end", 12)
        same_as_redraw(s, [seq1, seq2], "locked-twelve-right")
        check_view(s, seq1, rows1, 5, "locked, twelve on, profile 1")
        check_view(s, seq2, rows2, 12, "locked, twelve on, profile 2")
        # Profile 1's own vertical bar and names stay its own.
        s.click_at(*lock.centre)
        s.wait_for("profile 1's sequence bar to show again", lambda: len(s.scroll_bars()[1]) == 4)

        # A range in profile 1, then a click in profile 2.
        text1 = s.read_panel(seq1)
        y1 = [t for t in text1 if t.text[:1].isalpha()][1].y + 5
        mid1 = lambda c: column_x(seq1, c) + CELL // 2  # noqa: E731
        drag(s, (mid1(4), y1), (mid1(9), y1))
        strip1 = (y1 - 4, y1 + 4)
        assert band_columns(s, seq1, strip1) == list(range(4, 10)), \
            f"profile 1's band after a drag over 4..9: {band_columns(s, seq1, strip1)}"
        text2 = s.read_panel(seq2)
        y2 = [t for t in text2 if t.text[:1].isalpha()][0].y + 5
        s.click_at(column_x(seq2, 6) + CELL // 2, y2)
        time.sleep(0.3)
        s.screenshot("clicked-profile-2")
        assert band_columns(s, seq1, strip1) == [], f"profile 1 keeps a band: {band_columns(s, seq1, strip1)}"
        strip2 = (y2 - 4, y2 + 4)
        assert band_columns(s, seq2, strip2) == [6], f"profile 2's band: {band_columns(s, seq2, strip2)}"
        assert BAND
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
