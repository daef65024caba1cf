#!/usr/bin/env python3
"""Drawing a neighbour-joining tree from the Trees menu.

    scenario_trees_draw.py PROGRAM BUILD_DIR DATA_DIR SEQUENCE_FILE

On a loaded alignment "Draw N-J Tree" proposes the PHYLIP tree only, named
after the file, and its OK writes the .ph the batch tree job writes. With the
report and the distance matrix selected in "Output Format Options" the dialog
proposes three names and writes .nj, .ph and .dst byte-identical to the batch
job; "Exclude positions with gaps" changes the tree as /tossgaps does. A
name that cannot be opened gives the opener's message and no "created" line;
with no tree format selected the dialog has no name line and OK says so. In
profile-alignment mode every item of the Trees menu is disabled.
"""
import os
import sys

from driver import MAIN_TITLE, MODE_ITEMS, Session, box_message, run
from tree_steps import (batch_files, click_check_box, close_dialog, dialog_texts, file_time, press,
                        shows_name, type_into_field, wait_file)

TREES_ITEMS = ["Draw N-J Tree", "Bootstrap N-J Tree", "Exclude positions with gaps", "Save Log File",
               "Output Format Options"]


def status_line(s):
    x, y, w, h = s.main_window().rect
    return [t.text for t in s.read_texts((x, y + h - 40, w, 40))]


def draw_tree(s, expected_lines):
    s.pick("Trees", "Draw N-J Tree")
    dialog = s.wait_window("DRAW TREE")
    texts = [t.text for t in dialog_texts(s, dialog)]
    s.screenshot("draw-tree-" + "-".join(name.split(".")[-1] for _l, name in expected_lines))
    for label, name in expected_lines:
        assert label in texts and shows_name(texts, name), f"DRAW TREE shows {texts}, not {label!r} {name!r}"
    labels = [t for t in texts if t.startswith("SAVE ")]
    assert labels == [label for label, _n in expected_lines], f"name lines {labels}"
    times = {name: file_time(s, name) for _l, name in expected_lines}
    press(s, dialog, "OK")
    s.wait_window_gone(dialog.id)
    return {name: wait_file(s, name, times[name]) for _l, name in expected_lines}


def scenario(args):
    program, shots, data = args[:3]
    source = os.path.join(data, "trees", "family.aln")
    name = os.path.basename(program) + "-trees-draw"
    with Session(name, program, ["family.aln"], files=[source], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        menu, items = s.open_menu("Trees")
        s.dismiss_menu(menu)
        assert [i.label for i in items] == TREES_ITEMS, f"Trees menu {items}"
        assert all(i.enabled for i in items), f"multiple mode: {items}"

        # The default: the PHYLIP tree only.
        written = draw_tree(s, [("SAVE PHYLIP TREE AS :", "family.ph")])
        expected = batch_files(program, source, ["/tree"], ["family.ph"])
        assert written["family.ph"] == expected["family.ph"], "family.ph differs from the batch tree"
        assert not os.path.exists(os.path.join(s.work, "family.nj")), "a report was written unasked"

        # All three outputs.
        s.pick("Trees", "Output Format Options")
        options = s.wait_window("Output Tree Format Options")
        labels = [t.text for t in dialog_texts(s, options)]
        assert "Bootstrap labels on:" in labels and "BRANCH" in labels, f"tree options show {labels}"
        click_check_box(s, options, "TAMBRIL format tree")
        click_check_box(s, options, "Phylip distance matrix")
        s.screenshot("tree-options")
        close_dialog(s, options)
        written = draw_tree(s, [("SAVE TAMBRIL TREE AS :", "family.nj"), ("SAVE PHYLIP TREE AS :", "family.ph"),
                                ("SAVE DISTANCE MATRIX AS :", "family.dst")])
        batch_nj = batch_files(program, source, ["/tree", "/outputtree=nj"], ["family.nj", "family.ph"])
        batch_dst = batch_files(program, source, ["/tree", "/outputtree=dist"], ["family.dst"])
        assert written["family.nj"] == batch_nj["family.nj"], "family.nj differs from the batch report"
        assert written["family.ph"] == batch_nj["family.ph"], "family.ph differs from the batch tree"
        assert written["family.dst"] == batch_dst["family.dst"], "family.dst differs from the batch matrix"

        # Gapped positions left out, as /tossgaps does.
        s.pick("Trees", "Exclude positions with gaps")
        menu, items = s.open_menu("Trees")
        s.dismiss_menu(menu)
        assert [i.marked for i in items if i.label == "Exclude positions with gaps"] == [True], f"{items}"
        written = draw_tree(s, [("SAVE TAMBRIL TREE AS :", "family.nj"), ("SAVE PHYLIP TREE AS :", "family.ph"),
                                ("SAVE DISTANCE MATRIX AS :", "family.dst")])
        tossed = batch_files(program, source, ["/tree", "/outputtree=nj", "/tossgaps"], ["family.nj", "family.ph"])
        assert written["family.ph"] == tossed["family.ph"], "the tree without gapped positions differs"
        assert written["family.nj"] == tossed["family.nj"], "the report without gapped positions differs"
        assert written["family.ph"] != batch_nj["family.ph"], "leaving out the gaps changed nothing"

        # A name that cannot be opened: the opener's message, no "created" line.
        s.pick("Trees", "Draw N-J Tree")
        dialog = s.wait_window("DRAW TREE")
        type_into_field(s, dialog, "SAVE PHYLIP TREE AS :", "nofolder/x.ph")
        press(s, dialog, "OK")
        box, texts = s.wait_box()
        s.screenshot("cannot-open")
        assert "Cannot open output file [nofolder/x.ph]" in box_message(texts), f"box {box_message(texts)!r}"
        s.answer_box(box, "OK")
        assert not [t for t in status_line(s) if "created" in t], f"status line after the failure {status_line(s)}"
        assert s.alive()

        # No tree format: no name line, and OK says so.
        s.pick("Trees", "Output Format Options")
        options = s.wait_window("Output Tree Format Options")
        for label in ("TAMBRIL format tree", "Phylip format tree", "Phylip distance matrix"):
            click_check_box(s, options, label)
        close_dialog(s, options)
        s.pick("Trees", "Draw N-J Tree")
        dialog = s.wait_window("DRAW TREE")
        assert not [t for t in dialog_texts(s, dialog) if t.text.startswith("SAVE ")], "name lines without formats"
        press(s, dialog, "OK")
        box, texts = s.wait_box()
        assert box_message(texts) == "ERROR: No tree output format is selected", f"box {box_message(texts)!r}"
        s.answer_box(box, "OK")

        # Profile-alignment mode disables the whole menu.
        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        s.wait_panels(4)
        menu, items = s.open_menu("Trees")
        s.screenshot("trees-menu-profile-mode")
        s.dismiss_menu(menu)
        assert not [i for i in items if i.enabled], f"profile mode leaves enabled: {items}"
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
