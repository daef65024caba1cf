#!/usr/bin/env python3
"""The Edit menu in profile-alignment mode.

    scenario_edit_profiles.py PROGRAM BUILD_DIR DATA_DIR FAMILY_FILE

Started with /profile1= (three rows) and /profile2= (two rows). "Select
Profile 2" selects every row of profile 2; "Select Profile 1" then selects
profile 1's as well. A click in profile 1 clears profile 2's selection. A row
cut from profile 1 and pasted after a row clicked in profile 2 lands there
(the display clicked in is the one the command acts on). "Add Profile 2 to
Profile 1" makes profile 1 hold all five rows in the store's order and
leaves profile 2 empty; a second one says "Profile 2 not loaded". A click in
the empty profile 2 while a row waits in the cut buffer shows the paste
marker at its top; a click in profile 1 erases it; the paste then puts the
row into profile 2. Quit asks about profile 1, then profile 2.
"""
import os
import sys

from driver import MAIN_TITLE, Session, run
from scenario_edit_rows import (MULTIPLE_ONLY, check_edit_menu, click_row, expect_box, expect_no_box, inverted,
                                names, selected, status_line)


def scenario(args):
    program, shots, data = args[:3]
    files = [os.path.join(data, "profile1.aln"), os.path.join(data, "profile2.aln")]
    name = os.path.basename(program) + "-edit-profiles"
    with Session(name, program, ["/profile1=profile1.aln", "/profile2=profile2.aln"], files=files,
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names1, _seq1, names2, _seq2 = s.wait_panels(4)
        assert names(s, names1, "prof") == ["prof1_one", "prof1_two", "prof1_three"]
        assert names(s, names2, "prof") == ["prof2_alpha", "prof2_beta"]
        check_edit_menu(s, MULTIPLE_ONLY)

        s.pick("Edit", "Select Profile 2")
        assert selected(s, names2, 2) == [1, 2] and selected(s, names1, 3) == []
        s.pick("Edit", "Select Profile 1")
        s.screenshot("both-profiles-selected")
        assert selected(s, names1, 3) == [1, 2, 3] and selected(s, names2, 2) == [1, 2]
        s.pick("Edit", "Clear Sequence Selection")
        assert selected(s, names1, 3) == [] and selected(s, names2, 2) == []

        # A click in profile 1 clears profile 2's rows.
        s.pick("Edit", "Select Profile 2")
        click_row(s, names1, 1)
        assert selected(s, names1, 3) == [2] and selected(s, names2, 2) == [], \
            (selected(s, names1, 3), selected(s, names2, 2))

        # prof1_two cut from profile 1, pasted after prof2_alpha in profile 2.
        s.pick("Edit", "Cut Sequences")
        expect_no_box(s)
        s.pick("Edit", "Clear Sequence Selection")
        assert names(s, names1, "prof") == ["prof1_one", "prof1_three"], names(s, names1, "prof")
        assert names(s, names2, "prof") == ["prof2_alpha", "prof2_beta"], names(s, names2, "prof")
        click_row(s, names2, 0)
        s.pick("Edit", "Paste Sequences")
        expect_no_box(s)
        s.screenshot("pasted-into-profile-2")
        assert names(s, names2, "prof") == ["prof2_alpha", "prof1_two", "prof2_beta"], names(s, names2, "prof")
        assert names(s, names1, "prof") == ["prof1_one", "prof1_three"]

        # Profile 2 into profile 1: all five rows in profile 1, profile 2 empty.
        s.pick("Edit", "Add Profile 2 to Profile 1")
        expect_no_box(s)
        s.screenshot("profile-2-added-to-1")
        assert "Added Profile 2 to Profile 1." in status_line(s), status_line(s)
        merged = ["prof1_one", "prof1_three", "prof2_alpha", "prof1_two", "prof2_beta"]
        assert names(s, names1, "prof") == merged, names(s, names1, "prof")
        assert names(s, names2, "prof") == [], names(s, names2, "prof")
        s.pick("Edit", "Add Profile 2 to Profile 1")
        expect_box(s, "ERROR: Profile 2 not loaded", "OK")
        assert names(s, names1, "prof") == merged

        # "Select Profile 2" of an empty profile 2 changes nothing: Cut still
        # acts on profile 1, where the last click was.
        click_row(s, names1, 4)
        s.pick("Edit", "Select Profile 2")
        assert selected(s, names1, 5) == [5]
        s.pick("Edit", "Cut Sequences")
        expect_no_box(s)
        s.pick("Edit", "Clear Sequence Selection")
        assert names(s, names1, "prof") == merged[:4], names(s, names1, "prof")

        # The paste marker in the empty profile 2; a click in profile 1 erases it.
        click_row(s, names2, 0)
        s.screenshot("paste-marker")
        assert inverted(s, names2, [0, 1]) == [True, False], inverted(s, names2, [0, 1])
        click_row(s, names1, 0)
        assert inverted(s, names2, [0]) == [False], "the paste marker stayed"
        click_row(s, names2, 2)
        assert inverted(s, names2, [0]) == [True]
        s.pick("Edit", "Paste Sequences")
        expect_no_box(s)
        assert names(s, names2, "prof") == ["prof2_beta"], names(s, names2, "prof")
        assert names(s, names1, "prof") == merged[:4], names(s, names1, "prof")

        s.pick("File", "Quit")
        expect_box(s, "Profile 1 has not been saved.\nQuit program anyway?", "Yes")
        expect_box(s, "Profile 2 has not been saved.\nQuit program anyway?", "No")
        assert s.alive(), "the program ended after No"
        s.pick("File", "Quit")
        expect_box(s, "Profile 1 has not been saved.\nQuit program anyway?", "Yes")
        expect_box(s, "Profile 2 has not been saved.\nQuit program anyway?", "Yes")
        assert s.wait_exit(15) == 0


if __name__ == "__main__":
    sys.exit(run(scenario))
