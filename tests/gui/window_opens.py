#!/usr/bin/env python3
"""Started with a sequence file, the window program opens its main window with
the file shown in multiple-alignment mode.

    window_opens.py PROGRAM SCREENSHOT_PARENT DATA_DIR MAX_WORD_LENGTH SEQUENCE_FILE

Checks the title, the seven menus in order, the File menu's items with the
profile-only ones disabled, the control row (mode popup on "Multiple Alignment
Mode", "Font Size:" on 10, "Word Length:" on 1, no "Lock Scroll"), the word
lengths offered (1 to the build's largest), and that the names panel shows the
file's names and row numbers and the sequence panel its residues, the
conservation line and the ruler. Started without a file, the window opens in
the same mode with empty panels and no box.
"""
import os
import sys

from driver import (FILE_ITEMS, MAIN_TITLE, MENU_TITLES, MODE_ITEMS, FONT_SIZES, Session,
                    check_mode_items, run)

PROFILE_ONLY = {"Load Profile 1", "Load Profile 2", "Save Profile 1 as...", "Save Profile 2 as...",
                "Write Profile 1 as PostScript", "Write Profile 2 as PostScript"}


def family_names(path):
    return [line[1:].split()[0] for line in open(path) if line.startswith(">")]


def family_sequences(path):
    sequences = []
    for line in open(path):
        if line.startswith(">"):
            sequences.append("")
        else:
            sequences[-1] += line.strip()
    return sequences


def scenario(args):
    program, shots, _data, max_length, sequence_file = args[:5]
    name = os.path.basename(program) + "-window-opens"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        main = s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        s.screenshot("opened")

        titles = [t.text for t in s.menu_bar()]
        assert titles == MENU_TITLES, f"menu bar {titles}"

        menu, items = s.open_menu("File")
        s.screenshot("file-menu")
        s.dismiss_menu(menu)
        assert [i.label for i in items] == FILE_ITEMS, f"File menu {items}"
        check_mode_items(items, PROFILE_ONLY, "multiple")

        controls = s.controls()
        texts = [c.text for c in controls]
        assert texts == [MODE_ITEMS[0], "Font Size:", "10", "Word Length:", "1"], f"control row {texts}"

        modes = [i.label for i in s.popup_items(controls[0])]
        assert modes == MODE_ITEMS, f"mode popup {modes}"
        sizes = [i.label for i in s.popup_items(controls[2])]
        assert sizes == FONT_SIZES, f"font sizes {sizes}"
        lengths = s.popup_items(controls[4])
        assert [i.label for i in lengths] == [str(n) for n in range(1, int(max_length) + 1)], \
            f"word lengths {lengths}"

        names, sequences = s.panels()
        name_texts = [t.text for t in s.read_panel(names)]
        residue_texts = [t.text for t in s.read_panel(sequences)]
        print(f"names panel reads {name_texts}")
        print(f"sequence panel reads {residue_texts}")
        expected = family_names(sequence_file)
        shown = [t for t in name_texts if t in expected]
        assert shown == expected, f"names shown {name_texts}, file has {expected}"
        # Row numbers are drawn in the toolkit's Gray.
        numbers = [t.text for t in s.read_panel(names, colour=(0x7F, 0x7F, 0x7F))]
        assert numbers == [str(n) for n in range(1, len(expected) + 1)], f"row numbers {numbers}"
        assert any(t.startswith("1.......10") for t in residue_texts), f"no ruler in {residue_texts}"
        rows = [t for t in residue_texts if t[:1].isalpha()]
        # The panel is about 60 cells wide: longer rows continue past its edge.
        expected_rows = family_sequences(sequence_file)
        assert len(rows) == len(expected_rows) and all(
            row == seq[:len(row)] and len(row) >= min(len(seq), 50) for row, seq in zip(rows, expected_rows)), \
            f"residue rows {rows}"
        assert len(residue_texts) == len(rows) + 2, f"a conservation line and a ruler: {residue_texts}"
        assert names.rect[0] < sequences.rect[0], "names panel left of the sequence panel"
        assert names.rect[2] < sequences.rect[2], "names panel narrower than the sequence panel"
        # Names, row numbers, the ruler, the conservation line and the residues
        # are dark text on the panels: at least a line per sequence plus the
        # header and ruler lines in each panel.
        name_lines = s.ink_bands(names.rect)
        residue_lines = s.ink_bands(sequences.rect)
        print(f"text lines: names panel {len(name_lines)}, sequence panel {len(residue_lines)}")
        assert len(name_lines) >= 6, f"names panel lines {name_lines}"
        assert len(residue_lines) >= 6, f"sequence panel lines {residue_lines}"
        assert s.alive(), "the program ended"
        assert main.id == s.main_window().id

    with Session(os.path.basename(program) + "-window-opens-empty", program, [], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panels = s.wait_panels(2)
        s.screenshot("opened")
        assert not s.boxes(), f"a box opened: {s.boxes()}"
        texts = [c.text for c in s.controls()]
        assert texts == [MODE_ITEMS[0], "Font Size:", "10", "Word Length:", "1"], f"control row {texts}"
        shown = [t.text for p in panels for t in s.read_panel(p)]
        assert not [t for t in shown if t[:1].isalpha() and t != "ruler"], f"the empty window shows {shown}"


if __name__ == "__main__":
    sys.exit(run(scenario))
