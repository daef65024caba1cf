#!/usr/bin/env python3
"""The Alignment menu's parameter dialogs.

    scenario_params_dialogs.py PROGRAM BUILD_DIR DATA_DIR SEQUENCE_FILE

Every control stores its setting at once, so a dialog opened again shows
what was typed; out-of-range text is ignored (a divergence of 409, a pairwise
gap penalty of 3009, a line width of 5000). Choosing "User defined" with no
matrix and cancelling the file box keeps the identity matrix; a malformed
matrix or penalty file gives the core's message in a box and is not taken;
BLOSUM62 loaded through "Load matrix: " is shown and chosen again without a
file box. "User-defined Penalties" ON with no good file ends OFF. "Save Log
File" keeps the marks of the Alignment and the Trees menus in step.
"""
import os
import sys
import time

from driver import BLUE, FILE_BOX, MAIN_TITLE, MODE_ITEMS, Session, box_message, run
from tree_steps import (append_to_field, choose_popup_right_of, click_check_box, close_dialog, dialog_texts,
                        field_shows, field_text, press, text_right_of, type_into_field)

SUBMENU = "Alignment Parameters"


def open_parameters(s, item, title, submenu=SUBMENU):
    s.pick("Alignment", item, submenu=submenu)
    return s.wait_window(title)


def texts_of(s, dialog, colour=None):
    return [t.text for t in dialog_texts(s, dialog, colour)]


