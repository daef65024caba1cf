#!/usr/bin/env python3
"""The quality curve, "Score Parameters" and "Show Exceptional Activities".

    scenario_quality_curve.py PROGRAM BUILD_DIR DATA_DIR FAMILY

On a fixture whose columns come in equal pairs (so the curve is level over
each pair), the curve under the alignment stands at the heights of the column
scores computed on their own by quality_model.py. "Score Parameters" opens
with its labels ("Score Plot Scale:", three blanks, the value in three places)
and its sliders at the stored values; one step of the scale's slider makes the
scale 6: the label is rewritten and the curve follows the scores at scale 6.
The cutoff's slider rewrites its label as "Residue Exception Cutoff:" and,
while the exceptions are shown, repaints them for the new cutoff.
"Show Exceptional Activities" marks its item and paints exactly the model's
exceptional residues in grey boxes; once more and they are gone. "User defined" with no matrix
loaded opens the open-file box, and a cancel keeps "Identity". A matrix
file of garbage, and a DNA matrix that lacks the fixture's letters, give the
matrix code's message and leave "Identity" chosen and the curve as it was; the
shipped BLOSUM62 is taken ("User defined", a curve of its own) and "Identity"
brings the first curve back.
"""
import os
import sys

from driver import MAIN_TITLE, Session, box_message, run
import quality_model as model
import quality_steps as steps


def check_curve(s, panel, expected, what):
    pairs = len(expected) // 2
    heights = steps.curve_heights(s, panel, pairs)
    for k in range(pairs):
        want = steps.curve_y_of_score(panel, expected[2 * k])
        assert want in heights[k], \
            f"{what}: pair {k} (score {expected[2 * k]}) should lie at y {want}, curve pixels at {heights[k]}"


