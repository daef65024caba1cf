#!/usr/bin/env python3
"""Loading and appending sequence files from the File menu, and bad files.

    scenario_file_load.py PROGRAM SCREENSHOT_PARENT DATA_DIR [FAMILY]

Started without a file, "Load Sequences" asks nothing, takes a name typed into
the file box and shows the file's sequences with "File ... loaded." on the
status line. "Append Sequences" adds a file's sequences after them ("File ...
appended."). A second "Load Sequences" asks "Replace existing sequences ?":
No keeps everything; a cancelled file box too. Then every bad file of the
readers' table, chosen in the file box, shows the reader's message and leaves
the shown alignment as it was, with "File ... not loaded." on the status line;
a good file loads after them.
"""
import os
import sys
import time

from driver import FILE_BOX, MAIN_TITLE, SKIP, Session, box_message, run

HERE = os.path.dirname(os.path.abspath(__file__))


class FileBoxListsNothing(Exception):
    """The toolkit's file box lists no folder at all (it does so in the
    sanitizer build), so it takes no name: the scenario cannot be run."""


def run_or_skip(scenario):
    """run(scenario), but skipped (77) when the file box lists nothing."""
    try:
        return run(scenario)
    except FileBoxListsNothing as why:
        print(f"skipped: {why}")
        return SKIP


# ---- steps shared by the File menu's scenarios ---------------------------------------

