#!/usr/bin/env python3
"""Writes a deterministic test family in Pearson format to standard output.

    make_family.py KIND N L [SEED] [--rate R] [--model M] [--indels S] [--true FILE]

KIND is protein, dna or codon. A root sequence of about L residues (codons for
codon families) evolves along a random binary tree: every branch applies
substitutions and short insertions and deletions in proportion to its length
(times R, 1 by default; a share of 0.15 of the changes are insertions and
deletions of 1 to 3 residues, or the share given by --indels), so the leaves form a family with realistic shared and
divergent parts. The same arguments always give the same file.

A substitution draws the new residue uniformly (model "uniform", the default);
with --model pam250 (protein only) it draws it with the odds of the PAM250
matrix shipped in data/, so that similar residues replace each other more often
than others, as in real protein families.

With --true FILE the true alignment of the family (the columns of residues that
descend from one ancestral residue) is written to FILE as aligned Pearson text,
gaps written as '-' ('---' for codons).
"""
import argparse
import os
import random
import sys
from fractions import Fraction

PROTEIN = "ACDEFGHIKLMNPQRSTVWY"
DNA = "ACGT"
CODONS = [a + b + c for a in DNA for b in DNA for c in DNA if a + b + c not in ("TAA", "TAG", "TGA")]


def alphabet(kind):
    return {"protein": list(PROTEIN), "dna": list(DNA), "codon": CODONS}[kind]


class Origins:
    """Hands out column keys: a residue inserted between two others gets a key
    between theirs, made unique by its insertion event, so that sorting the keys
    of all leaves gives the columns of the true alignment."""

    def __init__(self, length):
        self.events = 0
        self.upper = Fraction(length + 1)

    def between(self, left, right, count):
        self.events += 1
        low = left[0] if left is not None else Fraction(0)
        high = right[0] if right is not None else self.upper
        step = (high - low) / (count + 1)
        return [(low + step * (i + 1), self.events) for i in range(count)]


def substitution_table(model):
    """For each residue, the residues that may replace it and their odds, or None
    for uniform draws."""
    if model == "uniform":
        return None
    letters, rows = None, {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "PAM250")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            if letters is None:
                letters = fields
            else:
                rows[fields[0]] = dict(zip(letters, (int(v) for v in fields[1:])))
    table = {}
    for a in PROTEIN:
        others = [b for b in PROTEIN if b != a]
        # PAM250 is in thirds of a bit: odds 2^(score / 3).
        table[a] = (others, [2.0 ** (rows[a][b] / 3.0) for b in others])
    return table


def substitute(old, symbols, rng, table):
    if table is None:
        return rng.choice(symbols)
    others, odds = table[old]
    return rng.choices(others, weights=odds)[0]


def evolve(seq, keys, length, symbols, rng, origins, table=None, indels=0.15):
    out = list(seq)
    out_keys = list(keys)
    # Substitutions, then deletions (8/15 of the indels), then insertions.
    substitutions, deletions = (0.85, 0.93) if indels == 0.15 else (1.0 - indels, 1.0 - indels * 7 / 15)
    events = max(1, int(len(out) * length))
    for _ in range(events):
        r = rng.random()
        if not out:
            out.append(rng.choice(symbols))
            out_keys.extend(origins.between(None, None, 1))
            continue
        pos = rng.randrange(len(out))
        if r < substitutions:
            out[pos] = substitute(out[pos], symbols, rng, table)
        elif r < deletions:
            cut = rng.randint(1, 3)
            del out[pos:pos + cut]
            del out_keys[pos:pos + cut]
        else:
            new = [rng.choice(symbols) for _ in range(rng.randint(1, 3))]
            out[pos:pos] = new
            left = out_keys[pos - 1] if pos > 0 else None
            right = out_keys[pos] if pos < len(out_keys) else None
            out_keys[pos:pos] = origins.between(left, right, len(new))
    return out, out_keys


def write_true_alignment(path, kind, leaves):
    columns = sorted({key for _, keys, _ in leaves for key in keys})
    where = {key: i for i, key in enumerate(columns)}
    gap = "---" if kind == "codon" else "-"
    with open(path, "w") as out:
        for k, (seq, keys, _) in enumerate(leaves, 1):
            row = [gap] * len(columns)
            for symbol, key in zip(seq, keys):
                row[where[key]] = symbol
            out.write(f">{kind}{k:05d}\n")
            text = "".join(row)
            for p in range(0, len(text), 60):
                out.write(text[p:p + 60] + "\n")


def main():
    parser = argparse.ArgumentParser(description="Writes a deterministic test family.")
    parser.add_argument("kind", choices=["protein", "dna", "codon"])
    parser.add_argument("n", type=int)
    parser.add_argument("length", type=int)
    parser.add_argument("seed", type=int, nargs="?", default=1)
    parser.add_argument("--rate", type=float, default=1.0, help="scales every branch's changes")
    parser.add_argument("--model", choices=["uniform", "pam250"], default="uniform",
                        help="how a substitution draws the new residue (pam250: protein only)")
    parser.add_argument("--indels", type=float, default=0.15,
                        help="share of the changes that are insertions or deletions")
    parser.add_argument("--true", dest="true_file", help="also write the true alignment here")
    args = parser.parse_args()
    if args.model != "uniform" and args.kind != "protein":
        parser.error("--model pam250 is for protein families")
    table = substitution_table(args.model)
    kind, n, length, seed = args.kind, args.n, args.length, args.seed
    rng = random.Random(f"{kind}-{n}-{length}-{seed}")
    symbols = alphabet(kind)
    root = [rng.choice(symbols) for _ in range(length)]
    origins = Origins(length)
    # Split the family into clades by a random binary tree.
    leaves = [(root, [(Fraction(i + 1), 0) for i in range(length)], 0.0)]
    while len(leaves) < n:
        i = rng.randrange(len(leaves))
        seq, keys, depth = leaves.pop(i)
        for _ in range(2):
            branch = rng.uniform(0.01, 0.06)
            child, child_keys = evolve(seq, keys, branch * args.rate, symbols, rng, origins, table, args.indels)
            leaves.append((child, child_keys, depth + branch))
    out = sys.stdout
    for k, (seq, _, _) in enumerate(leaves, 1):
        out.write(f">{kind}{k:05d} generated family member\n")
        text = "".join(seq)
        for p in range(0, len(text), 60):
            out.write(text[p:p + 60] + "\n")
    if args.true_file:
        write_true_alignment(args.true_file, kind, leaves)


if __name__ == "__main__":
    main()
