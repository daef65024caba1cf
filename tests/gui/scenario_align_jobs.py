#!/usr/bin/env python3
"""The Alignment menu's jobs in multiple-alignment mode, against the batch runs.

    scenario_align_jobs.py PROGRAM BUILD_DIR DATA_DIR FAMILY

With the example family loaded: "Do Complete Aligment", then " ALIGN " in its
dialog, writes the .aln and .dnd files byte for byte as the batch run on the
same file writes them, and the names panel then shows the family in the
alignment's output order. "Produce Guide Tree Only" ("  OK  " in "CREATE
TREE") writes the guide tree as /newtree does and says "Tree ... created";
"Do Alignment from Guide Tree" on that tree writes the alignment as /usetree
does and says "Done.". The helpers here are shared with the other Alignment
menu scenarios.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from driver import MAIN_TITLE, Session, run


def batch_files(program, inputs, args, wanted):
    """Runs the program in batch mode in a fresh folder holding copies of the
    inputs: {name: bytes} of the wanted files it wrote."""
    folder = tempfile.mkdtemp(prefix="gui-align-batch-")
    try:
        for path in inputs:
            shutil.copy(path, folder)
        done = subprocess.run([os.path.abspath(program)] + list(args) + ["/batch"], cwd=folder,
                              capture_output=True, timeout=120)
        assert done.returncode == 0, f"batch {args}: status {done.returncode}: {done.stdout!r}"
        found = {}
        for name in wanted:
            path = os.path.join(folder, name)
            assert os.path.exists(path), f"batch {args} wrote no {name}: {os.listdir(folder)}"
            found[name] = open(path, "rb").read()
        return found
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_bytes(s, name):
    return open(os.path.join(s.work, name), "rb").read()


def wait_file(s, name):
    path = os.path.join(s.work, name)
    s.wait_for(f"{name} to be written", lambda: os.path.exists(path), 60)


def aln_names(data):
    """The names of an aln file's first block, in its order."""
    lines = data.decode().splitlines()[3:]
    names = []
    for line in lines:
        if not line.strip():
            if names:
                break
            continue
        if line.startswith(" "):
            continue
        names.append(line.split()[0])
    return names


def dialog_rect(s, wid):
    return lambda: s.window(wid).rect


def press(s, dialog, label):
    """Clicks a dialog's button (its label without the blanks around it)."""
    s.click_text(dialog_rect(s, dialog.id), label.strip())


def start_job(s, menu_label, title, expected=(), button=" ALIGN "):
    """Picks the menu item, waits for its dialog, checks that it shows the
    expected texts and presses its button; the dialog closes once the outputs
    are open."""
    s.pick("Alignment", menu_label)
    dialog = s.wait_window(title)
    s.screenshot(title.lower().replace(" ", "-"))
    check_dialog(s, dialog, expected)
    press(s, dialog, button)
    s.wait_window_gone(dialog.id, 60)
    s.settle()


def dialog_shows(s, dialog, text):
    """Whether the dialog shows the text (a field's caret may touch its first
    letter, so the field's text is also read with near misses)."""
    rect = s.window(dialog.id).rect
    return s.find_text(rect, text) is not None or any(text in t.text for t in s.read_texts(rect))


def check_dialog(s, dialog, expected):
    for text in expected:
        assert dialog_shows(s, dialog, text), \
            f"{text!r} not in the dialog: {[t.text for t in s.read_texts(s.window(dialog.id).rect)]}"


def status_line(s):
    """The status line at the foot of the main window."""
    x, y, w, h = s.main_window().rect
    texts = s.read_texts((x, y + h - 30, w, 30))
    return " ".join(t.text for t in texts)


def shown_names(s, panel):
    return [t.text for t in s.read_panel(panel)]


def scenario(args):
    program, shots, _data, family = args[:4]
    name = os.path.basename(program) + "-align-jobs"
    with Session(name, program, ["family.fa"], files=[family], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        before = shown_names(s, s.panels()[0])
        print(f"names before: {before}")

        start_job(s, "Do Complete Aligment", "Complete Alignment",
                  ("Output Guide Tree File:", "family.dnd", "Output Alignment Files:", "Tambril:",
                   "family.aln", "ALIGN", "CANCEL"))
        wait_file(s, "family.aln")
        s.settle()
        s.screenshot("aligned")
        batch = batch_files(program, [family], ["family.fa"], ["family.aln", "family.dnd"])
        assert read_bytes(s, "family.aln") == batch["family.aln"], "family.aln differs from the batch run"
        assert read_bytes(s, "family.dnd") == batch["family.dnd"], "family.dnd differs from the batch run"
        order = aln_names(batch["family.aln"])
        shown = [t for t in shown_names(s, s.panels()[0]) if t in order]
        print(f"names after: {shown}, output order {order}")
        assert shown == order, f"the names panel shows {shown}, the alignment's order is {order}"
        assert sorted(order) == sorted(t for t in before if t in order)
        assert order != [t for t in before if t in order], "the test family's output order is its input order"

    # A fresh start: the guide tree alone under a name of its own, then the
    # alignment along it.
    with Session(name + "-tree", program, ["family.fa"], files=[family], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        s.pick("Alignment", "Produce Guide Tree Only")
        dialog = s.wait_window("CREATE TREE")
        s.screenshot("create-tree")
        check_dialog(s, dialog, ("SAVE TREE AS :", "family.dnd", "OK", "CANCEL"))
        field = s.find_text(dialog.rect, "family.dnd")
        s.type_into(field, "own.dnd")
        press(s, dialog, "  OK  ")
        s.wait_window_gone(dialog.id, 60)
        wait_file(s, "own.dnd")
        s.wait_for("the tree's status line", lambda: "Tree own.dnd created" in status_line(s))
        tree = batch_files(program, [family], ["family.fa", "/newtree=own.dnd"], ["own.dnd"])["own.dnd"]
        assert read_bytes(s, "own.dnd") == tree, "own.dnd differs from the batch /newtree run"
        assert not os.path.exists(os.path.join(s.work, "family.aln"))

        s.pick("Alignment", "Do Alignment from Guide Tree")
        dialog = s.wait_window("Alignment from Guide Tree")
        check_dialog(s, dialog, ("Input Guide Tree File:", "family.dnd", "family.aln"))
        field = s.find_text(dialog.rect, "family.dnd")
        s.type_into(field, "own.dnd")
        press(s, dialog, " ALIGN ")
        s.wait_window_gone(dialog.id, 60)
        wait_file(s, "family.aln")
        s.wait_for("Done. in the status line", lambda: "Done." in status_line(s))
        s.screenshot("aligned-from-tree")
        batch = batch_files(program, [family, os.path.join(s.work, "own.dnd")],
                            ["family.fa", "/usetree=own.dnd"], ["family.aln"])
        assert read_bytes(s, "family.aln") == batch["family.aln"], "family.aln differs from /usetree"
        order = aln_names(batch["family.aln"])
        shown = [t for t in shown_names(s, s.panels()[0]) if t in order]
        assert shown == order, f"the names panel shows {shown}, the alignment's order is {order}"


if __name__ == "__main__":
    sys.exit(run(scenario))
