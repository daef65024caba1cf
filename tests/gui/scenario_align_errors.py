#!/usr/bin/env python3
"""The Alignment menu's refusals and failures, and its gap-reset toggles.

    scenario_align_errors.py PROGRAM BUILD_DIR DATA_DIR FAMILY

- Nothing loaded: "Do Complete Aligment" says "No sequences loaded",
  "Produce Guide Tree Only" "No file loaded", a profile command "Profile 1 not
  loaded"; no dialog opens.
- One sequence (profile 1 of one sequence, then Multiple Alignment Mode):
  "Alignment has only 1 sequences".
- With the family: an output named in a folder that does not exist gives
  "Cannot open output file [...]", the dialog stays open, no job runs (no guide
  tree written) and no file is left; CANCEL closes it. An input tree that does
  not exist gives "Cannot open tree file [...]" with the dialog open and no
  output made. A tree file that is no tree fails the job: the program goes on,
  no alignment file is made, the status line does not say "Done." and the
  names panel shows the family as before.
- "Reset All Gaps before Alignment" switched on clears the mark of "Reset New
  Gaps before Alignment" and the reverse; switching one off leaves the other.

(No output format can be deselected without the output-format dialog: every
/output= value selects one format, so "You must select an alignment output
format" is left to the unit tests.)
"""
import os
import sys

from driver import MAIN_TITLE, Session, box_message, run
from scenario_align_jobs import check_dialog, dialog_rect, press, shown_names, status_line

SUBMENU = "Alignment Parameters"
RESET_NEW = "Reset New Gaps before Alignment"
RESET_ALL = "Reset All Gaps before Alignment"


def expect_error(s, menu_label, message, submenu=None):
    """Picks the item and expects an error box with the message (and no dialog)."""
    s.pick("Alignment", menu_label, submenu)
    box, texts = s.wait_box()
    text = box_message(texts)
    assert text == "ERROR: " + message, f"{menu_label!r}: box says {text!r}"
    s.answer_box(box, "OK")
    assert not s.boxes(), f"a window is left after {menu_label!r}: {s.boxes()}"


def files_of(s):
    return sorted(n for n in os.listdir(s.work) if n != "program.log")


def reset_marks(s):
    """The marks of the two gap-reset items of the "Alignment Parameters" submenu."""
    menu, items = s.open_menu("Alignment")
    sub = s._open_submenu(menu, items, SUBMENU)[0]
    marks = {i.label: i.marked for i in s.menu_items(sub)}
    for window in (sub, menu):
        if any(w.id == window.id for w in s.top_windows()):
            s.dismiss_menu(window)
    print(f"marks: {marks}")
    return marks[RESET_NEW], marks[RESET_ALL]


def toggle(s, label):
    s.pick("Alignment", label, SUBMENU)


def scenario(args):
    program, shots, data, family = args[:4]
    align = os.path.join(data, "align")
    name = os.path.basename(program) + "-align-errors"

    with Session(name + "-empty", program, [], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        expect_error(s, "Do Complete Aligment", "No sequences loaded")
        expect_error(s, "Produce Guide Tree Only", "No file loaded")
        expect_error(s, "Do Alignment from Guide Tree", "No sequences loaded")
        s.choose_popup(s.controls()[0], "Profile Alignment Mode")
        expect_error(s, "Align Profile 2 to Profile 1", "Profile 1 not loaded")

    with Session(name + "-one", program, ["family.fa", "/profile1=one.fa"],
                 files=[family, os.path.join(align, "one.fa")], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        expect_error(s, "Align Sequences to Profile 1", "Profile 2 not loaded")
        s.choose_popup(s.controls()[0], "Multiple Alignment Mode")
        expect_error(s, "Do Complete Aligment", "Alignment has only 1 sequences")

    with Session(name, program, ["family.fa"], files=[family, os.path.join(align, "bad.dnd")],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        names = shown_names(s, s.panels()[0])
        before = files_of(s)

        # An output in a folder that does not exist.
        s.pick("Alignment", "Do Complete Aligment")
        dialog = s.wait_window("Complete Alignment")
        field = s.find_text(s.window(dialog.id).rect, "family.aln")
        s.type_into(field, "nodir/family.aln")
        press(s, dialog, " ALIGN ")
        box, texts = s.wait_box()
        assert box.id != dialog.id
        assert box_message(texts) == "ERROR: Cannot open output file [nodir/family.aln]", box_message(texts)
        s.answer_box(box, "OK")
        assert any(w.id == dialog.id for w in s.top_windows()), "the dialog closed"
        s.screenshot("bad-output-dialog-open")
        assert files_of(s) == before, f"files after a refused output: {files_of(s)}"
        s.click_text(dialog_rect(s, dialog.id), "CANCEL")
        s.wait_window_gone(dialog.id)
        assert files_of(s) == before

        # An input tree that does not exist.
        s.pick("Alignment", "Do Alignment from Guide Tree")
        dialog = s.wait_window("Alignment from Guide Tree")
        check_dialog(s, dialog, ("family.dnd", "family.aln"))
        press(s, dialog, " ALIGN ")
        box, texts = s.wait_box()
        assert box_message(texts) == "ERROR: Cannot open tree file [family.dnd]", box_message(texts)
        s.answer_box(box, "OK")
        assert any(w.id == dialog.id for w in s.top_windows()), "the dialog closed"
        assert files_of(s) == before, f"files after a missing tree: {files_of(s)}"

        # A tree file that is no tree: the job fails, the program goes on.
        field = s.find_text(s.window(dialog.id).rect, "family.dnd")
        s.type_into(field, "bad.dnd")
        press(s, dialog, " ALIGN ")
        s.wait_window_gone(dialog.id, 60)
        box, texts = s.wait_box()
        print(f"the failed job says {box_message(texts)!r}")
        assert box_message(texts).startswith("ERROR: "), box_message(texts)
        s.answer_box(box, "OK")
        while s.boxes():
            box, texts = s.wait_box()
            print(f"then {box_message(texts)!r}")
            s.answer_box(box, "OK")
        s.settle()
        s.screenshot("failed-job")
        assert s.alive(), "the program ended"
        assert files_of(s) == before, f"files after a failed job: {files_of(s)}"
        assert "Done." not in status_line(s), status_line(s)
        assert shown_names(s, s.panels()[0]) == names

        # The gap-reset toggles keep at most one mark.
        assert reset_marks(s) == (False, False)
        toggle(s, RESET_ALL)
        assert reset_marks(s) == (False, True)
        toggle(s, RESET_NEW)
        assert reset_marks(s) == (True, False)
        toggle(s, RESET_ALL)
        assert reset_marks(s) == (False, True)
        toggle(s, RESET_ALL)
        assert reset_marks(s) == (False, False)
        toggle(s, RESET_NEW)
        toggle(s, RESET_NEW)
        assert reset_marks(s) == (False, False)


if __name__ == "__main__":
    sys.exit(run(scenario))
