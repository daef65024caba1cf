#!/usr/bin/env python3
"""Scrolling the sequence panel by its arrows, and a column range by the mouse.

    scenario_mouse_select.py PROGRAM BUILD_DIR DATA_DIR FAMILY

With a file wider and longer than the panel (25 rows of 150 residues), each
arrow click moves the view by one column or one row: the panel then holds
exactly the pixels a full redraw of that position gives (the font size changed
to 12 and back to 10 draws it whole), in both directions, across and down; so
does a page click in each bar and a drag of the slider.
A drag over the sequence rows from one column to another paints the light grey
band (220) over exactly those columns; a Shift-click past its end extends it,
a Shift-click inside shrinks it to the clicked column, and a plain click leaves
a band of that one column.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run

BAND = (220, 220, 220)
CELL = 8    # courier 10: cells 8 pixels wide
MARGIN = 8  # the standard character width left of the first column


def column_x(panel, column):
    """Left edge of visible column `column` (0 = the first one shown)."""
    return panel.rect[0] + 1 + MARGIN + column * CELL


def rows_strip(s, panel):
    """Pixel rows inside the residue rows (from the top of the first row's
    text to the top of the last one's, 2 pixels down), as (top, bottom) in screen terms, and
    the rows' texts."""
    rows = [t for t in s.read_panel(panel) if t.text[:1].isalpha() and t.text != "ruler"]
    assert len(rows) >= 10, f"the panel shows {rows}"
    return rows[0].y + 2, rows[-1].y + 2, rows


def band_columns(s, panel, strip):
    """The visible columns whose strip over the rows shows only the band and
    black letters (a coloured or white cell has other pixels)."""
    top, bottom = strip
    x0, _, width, _ = panel.rect
    image = s.capture((x0, top, width, bottom - top + 1))
    columns = set()
    for x in range(width):
        seen = set()
        for y in range(bottom - top + 1):
            o = y * image.stride + x * 4
            seen.add((image.data[o + 2], image.data[o + 1], image.data[o]))
        if BAND in seen and seen <= {BAND, (0, 0, 0)}:
            columns.add((x0 + x - column_x(panel, 0)) // CELL)
    return sorted(columns)


def full_redraw(s):
    """The font size to 12 and back: both panels drawn whole again."""
    s.choose_popup(s.controls()[2], "12")
    s.wait_for("the popup to show 12", lambda: s.controls()[2].text == "12")
    s.settle()
    s.choose_popup(s.controls()[2], "10")
    s.wait_for("the popup to show 10", lambda: s.controls()[2].text == "10")
    s.settle()


def differences(a, b):
    """Where two captures of one rectangle differ: the count of pixels and
    their bounding box relative to the rectangle."""
    xs, ys = [], []
    for y in range(a.rect[3]):
        for x in range(a.rect[2]):
            o = y * a.stride + x * 4
            if a.data[o:o + 3] != b.data[o:o + 3]:
                xs.append(x)
                ys.append(y)
    if not xs:
        return "no pixel"
    return f"{len(xs)} pixels within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}"


def same_as_redraw(s, panel, what):
    s.settle()
    scrolled = s.capture(panel.rect)
    s.screenshot(f"{what}-scrolled")
    full_redraw(s)
    redrawn = s.capture(panel.rect)
    if scrolled.data != redrawn.data:
        s.screenshot(f"{what}-redrawn")
        raise AssertionError(f"after {what} the panel differs from a full redraw: {differences(scrolled, redrawn)}")
    print(f"{what}: the same pixels as a full redraw")


def drag(s, start, end, steps=4):
    (x1, y1), (x2, y2) = start, end
    s.xdotool("mousemove", x1, y1)
    time.sleep(0.2)
    s.xdotool("mousedown", 1)
    time.sleep(0.1)
    for k in range(1, steps + 1):
        s.xdotool("mousemove", x1 + (x2 - x1) * k // steps, y1 + (y2 - y1) * k // steps)
        time.sleep(0.1)
    s.xdotool("mouseup", 1)
    time.sleep(0.3)


def shift_click(s, x, y):
    s.xdotool("mousemove", x, y)
    time.sleep(0.2)
    s.xdotool("keydown", "shift")
    s.xdotool("click", 1)
    s.xdotool("keyup", "shift")
    time.sleep(0.3)


def scenario(args):
    program, shots, data = args[:3]
    wide = os.path.join(data, "wide.fa")
    with Session(os.path.basename(program) + "-mouse-select", program, ["wide.fa"], files=[wide],
                 screenshots=shots, scenario_seconds=240) as s:
        s.wait_window(MAIN_TITLE)
        names, sequences = s.wait_panels(2)
        vertical, horizontal = s.scroll_bars()
        assert len(vertical) == 1 and len(horizontal) == 2, f"scroll bars {vertical} {horizontal}"
        first_rows = [t.text for t in s.read_panel(sequences)]

        s.click_arrow(horizontal[1], "end", 1)
        same_as_redraw(s, sequences, "one-column-right")
        s.click_arrow(horizontal[1], "end", 3)
        same_as_redraw(s, sequences, "three-columns-right")
        s.click_arrow(horizontal[1], "start", 2)
        same_as_redraw(s, sequences, "two-columns-left")
        s.click_arrow(vertical[0], "end", 1)
        same_as_redraw(s, sequences, "one-row-down")
        s.click_arrow(vertical[0], "end", 3)
        same_as_redraw(s, sequences, "three-rows-down")
        s.click_arrow(vertical[0], "start", 2)
        same_as_redraw(s, sequences, "two-rows-up")
        # A page each way (a click in the trough past the slider) repaints whole.
        x, y, w, h = horizontal[1].rect
        s.click_at(x + w - h - 6, y + h // 2)
        same_as_redraw(s, sequences, "page-right")
        x, y, w, h = vertical[0].rect
        s.click_at(x + w // 2, y + h - w - 6)
        same_as_redraw(s, sequences, "page-down")
        paged = s.read_panel(sequences)
        assert [t.text for t in paged][1:3] != first_rows[1:3], "the pages did not move the view"
        x, y, w, h = horizontal[1].rect
        s.click_at(x + h + 3, y + h // 2)
        x, y, w, h = vertical[0].rect
        s.click_at(x + w // 2, y + w + 3)
        s.settle()
        s.click_arrow(horizontal[1], "end", 2)
        s.click_arrow(vertical[0], "end", 2)
        same_as_redraw(s, sequences, "pages-back-and-two-steps")
        # Net: four columns right (a page back undoes a page) and two rows down
        # (the page down stopped at the last rows, the page up at the first),
        # the names along with them.
        shown = s.read_panel(sequences)
        rows = [t.text for t in shown if t.text[:1].isalpha() and t.text != "ruler"]
        expected = [r[4:] for r in first_rows if r[:1].isalpha() and r != "ruler"][2:]
        assert rows and all(e.startswith(r[:50]) for r, e in zip(rows, expected)), \
            f"scrolled rows {rows[:3]}, expected {expected[:3]}"
        listed = [t.text for t in s.read_panel(names) if t.text.startswith("wide")]
        assert listed and listed[0] == "wide_03", f"names after scrolling {listed}"

        # Dragging the slider a pixel at a time gives steps of one column and
        # jumps of several; the panel still ends as a full redraw draws it.
        x, y, w, h = horizontal[1].rect
        s.xdotool("mousemove", x + h + 12, y + h // 2)
        time.sleep(0.2)
        s.xdotool("mousedown", 1)
        for dx in range(1, 40):
            s.xdotool("mousemove", x + h + 12 + dx, y + h // 2)
        s.xdotool("mouseup", 1)
        same_as_redraw(s, sequences, "slider-dragged")
        moved = [t.text for t in s.read_panel(sequences) if t.text[:1].isalpha() and t.text != "ruler"]
        assert moved[0] != rows[0], f"the slider drag did not move the view: {moved[:1]}"

        top, bottom, rows = rows_strip(s, sequences)
        y = (rows[3].y + rows[3].h // 2)
        mid = lambda c: column_x(sequences, c) + CELL // 2  # noqa: E731
        drag(s, (mid(3), y), (mid(10), rows[8].y))
        s.screenshot("dragged-3-10")
        band = band_columns(s, sequences, (top, bottom))
        assert band == list(range(3, 11)), f"after a drag from column 3 to 10 the band is over {band}"

        shift_click(s, mid(15), rows[5].y + 3)
        s.screenshot("shift-15")
        band = band_columns(s, sequences, (top, bottom))
        assert band == list(range(3, 16)), f"after Shift-click at 15 the band is over {band}"

        shift_click(s, mid(7), rows[1].y + 3)
        band = band_columns(s, sequences, (top, bottom))
        assert band == list(range(3, 8)), f"after Shift-click inside at 7 the band is over {band}"

        # Back over the anchor and to its left: the columns left behind lose the band.
        drag(s, (mid(20), y), (mid(25), y))
        drag(s, (mid(30), y), (mid(34), y))
        s.xdotool("mousemove", mid(30), y)
        time.sleep(0.2)
        s.xdotool("mousedown", 1)
        for c in (34, 30, 27):
            s.xdotool("mousemove", mid(c), y)
            time.sleep(0.15)
        s.xdotool("mouseup", 1)
        time.sleep(0.3)
        s.screenshot("drag-back-27-30")
        band = band_columns(s, sequences, (top, bottom))
        assert band == list(range(27, 31)), f"after a drag from 30 to 34 and back to 27 the band is over {band}"

        s.xdotool("click", 1)
        time.sleep(0.3)
        band = band_columns(s, sequences, (top, bottom))
        assert band == [27], f"a plain click leaves the band over {band}"
        # The range drawn by the clicks is the one a full redraw shows.
        before = s.pixels(sequences.rect)
        full_redraw(s)
        assert s.pixels(sequences.rect) == before, "the band differs after a full redraw"
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