def type_file_name(s, name):
    """Answers the open-file box by typing the file's path into its Selection
    field in place of what the box proposes, as a person who knows the name
    does, and clicking OK. A box that lists no folder (its Filter empty, as in
    the sanitizer build) is first pointed at the program's folder through its
    Filter field, as a person would, since it takes only names it lists."""
    box = s.wait_window(FILE_BOX)
    rect = lambda: s.window(box.id).rect  # noqa: E731
    selection = s.wait_text(rect, "Selection")
    fields = sorted([w for w in s.window(box.id).walk()
                     if w.viewable and 20 <= w.rect[3] < 40 and w.rect[2] > 150], key=lambda w: w.rect[1])
    above = [w for w in fields if w.rect[1] < selection.y]
    below = [w for w in fields if w.rect[1] > selection.y]
    if not below:
        s.fail("the file box has no Selection field")

    def replace_text(field, text):
        s.click_at(field.rect[0] + field.rect[2] - 5, field.rect[1] + field.rect[3] // 2)
        s.xdotool("key", "End")
        s.xdotool("key", "--repeat", 120, "--delay", 5, "BackSpace")
        s.xdotool("type", "--delay", 30, text)

    if above:
        x, y, w, h = above[0].rect
        if not s.read_texts((x + 2, y + 2, w - 4, h - 4)):
            replace_text(above[0], os.path.join(s.work, "*"))
            s.click_text(rect, "Filter")
            time.sleep(1)
            first = sorted(os.listdir(s.work))[0]
            if s.find_text(rect(), first) is None:
                s.screenshot("file-box-lists-nothing")
                raise FileBoxListsNothing(f"the file box lists no file of {s.work}, not even {first}")
    replace_text(below[0], os.path.join(s.work, name))
    time.sleep(0.3)
    s.screenshot(f"file-box-{name}")
    s.click_text(rect, "OK")
    s.wait_window_gone(box.id)
    s.settle()


def status_line(s):
    """The text of the status line at the foot of the main window."""
    x, y, w, h = s.main_window().rect
    return " ".join(t.text for t in s.read_texts((x, y + h - 34, w, 34)))


def wait_status(s, ending):
    """Waits until the status line's text ends with ending; returns it."""
    return s.wait_for(f"the status line to end with {ending!r}",
                      lambda: (lambda t: t if t.endswith(ending) else None)(status_line(s)))


def names_shown(s, panel_index=0):
    """The names a names panel shows (the ruler's line left out)."""
    panel = s.panels()[panel_index]
    return [t.text for t in s.read_panel(panel) if t.text[:1].isalpha() and t.text != "ruler"]


def rows_shown(s, panel_index=1):
    return [t.text for t in s.read_panel(s.panels()[panel_index]) if t.text[:1].isalpha()]


def answer_boxes(s, label, first_wait=5, ignore=()):
    """Answers with OK every message box that opens (the first within
    first_wait seconds, each later one within 2 s of the last); windows named
    in ignore (an open dialog) are no boxes. Their messages."""
    messages = []
    deadline = time.monotonic() + first_wait
    while time.monotonic() < deadline:
        boxes = [b for b in s.boxes() if b.name != FILE_BOX and b.name not in ignore]
        if not boxes:
            time.sleep(0.1)
            continue
        box = boxes[-1]
        time.sleep(0.3)
        texts = s.read_texts(box.rect)
        messages.append(box_message(texts))
        s.screenshot(f"{label}-box-{len(messages)}")
        s.answer_box(box, "OK")
        deadline = time.monotonic() + 2
    return messages


# ---- the scenario ----------------------------------------------------------------------

ALIGNED = ["seq_one", "seq_two", "seq_three", "seq_four"]
MORE = ["extra_one", "extra_two"]

# The readers' table of bad files, with the message each shows.
BAD_FILES = [
    ("unknown.txt", "No sequences in file!  Bad format?"),
    ("empty.fa", "No sequences in file!  Bad format?"),
    ("nostar_first.pir", "PIR format sequence end marker"),
    ("nostar_later.pir", "PIR format sequence end marker"),
    ("duplicate.pir", "Multiple sequences found with same name"),
    ("duplicate30.fa", "Multiple sequences found with same name"),
    ("nul.fa", "The line holds a NUL byte: not a text file"),  # written by the scenario
]


def scenario(args):
    program, shots, data = args[:3]
    own = os.path.join(data, "file")
    bad_dir = os.path.join(HERE, "..", "e2e", "inputs", "formats")
    files = [os.path.join(own, n) for n in ("aligned.fa", "more.fa")]
    files += [os.path.join(bad_dir, n) for n, _ in BAD_FILES if n != "nul.fa"]
    name = os.path.basename(program) + "-file-load"
    with Session(name, program, [], files=files, screenshots=shots, scenario_seconds=240) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        with open(os.path.join(s.work, "nul.fa"), "wb") as f:
            f.write(b">a\nAC\0GT\n>b\nACGT\n")

        s.pick("File", "Load Sequences")
        assert not s.boxes() or s.boxes()[-1].name == FILE_BOX, f"a box before the file box: {s.boxes()}"
        type_file_name(s, "aligned.fa")
        text = wait_status(s, "aligned.fa loaded.")
        s.screenshot("loaded")
        assert text.startswith("File "), text
        assert names_shown(s) == ALIGNED, names_shown(s)
        assert rows_shown(s)[0].startswith("AGIVLAGIVG-LPNVGKSTL"), rows_shown(s)

        s.pick("File", "Append Sequences")
        type_file_name(s, "more.fa")
        wait_status(s, "more.fa appended.")
        s.screenshot("appended")
        assert names_shown(s) == ALIGNED + MORE, names_shown(s)

        # No to the question changes nothing; nor does a cancelled file box.
        s.pick("File", "Load Sequences")
        box, texts = s.wait_box()
        assert box_message(texts) == "Replace existing sequences ?", box_message(texts)
        s.answer_box(box, "No")
        assert not s.boxes(), s.boxes()
        assert names_shown(s) == ALIGNED + MORE
        s.pick("File", "Load Sequences")
        box, _texts = s.wait_box()
        s.answer_box(box, "Yes")
        s.choose_file("")
        s.settle()
        assert not s.boxes(), s.boxes()
        assert names_shown(s) == ALIGNED + MORE

        for bad, message in BAD_FILES:
            s.pick("File", "Load Sequences")
            box, _texts = s.wait_box()
            s.answer_box(box, "Yes")
            type_file_name(s, bad)
            messages = answer_boxes(s, bad)
            print(f"{bad}: {messages}")
            assert any(message in m for m in messages), f"{bad} showed {messages}"
            wait_status(s, f"{bad} not loaded.")
            assert names_shown(s) == ALIGNED + MORE, f"after {bad}: {names_shown(s)}"
            assert rows_shown(s)[0].startswith("AGIVLAGIVG-LPNVGKSTL"), rows_shown(s)
        s.screenshot("after-bad-files")

        # The store is as it was: appending again finds the names taken.
        s.pick("File", "Append Sequences")
        type_file_name(s, "more.fa")
        messages = answer_boxes(s, "append-again")
        assert any("Multiple sequences found with same name, extra_one" in m for m in messages), messages
        assert names_shown(s) == ALIGNED + MORE

        s.pick("File", "Load Sequences")
        box, _texts = s.wait_box()
        s.answer_box(box, "Yes")
        type_file_name(s, "more.fa")
        wait_status(s, "more.fa loaded.")
        assert names_shown(s) == MORE, names_shown(s)

        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0


if __name__ == "__main__":
    sys.exit(run_or_skip(scenario))
