#!/usr/bin/env python3
"""Started with two profiles, the window opens in profile-alignment mode.

    profile_mode.py PROGRAM SCREENSHOT_PARENT DATA_DIR

Two displays (four panels, profile 1 above profile 2), the mode popup on
"Profile Alignment Mode", "Lock Scroll" shown, and in the File menu the
sequence items disabled. "Lock Scroll" on hides profile 1's horizontal bar
(profile 2's then moves both), off shows it again.
"""
import os
import sys

from driver import FILE_ITEMS, MAIN_TITLE, MENU_TITLES, MODE_ITEMS, Session, check_mode_items, run

MULTIPLE_ONLY = {"Load Sequences", "Append Sequences", "Save Sequences as...",
                 "Write Alignment as PostScript"}


def scenario(args):
    program, shots, data = args[:3]
    files = [os.path.join(data, "profile1.aln"), os.path.join(data, "profile2.aln")]
    name = os.path.basename(program) + "-profile-mode"
    with Session(name, program, ["/profile1=profile1.aln", "/profile2=profile2.aln"], files=files,
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panels = s.wait_panels(4)
        s.screenshot("opened")

        assert [t.text for t in s.menu_bar()] == MENU_TITLES
        texts = [c.text for c in s.controls()]
        assert texts == [MODE_ITEMS[1], "Font Size:", "10", "Word Length:", "1", "Lock Scroll"], \
            f"control row {texts}"

        menu, items = s.open_menu("File")
        s.screenshot("file-menu")
        s.dismiss_menu(menu)
        assert [i.label for i in items] == FILE_ITEMS, f"File menu {items}"
        check_mode_items(items, MULTIPLE_ONLY, "profile")
        assert items[0].label == "Load Sequences" and not items[0].enabled

        # Profile 1's pair above profile 2's, each a names and a sequence panel,
        # each showing text.
        names1, seq1, names2, seq2 = panels
        assert names1.rect[1] == seq1.rect[1] and names2.rect[1] == seq2.rect[1], f"panels {panels}"
        assert names1.rect[1] + names1.rect[3] <= names2.rect[1], f"profile 2 below profile 1: {panels}"
        assert names1.rect[0] == names2.rect[0] and seq1.rect[0] == seq2.rect[0], f"panels {panels}"
        shown = [[t.text for t in s.read_panel(p)] for p in panels]
        print(f"the panels read {shown}")
        assert [t for t in shown[0] if t.startswith("prof")] == ["prof1_one", "prof1_two", "prof1_three"], shown
        assert [t for t in shown[2] if t.startswith("prof")] == ["prof2_alpha", "prof2_beta"], shown
        assert [t for t in shown[1] if t.startswith("MKVL") or t.startswith("MRVL")] == [
            "MKVLAAGIVGLPNVGKSTLFNALT", "MKVLAAGIVGLPNVGKSTLFNAIT", "MRVL--GIVGLPNVGKSTLFNALT"], shown
        assert [t for t in shown[3] if t.startswith("MKIL")] == [
            "MKILAVGLVGAPNAGKSTLF", "MKILAVGLVGSPNAGKSTLW"], shown

        _vertical, horizontal = s.scroll_bars()
        assert len(horizontal) == 4, f"horizontal bars {horizontal}"
        lock = s.controls()[-1]
        s.click_at(*lock.centre)
        s.wait_for("profile 1's sequence bar to hide", lambda: len(s.scroll_bars()[1]) == 3)
        s.screenshot("locked")
        remaining = s.scroll_bars()[1]
        assert [b.id for b in remaining] == [horizontal[0].id, horizontal[2].id, horizontal[3].id], \
            f"locked: bars {remaining}, were {horizontal}"
        s.click_at(*lock.centre)
        s.wait_for("profile 1's sequence bar to show again", lambda: len(s.scroll_bars()[1]) == 4)


if __name__ == "__main__":
    sys.exit(run(scenario))
