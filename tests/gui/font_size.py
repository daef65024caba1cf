#!/usr/bin/env python3
"""The font-size popup redraws the panels with larger cells.

    font_size.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE

At 10 points the names panel shows the names in courier 10, 15 pixels apart;
after choosing 18 the same names (as much of them as the panel's width holds)
show in courier 18, 27 pixels apart, in the same panels, and the residues are drawn larger too; back at 10 all is as before.
With a wider and longer file scrolled down and right, the change keeps the
first row and column shown.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run


def pitch(texts):
    """The most common distance between consecutive lines of text."""
    steps = [b.y - a.y for a, b in zip(texts, texts[1:])]
    return max(set(steps), key=steps.count) if steps else 0


def names_at(s, panel, size):
    return [t for t in s.read_panel(panel, size) if t.text.startswith("fam")]


def scenario(args):
    program, shots, data, sequence_file = args[:4]
    name = os.path.basename(program) + "-font-size"
    with Session(name, program, [os.path.basename(sequence_file)], files=[sequence_file],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, sequences = s.wait_panels(2)
        small = names_at(s, names, 10)
        small_rows = [t.text for t in s.read_panel(sequences, 10)]
        print(f"10 points: names {[t.text for t in small]}, pitch {pitch(small)}")
        assert len(small) == 6 and pitch(small) == 15, f"names at 10 points {small}"

        controls = s.controls()
        assert controls[1].text == "Font Size:" and controls[2].text == "10", f"control row {controls}"
        s.choose_popup(controls[2], "18")
        s.wait_for("the popup to show 18", lambda: s.controls()[2].text == "18")
        time.sleep(0.5)
        s.screenshot("font-18")
        after = s.panels()
        assert [p.rect for p in after] == [names.rect, sequences.rect], \
            f"the panels moved: {[p.rect for p in after]}"
        large = names_at(s, names, 18)
        print(f"18 points: names {[t.text for t in large]}, pitch {pitch(large)}")
        # The names panel keeps its width, so fewer letters of each name fit.
        assert len(large) == len(small) and all(
            b.startswith(a.text) for a, b in zip(large, [t.text for t in small])), f"names at 18 points {large}"
        assert pitch(large) == 27, f"line pitch at 18 points {pitch(large)}"
        large_rows = [t.text for t in s.read_panel(sequences, 18) if t.text[:1].isalpha()]
        print(f"18 points: residue rows {large_rows}")
        assert large_rows and all(any(r.startswith(row) for r in small_rows) for row in large_rows), \
            f"residues at 18 points {large_rows}"

        s.choose_popup(s.controls()[2], "10")
        s.wait_for("the popup to show 10", lambda: s.controls()[2].text == "10")
        time.sleep(0.5)
        again = names_at(s, names, 10)
        assert [t.text for t in again] == [t.text for t in small] and pitch(again) == 15, \
            f"back at 10 points {again}"
        assert [t.text for t in s.read_panel(sequences, 10)] == small_rows, "residues differ back at 10"
        assert s.alive()

    wide = os.path.join(data, "wide.fa")
    with Session(os.path.basename(program) + "-font-size-scrolled", program, ["wide.fa"], files=[wide],
                 screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        names, sequences = s.wait_panels(2)
        vertical, horizontal = s.scroll_bars()
        assert len(vertical) == 1 and len(horizontal) == 2, f"scroll bars {vertical} {horizontal}"
        s.click_arrow(vertical[0], "end", 3)
        s.click_arrow(horizontal[1], "end", 7)
        time.sleep(0.5)
        s.screenshot("scrolled")
        first_name = [t.text for t in s.read_panel(names) if t.text.startswith("wide_")][0]
        first_row = [t.text for t in s.read_panel(sequences) if t.text[:1].isalpha()][0]
        print(f"scrolled at 10 points: first name {first_name}, first row {first_row}")
        assert first_name == "wide_04", f"after three clicks down the first name is {first_name}"
        expected = read_fasta(wide)["wide_04"]
        assert first_row == expected[7:7 + len(first_row)], f"after seven clicks right: {first_row}"

        s.choose_popup(s.controls()[2], "18")
        s.wait_for("the popup to show 18", lambda: s.controls()[2].text == "18")
        time.sleep(0.5)
        s.screenshot("scrolled-18")
        names18 = [t.text for t in s.read_panel(names, 18) if t.text.startswith("wid")]
        row18 = [t.text for t in s.read_panel(sequences, 18) if t.text[:1].isalpha()]
        print(f"at 18 points: names {names18[:2]}, first row {row18[:1]}")
        assert names18 and "wide_04".startswith(names18[0]), f"the first row moved: names {names18}"
        assert row18 and row18[0] == expected[7:7 + len(row18[0])], f"the first column moved: {row18[:1]}"


def read_fasta(path):
    sequences, name = {}, None
    for line in open(path):
        if line.startswith(">"):
            name = line[1:].split()[0]
            sequences[name] = ""
        else:
            sequences[name] += line.strip()
    return sequences


if __name__ == "__main__":
    sys.exit(run(scenario))
