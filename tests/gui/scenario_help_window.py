#!/usr/bin/env python3
"""The Help menu and its help windows.

    scenario_help_window.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

The program runs in a fresh folder that holds no help file, so the help is
found next to the program. Each of the eleven Help items opens a window with
its own section of the help file (read back from the window's scrolling text
through the X selection and compared with the section as the help file holds
it); two windows may be open at once, a third request gives "Too many help
windows", and after one is closed by its close box the request succeeds. A
copy of the program in a folder of its own, with no help file anywhere it
looks, answers "Cannot find help file" and goes on; with a help file without
sections in the current folder, "No help found in help file".
"""
import ctypes
import os
import shutil
import sys
import tempfile
import time

import xlib
from driver import FATAL_BOX, MAIN_TITLE, Session, box_message, run

HELP_ITEMS = [("General", "G"), ("Input & Output Files", "F"), ("Editing Alignments", "E"),
              ("Multiple Alignments", "M"), ("Profile Alignments", "P"), ("Gap Penalty Masks", "B"),
              ("Trees", "T"), ("Colors", "C"), ("Alignment Quality", "Q"),
              ("Command Line Parameters", "9"), ("References", "R")]
LETTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def section_letter(line):
    if ">>HELP" not in line:
        return None
    for ch in line[6:8]:
        if ch in LETTERS:
            return ch
    return " "


