#!/usr/bin/env python3
"""The Alignment menu's four profile jobs, against the batch profile jobs.

    scenario_align_profiles.py PROGRAM BUILD_DIR DATA_DIR FAMILY

Started with /profile1 and /profile2, each of "Align Profile 2 to Profile 1",
"Align Profiles from Guide Trees", "Align Sequences to Profile 1" and "Align
Sequences to Profile 1 from Tree" (each in a fresh start, as each batch run
starts from the files) proposes the alignment under profile 2's name and the
guide trees under each profile's name; " ALIGN " writes the alignment and trees byte for
byte as the batch run with the same profiles writes them, and the two profile
displays then show the aligned rows of that file.
"""
import os
import shutil
import sys
import tempfile

from driver import MAIN_TITLE, Session, box_message, run
from scenario_align_jobs import batch_files, check_dialog, press, read_bytes, wait_file

PROFILES = ["alprof1.fa", "alprof2.fa"]
START = ["/profile1=alprof1.fa", "/profile2=alprof2.fa"]


def aln_rows(data):
    """{name: its row, the blocks joined} of an aln file."""
    rows = {}
    order = []
    for line in data.decode().splitlines()[3:]:
        if not line.strip() or line.startswith(" "):
            continue
        name, row = line.split()[:2]
        if name not in rows:
            order.append(name)
            rows[name] = ""
        rows[name] += row
    return order, rows


def press_through_warnings(s, dialog, seconds=60):
    """Presses " ALIGN " and answers each warning box with OK until the dialog
    has gone. Returns the warnings' texts."""
    press(s, dialog, " ALIGN ")
    warnings = []

    def dialog_gone_or_box():
        if all(w.id != dialog.id for w in s.top_windows()):
            return "gone"
        others = [b for b in s.boxes() if b.id != dialog.id]
        return others[-1] if others else None

    while True:
        found = s.wait_for("the dialog to close or a box", dialog_gone_or_box, seconds)
        if found == "gone":
            return warnings
        box, texts = s.wait_box()
        warnings.append(box_message(texts))
        s.answer_box(box, "OK")


def shown_rows(s):
    """(names, rows) of the two profile displays, top to bottom."""
    names1, seq1, names2, seq2 = s.wait_panels(4)
    names = [t.text for p in (names1, names2) for t in s.read_panel(p) if t.text.startswith("prof")]
    rows = [t.text for p in (seq1, seq2) for t in s.read_panel(p)
            if t.text.startswith("M") and len(t.text) > 10]
    return names, rows


def run_profile_job(program, shots, data, tag, item, title, expected, trees, window_files, batch_args,
                    batch_files_named, extra_inputs=(), tree_edits=()):
    """One profile job in a fresh window, compared with its batch run.
    window_files and batch_files_named pair up the files to compare."""
    inputs = [os.path.join(data, "align", p) for p in PROFILES] + list(extra_inputs)
    # The data must make the job insert gaps inside profile 2, or a wrong
    # alignment could pass.
    name = os.path.basename(program) + "-align-" + tag
    batch = batch_files(program, inputs, START + batch_args, batch_files_named)
    with Session(name, program, START, files=inputs, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(4)
        s.pick("Alignment", item)
        dialog = s.wait_window(title)
        s.screenshot("dialog")
        check_dialog(s, dialog, expected + trees)
        for old, new in tree_edits:
            field = s.find_text(s.window(dialog.id).rect, old)
            assert field is not None, f"no field {old!r}"
            s.type_into(field, new)
        for name_ in window_files:
            if os.path.exists(os.path.join(s.work, name_)) and name_ not in PROFILES:
                os.remove(os.path.join(s.work, name_))
        warnings = press_through_warnings(s, dialog)
        print(f"[{tag}] warnings: {warnings}")
        assert warnings == [], warnings
        out = window_files[0]
        s.wait_for(f"{out} to be written", lambda: os.path.exists(os.path.join(s.work, out)), 60)
        s.settle()
        s.screenshot("aligned")
        for mine, theirs in zip(window_files, batch_files_named):
            wait_file(s, mine)
            assert read_bytes(s, mine) == batch[theirs], f"[{tag}] {mine} differs from the batch {theirs}"
        order, rows = aln_rows(batch[batch_files_named[0]])
        names, shown = shown_rows(s)
        print(f"[{tag}] shown {names} {shown}")
        assert sorted(names) == sorted(order), f"[{tag}] names {names}, file {order}"
        assert shown == [rows[n] for n in names], f"[{tag}] rows {shown}, file {rows}"
        assert any("-" in rows[n].rstrip("-") for n in names if n.startswith("prof2")), rows
        return batch


def scenario(args):
    program, shots, data = args[:3]
    trees = tempfile.mkdtemp(prefix="gui-align-trees-")
    try:
        outputs = ("Output Guide Tree Files:", "alprof1.dnd", "alprof2.dnd", "Output Alignment Files:",
                   "Tambril:", "alprof2.aln", "ALIGN", "CANCEL")
        batch = run_profile_job(program, shots, data, "p2p", "Align Profile 2 to Profile 1",
                                "Profile to Profile Alignment", outputs, (),
                                ["alprof2.aln", "alprof1.dnd", "alprof2.dnd"], [],
                                ["alprof1.aln", "alprof1.dnd", "alprof2.dnd"])
        for n in ("alprof1.dnd", "alprof2.dnd"):
            open(os.path.join(trees, n), "wb").write(batch[n])
        tree_paths = [os.path.join(trees, n) for n in ("alprof1.dnd", "alprof2.dnd")]
        run_profile_job(program, shots, data, "p2p-trees", "Align Profiles from Guide Trees",
                        "Profile Alignment from Tree", ("Input Guide Tree Files:", "alprof2.aln"),
                        ("alprof1.dnd", "alprof2.dnd"), ["alprof2.aln"],
                        ["/usetree1=alprof1.dnd", "/usetree2=alprof2.dnd"], ["alprof1.aln"],
                        extra_inputs=tree_paths)

        batch = run_profile_job(program, shots, data, "s2p", "Align Sequences to Profile 1",
                                "Sequence to Profile Alignment",
                                ("Output Guide Tree File:", "alprof2.dnd", "Tambril:", "alprof2.aln"), (),
                                ["alprof2.aln", "alprof2.dnd"], ["/sequences"],
                                ["alprof2.aln", "alprof2.dnd"])
        open(os.path.join(trees, "s2p.dnd"), "wb").write(batch["alprof2.dnd"])
        run_profile_job(program, shots, data, "s2p-tree", "Align Sequences to Profile 1 from Tree",
                        "Sequence to Profile Alignment from Tree",
                        ("Input Guide Tree File:", "alprof2.aln"), ("alprof2.dnd",), ["alprof2.aln"],
                        ["/sequences", "/usetree=s2p.dnd"], ["alprof2.aln"],
                        extra_inputs=[os.path.join(trees, "s2p.dnd")], tree_edits=[("alprof2.dnd", "s2p.dnd")])
    finally:
        shutil.rmtree(trees, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(scenario))
