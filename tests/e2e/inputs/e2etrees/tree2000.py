#!/usr/bin/env python3
"""Writes an aligned family of 2000 rows, builds its tree with the program and checks it.

    tree2000.py PROGRAM

The family is made here (a fixed generator, so every run gets the same file) and
removed afterwards, so the repository keeps only this script. What is printed is
the same on every run that passes: the time limit is checked, not printed.
"""
import os
import random
import re
import subprocess
import sys
import time

ROWS, COLUMNS, LIMIT_SECONDS = 2000, 120, 120


def family():
    rng = random.Random(2000)
    root = [rng.choice("ACDEFGHIKLMNPQRSTVWY") for _ in range(COLUMNS)]
    rows = []
    for k in range(ROWS):
        # Clades of 50 rows share a variant of the root; every row changes a few
        # columns more, and some columns are gaps, so distances differ and tie.
        clade = random.Random(k // 50)
        seq = list(root)
        for _ in range(12):
            seq[clade.randrange(COLUMNS)] = clade.choice("ACDEFGHIKLMNPQRSTVWY")
        for _ in range(rng.randrange(1, 8)):
            seq[rng.randrange(COLUMNS)] = rng.choice("ACDEFGHIKLMNPQRSTVWY-")
        rows.append(("row%04d" % (k + 1), "".join(seq)))
    return rows


def main():
    program = sys.argv[1]
    rows = family()
    with open("big.fa", "w") as f:
        for name, seq in rows:
            f.write(">%s\n%s\n" % (name, seq))
    start = time.monotonic()
    run = subprocess.run([program, "big.fa", "/batch", "/tree"], stdout=subprocess.PIPE, timeout=3600)
    seconds = time.monotonic() - start
    out = run.stdout.decode()
    with open("big.ph") as f:
        tree = f.read()
    leaves = re.findall(r"(?:^|[(\n])(row\d{4}):-?\d+\.\d{5}", tree)
    cycles = [line for line in out.splitlines() if line.startswith("Building tree, cycle ")]
    print("exit status", run.returncode)
    print("status lines", len(cycles), "last:", cycles[-1] if cycles else None)
    print("last line:", out.splitlines()[-2] if len(out.splitlines()) > 1 else None)
    print("leaves", len(leaves), "distinct", len(set(leaves)), "all rows", set(leaves) == {n for n, _ in rows})
    print("parentheses balanced", tree.count("(") == tree.count(")"), "ends", repr(tree[-3:]))
    print("within the time limit" if seconds < LIMIT_SECONDS else "too slow: %.1f s" % seconds)
    os.remove("big.fa")
    os.remove("big.ph")


if __name__ == "__main__":
    main()
