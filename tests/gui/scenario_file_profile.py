#!/usr/bin/env python3
"""Loading profiles from the File menu: profile 2 kept over a new profile 1,
and "Load Profile 2" refused without profile 1.

    scenario_file_profile.py PROGRAM SCREENSHOT_PARENT DATA_DIR [FAMILY]

Started with two protein profiles, "Load Profile 1" asks "Replace existing
sequences ?" and, on Yes, reads a nucleotide profile whose alphabet shares
few words with profile 2: profile 1's panels show the new file, and profile
2's panels still show its own names and residues. "Save Profile 2 as..."
proposes profile 2's name and writes the kept rows as the batch program
writes that file. Started empty, in profile mode "Load Profile 2" answers
"You must load profile 1 first." without opening the file box.
"""
import os
import subprocess
import sys
import tempfile
import time

from driver import FILE_BOX, MAIN_TITLE, MODE_ITEMS, Session, box_message
from scenario_file_load import names_shown, rows_shown, run_or_skip, type_file_name, wait_status


def kept_profile(program, shots, data):
    profile1 = os.path.join(data, "profile1.aln")
    profile2 = os.path.join(data, "profile2.aln")
    new = os.path.join(data, "file", "new_profile1.fa")
    name = os.path.basename(program) + "-file-profile"
    with Session(name, program, ["/profile1=profile1.aln", "/profile2=profile2.aln"],
                 files=[profile1, profile2, new], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(4)
        assert names_shown(s, 2) == ["prof2_alpha", "prof2_beta"], names_shown(s, 2)
        before = [r for r in rows_shown(s, 3) if r.startswith("MKIL")]
        assert before == ["MKILAVGLVGAPNAGKSTLF", "MKILAVGLVGSPNAGKSTLW"], rows_shown(s, 3)

        s.pick("File", "Load Profile 1")
        box, texts = s.wait_box()
        assert box_message(texts) == "Replace existing sequences ?", box_message(texts)
        s.answer_box(box, "Yes")
        type_file_name(s, "new_profile1.fa")
        wait_status(s, "new_profile1.fa loaded.")
        s.wait_panels(4)
        s.screenshot("profile1-replaced")
        assert names_shown(s, 0) == ["dna_one", "dna_two", "dna_three"], names_shown(s, 0)
        assert [r for r in rows_shown(s, 1) if r.startswith("ACG")] == ["ACGTACGTAA", "ACGTTCGTAA", "ACG--CGTAA"], \
            rows_shown(s, 1)
        # Profile 2 keeps its names and its own residues in the new alphabet.
        assert names_shown(s, 2) == ["prof2_alpha", "prof2_beta"], names_shown(s, 2)
        after = [r for r in rows_shown(s, 3) if r.startswith("MKIL")]
        assert after == before, f"profile 2 shows {rows_shown(s, 3)}"

        # Written out, the kept rows are the file they were read from, as the batch program writes it.
        s.pick("File", "Save Profile 2 as...")
        dialog = s.wait_window("SAVE PROFILE")
        time.sleep(0.3)
        rect = lambda: s.window(dialog.id).rect  # noqa: E731
        texts = [t.text for t in s.read_texts(rect())]
        assert "SAVE PROFILE 2 AS:" in texts, texts
        field = s.wait_for("the proposed name", lambda: next(
            (t for t in s.read_texts(rect(), near_misses=6) if t.text.endswith("profile2.aln")), None))
        s.type_into(field, "kept.aln")
        s.click_text(rect, "OK")
        s.wait_window_gone(dialog.id)
        wait_status(s, "File kept.aln saved")
        with open(os.path.join(s.work, "kept.aln"), "rb") as f:
            written = f.read()

        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0

    work = tempfile.mkdtemp(prefix="file-profile-batch-")
    subprocess.run(["cp", profile2, work], check=True)
    done = subprocess.run([program, "profile2.aln", "/batch", "/convert", "/outfile=kept.aln"], cwd=work,
                          stdout=subprocess.DEVNULL, timeout=30)
    assert done.returncode == 0, done.returncode
    with open(os.path.join(work, "kept.aln"), "rb") as f:
        expected = f.read()
    subprocess.run(["rm", "-rf", work], check=True)
    assert written == expected, f"kept.aln:\n{written.decode()}\n---\nbatch:\n{expected.decode()}"


def profile2_first(program, shots):
    name = os.path.basename(program) + "-file-profile2-first"
    with Session(name, program, [], screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        s.choose_popup(s.controls()[0], MODE_ITEMS[1])
        s.wait_panels(4)
        s.pick("File", "Load Profile 2")
        box, texts = s.wait_box()
        s.screenshot("refused")
        assert box.name != FILE_BOX, "the file box opened"
        assert box_message(texts) == "ERROR: You must load profile 1 first.", box_message(texts)
        s.answer_box(box, "OK")
        assert not s.boxes(), s.boxes()
        s.pick("File", "Quit")
        assert s.wait_exit(15) == 0


def scenario(args):
    program, shots, data = args[:3]
    profile2_first(program, shots)
    kept_profile(program, shots, data)


if __name__ == "__main__":
    sys.exit(run_or_skip(scenario))
