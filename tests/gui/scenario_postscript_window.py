#!/usr/bin/env python3
"""Writing the displays as PostScript from the File menu's dialog.

    scenario_postscript_window.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

An alignment whose names hold '(', ')' and '\\' is written from "Write
Alignment as PostScript" with the dialog's proposals; Ghostscript renders it
without an error and its text reads the window's names and residues. The
dialog stays open: a range past the end prints to the last column, a first
column past the end stops with "Bad range - cannot write postscript" and
leaves no file, an output folder that does not exist gives "Cannot open file",
and A3 portrait sets the block length to its default and writes the A3
prologue, and a PostScript colour file of garbage stops at its bad line while
the print goes on. In profile mode the empty profile 2 gives "No file loaded". Then,
started with two profiles, each profile is written from its own dialog and
rendered. One rendered page is kept in the screenshots folder.
"""
import os
import re
import shutil
import subprocess
import sys
import time

from driver import MAIN_TITLE, MODE_ITEMS, Session, box_message, run

DIALOG = "WRITE POSTSCRIPT FILE"
# The sequence reader turns '(' and ')' of a name into '_'; a backslash stays.
ODD_NAMES = ["p_1_", "close_2", "back\\slash", "open_4"]


def dialog_texts(s, dialog):
    # A field's caret touches its first letter.
    return s.read_texts(s.window(dialog.id).rect, near_misses=8)


def text_named(texts, label):
    for t in texts:
        if t.text == label:
            return t
    raise AssertionError(f"no {label!r} in the dialog: {[t.text for t in texts]}")


def right_of(texts, label):
    """The first text run on the line of label, right of it (a field's value)."""
    anchor = text_named(texts, label)
    row = [t for t in texts if abs(t.y - anchor.y) < 16 and t.x > anchor.x + anchor.w]
    assert row, f"nothing right of {label!r}"
    return min(row, key=lambda t: t.x)


def below(texts, label):
    """The first text run under label (a file-name field's contents)."""
    anchor = text_named(texts, label)
    under = [t for t in texts if anchor.y + 8 < t.y < anchor.y + 50]
    assert under, f"nothing under {label!r}"
    return min(under, key=lambda t: (t.y, t.x))


def field_point(texts, label, dx=40):
    anchor = text_named(texts, label)
    return anchor.x + anchor.w + dx, anchor.y + anchor.h // 2


def wait_message(s, dialog_id):
    """A message box over the dialog: (box, its message)."""
    box = s.wait_for("a message box", lambda: ([w for w in s.boxes() if w.id != dialog_id and w.name != DIALOG]
                                               or [None])[-1])
    time.sleep(0.3)
    return box, box_message(s.read_texts(box.rect))


def wait_file(s, path):
    """Waits until the file is there and has stopped growing; its text."""
    def complete():
        if not os.path.exists(path):
            return None
        size = os.path.getsize(path)
        time.sleep(0.2)
        return size > 0 and size == os.path.getsize(path)
    s.wait_for(f"the file {os.path.basename(path)}", complete)
    with open(path, encoding="latin-1") as f:
        return f.read()


def render(s, path, keep=None):
    """Renders the file with Ghostscript, failing on any PostScript error, and
    returns the text its pages show. keep: a PNG name in the screenshots
    folder for the first page (the file is kept beside it)."""
    done = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r100",
                           f"-sOutputFile={os.path.join(s.work, 'page%d.png')}", path],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0 and "Error" not in done.stdout + done.stderr, \
        f"Ghostscript on {os.path.basename(path)}: {done.returncode} {done.stdout[-400:]} {done.stderr[-400:]}"
    if keep:
        shutil.copy(os.path.join(s.work, "page1.png"), os.path.join(s.shots, keep))
        shutil.copy(path, os.path.join(s.shots, keep[:-4] + ".ps"))
        print(f"[{s.name}] rendered page {os.path.join(s.shots, keep)}")
    # The text as it reads: a landscape page is drawn turned by -90 degrees, so
    # the turn is left out (on a page large enough) for Ghostscript's text output.
    with open(path, encoding="latin-1") as f:
        upright = re.sub(r"0 \d+ translate\n-90 rotate\n", "", f.read())
    flat = os.path.join(s.work, "upright.ps")
    with open(flat, "w", encoding="latin-1") as f:
        f.write(upright)
    out = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite",
                          "-dDEVICEWIDTHPOINTS=1200", "-dDEVICEHEIGHTPOINTS=1200", "-dFIXEDMEDIA",
                          "-sOutputFile=-", flat], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, f"Ghostscript's text of {os.path.basename(path)}: {out.stderr[-400:]}"
    return out.stdout


def sequence_rows(panel_texts):
    """The residue rows a sequence panel shows (not its header, ruler or curve)."""
    rows = [t.text.replace(" ", "") for t in panel_texts]
    return [r for r in rows if len(r) >= 10 and all(c.isalpha() or c == "-" for c in r)]


