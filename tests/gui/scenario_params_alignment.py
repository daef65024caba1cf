#!/usr/bin/env python3
"""Values changed in the parameter dialogs reach the next alignment.

    scenario_params_alignment.py PROGRAM BUILD_DIR DATA_DIR SEQUENCE_FILE

With "Parameter output" ON, the gap penalties, the divergence cut-off, the
BLOSUM62 matrix loaded through "Load matrix: ", the pairwise gap opening and
the PIR format set in the dialogs appear in the parameter file that "Do
Complete Aligment" writes, and the .aln and .pir it writes equal those of the
batch alignment with the same options. Out-of-range text typed on the way
(a divergence of 309) is not used. Skipped while "Do Complete Aligment" has
no command.
"""
import os
import sys
import time

from driver import FILE_BOX, MAIN_TITLE, SKIP, Session, run
from tree_steps import (append_to_field, batch_files, choose_popup_right_of, click_check_box, close_dialog,
                        press, type_into_field, wait_file)

SUBMENU = "Alignment Parameters"
skipped = []


def scenario(args):
    program, build, _data, sequence_file = args[:4]
    matrix = os.path.join(build, "BLOSUM62")
    name = os.path.basename(program) + "-params-alignment"
    with Session(name, program, ["family.fa"], files=[sequence_file, matrix], screenshots=build) as s:
        s.wait_window(MAIN_TITLE)
        s.wait_panels(2)
        menu, items = s.open_menu("Alignment")
        s.dismiss_menu(menu)
        if not [i for i in items if i.label == "Do Complete Aligment" and i.enabled]:
            print('"Do Complete Aligment" has no command yet: skipped')
            skipped.append(True)
            return

        s.pick("Alignment", "Multiple Alignment Parameters", submenu=SUBMENU)
        dialog = s.wait_window("Alignment Parameters")
        type_into_field(s, dialog, "Gap Opening [0-100] :", "5")
        type_into_field(s, dialog, "Gap Extension [0-100] :", "0.2")
        type_into_field(s, dialog, "Delay Divergent Sequences (%) :", "30")
        append_to_field(s, dialog, "Delay Divergent Sequences (%) :", "9")  # 309: ignored
        press(s, dialog, "Load matrix:")
        box = s.wait_window(FILE_BOX)
        time.sleep(0.5)
        # The sanitizer build's Motif file box lists no folder: no matrix can be chosen there.
        with_matrix = "family.fa" in [t.text for t in s.read_texts(s.window(box.id).rect)]
        s.choose_file("BLOSUM62" if with_matrix else "")
        close_dialog(s, dialog)

        s.pick("Alignment", "Pairwise Alignment Parameters", submenu=SUBMENU)
        dialog = s.wait_window("Pairwise Parameters")
        type_into_field(s, dialog, "Gap Opening [0-100] :", "8")
        close_dialog(s, dialog)

        s.pick("Alignment", "Output Format Options")
        dialog = s.wait_window("Output Format Options")
        choose_popup_right_of(s, dialog, "Parameter output", "ON")
        click_check_box(s, dialog, "NBRF/PIR format")
        close_dialog(s, dialog)

        s.pick("Alignment", "Do Complete Aligment")
        dialog = s.wait_window("Complete Alignment")
        s.screenshot("complete-alignment")
        press(s, dialog, "ALIGN")
        parameters = wait_file(s, "family.par").decode()
        aln = wait_file(s, "family.aln")
        pir = wait_file(s, "family.pir")
        print(parameters)
        matrix_line = "/matrix=" + (os.path.join(s.work, "BLOSUM62") if with_matrix else "id")
        for line in ["/gapopen=5.00", "/gapext=0.20", "/maxdiv=30", "/pwgapopen=8.00", matrix_line, "/output=pir"]:
            assert line + " \\" in parameters.splitlines(), f"{line} not in the parameter file"
        options = ["/align", "/gapopen=5", "/gapext=0.2", "/maxdiv=30", "/pwgapopen=8"]
        if with_matrix:
            options.append("/matrix=BLOSUM62")
        expected_aln = batch_files(program, sequence_file, options, ["family.aln"], [matrix])["family.aln"]
        expected_pir = batch_files(program, sequence_file, options + ["/output=pir"], ["family.pir"],
                                   [matrix])["family.pir"]
        assert aln == expected_aln, "family.aln differs from the batch alignment with the same options"
        assert pir == expected_pir, "family.pir differs from the batch alignment with the same options"
        assert s.alive()


if __name__ == "__main__":
    status = run(scenario)
    sys.exit(SKIP if status == 0 and skipped else status)
