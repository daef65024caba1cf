#!/usr/bin/env python3
"""Bootstrapping a neighbour-joining tree from the Trees menu.

    scenario_trees_bootstrap.py PROGRAM BUILD_DIR DATA_DIR SEQUENCE_FILE

"BOOTSTRAP TREE" shows the seed 111 and 1000 trials and proposes the .phb
name. A seed typed out of range (1119) is ignored, so OK writes the .phb of
the batch bootstrap job with seed 111 and 1000 trials; seed 5 typed into the
dialog gives the tree of the batch /seed=5, which differs. "Bootstrap labels
on:" NODE gives the batch /bootlabels=node tree. On three sequences the dialog
opens and its job reports "Alignment has only 3 sequences", with no "created"
line after it.
"""
import os
import sys
import tempfile

from driver import MAIN_TITLE, Session, box_message, run
from tree_steps import (append_to_field, batch_files, close_dialog, dialog_texts, field_text, file_time, press,
                        shows_name, type_into_field, wait_file)

SEED = "Random number generator seed [1-1000] :"
TRIALS = "Number of bootstrap trials [1-10000] :"


def open_bootstrap(s):
    s.pick("Trees", "Bootstrap N-J Tree")
    return s.wait_window("BOOTSTRAP TREE")


def run_bootstrap(s, dialog, name="family.phb"):
    before = file_time(s, name)
    press(s, dialog, "OK")
    s.wait_window_gone(dialog.id)
    return wait_file(s, name, before)


def status_line(s):
    x, y, w, h = s.main_window().rect
    return [t.text for t in s.read_texts((x, y + h - 40, w, 40))]


def scenario(args):
    program, shots, data = args[:3]
    source = os.path.join(data, "trees", "family.aln")
    name = os.path.basename(program) + "-trees-bootstrap"
    with Session(name, program, ["family.aln"], files=[source], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)

        dialog = open_bootstrap(s)
        texts = [t.text for t in dialog_texts(s, dialog)]
        s.screenshot("bootstrap-dialog")
        assert SEED in texts and TRIALS in texts, f"BOOTSTRAP TREE shows {texts}"
        assert shows_name(texts, "family.phb") and "SAVE PHYLIP TREE AS :" in texts, f"name line: {texts}"
        assert field_text(s, dialog, SEED) == "111" and field_text(s, dialog, TRIALS) == "1000", \
            f"seed {field_text(s, dialog, SEED)!r}, trials {field_text(s, dialog, TRIALS)!r}"
        append_to_field(s, dialog, SEED, "9")  # 1119: out of range, the seed stays 111
        written = run_bootstrap(s, dialog)
        expected = batch_files(program, source, ["/bootstrap", "/seed=111"], ["family.phb"])["family.phb"]
        assert written == expected, "family.phb differs from the batch bootstrap with seed 111"
        s.wait_for("the created line", lambda: "Bootstrap tree family.phb created" in status_line(s))

        dialog = open_bootstrap(s)
        assert field_text(s, dialog, SEED) == "111", f"the seed after 1119: {field_text(s, dialog, SEED)!r}"
        type_into_field(s, dialog, SEED, "5")
        written = run_bootstrap(s, dialog)
        seeded = batch_files(program, source, ["/bootstrap", "/seed=5"], ["family.phb"])["family.phb"]
        assert written == seeded, "family.phb differs from the batch bootstrap with seed 5"
        assert seeded != expected, "the seed changed nothing"

        s.pick("Trees", "Output Format Options")
        options = s.wait_window("Output Tree Format Options")
        labels = [t for t in dialog_texts(s, options) if t.text == "BRANCH"]
        s.choose_popup(labels[0], "NODE")
        close_dialog(s, options)
        dialog = open_bootstrap(s)
        assert field_text(s, dialog, SEED) == "5", f"the seed kept: {field_text(s, dialog, SEED)!r}"
        written = run_bootstrap(s, dialog)
        node = batch_files(program, source, ["/bootstrap", "/seed=5", "/bootlabels=node"], ["family.phb"])
        assert written == node["family.phb"], "family.phb differs from the batch bootstrap with node labels"
        assert s.alive()

    # Three sequences: the dialog opens, the job refuses, no "created" line.
    folder = tempfile.mkdtemp(prefix="three-")
    three = os.path.join(folder, "three.aln")
    with open(source) as whole, open(three, "w") as part:
        for line in whole:
            if not line.startswith(("fam_delta", "fam_zeta", "fam_epsilon")):
                part.write(line)
    with Session(name + "-three", program, ["three.aln"], files=[three], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        dialog = open_bootstrap(s)
        press(s, dialog, "OK")
        box, texts = s.wait_box()
        s.screenshot("three-sequences")
        assert "Alignment has only 3 sequences" in box_message(texts), f"box says {box_message(texts)!r}"
        s.answer_box(box, "OK")
        assert not [t for t in status_line(s) if "created" in t], f"status line {status_line(s)}"
        assert not os.path.exists(os.path.join(s.work, "three.phb")), "a tree file was written"
        assert s.alive()
    os.remove(three)
    os.rmdir(folder)


if __name__ == "__main__":
    sys.exit(run(scenario))