def expected_section(path, letter):
    """The lines of a section as the window shows them: trailing blanks and
    control characters gone, lines beginning with '<' left out."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    out, inside = [], False
    for line in lines:
        found = section_letter(line)
        if inside:
            if found is not None:
                break
            line = line.rstrip("".join(chr(c) for c in range(0, 33)) + "\x7f")
            if not line.startswith("<"):
                out.append(line)
        elif found == letter:
            inside = True
    # The text widget gives its text back without the last line ends.
    while out and out[-1] == "":
        out.pop()
    return out


# ---- reading a text widget's contents through the PRIMARY selection ------------

SELECTION_NOTIFY = 31


class _SelectionReader:
    def __init__(self, display_name):
        x = xlib._lib()
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                          ctypes.c_ulong]
        x.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong, ctypes.c_ulong]
        x.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x = x
        self.dpy = x.XOpenDisplay(display_name.encode())
        root = x.XDefaultRootWindow(self.dpy)
        self.win = x.XCreateSimpleWindow(self.dpy, root, 0, 0, 1, 1, 0, 0, 0)
        self.primary = 1  # XA_PRIMARY
        self.string = 31  # XA_STRING
        self.prop = x.XInternAtom(self.dpy, b"QUENLORA_TEST_SELECTION", 0)

    def read(self, seconds=5):
        x = self.x
        x.XConvertSelection(self.dpy, self.primary, self.string, self.prop, self.win, 0)
        x.XFlush(self.dpy)
        event = xlib.XEvent()
        deadline = time.monotonic() + seconds
        while not x.XCheckTypedWindowEvent(self.dpy, self.win, SELECTION_NOTIFY, ctypes.byref(event)):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if x.XGetWindowProperty(self.dpy, self.win, self.prop, 0, 1 << 20, 1, 0, ctypes.byref(kind),
                                ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                ctypes.byref(data)) != 0 or not data.value:
            return None
        text = ctypes.string_at(data.value, count.value).decode("latin-1")
        x.XFree(data)
        return text

    def close(self):
        self.x.XDestroyWindow(self.dpy, self.win)
        self.x.XCloseDisplay(self.dpy)


def tell_help_from_fatal_box(s):
    """A help window has an empty title, which shows as the fatal box's name
    " ": the session's watchdog is told to take only a window of that name
    without an "OK" button for the fatal box."""
    find = s.find_window

    def find_window(name):
        if name != FATAL_BOX:
            return find(name)
        for window in s.top_windows():
            if window.name == FATAL_BOX and s.find_text(window.rect, "OK") is None:
                return window
        return None
    s.find_window = find_window


def error_box(s, program):
    """The message box (its window is named after the program): (box, message)."""
    name = os.path.basename(program)
    box = s.wait_window(name)
    return box, box_message(s.read_texts(box.rect))


def new_windows(s, before):
    return [w for w in s.top_windows() if w.id not in before and w.id != s.main_id and w.rect[2] > 200]


def open_help(s, label):
    before = {w.id for w in s.top_windows()}
    s.pick("Help", label)
    window = s.wait_for(f"the help window of {label!r}", lambda: (new_windows(s, before) or [None])[-1])
    time.sleep(0.5)
    # Out of the way of the menu bar (it opens over the main window).
    step = 30 * (len(new_windows(s, {s.main_id})) - 1)
    s.xdotool("windowmove", window.id, 700 + step, 420 + step)
    time.sleep(0.5)
    return s.window(window.id)


def help_text_of(s, reader, window):
    """The whole text of the help window's scrolling text: a click into it,
    the text widget's select-all key, then the selection read back."""
    x, y, w, h = window.rect
    s.click_at(x + w // 2, y + h // 3)
    s.keys(window.id, "ctrl+slash")
    time.sleep(0.3)
    text = s.wait_for("the help text as the selection", reader.read)
    return text.replace("\r", "").rstrip("\n").split("\n")


def ok_button(s, window):
    return s.click_text(lambda: s.window(window.id).rect, "OK")


def quit_program(s):
    """Quit from the File menu: the program ends with status 0 (and, in the
    sanitizer build, reports its leaks, which the session judges)."""
    s.pick("File", "Quit")
    assert s.wait_exit() == 0, "Quit did not end the program with status 0"


def scenario(args):
    program, shots, _data, sequence_file = args[:4]
    help_file = os.path.join(os.path.dirname(os.path.abspath(program)), "dravelin.hlp")
    assert os.path.exists(help_file), f"no help file next to the program: {help_file}"
    name = os.path.basename(program) + "-help"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        assert not os.path.exists(os.path.join(s.work, "dravelin.hlp"))
        tell_help_from_fatal_box(s)
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        s.screenshot("window")
        reader = _SelectionReader(s.display)
        try:
            # Every item shows its own section, and OK closes its window.
            for k, (label, letter) in enumerate(HELP_ITEMS):
                window = open_help(s, label)
                if k == 0:
                    s.screenshot("general")
                shown = help_text_of(s, reader, window)
                wanted = expected_section(help_file, letter)
                assert wanted, f"the help file has no section {letter}"
                assert shown == wanted, (f"{label!r} shows {shown[:3]}... ({len(shown)} lines), "
                                         f"section {letter} is {wanted[:3]}... ({len(wanted)} lines)")
                assert not any(line.startswith("<") for line in shown)
                ok_button(s, window)
                s.wait_window_gone(window.id)

            # Two at once; the third is refused until one of them closes.
            first = open_help(s, "Trees")
            second = open_help(s, "Colors")
            s.screenshot("two-help-windows")
            s.pick("Help", "References")
            box, message = error_box(s, program)
            assert message == "ERROR: Too many help windows", f"third window: {message!r}"
            s.answer_box(box, "OK")
            assert len(new_windows(s, {s.main_id})) == 2, "a third help window opened"
            s.close_window(first.id)
            s.wait_window_gone(first.id)
            third = open_help(s, "References")
            shown = help_text_of(s, reader, third)
            assert shown == expected_section(help_file, "R"), f"References after a close: {shown[:3]}"
            ok_button(s, third)
            s.wait_window_gone(third.id)
            ok_button(s, second)
            s.wait_window_gone(second.id)
        finally:
            reader.close()
        assert s.alive()
        quit_program(s)

    # A copy of the program with no help file where it looks.
    alone = tempfile.mkdtemp(prefix="gui-help-alone-")
    try:
        copy = os.path.join(alone, os.path.basename(program))
        shutil.copy(program, copy)
        with Session(name + "-missing", copy, [os.path.basename(sequence_file)], files=[sequence_file],
                     screenshots=shots) as s:
            s.wait_window(MAIN_TITLE)
            # Other data files are missing too: answer whatever the start shows.
            time.sleep(1)
            while s.boxes():
                box, _texts = s.wait_box()
                s.answer_box(box, "OK")
            s.pick("Help", "General")
            box, message = error_box(s, copy)
            s.screenshot("no-help-file")
            assert message == "ERROR: Cannot find help file", f"without a help file: {message!r}"
            s.answer_box(box, "OK")
            assert s.alive() and not new_windows(s, {s.main_id})
            # A help file in the current folder is looked at first; one without
            # sections has no help for any item.
            with open(os.path.join(s.work, "dravelin.hlp"), "w") as f:
                f.write("A help file\nwith no section in it\n>>HELP\n")
            s.pick("Help", "Trees")
            box, message = error_box(s, copy)
            assert message == "ERROR: No help found in help file", f"help file without sections: {message!r}"
            s.answer_box(box, "OK")
            assert s.alive() and not new_windows(s, {s.main_id})
            quit_program(s)
    finally:
        shutil.rmtree(alone, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(scenario))
