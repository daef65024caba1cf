#!/usr/bin/env python3
"""Every menu's items, in order, and which of them each mode disables.

    menus.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

Opens the seven menus (and the Alignment menu's submenu) in multiple-alignment
mode, switches to profile-alignment mode with the mode popup and opens them
again: the items of the other mode are disabled in each. "Default Colors"
carries the Colors menu's mark at the start and "Show Exceptional Activities"
none.
"""
import os
import sys

from driver import FILE_ITEMS, MAIN_TITLE, MENU_TITLES, MODE_ITEMS, Session, check_mode_items, run

MENUS = {
    "File": FILE_ITEMS,
    "Edit": ["Cut Sequences", "Paste Sequences", "Select All Sequences", "Select Profile 1",
             "Select Profile 2", "Add Profile 2 to Profile 1", "Clear Sequence Selection",
             "Clear Range Selection", "Remove All Gaps", "Remove Gap-Only Columns"],
    "Alignment": ["Do Complete Aligment", "Produce Guide Tree Only", "Do Alignment from Guide Tree",
                  "Realign Selected Sequences", "Realign Selected Range", "Align Profile 2 to Profile 1",
                  "Align Profiles from Guide Trees", "Align Sequences to Profile 1",
                  "Align Sequences to Profile 1 from Tree", "Alignment Parameters", "Save Log File",
                  "Log File Options", "Output Format Options"],
    "Trees": ["Draw N-J Tree", "Bootstrap N-J Tree", "Exclude positions with gaps", "Save Log File",
              "Output Format Options"],
    "Colors": ["Background Coloring", "Black and White", "Default Colors", "Load Color Parameter File"],
    "Quality": ["Low-Scoring Segments", "Score Parameters", "Show Exceptional Activities",
                "Save Quality Scores to File"],
    "Help": ["General", "Input & Output Files", "Editing Alignments", "Multiple Alignments",
             "Profile Alignments", "Gap Penalty Masks", "Trees", "Colors", "Alignment Quality",
             "Command Line Parameters", "References"],
}
ALIGNMENT_PARAMETERS = ["Reset New Gaps before Alignment", "Reset All Gaps before Alignment",
                        "Pairwise Alignment Parameters", "Multiple Alignment Parameters", "Gap Parameters",
                        "Gap Penalty Mask Parameters"]

# Items of one mode only, by menu (the Trees menu is all of multiple-alignment mode).
MULTIPLE_ONLY = {
    "File": {"Load Sequences", "Append Sequences", "Save Sequences as...", "Write Alignment as PostScript"},
    "Edit": {"Select All Sequences"},
    "Alignment": {"Do Complete Aligment", "Produce Guide Tree Only", "Do Alignment from Guide Tree",
                  "Realign Selected Sequences", "Realign Selected Range"},
    "Trees": set(MENUS["Trees"]),
    "Quality": {"Save Quality Scores to File"},
}
PROFILE_ONLY = {
    "File": {"Load Profile 1", "Load Profile 2", "Save Profile 1 as...", "Save Profile 2 as...",
             "Write Profile 1 as PostScript", "Write Profile 2 as PostScript"},
    "Edit": {"Select Profile 1", "Select Profile 2", "Add Profile 2 to Profile 1"},
    "Alignment": {"Align Profile 2 to Profile 1", "Align Profiles from Guide Trees",
                  "Align Sequences to Profile 1", "Align Sequences to Profile 1 from Tree"},
    "Submenu": {"Gap Penalty Mask Parameters"},
}


def check_menus(s, mode, other_mode_only):
    found = {}
    for title in MENU_TITLES:
        menu, items = s.open_menu(title)
        if title == "Alignment":
            s.screenshot(f"alignment-menu-{mode}")
        s.dismiss_menu(menu)
        assert [i.label for i in items] == MENUS[title], f"{title} menu: {items}"
        check_mode_items(items, other_mode_only.get(title, set()), mode, quit_item=title == "File")
        found[title] = items
    menu, items = s.open_menu("Alignment")
    cascade = [i for i in items if i.label == "Alignment Parameters"][0]
    submenu = s._post(*cascade.centre, "submenu 'Alignment Parameters'")
    sub_items = s.menu_items(submenu)
    s.screenshot(f"alignment-parameters-{mode}")
    s.xdotool("key", "Escape")
    s.dismiss_menu(menu)
    assert [i.label for i in sub_items] == ALIGNMENT_PARAMETERS, f"Alignment Parameters: {sub_items}"
    check_mode_items(sub_items, other_mode_only.get("Submenu", set()), mode, quit_item=False)
    return found


def scenario(args):
    program, shots, _data, sequence_file = args[:4]
    name = os.path.basename(program) + "-menus"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        found = check_menus(s, "multiple", PROFILE_ONLY)
        marks = {i.label: i.marked for i in found["Colors"] + found["Quality"]}
        print(f"marks: {marks}")
        assert marks["Default Colors"] and not marks["Black and White"], f"Colors marks {found['Colors']}"
        assert not marks["Show Exceptional Activities"], f"Quality marks {found['Quality']}"

        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        s.wait_panels(4)
        check_menus(s, "profile", MULTIPLE_ONLY)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
