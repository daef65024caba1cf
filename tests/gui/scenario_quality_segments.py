#!/usr/bin/env python3
"""Low-scoring segments: "Low-Scoring Segments" and its controls.

    scenario_quality_segments.py PROGRAM BUILD_DIR DATA_DIR FAMILY

Five DNA rows of A; each row holds a run of five C and, further on, a run of
two G where the other rows hold A (so every row is as far from the others and
the rows weigh the same). Under the identity no pair scores below 0, so "Calculate Low-Scoring
Segments" paints nothing dark. A user matrix with negative mismatches (5 for
the same letter, -4 otherwise), loaded with "Load matrix: ", recomputes them at
once: each row's two runs are drawn in dark grey (63) boxes and nothing else
is.
Moving "Minimum Length of Segments" to 3 hides the run of two and keeps the
run of five; back at 1 both show again. "Hide Low-Scoring Segments" ON hides
them without discarding them, OFF shows them again. A malformed matrix gives
the reader's message and keeps the user matrix chosen before.
"""
import os
import sys

from driver import MAIN_TITLE, Session, box_message, run
import quality_steps as steps

ROWS, COLUMNS = 5, 47
RUN_OF_FIVE = {(r, c) for r in range(ROWS) for c in range(1 + 5 * r, 6 + 5 * r)}
RUN_OF_TWO = {(r, c) for r in range(ROWS) for c in (31 + 3 * r, 32 + 3 * r)}


def dark(s, panel):
    return steps.shaded_cells(s, panel, steps.SEGMENT_GREY, ROWS, COLUMNS)


def scenario(args):
    program, shots, data = args[:3]
    folder = os.path.join(data, "quality")
    files = [os.path.join(folder, name) for name in ("segments.fa", "dna.mat", "garbage.mat")]
    with Session("quality-segments", program, ["segments.fa"], files=files, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        _names, sequences = s.wait_panels(2)
        s.pick("Quality", "Low-Scoring Segments")
        dialog = s.wait_window("Low-Scoring Segments")
        steps.move_aside(s, dialog)
        s.screenshot("dialog")
        assert steps.label_value(s, dialog, "Minimum Length of Segments:") == (5, "1")
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        # Nothing is shown yet: the hide popup stands at "ON".
        assert s.find_text(rect(), "ON") is not None and s.find_text(rect(), "OFF") is None

        s.click_text(rect, "Calculate Low-Scoring Segments")
        steps.wait_settled(s)
        assert not dark(s, sequences), f"dark cells under the identity: {sorted(dark(s, sequences))}"
        assert s.find_text(rect(), "OFF") is not None, "the hide popup does not show OFF"

        s.click_text(rect, "Load matrix:")
        s.choose_file("dna.mat")
        steps.wait_settled(s)
        s.screenshot("user-matrix")
        shown = dark(s, sequences)
        assert shown == RUN_OF_FIVE | RUN_OF_TWO, f"dark cells {sorted(shown)}"
        assert any(t.text.endswith("dna.mat") for t in s.read_texts(rect())), "the prompt does not name the matrix"

        bar = steps.sliders(s, dialog)[0]
        s.click_arrow(bar, "end", times=2)
        steps.wait_settled(s)
        s.screenshot("minimum-3")
        assert steps.label_value(s, dialog, "Minimum Length of Segments:") == (4, "3")
        shown = dark(s, sequences)
        assert shown == RUN_OF_FIVE, f"minimum 3: dark cells {sorted(shown)}"
        s.click_arrow(bar, "start", times=2)
        steps.wait_settled(s)
        assert dark(s, sequences) == RUN_OF_FIVE | RUN_OF_TWO, "minimum 1 does not show both runs again"

        s.choose_popup(s.find_text(rect(), "OFF"), "ON")
        steps.wait_settled(s)
        assert not dark(s, sequences), "ON does not hide the segments"
        s.choose_popup(s.find_text(rect(), "ON"), "OFF")
        steps.wait_settled(s)
        assert dark(s, sequences) == RUN_OF_FIVE | RUN_OF_TWO, "OFF does not show the segments again"

        s.click_text(rect, "Load matrix:")
        s.choose_file("garbage.mat")
        box, texts = s.wait_box()
        message = box_message(texts)
        print(f"box says {message!r}")
        assert message.startswith("ERROR"), message
        s.answer_box(box, "OK")
        assert dark(s, sequences) == RUN_OF_FIVE | RUN_OF_TWO, "the garbage matrix changed the segments"
        assert any(t.text.endswith("dna.mat") for t in s.read_texts(rect())), "the prompt lost the matrix"

        # "Identity" in the group: the segments are recomputed under it.
        identity = [t for t in s.read_texts(rect(), steps.BLUE) if t.text == "Identity"]
        assert identity, "no Identity button"
        s.click_at(*identity[0].centre)
        steps.wait_settled(s)
        assert not dark(s, sequences), "segments remain under the identity"
        s.click_text(rect, "CLOSE")
        s.wait_window_gone(dialog.id)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
