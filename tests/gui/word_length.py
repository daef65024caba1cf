#!/usr/bin/env python3
"""The word-length question.

    word_length.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

With sequences loaded, choosing another word length asks whether to unload
them. No keeps everything as it was, the popup included; Yes empties the
displays and takes the new length; with nothing loaded a further change asks
nothing. Yes also puts the Colors menu's mark on "Black and White". Started
with two profiles, Yes empties both profile displays.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, box_message, run

QUESTION = ("Changing the alphabet size will cause existing sequences to be unloaded.\n"
            "Do you want to continue ?")


def choose_length(s, length):
    controls = s.controls()
    assert controls[3].text == "Word Length:", f"control row {controls}"
    s.choose_popup(controls[4], length)


def colour_marks(s):
    menu, items = s.open_menu("Colors")
    s.dismiss_menu(menu)
    return {i.label: i.marked for i in items}


def scenario(args):
    program, shots, data, sequence_file = args[:4]
    name = os.path.basename(program) + "-word-length"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, sequences = s.wait_panels(2)
        before = (s.pixels(names.rect), s.pixels(sequences.rect))
        marks = colour_marks(s)
        print(f"Colors marks at the start: {marks}")
        loaded_names = [t.text for t in s.read_panel(names)]
        assert len(loaded_names) >= 6, f"names panel reads {loaded_names}"

        choose_length(s, "3")
        box, texts = s.wait_box()
        s.screenshot("question")
        assert box_message(texts) == QUESTION, f"question box says {box_message(texts)!r}"
        s.answer_box(box, "No")
        time.sleep(0.5)
        assert s.controls()[4].text == "1", f"after No the popup shows {s.controls()[4].text!r}"
        assert (s.pixels(names.rect), s.pixels(sequences.rect)) == before, "No changed the displays"
        assert colour_marks(s) == marks, f"No changed the Colors marks: {colour_marks(s)}"
        s.screenshot("after-no")

        choose_length(s, "3")
        box, texts = s.wait_box()
        assert box_message(texts) == QUESTION, f"question box says {box_message(texts)!r}"
        s.answer_box(box, "Yes")
        s.wait_for("the popup to show 3", lambda: s.controls()[4].text == "3")
        names, sequences = s.wait_panels(2)
        time.sleep(0.5)
        s.screenshot("after-yes")
        left = [t.text for t in s.read_panel(names) + s.read_panel(sequences)]
        print(f"after Yes the panels read {left}")
        assert not [t for t in left if t in loaded_names or t[:1].isalpha() and t.isupper()], \
            f"Yes left sequences shown: {left}"

        # Nothing loaded now: the next change takes effect without a question.
        choose_length(s, "2")
        s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
        assert not s.boxes(), f"a box opened with nothing loaded: {s.boxes()}"

        menu, items = s.open_menu("Colors")
        s.screenshot("colors-menu")
        s.dismiss_menu(menu)
        print(f"Colors menu after Yes: {items}")
        after = {i.label: i.marked for i in items}
        assert after.get("Black and White") and not after.get("Default Colors") \
            and not after.get("Load Color Parameter File"), f"Colors marks after Yes: {items}"
        assert s.alive()

    files = [os.path.join(data, "profile1.aln"), os.path.join(data, "profile2.aln")]
    with Session(os.path.basename(program) + "-word-length-profiles", program,
                 ["/profile1=profile1.aln", "/profile2=profile2.aln"], files=files, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        panels = s.wait_panels(4)
        assert any(t.text == "prof2_beta" for t in s.read_panel(panels[2])), "profile 2 not shown"
        choose_length(s, "2")
        box, texts = s.wait_box()
        assert box_message(texts) == QUESTION, f"question box says {box_message(texts)!r}"
        s.answer_box(box, "Yes")
        s.wait_for("the popup to show 2", lambda: s.controls()[4].text == "2")
        panels = s.wait_panels(4)
        s.screenshot("profiles-after-yes")
        left = [t.text for p in panels for t in s.read_panel(p)]
        assert not [t for t in left if t.startswith("prof") or t[:1].isalpha() and t.isupper()], \
            f"Yes left profiles shown: {left}"
        assert s.controls()[0].text == "Profile Alignment Mode", f"the mode changed: {s.controls()}"


if __name__ == "__main__":
    sys.exit(run(scenario))