def no_file_box(s, seconds=1.5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if s.find_window(FILE_BOX) is not None:
            return False
        time.sleep(0.1)
    return True


def shows_file(s, dialog, name):
    """Whether a prompt of the dialog shows the file's full name (the prompt
    may cut it at its width)."""
    path = os.path.join(s.work, name)
    return [t for t in texts_of(s, dialog) if len(t) > len(s.work) + 1 and path.startswith(t)]


def file_box_lists_folder(s):
    """Whether the open-file box that has opened lists the program's folder,
    where family.fa is (in the sanitizer build Motif's box starts with no folder and lists
    nothing, so no file can be chosen in it)."""
    box = s.wait_window(FILE_BOX)
    time.sleep(0.5)
    texts = [t.text for t in s.read_texts(s.window(box.id).rect)]
    return "family.fa" in texts


def error_box(s, dialog):
    """The message box over a dialog (the dialog itself is a named window too)."""
    box = s.wait_for("a message box", lambda: ([b for b in s.boxes() if b.id != dialog.id and b.name != FILE_BOX]
                                               or [None])[-1])
    time.sleep(0.3)
    message = box_message(s.read_texts(s.window(box.id).rect))
    s.screenshot("error-box")
    s.answer_box(box, "OK")
    return message


def log_marks(s):
    marks = {}
    for title in ("Alignment", "Trees"):
        menu, items = s.open_menu(title)
        s.dismiss_menu(menu)
        marks[title] = [i.marked for i in items if i.label == "Save Log File"]
    return marks


def click_radio(s, dialog, label):
    found = s.wait_for(f"radio button {label!r}", lambda: s.find_text(s.window(dialog.id).rect, label, BLUE))
    s.click_at(found.x - 10, found.y + found.h // 2)
    time.sleep(0.3)


def scenario(args):
    program, build, data = args[:3]
    params = os.path.join(data, "params")
    files = [args[3], os.path.join(build, "BLOSUM62"), os.path.join(params, "bad.mat"),
             os.path.join(params, "good.pen"), os.path.join(params, "bad.pen")]
    name = os.path.basename(program) + "-params-dialogs"
    with Session(name, program, ["family.fa"], files=files, screenshots=build) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)

        # Pairwise: the fast group's fields, one out of range.
        dialog = open_parameters(s, "Pairwise Alignment Parameters", "Pairwise Parameters")
        assert "Gap Opening [0-100] :" in texts_of(s, dialog), f"slow group: {texts_of(s, dialog)}"
        choose_popup_right_of(s, dialog, "Pairwise Alignments :", "Fast-Approximate")
        s.screenshot("pairwise-fast")
        texts = texts_of(s, dialog)
        assert "K-Tuple Size [1-2]:" in texts and "Gap Opening [0-100] :" not in texts, f"fast group: {texts}"
        append_to_field(s, dialog, "Gap Penalty [1-500]:", "009")  # 30, 300 stored; 3009 ignored
        close_dialog(s, dialog)
        dialog = open_parameters(s, "Pairwise Alignment Parameters", "Pairwise Parameters")
        assert text_right_of(s, dialog, "Pairwise Alignments :").text == "Fast-Approximate", "quicktree lost"
        assert field_shows(s, dialog, "Gap Penalty [1-500]:", "300"), \
            f"gap penalty shows {field_text(s, dialog, 'Gap Penalty [1-500]:')!r}"
        close_dialog(s, dialog)

        # Multiple: numbers, the matrix choosers.
        dialog = open_parameters(s, "Multiple Alignment Parameters", "Alignment Parameters")
        s.screenshot("multiple")
        type_into_field(s, dialog, "Gap Opening [0-100] :", "12.5")
        append_to_field(s, dialog, "Delay Divergent Sequences (%) :", "9")  # 409: ignored
        click_radio(s, dialog, "User defined")
        listing = file_box_lists_folder(s)
        s.choose_file("")  # cancelled: the identity matrix stays
        if listing:
            press(s, dialog, "Load matrix:")
            s.choose_file("bad.mat")
            message = error_box(s, dialog)
            print(f"a malformed matrix: {message!r}")
            assert message.startswith("ERROR"), f"no error for bad.mat: {message!r}"
            assert not [t for t in texts_of(s, dialog) if "bad.mat" in t], "bad.mat was taken"
            press(s, dialog, "Load matrix:")
            s.choose_file("BLOSUM62")
            s.wait_for("the matrix name", lambda: shows_file(s, dialog, "BLOSUM62"))
            click_radio(s, dialog, "Identity matrix")
            click_radio(s, dialog, "User defined")
            assert no_file_box(s), "User defined asked again for a file already loaded"
        else:
            print("the file box lists no folder in this build (the sanitizer build's Motif): "
                  "the matrix and penalty files are not chosen")
        close_dialog(s, dialog)
        dialog = open_parameters(s, "Multiple Alignment Parameters", "Alignment Parameters")
        s.screenshot("multiple-again")
        assert field_shows(s, dialog, "Gap Opening [0-100] :", "12.50"), \
            f"gap opening shows {field_text(s, dialog, 'Gap Opening [0-100] :')!r}"
        assert field_shows(s, dialog, "Delay Divergent Sequences (%) :", "40"), \
            f"divergence shows {field_text(s, dialog, 'Delay Divergent Sequences (%) :')!r}"
        if listing:
            assert shows_file(s, dialog, "BLOSUM62"), f"matrix name gone: {texts_of(s, dialog)}"
        close_dialog(s, dialog)

        # Gap: the penalty file.
        dialog = open_parameters(s, "Gap Parameters", "Gap Parameters")
        choose_popup_right_of(s, dialog, "User-defined Penalties", "ON")
        if listing:
            s.choose_file("bad.pen")
            message = error_box(s, dialog)
            print(f"a malformed penalty file: {message!r}")
            assert message.startswith("ERROR"), f"no error for bad.pen: {message!r}"
        else:
            s.choose_file("")
        s.wait_for("the penalties to be OFF again",
                   lambda: text_right_of(s, dialog, "User-defined Penalties").text == "OFF")
        if not listing:
            close_dialog(s, dialog)
        else:
            press(s, dialog, "Load Penalty File:")
            s.choose_file("good.pen")
            s.wait_for("the penalty file's name", lambda: shows_file(s, dialog, "good.pen"))
            assert text_right_of(s, dialog, "User-defined Penalties").text == "OFF", "loading switched penalties on"
            choose_popup_right_of(s, dialog, "User-defined Penalties", "ON")
            assert no_file_box(s), "ON asked for a file although one is named"
            assert text_right_of(s, dialog, "User-defined Penalties").text == "ON"
            close_dialog(s, dialog)

        # Output formats.
        dialog = open_parameters(s, "Output Format Options", "Output Format Options", submenu=None)
        append_to_field(s, dialog, "BRENQUIL line width [0-1000] :", "00")  # 500 stored, 5000 ignored
        choose_popup_right_of(s, dialog, "Parameter output", "ON")
        click_check_box(s, dialog, "GCG/MSF format")
        close_dialog(s, dialog)
        dialog = open_parameters(s, "Output Format Options", "Output Format Options", submenu=None)
        s.screenshot("output-formats-again")
        assert text_right_of(s, dialog, "Parameter output").text == "ON", "parameter output lost"
        assert field_shows(s, dialog, "BRENQUIL line width [0-1000] :", "500"), \
            f"line width shows {field_text(s, dialog, 'BRENQUIL line width [0-1000] :')!r}"
        close_dialog(s, dialog)

        # "Save Log File": one setting, two marks.
        assert log_marks(s) == {"Alignment": [False], "Trees": [False]}, f"marks at the start {log_marks(s)}"
        s.pick("Alignment", "Save Log File")
        assert log_marks(s) == {"Alignment": [True], "Trees": [True]}, f"after the Alignment item {log_marks(s)}"
        s.pick("Trees", "Save Log File")
        assert log_marks(s) == {"Alignment": [False], "Trees": [False]}, f"after the Trees item {log_marks(s)}"

        # One dialog of a kind: a second request raises the open one.
        dialog = open_parameters(s, "Log File Options", "Log File Options", submenu=None)
        s.pick("Alignment", "Log File Options")
        time.sleep(0.5)
        assert len([w for w in s.top_windows() if w.name == "Log File Options"]) == 1, "two Log File Options"
        close_dialog(s, dialog)

        # The mask options, in profile-alignment mode only: a change rebuilds
        # the profile displays and stays.
        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        s.wait_panels(4)
        dialog = open_parameters(s, "Gap Penalty Mask Parameters", "Gap Penalty Mask Options")
        choose_popup_right_of(s, dialog, "Use profile 1 gap penalty mask", "NO")
        click_check_box(s, dialog, "Gap Penalty Mask")
        s.screenshot("mask-options")
        close_dialog(s, dialog)
        dialog = open_parameters(s, "Gap Penalty Mask Parameters", "Gap Penalty Mask Options")
        assert text_right_of(s, dialog, "Use profile 1 gap penalty mask").text == "NO", "mask 1 setting lost"
        assert text_right_of(s, dialog, "Use profile 2 gap penalty mask").text == "YES", "mask 2 changed"
        close_dialog(s, dialog)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
