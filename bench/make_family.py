#!/usr/bin/env python3
"""Writes a deterministic test family in Pearson format to standard output.

    make_family.py KIND N L [SEED]

KIND is protein, dna or codon. A root sequence of about L residues (codons for
codon families) evolves along a random binary tree: every branch applies
substitutions and short insertions and deletions in proportion to its length,
so the leaves form a family with realistic shared and divergent parts. The same
arguments always give the same file.
"""
import random
import sys

PROTEIN = "ACDEFGHIKLMNPQRSTVWY"
DNA = "ACGT"
CODONS = [a + b + c for a in DNA for b in DNA for c in DNA if a + b + c not in ("TAA", "TAG", "TGA")]


def alphabet(kind):
    return {"protein": list(PROTEIN), "dna": list(DNA), "codon": CODONS}[kind]


def evolve(seq, length, symbols, rng):
    out = list(seq)
    events = max(1, int(len(out) * length))
    for _ in range(events):
        r = rng.random()
        if not out:
            out.append(rng.choice(symbols))
            continue
        pos = rng.randrange(len(out))
        if r < 0.85:
            out[pos] = rng.choice(symbols)
        elif r < 0.93:
            del out[pos:pos + rng.randint(1, 3)]
        else:
            out[pos:pos] = [rng.choice(symbols) for _ in range(rng.randint(1, 3))]
    return out


def main():
    kind, n, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(f"{kind}-{n}-{length}-{seed}")
    symbols = alphabet(kind)
    root = [rng.choice(symbols) for _ in range(length)]
    # Split the family into clades by a random binary tree.
    leaves = [(root, 0.0)]
    while len(leaves) < n:
        i = rng.randrange(len(leaves))
        seq, depth = leaves.pop(i)
        for _ in range(2):
            branch = rng.uniform(0.01, 0.06)
            leaves.append((evolve(seq, branch, symbols, rng), depth + branch))
    out = sys.stdout
    for k, (seq, _) in enumerate(leaves, 1):
        out.write(f">{kind}{k:05d} generated family member\n")
        text = "".join(seq)
        for p in range(0, len(text), 60):
            out.write(text[p:p + 60] + "\n")


if __name__ == "__main__":
    main()