def printed_rows(page_text, names):
    """Per name, the residues printed after it on its line (Ghostscript's text
    output puts a line's characters in their order)."""
    rows = {}
    for line in page_text.splitlines():
        words = line.split()
        if words and words[0] in names:
            rows.setdefault(words[0], "")
            rows[words[0]] += "".join(w for w in words[1:] if not w.isdigit())
    return rows


def open_dialog(s, item, heading):
    s.pick("File", item)
    dialog = s.wait_window(DIALOG)
    s.wait_text(lambda: s.window(dialog.id).rect, heading)
    return dialog


def press(s, dialog, label):
    s.click_text(lambda: s.window(dialog.id).rect, label)


def alignment_session(program, shots, data):
    source = os.path.join(data, "print", "odd_names.fa")
    garbage = os.path.join(data, "print", "garbage_colours.par")
    name = os.path.basename(program) + "-postscript"
    with Session(name, program, ["odd_names.fa"], files=[source, garbage], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names_panel, sequence_panel = s.wait_panels(2)
        shown = sequence_rows(s.read_panel(sequence_panel))
        assert len(shown) == 4, f"the window shows {shown}"

        dialog = open_dialog(s, "Write Alignment as PostScript", "WRITE SEQUENCES TO:")
        s.screenshot("dialog")
        texts = dialog_texts(s, dialog)
        read = [t.text for t in texts]
        for label in ["PS Colors File :", "Page Size", "Orientation", "Print Header :", "Print Quality Curve :",
                      "Print Ruler :", "Print Sequence Numbers :", "Resize to fit page:",
                      "Print from position :", "to :", "Use block length :", "OK", "CLOSE"]:
            assert label in read, f"no {label!r} in the dialog: {read}"
        assert below(texts, "WRITE SEQUENCES TO:").text == "odd_names.ps", f"proposed output {read}"
        assert below(texts, "PS Colors File :").text == "colprint.par", f"proposed colours {read}"
        assert right_of(texts, "Page Size").text == "A4" and right_of(texts, "Orientation").text == "LANDSCAPE"
        assert right_of(texts, "Print from position :").text == "1"
        assert right_of(texts, "to :").text == "49", f"to: {right_of(texts, 'to :').text}"
        assert right_of(texts, "Use block length :").text == "150"

        press(s, dialog, "OK")
        first = os.path.join(s.work, "odd_names.ps")
        ps = wait_file(s, first)
        main = s.main_window()
        s.wait_text(lambda: main.rect, "Postscript file odd_names.ps written")
        assert ps.startswith("%!PS-Adobe-1.0\n") and "showpage" in ps
        assert "back\\\\slash ) show" in ps, "the backslash of a name is not escaped"
        page = render(s, first, keep=f"{name}-rendered-page.png")
        rows = printed_rows(page, ODD_NAMES)
        assert sorted(rows) == sorted(ODD_NAMES), f"names on the page: {sorted(rows)}\n{page}"
        assert sorted(rows.values()) == sorted(shown), f"page rows {rows} window rows {shown}"
        assert s.find_window(DIALOG) is not None, "the dialog closed after OK"

        # A last column past the end prints to the last one; parentheses of the
        # file name, which the page header shows, are escaped.
        texts = dialog_texts(s, dialog)
        s.type_into(below(texts, "WRITE SEQUENCES TO:"), "past(end).ps")
        s.type_into(field_point(texts, "to :", 25), "9999")
        press(s, dialog, "OK")
        path = os.path.join(s.work, "past(end).ps")
        ps = wait_file(s, path)
        assert "(File: past\\(end\\).ps) show" in ps, "the file name in the header is not escaped"
        page = render(s, path)
        assert sorted(printed_rows(page, ODD_NAMES).values()) == sorted(shown), f"to 9999: {page}"

        # A first column past the end: a clear message and no file.
        texts = dialog_texts(s, dialog)
        s.type_into(below(texts, "WRITE SEQUENCES TO:"), "bad_range.ps")
        s.type_into(field_point(texts, "Print from position :", 25), "60")
        press(s, dialog, "OK")
        box, message = wait_message(s, dialog.id)
        s.screenshot("bad-range")
        assert message == "ERROR: Bad range - cannot write postscript", f"from 60: {message!r}"
        s.answer_box(box, "OK")
        assert not os.path.exists(os.path.join(s.work, "bad_range.ps")), "a file after a bad range"

        # An output folder that does not exist.
        texts = dialog_texts(s, dialog)
        s.type_into(field_point(texts, "Print from position :", 25), "1")
        s.type_into(below(texts, "WRITE SEQUENCES TO:"), "no_such_folder/x.ps")
        press(s, dialog, "OK")
        box, message = wait_message(s, dialog.id)
        assert message.startswith("ERROR: Cannot open file no_such_folder/x.ps"), f"no folder: {message!r}"
        s.answer_box(box, "OK")

        # A3 portrait: its block length, its prologue.
        texts = dialog_texts(s, dialog)
        s.choose_popup(right_of(texts, "Page Size"), "A3")
        time.sleep(0.3)
        assert right_of(dialog_texts(s, dialog), "Use block length :").text == "250"
        s.choose_popup(right_of(dialog_texts(s, dialog), "Orientation"), "PORTRAIT")
        time.sleep(0.3)
        texts = dialog_texts(s, dialog)
        assert right_of(texts, "Use block length :").text == "150", f"A3 portrait {[t.text for t in texts]}"
        s.type_into(below(texts, "WRITE SEQUENCES TO:"), "a3.ps")
        # A colour file gone wrong: its reading stops at the line without four
        # fields, and the print goes on with valid shades.
        s.type_into(below(texts, "PS Colors File :"), "garbage_colours.par")
        press(s, dialog, "OK")
        box, message = wait_message(s, dialog.id)
        assert message == "ERROR: Problem in parameter file - line 4", f"garbage colours: {message!r}"
        s.answer_box(box, "OK")
        ps = wait_file(s, os.path.join(s.work, "a3.ps"))
        assert "nan" not in ps and "inf" not in ps, "a colour that is no number was printed"
        assert "statusdict begin a3 end" in ps and " rotate" not in ps, "not A3 portrait"
        render(s, os.path.join(s.work, "a3.ps"))
        press(s, dialog, "CLOSE")
        s.wait_window_gone(dialog.id)

        # Profile mode: every sequence is profile 1, profile 2 is empty.
        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        s.wait_panels(4)
        s.pick("File", "Write Profile 2 as PostScript")
        box, message = wait_message(s, 0)
        assert message == "ERROR: No file loaded", f"empty profile 2: {message!r}"
        s.answer_box(box, "OK")
        assert s.find_window(DIALOG) is None, "a dialog for an empty display"
        dialog = open_dialog(s, "Write Profile 1 as PostScript", "WRITE PROFILE 1 TO:")
        texts = dialog_texts(s, dialog)
        # The colour file typed for the alignment is the one proposed next.
        assert below(texts, "PS Colors File :").text == "garbage_colours.par", [t.text for t in texts]
        s.type_into(below(texts, "PS Colors File :"), "colprint.par")
        s.type_into(below(texts, "WRITE PROFILE 1 TO:"), "mode_profile1.ps")
        press(s, dialog, "OK")
        path = os.path.join(s.work, "mode_profile1.ps")
        wait_file(s, path)
        assert sorted(printed_rows(render(s, path), ODD_NAMES)) == sorted(ODD_NAMES)
        s.close_window(dialog.id)
        s.wait_window_gone(dialog.id)
        assert s.alive()
        quit_program(s)


def profiles_session(program, shots, data):
    files = [os.path.join(data, "profile1.aln"), os.path.join(data, "profile2.aln")]
    name = os.path.basename(program) + "-postscript-profiles"
    with Session(name, program, ["/profile1=profile1.aln", "/profile2=profile2.aln"], files=files,
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panels = s.wait_panels(4)
        for number, panel in ((1, panels[1]), (2, panels[3])):
            shown = sequence_rows(s.read_panel(panel))
            names = [t.text.strip() for t in s.read_panel(panels[2 * (number - 1)]) if t.text.startswith("prof")]
            dialog = open_dialog(s, f"Write Profile {number} as PostScript", f"WRITE PROFILE {number} TO:")
            texts = dialog_texts(s, dialog)
            proposed = below(texts, f"WRITE PROFILE {number} TO:").text
            assert proposed == f"profile{number}.ps", f"proposed {proposed!r}"
            press(s, dialog, "OK")
            path = os.path.join(s.work, proposed)
            wait_file(s, path)
            rows = printed_rows(render(s, path, keep=f"{name}-{number}-rendered-page.png" if number == 2 else None),
                                names)
            assert names and sorted(rows) == sorted(names), f"profile {number} names {sorted(rows)} vs {names}"
            assert sorted(rows.values()) == sorted(shown), f"profile {number}: {rows} window {shown}"
            press(s, dialog, "CLOSE")
            s.wait_window_gone(dialog.id)
        assert s.alive()
        quit_program(s)


def quit_program(s):
    """Quit from the File menu: the program ends with status 0 (and, in the
    sanitizer build, reports its leaks, which the session judges)."""
    s.pick("File", "Quit")
    assert s.wait_exit() == 0, "Quit did not end the program with status 0"


def scenario(args):
    program, shots, data = args[:3]
    if shutil.which("gs") is None:
        print("Ghostscript not installed: skipped")
        sys.exit(77)
    alignment_session(program, shots, data)
    profiles_session(program, shots, data)


if __name__ == "__main__":
    sys.exit(run(scenario))
