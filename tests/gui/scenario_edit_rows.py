#!/usr/bin/env python3
"""Selecting rows with the mouse, cutting and pasting them, and Quit after an edit.

    scenario_edit_rows.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

Five sequences S1..S5 in one alignment. A click on a name inverts that row
alone; a click without Shift moves the selection; Shift-click keeps the rows
selected before; a drag selects the block from where it started to the row
under the mouse, past the panel's bottom and top edges too, and a step back
deselects the rows left behind. Cutting row 3 leaves S1 S2 S4 S5 with the row
now at 3 selected; a second cut while the row waits asks first, and No keeps
everything; pasting after row 1 gives S1 S3 S2 S4 S5. Quit then asks
"Alignment has not been saved.\\nQuit program anyway?": No keeps the program
running, Yes ends it with status 0.

The other Edit scenarios import the helpers below.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, box_message, run

EDIT_ITEMS = ["Cut Sequences", "Paste Sequences", "Select All Sequences", "Select Profile 1", "Select Profile 2",
              "Add Profile 2 to Profile 1", "Clear Sequence Selection", "Clear Range Selection", "Remove All Gaps",
              "Remove Gap-Only Columns"]
MULTIPLE_ONLY = {"Select All Sequences"}
PROFILE_ONLY = {"Select Profile 1", "Select Profile 2", "Add Profile 2 to Profile 1"}

# The panels' courier at 10 points: 15-pixel lines, descent 3. A display
# without a gap mask has one header line.
LINE = 15
DESCENT = 3
HEADER_LINES = 1


def slot_y(panel, slot):
    """The screen y of the middle of a names panel's row slot."""
    top = panel.rect[1] + 1 + (slot + HEADER_LINES) * LINE + DESCENT + 1
    return top + LINE // 2


def row_point(panel, slot):
    """A point on the name of a row slot (the name starts 6 cells in)."""
    return panel.rect[0] + 1 + 7 * 8, slot_y(panel, slot)


def inverted(s, panel, slots):
    """Which of the row slots are drawn inverted (black across the panel):
    a selected row, or the paste marker of an empty panel."""
    x = panel.rect[0] + panel.rect[2] - 6
    image = s.capture(panel.rect)
    return [image.pixel(x, slot_y(panel, slot)) == (0, 0, 0) for slot in slots]


def selected(s, panel, count):
    """The 1-based numbers of the selected rows among the first count."""
    return [i + 1 for i, on in enumerate(inverted(s, panel, range(count))) if on]


def names(s, panel, prefix):
    """The names a panel shows in black (unselected rows), top to bottom."""
    return [t.text for t in s.read_panel(panel) if t.text.startswith(prefix)]


def sequences(s, panel, prefix="MK"):
    """The residue rows a sequence panel shows (those starting with the prefix), top to bottom."""
    return [t.text for t in s.read_panel(panel) if t.text.startswith(prefix)]


def check_edit_menu(s, other_mode_only):
    """Every Edit item is enabled except those of the other mode."""
    menu, items = s.open_menu("Edit")
    s.dismiss_menu(menu)
    assert [i.label for i in items] == EDIT_ITEMS, f"Edit menu {items}"
    for item in items:
        assert item.enabled == (item.label not in other_mode_only), f"Edit menu {items}"


def click_row(s, panel, slot, shift=False):
    if shift:
        s.xdotool("keydown", "Shift_L")
    s.click_at(*row_point(panel, slot))
    if shift:
        s.xdotool("keyup", "Shift_L")
    time.sleep(0.2)


def drag(s, start, points):
    """Presses the button at start, moves through the points, and keeps it down."""
    s.xdotool("mousemove", *start)
    time.sleep(0.15)
    s.xdotool("mousedown", 1)
    time.sleep(0.15)
    for point in points:
        s.xdotool("mousemove", *point)
        time.sleep(0.2)


def release(s):
    s.xdotool("mouseup", 1)
    time.sleep(0.2)


def status_line(s):
    """The text of the status line under the panels."""
    main = s.main_window()
    lowest = max(p.rect[1] + p.rect[3] for p in s.panels())
    x, y, w, h = main.rect
    band = (x, lowest + 16, w, y + h - lowest - 16)
    return " ".join(t.text for t in s.read_texts(band))


def expect_box(s, message, answer):
    """A box with this message (lines compared without their edge blanks) comes;
    it is answered with the button."""
    box, texts = s.wait_box()
    shown = box_message(texts)
    want = "\n".join(line.strip() for line in message.split("\n"))
    assert shown == want, f"box {shown!r}, expected {want!r}"
    s.answer_box(box, answer)


def expect_no_box(s):
    time.sleep(0.5)
    assert not s.boxes(), f"a box came: {[box_message(s.read_texts(b.rect)) for b in s.boxes()]}"


