#!/usr/bin/env python3
"""Switching the display mode with the mode popup.

    mode_switch.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

With a file loaded in multiple-alignment mode, "Profile Alignment Mode" makes
every sequence profile 1 and leaves profile 2 empty: two displays, "Lock
Scroll" shown, the File menu's sequence items disabled. Back in "Multiple
Alignment Mode" the same sequences show as one alignment again.
"""
import os
import sys
import time

from driver import FILE_ITEMS, MAIN_TITLE, MODE_ITEMS, Session, check_mode_items, run

PROFILE_ONLY = {"Load Profile 1", "Load Profile 2", "Save Profile 1 as...", "Save Profile 2 as...",
                "Write Profile 1 as PostScript", "Write Profile 2 as PostScript"}
MULTIPLE_ONLY = {"Load Sequences", "Append Sequences", "Save Sequences as...",
                 "Write Alignment as PostScript"}


def names_in(s, panel):
    return [t.text for t in s.read_panel(panel) if t.text.startswith("fam_")]


def scenario(args):
    program, shots, _data, sequence_file = args[:4]
    name = os.path.basename(program) + "-mode-switch"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, _sequences = s.wait_panels(2)
        loaded = names_in(s, names)
        assert len(loaded) == 6, f"names panel {loaded}"

        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        panels = s.wait_panels(4)
        time.sleep(0.5)
        s.screenshot("profile-mode")
        texts = [c.text for c in s.controls()]
        assert texts == [MODE_ITEMS[1], "Font Size:", "10", "Word Length:", "1", "Lock Scroll"], \
            f"control row {texts}"
        assert names_in(s, panels[0]) == loaded, f"profile 1 shows {names_in(s, panels[0])}"
        assert not [t.text for t in s.read_panel(panels[2]) + s.read_panel(panels[3])
                    if t.text.startswith("fam_") or t.text[:1].isupper()], "profile 2 is not empty"
        menu, items = s.open_menu("File")
        s.dismiss_menu(menu)
        assert [i.label for i in items] == FILE_ITEMS, f"File menu {items}"
        check_mode_items(items, MULTIPLE_ONLY, "profile")

        s.choose_popup(s.controls()[0], MODE_ITEMS[0])
        names, _sequences = s.wait_panels(2)
        time.sleep(0.5)
        s.screenshot("multiple-mode")
        texts = [c.text for c in s.controls()]
        assert texts == [MODE_ITEMS[0], "Font Size:", "10", "Word Length:", "1"], f"control row {texts}"
        assert names_in(s, names) == loaded, f"back in multiple mode: {names_in(s, names)}"
        menu, items = s.open_menu("File")
        s.dismiss_menu(menu)
        check_mode_items(items, PROFILE_ONLY, "multiple")
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
