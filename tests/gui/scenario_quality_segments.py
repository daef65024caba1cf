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
import time

from driver import MAIN_TITLE, Session, box_message, run
import quality_steps as steps

ROWS, COLUMNS = 5, 47
RUN_OF_FIVE = {(r, c) for r in range(ROWS) for c in range(1 + 5 * r, 6 + 5 * r)}
RUN_OF_TWO = {(r, c) for r in range(ROWS) for c in (31 + 3 * r, 32 + 3 * r)}


def dark(s, panel):
    return steps.shaded_cells(s, panel, steps.SEGMENT_GREY, ROWS, COLUMNS)


def expect_dark(s, panel, want, what):
    """Waits until the dark cells are the wanted ones (a slow build draws
    late); fails with what is drawn."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if dark(s, panel) == want:
            return
        time.sleep(0.3)
    assert False, f"{what}: dark cells {sorted(dark(s, panel))}, not {sorted(want)}"


def with_user_matrix(s, dialog, rect, sequences):
    """The steps under the user matrix just chosen."""
    steps.wait_settled(s)
    s.screenshot("user-matrix")
    expect_dark(s, sequences, RUN_OF_FIVE | RUN_OF_TWO, "the user matrix")
    assert any(t.text.endswith("dna.mat") for t in s.read_texts(rect())), "the prompt does not name the matrix"

    bar = steps.sliders(s, dialog)[0]
    s.click_arrow(bar, "end", times=2)
    steps.expect_label(s, dialog, "Minimum Length of Segments:", (4, "3"))
    steps.wait_settled(s)
    s.screenshot("minimum-3")
    expect_dark(s, sequences, RUN_OF_FIVE, "minimum 3")
    s.click_arrow(bar, "start", times=2)
    steps.expect_label(s, dialog, "Minimum Length of Segments:", (4, "1"))
    expect_dark(s, sequences, RUN_OF_FIVE | RUN_OF_TWO, "minimum 1")

    s.choose_popup(s.find_text(rect(), "OFF"), "ON")
    expect_dark(s, sequences, set(), "hidden by ON")
    s.choose_popup(s.find_text(rect(), "ON"), "OFF")
    expect_dark(s, sequences, RUN_OF_FIVE | RUN_OF_TWO, "shown again by OFF")

    s.click_text(rect, "Load matrix:")
    assert steps.choose_listed_file(s, "garbage.mat")
    box, texts = steps.wait_message_box(s, dialog)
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
    expect_dark(s, sequences, set(), "the identity chosen again")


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
        steps.expect_label(s, dialog, "Minimum Length of Segments:", (5, "1"))
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        # Nothing is shown yet: the hide popup stands at "ON".
        assert s.find_text(rect(), "ON") is not None and s.find_text(rect(), "OFF") is None

        s.click_text(rect, "Calculate Low-Scoring Segments")
        s.wait_for("the hide popup to show OFF", lambda: s.find_text(rect(), "OFF"), 30)
        steps.wait_settled(s)
        assert not dark(s, sequences), f"dark cells under the identity: {sorted(dark(s, sequences))}"

        s.click_text(rect, "Load matrix:")
        if steps.choose_listed_file(s, "dna.mat"):
            with_user_matrix(s, dialog, rect, sequences)
        else:
            # Cancelled: nothing changes, and the slider and popup still work.
            assert not dark(s, sequences)
            s.click_arrow(steps.sliders(s, dialog)[0], "end", times=2)
            steps.expect_label(s, dialog, "Minimum Length of Segments:", (4, "3"))
            s.choose_popup(s.find_text(rect(), "OFF"), "ON")
            s.wait_for("the popup to show ON", lambda: s.find_text(rect(), "ON"), 10)
        s.click_text(rect, "CLOSE")
        s.wait_window_gone(dialog.id)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