def scenario(args):
    program, shots, data = args[:3]
    five = os.path.join(data, "edit", "five.fa")
    name = os.path.basename(program) + "-edit-rows"
    with Session(name, program, ["five.fa"], files=[five], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panel, _sequence_panel = s.wait_panels(2)
        assert names(s, panel, "S") == ["S1", "S2", "S3", "S4", "S5"], names(s, panel, "S")
        assert selected(s, panel, 5) == []
        check_edit_menu(s, PROFILE_ONLY)

        # A click inverts that row alone; another click moves the selection.
        click_row(s, panel, 1)
        s.screenshot("click-row-2")
        assert selected(s, panel, 5) == [2], selected(s, panel, 5)
        click_row(s, panel, 3)
        assert selected(s, panel, 5) == [4], selected(s, panel, 5)
        # Shift keeps the rows selected before.
        click_row(s, panel, 0, shift=True)
        s.screenshot("shift-click-row-1")
        assert selected(s, panel, 5) == [1, 4], selected(s, panel, 5)

        # A drag from row 2 down past the panel's bottom edge selects 2..5;
        # back to row 3 leaves 2..3; up past the top edge gives 1..2.
        bottom = panel.rect[1] + panel.rect[3] + 40
        x = row_point(panel, 1)[0]
        drag(s, row_point(panel, 1), [row_point(panel, 2), (x, bottom)])
        s.screenshot("drag-past-bottom")
        assert selected(s, panel, 5) == [2, 3, 4, 5], selected(s, panel, 5)
        s.xdotool("mousemove", *row_point(panel, 2))
        time.sleep(0.2)
        assert selected(s, panel, 5) == [2, 3], selected(s, panel, 5)
        s.xdotool("mousemove", x, panel.rect[1] - 30)
        time.sleep(0.2)
        release(s)
        s.screenshot("drag-past-top")
        assert selected(s, panel, 5) == [1, 2], selected(s, panel, 5)

        # Shift with a drag adds a block to the rows kept: 1 and 3..5.
        click_row(s, panel, 0)
        s.xdotool("keydown", "Shift_L")
        drag(s, row_point(panel, 2), [row_point(panel, 3), row_point(panel, 4)])
        release(s)
        s.xdotool("keyup", "Shift_L")
        assert selected(s, panel, 5) == [1, 3, 4, 5], selected(s, panel, 5)

        # Cut row 3: S3 goes, the row now third (S4) is selected.
        click_row(s, panel, 2)
        assert selected(s, panel, 5) == [3]
        s.pick("Edit", "Cut Sequences")
        expect_no_box(s)
        s.screenshot("cut-row-3")
        assert selected(s, panel, 5) == [3], selected(s, panel, 5)
        assert "Cut 1 sequences." in status_line(s), status_line(s)
        s.pick("Edit", "Clear Sequence Selection")
        assert selected(s, panel, 5) == []
        assert names(s, panel, "S") == ["S1", "S2", "S4", "S5"], names(s, panel, "S")

        # A second cut while S3 waits asks first; No keeps the rows and the buffer.
        click_row(s, panel, 0)
        s.pick("Edit", "Cut Sequences")
        expect_box(s, "The previously cut sequences will be lost.\nDo you want to continue?", "No")
        assert selected(s, panel, 5) == [1], selected(s, panel, 5)
        s.pick("Edit", "Clear Sequence Selection")
        assert names(s, panel, "S") == ["S1", "S2", "S4", "S5"], names(s, panel, "S")

        # Row 1 selected, paste: S3 goes in after it.
        click_row(s, panel, 0)
        s.pick("Edit", "Paste Sequences")
        expect_no_box(s)
        s.screenshot("pasted-after-row-1")
        assert "Pasted 1 sequences." in status_line(s), status_line(s)
        # The paste rebuilt the display: nothing is selected, so every name reads.
        # (This is the order a save writes: the names panel shows the store's order.)
        assert names(s, panel, "S") == ["S1", "S3", "S2", "S4", "S5"], names(s, panel, "S")
        assert selected(s, panel, 5) == []

        # Quit asks after the edits; No keeps the program running.
        s.pick("File", "Quit")
        expect_box(s, "Alignment has not been saved.\nQuit program anyway?", "No")
        assert s.alive(), "the program ended after No"
        click_row(s, panel, 4)
        assert selected(s, panel, 5) == [5], "the window does not answer after No"
        s.pick("File", "Quit")
        expect_box(s, "Alignment has not been saved.\nQuit program anyway?", "Yes")
        status = s.wait_exit(15)
        assert status == 0, f"ended with status {status}"


if __name__ == "__main__":
    sys.exit(run(scenario))
