#!/usr/bin/env python3
"""Residue colours and the Colors menu's schemes.

    scenario_colors_menu.py PROGRAM BUILD_DIR DATA_DIR FAMILY

Started in a folder without a colour file, the program uses the colour file
shipped next to it: in the four rows AKGPAWDS / AKGPKWES / AKGPSWDS / AKGPTWDS
glycine and proline always take their colours, a column of A (hydrophobic) is
blue, of K (positive) red, of W blue, D and E in their acidic column magenta,
the S and T of the mixed column green (half of it is polar) while its A and K
stay white, and the column of S green. "Default Colors" is marked at start.
"Black and White" leaves every cell white and marks only itself; "Default
Colors" brings the colours and its own mark back; "Load Color Parameter File"
with a file of two plain rules colours only A and K, in that file's colours,
and marks only itself. A cancelled load keeps the scheme in force and its mark,
after "Black and White" as after a load. With "Background Coloring" off the
letters take the colours (uncoloured ones grey 102) and the cells stay white.
"""
import os
import sys
import time
from collections import Counter

from driver import FILE_BOX, MAIN_TITLE, SKIP, Session, run
from scenario_mouse_select import CELL, column_x

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
BLUE, RED, MAGENTA, GREEN = (63, 127, 242), (242, 63, 51), (204, 89, 216), (63, 204, 76)
ORANGE, YELLOW = (242, 153, 51), (242, 229, 63)
TEAL, GOLD = (0, 127, 127), (255, 204, 0)
ROWS = ["AKGPAWDS", "AKGPKWES", "AKGPSWDS", "AKGPTWDS"]
SHIPPED = [[BLUE, RED, ORANGE, YELLOW, WHITE, BLUE, MAGENTA, GREEN],
           [BLUE, RED, ORANGE, YELLOW, WHITE, BLUE, MAGENTA, GREEN],
           [BLUE, RED, ORANGE, YELLOW, GREEN, BLUE, MAGENTA, GREEN],
           [BLUE, RED, ORANGE, YELLOW, GREEN, BLUE, MAGENTA, GREEN]]
SCHEMES = ["Black and White", "Default Colors", "Load Color Parameter File"]


def cell_colours(s, panel, letters=False):
    """Per shown row, per column: the colour of the cell's box (its most common
    pixel other than the black letter), or with letters=True the colour of the
    letter (its most common pixel other than white)."""
    rows = [t for t in s.read_panel(panel) if t.text in ROWS] if not letters else None
    if letters:
        # Coloured letters are not read as text: take the rows' places from a
        # reading in black and white beforehand (rows_y).
        rows = s.rows_y
    table = []
    for row in rows:
        y, h = row.y, row.h
        image = s.capture((panel.rect[0], y, panel.rect[2], h))
        line = []
        for c in range(len(ROWS[0])):
            x0 = column_x(panel, c) - panel.rect[0]
            count = Counter()
            for yy in range(h):
                for xx in range(x0, x0 + CELL):
                    o = yy * image.stride + xx * 4
                    colour = (image.data[o + 2], image.data[o + 1], image.data[o])
                    if colour != (WHITE if letters else BLACK):
                        count[colour] += 1
            line.append(count.most_common(1)[0][0] if count else (WHITE if letters else BLACK))
        table.append(line)
    return table


class FileBoxBlind(Exception):
    """The toolkit's open-file box lists no files (it does so in the sanitizer
    build, where no name can be chosen with it)."""


def pick(s, label):
    s.pick("Colors", label)


def load(s, name):
    """"Load Color Parameter File" answered with the name (empty: Cancel)."""
    pick(s, "Load Color Parameter File")
    box = s.wait_window(FILE_BOX)
    if name:
        deadline = time.time() + 5
        while s.find_text(s.window(box.id).rect, name) is None:
            if time.time() > deadline:
                s.choose_file("")
                raise FileBoxBlind(f"the open-file box does not list {name}")
            time.sleep(0.2)
    s.choose_file(name)


def main(scenario):
    try:
        return run(scenario)
    except FileBoxBlind as blind:
        print(f"{blind}: the loads cannot be driven in this build, skipped")
        return SKIP


def marks(s):
    menu, items = s.open_menu("Colors")
    s.dismiss_menu(menu)
    assert all(i.enabled for i in items), f"Colors menu items {items}"
    return {i.label: i.marked for i in items}


def check_marks(s, on, background=True):
    got = marks(s)
    expected = {label: label == on for label in SCHEMES}
    expected["Background Coloring"] = background
    assert got == expected, f"Colors menu marks {got}, expected {expected}"
    print(f"marks: {on} on")


def check_colours(s, panel, expected, what):
    got = cell_colours(s, panel)
    assert got == expected, f"{what}: cells {got}, expected {expected}"
    print(f"{what}: colours as expected")


def scenario(args):
    program, shots, data = args[:3]
    here = os.path.join(data, "colors")
    files = [os.path.join(here, "small.fa"), os.path.join(here, "mine.par")]
    with Session(os.path.basename(program) + "-colors-menu", program, ["small.fa"], files=files,
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        assert not os.path.exists(os.path.join(s.work, "color.par"))
        _names, sequences = s.wait_panels(2)
        s.screenshot("shipped-colours")
        check_colours(s, sequences, SHIPPED, "the shipped colour file")
        check_marks(s, "Default Colors")

        pick(s, "Black and White")
        s.settle()
        s.screenshot("black-and-white")
        white = [[WHITE] * 8 for _ in ROWS]
        check_colours(s, sequences, white, "black and white")
        check_marks(s, "Black and White")
        s.rows_y = [t for t in s.read_panel(sequences) if t.text in ROWS]

        pick(s, "Default Colors")
        s.settle()
        check_colours(s, sequences, SHIPPED, "default colours again")
        check_marks(s, "Default Colors")

        pick(s, "Background Coloring")
        s.settle()
        s.screenshot("letters-coloured")
        check_marks(s, "Default Colors", background=False)
        letters = cell_colours(s, sequences, letters=True)
        # Uncoloured letters take entry 0, which is then "BLACK", grey 102.
        expected_letters = [[(102, 102, 102) if c == WHITE else c for c in row] for row in SHIPPED]
        assert letters == expected_letters, f"coloured letters {letters}, expected {expected_letters}"
        pick(s, "Background Coloring")
        s.settle()
        check_colours(s, sequences, SHIPPED, "background colouring on again")
        check_marks(s, "Default Colors")
        # A cancel needs no file listed, so it comes before the load.
        pick(s, "Black and White")
        s.settle()
        load(s, "")
        s.settle()
        check_colours(s, sequences, white, "black and white after a cancelled load")
        check_marks(s, "Black and White")

        load(s, "mine.par")
        s.settle()
        s.screenshot("loaded-mine")
        mine = [[TEAL, GOLD] + [WHITE] * 6 for _ in ROWS]
        mine[0][4], mine[1][4] = TEAL, GOLD
        check_colours(s, sequences, mine, "the loaded file")
        check_marks(s, "Load Color Parameter File")

        load(s, "")
        s.settle()
        check_colours(s, sequences, mine, "after a cancelled load")
        check_marks(s, "Load Color Parameter File")

        time.sleep(0.1)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(main(scenario))