def scenario(args):
    program, shots, data = args[:3]
    fixture = os.path.join(data, "quality", "curve.fa")
    matrices = [os.path.join(data, "quality", name) for name in ("garbage.mat", "dna.mat")]
    # The shipped protein matrix, from the source tree's data folder.
    matrices.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "BLOSUM62"))
    rows = model.read_fasta(fixture)
    length = max(len(r) for r in rows)
    with Session("quality-curve", program, ["curve.fa"], files=[fixture] + matrices, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        _names, sequences = s.wait_panels(2)
        s.screenshot("loaded")
        at_5 = model.scores(rows, 5)
        # The hand-worked columns: all equal, half gapped, one residue of six.
        assert at_5[0] == 100 and at_5[2] == 44 and at_5[10] == 13, at_5
        check_curve(s, sequences, at_5, "scale 5")
        assert not steps.shaded_cells(s, sequences, steps.EXCEPTION_GREY, len(rows), length)

        s.pick("Quality", "Score Parameters")
        dialog = s.wait_window("Score Parameters")
        steps.move_aside(s, dialog)
        s.screenshot("score-parameters")
        # "%s   %3d": three blanks, then the value in three places.
        steps.expect_label(s, dialog, "Score Plot Scale:", (5, "5"))
        steps.expect_label(s, dialog, "Activity Exception Cutoff:", (5, "5"))
        bars = steps.sliders(s, dialog)
        assert len(bars) == 2, f"sliders {bars}"

        s.click_arrow(bars[0], "end")
        # "%2d" after the move: three blanks, the value in two places.
        steps.expect_label(s, dialog, "Score Plot Scale:", (4, "6"))
        steps.wait_settled(s)
        s.screenshot("scale-6")
        at_6 = model.scores(rows, 6)
        assert at_6 != at_5
        check_curve(s, sequences, at_6, "scale 6")

        s.click_arrow(bars[1], "end")
        steps.wait_settled(s)
        steps.expect_label(s, dialog, "Residue Exception Cutoff:", (4, "6"))

        assert steps.toggle_exceptions(s), "the item is not marked once on"
        steps.wait_settled(s)
        s.screenshot("exceptions")
        shown = steps.shaded_cells(s, sequences, steps.EXCEPTION_GREY, len(rows), length)
        expected = model.exception_cells(rows, 6)
        assert expected and shown == expected, f"grey cells {sorted(shown)}, expected {sorted(expected)}"
        # The cutoff moves back to 1 while they are shown: the rows are redrawn
        # with the one more residue that cutoff flags.
        assert model.exception_cells(rows, 1) > expected
        s.click_arrow(bars[1], "start", times=5)
        steps.expect_label(s, dialog, "Residue Exception Cutoff:", (4, "1"))
        steps.wait_settled(s)
        shown = steps.shaded_cells(s, sequences, steps.EXCEPTION_GREY, len(rows), length)
        assert shown == model.exception_cells(rows, 1), f"cutoff 1: {sorted(shown)}"
        assert not steps.toggle_exceptions(s), "the item is still marked once off"
        steps.wait_settled(s)
        assert not steps.shaded_cells(s, sequences, steps.EXCEPTION_GREY, len(rows), length)

        # Matrices that cannot be used: the core's message; the identity and
        # its curve stay.
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        # "User defined" with no matrix loaded asks for one; a cancel keeps "Identity".
        user = [t for t in s.read_texts(rect(), steps.BLUE) if t.text == "User defined"]
        s.click_at(*user[0].centre)
        s.choose_file("")
        steps.wait_settled(s)
        assert steps.matrix_choice(s, dialog) == "Identity", "a cancelled choice changed the matrix"
        check_curve(s, sequences, at_6, "after a cancelled choice")
        for name, words in (("garbage.mat", "wrong format in matrix"), ("dna.mat", "not found in user matrix")):
            s.click_text(rect, "Load matrix:")
            if steps.choose_listed_file(s, name):
                box, texts = steps.wait_message_box(s, dialog)
                s.screenshot(f"refused-{name}")
                message = box_message(texts)
                print(f"box says {message!r}")
                assert message.startswith("ERROR") and words in message, message
                s.answer_box(box, "OK")
            check_curve(s, sequences, at_6, f"after {name}")
            assert steps.label_value(s, dialog, "Load matrix:") is None, "the prompt shows a file name"
            assert steps.matrix_choice(s, dialog) == "Identity"
        # A protein matrix is taken: "User defined" and a curve of its own;
        # "Identity" brings the first curve back.
        s.click_text(rect, "Load matrix:")
        if steps.choose_listed_file(s, "BLOSUM62"):
            s.wait_for("the prompt to name BLOSUM62",
                       lambda: any(t.text.endswith("BLOSUM62") for t in s.read_texts(rect())), 20)
            steps.wait_settled(s)
            s.screenshot("blosum62")
            assert steps.matrix_choice(s, dialog) == "User defined"
            heights = steps.curve_heights(s, sequences, len(at_6) // 2)
            flat = [steps.curve_y_of_score(sequences, at_6[2 * k]) in heights[k] for k in range(len(heights))]
            assert not all(flat), f"the curve did not change under BLOSUM62: {heights}"
            identity = [t for t in s.read_texts(rect(), steps.BLUE) if t.text == "Identity"]
            s.click_at(*identity[0].centre)
            steps.wait_settled(s)
            check_curve(s, sequences, at_6, "the identity chosen again")
            assert steps.matrix_choice(s, dialog) == "Identity"
        s.close_window(dialog.id)
        s.wait_window_gone(dialog.id)
        # Open again: the sliders stand at the values now stored.
        s.pick("Quality", "Score Parameters")
        dialog = s.wait_window("Score Parameters")
        steps.expect_label(s, dialog, "Score Plot Scale:", (5, "6"))
        steps.expect_label(s, dialog, "Activity Exception Cutoff:", (5, "1"))
        s.click_text(lambda: s.window(dialog.id).rect, "CLOSE")
        s.wait_window_gone(dialog.id)
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
