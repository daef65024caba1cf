#!/usr/bin/env python3
"""Writes an aligned family of 2000 rows, builds its tree with the program and checks it.

    tree2000.py PROGRAM

The family is made here (a fixed generator, so every run gets the same file) and
removed afterwards, so the repository keeps only this script. The tree must come
within LIMIT_SECONDS: the joining step by step, recomputing every sum for every
pair, would take hours for 2000 rows. The sanitizer build is many times slower
and is checked for memory faults, not speed: it gets 600 rows. What is printed is
the same for both builds on every run that passes.
"""
import os
import random
import re
import subprocess
import sys
import time

COLUMNS, LIMIT_SECONDS = 120, 60
RESIDUES = "ACDEFGHIKLMNPQRSTVWY"


def checked_build(program):
    try:
        libs = subprocess.run(["ldd", program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    except OSError:
        return False
    return b"libasan" in libs


def family(rows):
    rng = random.Random(2000)
    root = [rng.choice(RESIDUES) for _ in range(COLUMNS)]
    family = []
    for k in range(rows):
        # Clades of 50 rows share a variant of the root; every row changes a few
        # columns more, and some columns are gaps, so distances differ and tie.
        clade = random.Random(k // 50)
        seq = list(root)
        for _ in range(12):
            seq[clade.randrange(COLUMNS)] = clade.choice(RESIDUES)
        for _ in range(rng.randrange(1, 8)):
            seq[rng.randrange(COLUMNS)] = rng.choice(RESIDUES + "-")
        family.append(("row%04d" % (k + 1), "".join(seq)))
    return family


def main():
    program = sys.argv[1]
    rows = 600 if checked_build(program) else 2000
    seqs = family(rows)
    with open("big.fa", "w") as f:
        for name, seq in seqs:
            f.write(">%s\n%s\n" % (name, seq))
    start = time.monotonic()
    run = subprocess.run([program, "big.fa", "/batch", "/tree"], stdout=subprocess.PIPE, timeout=3600)
    seconds = time.monotonic() - start
    lines = run.stdout.decode().splitlines()
    with open("big.ph") as f:
        tree = f.read()
    os.remove("big.fa")
    os.remove("big.ph")

    leaves = re.findall(r"(?:^|[(\n])(row\d{4}):-?\d+\.\d{5}", tree)
    cycles = [line for line in lines if line.startswith("Building tree, cycle ")]
    last_cycle = "Building tree, cycle %d joined %d sequences..." % (rows - 2, rows)
    print("exit status", run.returncode)
    print("one status line per cycle:", len(cycles) == rows - 2 and cycles[-1] == last_cycle)
    print("then:", lines[len(cycles):])
    print("every row once in the tree:", sorted(leaves) == sorted(name for name, _ in seqs))
    print("parentheses balanced:", tree.count("(") == tree.count(")"), "ends:", repr(tree[-3:]))
    print("within the time limit" if seconds < LIMIT_SECONDS else "too slow: %.1f s" % seconds)


if __name__ == "__main__":
    main()
