#!/usr/bin/env python3
"""Makes the end-to-end inputs that are too big to keep in the repository.

    generate_input.py NAME DESTINATION

A case names one as @NAME among its inputs (tests/e2e/run_case.py). Every file is
the same on every run: fixed text, no randomness.

    many_sequences.fa   100,000 Pearson records of one residue each
    many_sequences.aln  100,000 rows of the own format in two blocks
    many_sequences.msf  100,000 rows of GCG/MSF in two blocks, each named in the header
    long_sequence.fa    one sequence of 10,000,000 residues (and a short second one)
    megabyte_lines.fa   a header line and a sequence line of 1 MiB each
    megabyte_lines.pir  a PIR title line and a sequence line of 1 MiB each
    long_names.fa       names of 10,000 characters that differ in their first 30
    megabyte_comment.mat  a square matrix after a comment line of 1 MiB
    megabyte_word.pen   a penalty file whose second word has 1 MiB of letters
    long_names_same30.fa  names of 10,000 characters alike in their first 30
    wide_alignment.fa   three aligned rows of 10,262 columns with gaps
"""
import sys

MIB = 1 << 20


def many_sequences(f):
    for i in range(1, 100001):
        f.write(f">s{i}\n{'ACDEFGHIKLMNPQRSTVWY'[i % 20]}\n")


def many_sequences_aln(f):
    f.write("TAMBRIL R (1.2) multiple sequence alignment\n\n\n")
    for block in ("AC", "D-"):
        for i in range(1, 100001):
            f.write(f"s{i:<10} {block}\n")
        f.write("           **\n\n")


def many_sequences_msf(f):
    f.write("PileUp\n\n   MSF: 3  Type: P    Check:  1234   ..\n\n")
    for i in range(1, 100001):
        f.write(f" Name: s{i} oo  Len: 3  Check: 1 Weight: 1.0\n")
    f.write("\n//\n\n")
    for block in ("AC", "D."):
        for i in range(1, 100001):
            f.write(f"s{i:<10} {block}\n")
        f.write("\n")


def long_sequence(f):
    f.write(">long one sequence of ten million residues\n")
    line = "ACGTTGCAAC" * 6 + "\n"  # 60 residues
    # 10,000,000 = 166,666 lines of 60 and one of 40
    f.write(line * 166666)
    f.write("ACGT" * 10 + "\n")
    f.write(">short\nACGTACGT\n")


def megabyte_lines(f):
    f.write(">" + "h" * MIB + "\n" + "ACDEFGHIKL" * (MIB // 10) + "\n")
    f.write(">second\n" + "KLMNPQRSTV" * (MIB // 10) + "\n")


def megabyte_lines_pir(f):
    f.write(">P1;first\n" + "t" * MIB + "\n" + "ACDEFGHIKL" * (MIB // 10) + "*\n")
    f.write(">P1;second\nsecond title\n" + "KLMNPQRSTV" * (MIB // 10) + "\n*\n")


def long_names(f):
    for k, letter in enumerate("abc"):
        f.write(">" + letter * 10000 + "\n" + "ACDEF"[k:] + "GHIK\n")


def long_names_same30(f):
    for k in range(2):
        f.write(">" + "n" * 30 + str(k) * 9970 + "\nACDEFGHIK\n")


def megabyte_comment_mat(f):
    f.write("#" + "c" * MIB + "\n")
    letters = "ACDEFGHIKLMNPQRSTVWY"
    f.write("   " + "  ".join(letters) + "\n")
    for i, a in enumerate(letters):
        f.write(a + " " + " ".join("6" if i == j else "1" for j in range(len(letters))) + "\n")


def megabyte_word_pen(f):
    f.write("A 10\n" + "C" * MIB + " 5\n")


def wide_alignment(f):
    # Rows of 10,262 columns: wider than the 5 digits the GCG header's length
    # field has room for after its blank.
    columns = 10262
    for k, (name, unit) in enumerate((("first", "ACDEFGHIKLMNPQ"), ("second", "ACD-FGHIKL-NPQ"),
                                      ("third", "-CDEFG--KLMNPW"))):
        row = (unit * (columns // len(unit) + 1))[:columns]
        if k == 2:
            row = row[:-7] + "-" * 7  # an end gap
        f.write(f">{name}\n")
        for i in range(0, columns, 60):
            f.write(row[i:i + 60] + "\n")


GENERATORS = {
    "many_sequences.fa": many_sequences,
    "many_sequences.aln": many_sequences_aln,
    "many_sequences.msf": many_sequences_msf,
    "long_sequence.fa": long_sequence,
    "megabyte_lines.fa": megabyte_lines,
    "megabyte_lines.pir": megabyte_lines_pir,
    "long_names.fa": long_names,
    "megabyte_comment.mat": megabyte_comment_mat,
    "megabyte_word.pen": megabyte_word_pen,
    "long_names_same30.fa": long_names_same30,
    "wide_alignment.fa": wide_alignment,
}


def main():
    name, destination = sys.argv[1:3]
    if name not in GENERATORS:
        sys.exit(f"generate_input.py: no input named {name}")
    with open(destination, "w", encoding="ascii", newline="\n") as f:
        GENERATORS[name](f)


if __name__ == "__main__":
    main()
