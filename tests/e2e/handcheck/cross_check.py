#!/usr/bin/env python3
"""Aligns random small families with the built program and with align_oracle.py.

Families of two or three related sequences (5 to 12 residues, or 3 to 6 codons
with word length 3) are made from a fixed seed; each is aligned by
`quenlora FILE /batch` with a random maxdiv and output order, and the standard
output, the guide tree and the aln file must equal the model's. Every best score
is the model's full-matrix optimum; among equal alignments, and on the rare
sub-problems where the program's linear-space recursion records a path below the best
score it returns, the model follows its transcription of that recursion.

Usage: cross_check.py BINDIR [SEED] [COUNT]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import align_oracle as oracle  # noqa: E402

ALPHABETS = ["ACDEFGHIKL", "ACGT", "ACDEFGHIKLMNPQRSTVWY"]
CODONS = ["ATG", "AAA", "CCC", "GGG", "TTT", "TTA", "GCA", "CAT"]


def family(rng):
    wlen = 3 if rng.random() < 0.2 else 1
    symbols = CODONS if wlen == 3 else rng.choice(ALPHABETS)
    size = rng.randint(3, 6) if wlen == 3 else rng.randint(5, 12)
    base = [rng.choice(symbols) for _ in range(size)]
    seqs = []
    for _ in range(rng.choice([2, 3])):
        s = list(base)
        for _ in range(rng.randint(0, 3)):
            pos = rng.randrange(len(s))
            r = rng.random()
            if r < 0.4 and len(s) > 3:
                del s[pos]
            elif r < 0.7:
                s.insert(pos, rng.choice(symbols))
            else:
                s[pos] = rng.choice(symbols)
        seqs.append("".join(s))
    return wlen, seqs


def main():
    bindir = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    rng = random.Random(seed)
    prog = os.path.join(os.path.abspath(bindir), "quenlora")
    same = ties = inexact = failed = 0
    work = tempfile.mkdtemp(prefix="cross-check-")
    try:
        for case in range(count):
            wlen, seqs = family(rng)
            maxdiv = rng.choice([0, 20, 40, 60, 75, 90, 100])
            outorder = rng.choice([0, 1])
            folder = os.path.join(work, str(case))
            os.mkdir(folder)
            path = os.path.join(folder, "f.fa")
            with open(path, "w") as f:
                for k, s in enumerate(seqs, start=1):
                    f.write(">s%d\n%s\n" % (k, s))
            del oracle.TIES[:]
            del oracle.INEXACT[:]
            out, files = oracle.run(path, maxdiv, outorder, wlen=wlen)
            if oracle.TIES:
                ties += 1
            if oracle.INEXACT:
                inexact += 1
            args = [prog, "f.fa", "/batch", "/maxdiv=%d" % maxdiv,
                    "/outorder=" + ("aligned" if outorder else "input")]
            if wlen != 1:
                args.append("/alphabet=%d" % wlen)
            run = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            produced = {}
            for name in files:
                p = os.path.join(folder, name)
                produced[name] = open(p).read() if os.path.exists(p) else None
            if run.returncode == 0 and run.stdout.decode() == out and produced == files:
                same += 1
            else:
                failed += 1
                print("differs: %s %s" % (" ".join(args[2:]), seqs))
                print("--- model\n%s--- program\n%s" % (out, run.stdout.decode()))
                for name, text in files.items():
                    print("--- model %s\n%s--- program %s\n%s" % (name, text, name, produced[name]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d families agree; %d of them have ties, %d a step where the recursion falls short of its best"
          % (same, ties, inexact))
    print("%d passed, %d failed" % (same, failed))
    return 1 if failed or same == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
