"""The column quality of an alignment under the identity matrix, computed here
on its own for the quality scenarios to compare the window's drawing with.

Rows are strings of one-letter residue words and '-' gaps (a row may end
early). For each column: P[k] = trunc(1000 x count[k] / R) over the residues
present; a residue x lies at D = sqrt(sum_k ((P[k] - 1000 [k == x]) / 1000)^2)
from it; the score is trunc(exp(f) x 100 x m / R) with f from the mean D of
the m residue rows and the plot scale; a residue is exceptional when its D
exceeds the threshold of the quartiles of the sorted distances.
"""
import math
import struct


def f32(value):
    """A value rounded to single precision, as the program keeps distances."""
    return struct.unpack("f", struct.pack("f", value))[0]


def column_cells(rows, c):
    return [row[c] if c < len(row) else None for row in rows]


def distances(cells):
    R = len(cells)
    residues = [x for x in cells if x is not None and x != "-"]
    counts = {}
    for x in residues:
        counts[x] = counts.get(x, 0) + 1
    P = {k: int(1000 * n / R) for k, n in counts.items()}
    D = {}
    for x in counts:
        total = f32(0.0)
        for k in P:
            d = f32((P[k] - (1000 if k == x else 0)) / 1000.0)
            total = f32(total + f32(d * d))
        D[x] = f32(math.sqrt(total))
    return residues, D


def column_score(cells, scale=5):
    R = len(cells)
    residues, D = distances(cells)
    m = len(residues)
    if m == 0:
        return 0
    total = f32(0.0)
    for x in residues:
        total = f32(total + D[x])
    mean = f32(total / m)
    f = -mean * (6 - scale) / 4.0 if scale <= 5 else -mean / ((scale - 4) * 4.0)
    return int(math.exp(f) * 100.0 * m / R)


def threshold(sorted_d, m, cutoff):
    if m < 4:
        return sorted_d[0]
    q = m / 4.0 + 0.5
    t = int(q)
    frac = q - t
    if frac == 0.5:
        upper = f32((sorted_d[t] + sorted_d[t + 1]) / 2)
        lower = f32((sorted_d[m - t] + sorted_d[m - t - 1]) / 2)
    elif frac > 0.5:
        upper, lower = sorted_d[t + 1], sorted_d[m - t - 1]
    else:
        upper, lower = sorted_d[t], sorted_d[m - t]
    return upper + (upper - lower) * cutoff / 2.0


def exceptional(cells, cutoff=5):
    """The row indices of the column's exceptional residues."""
    residues, D = distances(cells)
    m = len(residues)
    if m == 0:
        return set()
    sorted_d = sorted((D[x] for x in residues), reverse=True)
    e = threshold(sorted_d, m, cutoff)
    return {r for r, x in enumerate(cells) if x is not None and x != "-" and D[x] > e}


def read_fasta(path):
    rows, current = [], None
    for line in open(path):
        line = line.strip()
        if line.startswith(">"):
            current = []
            rows.append(current)
        elif current is not None:
            current.append(line)
    return ["".join(r) for r in rows]


def scores(rows, scale=5):
    length = max(len(r) for r in rows)
    return [column_score(column_cells(rows, c), scale) for c in range(length)]


def exception_cells(rows, cutoff=5):
    length = max(len(r) for r in rows)
    return {(r, c) for c in range(length) for r in exceptional(column_cells(rows, c), cutoff)}
