#!/usr/bin/env python3
"""Saving the alignment from the File menu in the five formats over a column
range, and a save that fails.

    scenario_file_save.py PROGRAM SCREENSHOT_PARENT DATA_DIR [FAMILY]

Started with an aligned file of 30 columns, "Save Sequences as..." opens
"SAVE SEQUENCES" proposing the file's root with ".aln"; choosing a format
turns the name's extension into that format's. Columns 6 to 20 are saved in
each of the five formats under a typed name, and each file equals byte for
byte what the batch program writes with /convert for that format from the
same rows cut to those columns (the range arithmetic itself is a unit test).
The own format's conservation line ranks words by their codes, which follow
the order in which the file shows them: the file's outer columns use only
words that its first row's saved columns show first, so the cut file's
alphabet is in the same order and the comparison is sound.
The dialog keeps the range and format between openings. A save into a folder
that does not exist shows the opener's message, writes nothing and leaves the
dialog open without "saved" on the status line; CANCEL closes it, and Quit
ends the program.
"""
import os
import subprocess
import sys
import tempfile
import time

from driver import BLUE, MAIN_TITLE, Session, run
from scenario_file_load import answer_boxes, status_line, wait_status

FROM, TO = 6, 20
# Button label, extension, the batch program's /output choice (none: aln).
FORMATS = [("NBRF/PIR", "pir", "pir"), ("GCG/MSF", "msf", "gcg"), ("PHYLIP", "phy", "phylip"),
           ("GDE", "gde", "gde"), ("TAMBRIL", "aln", None)]


def batch_outputs(program, source):
    """The batch program's file of each format for the rows of source cut to
    columns FROM..TO, written from cut.fa: {extension: bytes}."""
    work = tempfile.mkdtemp(prefix="file-save-batch-")
    lines = []
    with open(source) as f:
        for line in f.read().splitlines():
            lines.append(line if line.startswith(">") else line[FROM - 1:TO])
    with open(os.path.join(work, "cut.fa"), "w") as f:
        f.write("\n".join(lines) + "\n")
    outputs = {}
    for _label, extension, choice in FORMATS:
        argv = [program, "cut.fa", "/batch", "/convert"] + ([f"/output={choice}"] if choice else [])
        done = subprocess.run(argv, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        assert done.returncode == 0, f"{argv} ended with {done.returncode}"
        with open(os.path.join(work, "cut." + extension), "rb") as f:
            outputs[extension] = f.read()
    subprocess.run(["rm", "-rf", work], check=True)
    return outputs


def dialog_texts(s, dialog):
    """The dialog's texts: labels and fields in black (read past a field's
    caret), the radio buttons' labels in blue."""
    rect = s.window(dialog.id).rect
    return s.read_texts(rect) + s.read_texts(rect, BLUE) + s.read_texts(rect, near_misses=6)


def field_right_of(s, dialog, label):
    """The point inside the field that follows a label of the dialog."""
    found = [t for t in dialog_texts(s, dialog) if t.text == label]
    assert found, f"no {label!r} in the dialog: {dialog_texts(s, dialog)}"
    t = found[0]
    return (t.x + t.w + 25, t.y + t.h // 2)


def name_field(s, dialog, extension):
    """The file-name field's text, once it ends with the extension."""
    def find():
        for t in s.read_texts(s.window(dialog.id).rect, near_misses=6):
            if t.text.endswith("." + extension) and "/" not in t.text[:1]:
                return t
        return None
    return s.wait_for(f"the file name to end with .{extension}", find)


def open_dialog(s):
    s.pick("File", "Save Sequences as...")
    dialog = s.wait_window("SAVE SEQUENCES")
    time.sleep(0.3)
    return dialog


def scenario(args):
    program, shots, data = args[:3]
    source = os.path.join(data, "file", "aligned.fa")
    expected = batch_outputs(program, source)
    name = os.path.basename(program) + "-file-save"
    with Session(name, program, ["aligned.fa"], files=[source], screenshots=shots, scenario_seconds=240) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)

        dialog = open_dialog(s)
        s.screenshot("dialog")
        texts = [t.text for t in dialog_texts(s, dialog)]
        for label in ("Format", "TAMBRIL", "NBRF/PIR", "GCG/MSF", "PHYLIP", "GDE", "GDE output case :",
                      "BRENQUIL sequence numbers :", "Save from :", "to :", "SAVE SEQUENCES AS:", "OK", "CANCEL"):
            assert label in texts, f"no {label!r} in the dialog: {texts}"
        assert "aligned.aln" in texts, f"the proposed name: {texts}"
        s.type_into(field_right_of(s, dialog, "Save from :"), str(FROM))
        s.type_into(field_right_of(s, dialog, "to :"), str(TO))

        for number, (label, extension, _choice) in enumerate(FORMATS):
            if number > 0:
                dialog = open_dialog(s)
                texts = [t.text for t in dialog_texts(s, dialog)]
                assert str(FROM) in texts and str(TO) in texts, f"the range was not kept: {texts}"
            button = s.wait_text(lambda: s.window(dialog.id).rect, label, colour=BLUE)
            s.click_at(*button.centre)
            field = name_field(s, dialog, extension)
            assert field.text == "aligned." + extension or field.text == "cut." + extension, field.text
            saved = "cut." + extension
            s.type_into(field, saved)
            time.sleep(0.2)
            s.screenshot(f"before-ok-{extension}")
            s.click_text(lambda: s.window(dialog.id).rect, "OK")
            s.wait_window_gone(dialog.id)
            text = wait_status(s, f"File {saved} saved")
            print(f"{label}: status {text!r}")
            with open(os.path.join(s.work, saved), "rb") as f:
                written = f.read()
            assert written == expected[extension], \
                f"{saved} differs from the batch output:\n{written.decode()}\n---\n{expected[extension].decode()}"

        # A folder that does not exist: the message, no file, the dialog stays.
        dialog = open_dialog(s)
        field = name_field(s, dialog, "aln")
        s.type_into(field, "nodir/failed.aln")
        time.sleep(0.2)
        s.click_text(lambda: s.window(dialog.id).rect, "OK")
        messages = answer_boxes(s, "failed-save", ignore=("SAVE SEQUENCES",))
        print(f"failed save: {messages}")
        assert messages == ["ERROR: Cannot open output file [nodir/failed.aln]"], messages
        assert s.find_window("SAVE SEQUENCES") is not None, "the dialog closed after a failed save"
        assert "failed.aln" not in status_line(s), status_line(s)
        assert not os.path.exists(os.path.join(s.work, "nodir")), "something was written"
        s.screenshot("failed-save")
        s.click_text(lambda: s.window(dialog.id).rect, "CANCEL")
        s.wait_window_gone(dialog.id)

        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0


if __name__ == "__main__":
    sys.exit(run(scenario))
