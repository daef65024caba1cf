#!/usr/bin/env python3
"""An independent model of a batch complete alignment, for checking expected files.

It was written from the description of the program's steps, without looking at
the C++ code, and computes for two or three short Pearson sequences (word length
1, identity matrices, default settings unless given) what `quenlora FILE /batch`
prints and writes: the pairwise lines, the guide tree, the tree steps with their
scores and group lines, the alignment score and the aln file.

It takes a different road wherever it can:
  - the pairwise region and the profile alignment are found by plain full-matrix
    dynamic programming with a traceback, and every best score is checked against
    it; the path that is applied comes from a step-by-step transcription of the
    program's linear-space recursions (literal_steps.py), which settles ties as the
    program does. The checked cases are chosen so that every best path is unique
    and the recursion finds it: there the result rests on the full-matrix model
    alone (--check fails otherwise);
  - trees are held as linked nodes and rooted by literally moving the links.

Usage:
  align_oracle.py FILE.fa [maxdiv=N] [outorder=input] [usetree=TREE] [wlen=3]
                                                        print stdout, then the files
  align_oracle.py --check E2E_DIR                       compare with the expected files
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from literal_steps import displacements_to_paths, pair_recursive, profile_recursive  # noqa: E402


def f32(x):
    """Rounds a double to single precision."""
    return struct.unpack("f", struct.pack("f", x))[0]


def trunc(x):
    return int(math.trunc(x))


def cdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def count_optima(M, N, match, open_i, ext_i, open_d, ext_d):
    """Best score of a global path and the number of different alignments that
    reach it. A move to (i, j) is a match, an insertion (from (i, j-1)) or a
    deletion (from (i-1, j)); a gap run pays its opening once, at its first move."""
    NEG = None
    best = {}

    def better(cur, cand):
        if cand is None:
            return cur
        if cur is None or cand[0] > cur[0]:
            return cand
        if cand[0] == cur[0]:
            return (cur[0], cur[1] + cand[1])
        return cur

    best[(0, 0, "S")] = (0, 1)
    for i in range(M + 1):
        for j in range(N + 1):
            for last in "MID":
                cand = NEG
                if last == "M" and i > 0 and j > 0:
                    for prev in "SMID":
                        b = best.get((i - 1, j - 1, prev))
                        if b:
                            cand = better(cand, (b[0] + match(i, j), b[1]))
                if last == "I" and j > 0:
                    for prev in "SMID":
                        b = best.get((i, j - 1, prev))
                        if b:
                            cost = ext_i(i, j) if prev == "I" else open_i(i, j) + ext_i(i, j)
                            cand = better(cand, (b[0] - cost, b[1]))
                if last == "D" and i > 0:
                    for prev in "SMID":
                        b = best.get((i - 1, j, prev))
                        if b:
                            cost = ext_d(i, j) if prev == "D" else open_d(i, j) + ext_d(i, j)
                            cand = better(cand, (b[0] - cost, b[1]))
                if cand is not None:
                    best[(i, j, last)] = cand
    result = None
    for last in "SMID":
        result = better(result, best.get((M, N, last)))
    return result


TIES = []     # alignment steps with more than one best alignment
INEXACT = []  # steps where the program's recursion records a path below its best score


def expand(path):
    """A displacement list as one operation per column."""
    return "".join("M" if d == 0 else ("I" * d if d > 0 else "D" * -d) for d in path)


class Model:
    def __init__(self, names, seqs, maxdiv=40, outorder=1, wlen=1):
        self.out = []
        self.names = names
        self.maxdiv = maxdiv
        self.outorder = outorder
        # The alphabet: distinct letters in order of first appearance.
        # The alphabet: distinct words (first letter upper case, the rest lower)
        # in order of first appearance.
        self.wlen = wlen
        seqs = [[w[0].upper() + w[1:].lower() for w in (s[k:k + wlen] for k in range(0, len(s) - wlen + 1, wlen))]
                for s in seqs]
        self.words = []
        for s in seqs:
            for w in s:
                if w not in self.words:
                    self.words.append(w)
        self.n = len(self.words)
        self.NG = self.n       # gap inserted by this alignment
        self.IG = self.n + 1   # gap read from the file
        self.rows = [None] + [[self.words.index(w) for w in s] for s in seqs]
        self.count = len(seqs)
        self.steps_done = []  # per profile step: the two groups, the best score, a path scorer
        self.gapopen = f32(1.0)
        self.gapext = f32(0.05)
        self.files = {}

    def info(self, text):
        self.out.append(text[:70] + "\n")

    def is_res(self, c):
        return 0 <= c < self.n

    # ------------------------------------------------------------------
    # Pairwise distances: local best region, then a global alignment of it.
    # ------------------------------------------------------------------
    def pairwise(self):
        self.info("Start of Pairwise alignments")
        self.info("Aligning...")
        n = self.count
        self.tmat = [[0.0] * (n + 1) for _ in range(n + 1)]
        for i in range(1, n + 1):
            for j in range(i + 1, n + 1):
                A, B = self.rows[i], self.rows[j]
                L1, L2 = len(A), len(B)
                go = trunc((math.log(min(L1, L2)) + 1.0) * 2 * 100)
                ge = trunc(100 * f32(0.1))
                W = lambda x, y: 1000 if x == y and self.is_res(x) else 0
                # Best local cell, first in row-major order.
                best, e1, e2 = 0, 0, 0
                H = [[0] * (L2 + 1) for _ in range(L1 + 1)]
                D = [[-go] * (L2 + 1) for _ in range(L1 + 1)]
                E = [[-go] * (L2 + 1) for _ in range(L1 + 1)]
                for a in range(1, L1 + 1):
                    for b in range(1, L2 + 1):
                        E[a][b] = max(E[a][b - 1] - ge, H[a][b - 1] - go - ge)
                        D[a][b] = max(D[a - 1][b] - ge, H[a - 1][b] - go - ge)
                        H[a][b] = max(H[a - 1][b - 1] + W(A[a - 1], B[b - 1]), E[a][b], D[a][b], 0)
                        if H[a][b] > best:
                            best, e1, e2 = H[a][b], a, b
                # Where that local alignment starts: backwards from the end cell,
                # the first cell (in reverse order) whose backward score reaches best.
                s1 = s2 = 0
                if best > 0:
                    s1, s2 = self.local_start(A, B, e1, e2, go, ge, W, best)
                    path, score = self.global_pair(A[s1 - 1:e1], B[s2 - 1:e2], go, ge, W)
                    a_, b_ = A[s1 - 1:e1], B[s2 - 1:e2]
                    M_, N_ = len(a_), len(b_)
                    top, ways = count_optima(
                        M_, N_, lambda x, y: W(a_[x - 1], b_[y - 1]),
                        lambda x, y: 0 if x in (0, M_) else go, lambda x, y: ge,
                        lambda x, y: 0 if y in (0, N_) else go, lambda x, y: ge)
                    assert top == score, (top, score)
                    if ways > 1:
                        TIES.append("pair %d:%d has %d best alignments" % (i, j, ways))
                    # The program's recursion must reach the same best score; its path
                    # decides among equal ones.
                    lit_score, lit_path = pair_recursive(a_, b_, go, ge, lambda x, y: W(x, y))
                    assert lit_score == score, (lit_score, score)
                    if ways == 1 and expand(lit_path) != expand(path):
                        INEXACT.append("pair %d:%d" % (i, j))
                    path = lit_path
                else:
                    path, score = [], 0
                # Identities along the path; each gap run costs one.
                count, p, q = 0, s1, s2
                for op in path:
                    if op == 0:
                        if A[p - 1] == B[q - 1] and A[p - 1] < self.NG:
                            count += 1
                        p += 1
                        q += 1
                    elif op > 0:
                        q += op
                        count -= 1
                    else:
                        p -= op
                        count -= 1
                if count <= 0:
                    count = 1
                r1 = sum(1 for c in A if c < self.NG)
                r2 = sum(1 for c in B if c < self.NG)
                pcid = f32(f32(count * 100.0) / min(r1, r2)) if r1 and r2 else 0.0
                self.tmat[i][j] = self.tmat[j][i] = (100.0 - pcid) / 100.0
                self.info("Sequences (%4d:%4d) %%id:  %3d   Score:  %6d   Len:  %6d"
                          % (i, j, trunc(pcid), cdiv(score, 100), len(path)))

    def local_start(self, A, B, e1, e2, go, ge, W, best):
        H = {}
        D = {}
        rbest, s1, s2 = 0, 0, 0
        for b in range(e2, 0, -1):
            H[(e1 + 1, b)] = -1
            D[(e1 + 1, b)] = -1
        for a in range(e1, 0, -1):
            h, e = -1, -1
            diag = 0 if a == e1 else -1
            for b in range(e2, 0, -1):
                e = max(e - ge, h - go - ge)
                D[(a, b)] = max(D[(a + 1, b)] - ge, H[(a + 1, b)] - go - ge)
                h = max(diag + W(A[a - 1], B[b - 1]), e, D[(a, b)])
                diag = H[(a + 1, b)]
                H[(a, b)] = h
                if h > rbest:
                    rbest, s1, s2 = h, a, b
                    if rbest >= best:
                        return s1, s2
            if rbest >= best:
                return s1, s2
        return s1, s2

    def global_pair(self, A, B, go, ge, W):
        """Gotoh over the region; gaps touching either end cost extension only."""
        M, N = len(A), len(B)
        NEG = -10 ** 9
        H = [[NEG] * (N + 1) for _ in range(M + 1)]
        Dv = [[NEG] * (N + 1) for _ in range(M + 1)]  # ends in a run of A against gaps
        Eh = [[NEG] * (N + 1) for _ in range(M + 1)]  # ends in a run of B against gaps
        H[0][0] = 0
        for b in range(1, N + 1):
            Eh[0][b] = -b * ge
            H[0][b] = Eh[0][b]
        for a in range(1, M + 1):
            Dv[a][0] = -a * ge
            H[a][0] = Dv[a][0]
            for b in range(1, N + 1):
                op_v = 0 if b == N else go
                op_h = 0 if a == M else go
                Dv[a][b] = max(Dv[a - 1][b] - ge, H[a - 1][b] - op_v - ge)
                Eh[a][b] = max(Eh[a][b - 1] - ge, H[a][b - 1] - op_h - ge)
                H[a][b] = max(H[a - 1][b - 1] + W(A[a - 1], B[b - 1]), Dv[a][b], Eh[a][b])
        # Traceback to operations in path order.
        ops = []
        a, b, state = M, N, "H"
        while a > 0 or b > 0:
            if state == "H":
                if a > 0 and b > 0 and H[a][b] == H[a - 1][b - 1] + W(A[a - 1], B[b - 1]):
                    ops.append(0)
                    a, b = a - 1, b - 1
                elif a == 0 or (b > 0 and H[a][b] == Eh[a][b]):
                    state = "E"
                else:
                    state = "V"
            elif state == "V":
                ops.append(-1)
                if a > 1 and Dv[a][b] == Dv[a - 1][b] - ge:
                    a -= 1
                else:
                    a -= 1
                    state = "H"
            else:
                ops.append(1)
                if b > 1 and Eh[a][b] == Eh[a][b - 1] - ge:
                    b -= 1
                else:
                    b -= 1
                    state = "H"
        ops.reverse()
        # Merge runs: each gap run is one entry.
        path = []
        for op in ops:
            if op != 0 and path and (path[-1] > 0) == (op > 0) and path[-1] != 0:
                path[-1] += op
            else:
                path.append(op)
        return path, H[M][N]

    # ------------------------------------------------------------------
    # Neighbour-joining (two or three sequences) and the Newick text.
    # ------------------------------------------------------------------
    def guide_tree(self, name):
        n = self.count
        d = self.tmat
        nm = self.names
        if n == 2:
            text = "(%s:%7.5f,%s:%7.5f);" % (nm[0], d[1][2], nm[1], d[1][2])
        elif n == 3:
            b1 = (d[1][2] + d[1][3] - d[2][3]) * 0.5
            b2 = d[1][2] - b1
            b3 = d[1][3] - b1
            bs = [0.0 if abs(x) < 0.0001 else x for x in (b1, b2, b3)]
            self.info("Building tree, cycle %d joined %d sequences..." % (1, 3))
            text = "(%s:%7.5f,\n%s:%7.5f,\n%s:%7.5f);\n" % (nm[0], bs[0], nm[1], bs[1], nm[2], bs[2])
        else:
            raise SystemExit("the model builds trees of two or three sequences only")
        self.files[name] = text
        self.info("Guide tree        file created:   [%s]" % name)
        return text

    # ------------------------------------------------------------------
    # Reading the tree back: nodes, rooting, weights, steps, path lengths.
    # ------------------------------------------------------------------
    def read_tree(self, text):
        class Node:
            def __init__(self):
                self.left = self.right = self.parent = None
                self.dist = 0.0
                self.leaf = False
                self.name = ""
                self.leaves = 0

        pos = [0]
        order = []
        rooted = [True]

        def nextc():
            while text[pos[0]] in " \t\r\n":
                pos[0] += 1
            c = text[pos[0]]
            pos[0] += 1
            return c

        def number():
            while text[pos[0]] in " \t\r\n":
                pos[0] += 1
            start = pos[0]
            while text[pos[0]] in "+-.0123456789eE":
                pos[0] += 1
            return f32(float(text[start:pos[0]]))

        def parse(node, parent):
            c = nextc()
            if c == "(":
                order.append(node)
                node.left, node.right = Node(), Node()
                c = parse(node.left, node)
                if c == ",":
                    c = parse(node.right, node)
                    if c == ",":
                        top = Node()
                        top.left, top.right = node, Node()
                        node.parent = top
                        order.append(top)
                        c = parse(top.right, top)
                        rooted[0] = False
                        node = top
                        parent = None
                c = nextc()
            else:
                order.append(node)
                node.leaf = True
                name = c
                while text[pos[0]] not in ":,)":
                    name += text[pos[0]]
                    pos[0] += 1
                node.name = name[:30]
                c = text[pos[0]]
                pos[0] += 1
            if c == ":":
                node.dist = number()
                c = nextc()
            node.parent = parent
            return c

        outer = Node()
        parse(outer, None)
        top = outer
        while top.parent is not None:
            top = top.parent
        leaves = [x for x in order if x.leaf]

        def path_up(x, stop):
            """Branch lengths from x up to stop (summed in single precision)."""
            s = 0.0
            while x is not stop:
                s = f32(s + x.dist)
                x = x.parent
            return s

        def under(x):
            if x.leaf:
                return [x]
            return under(x.left) + under(x.right)

        def ancestors(x):
            out = []
            while x is not None:
                out.append(x)
                x = x.parent
            return out

        if not rooted[0]:
            # Candidates in creation order; the smaller largest climb wins.
            chosen, chosen_diff, chosen_max = None, None, None
            for p in order:
                if p.parent is None:
                    l = [path_up(x, p) for x in under(p.left)]
                    r = [path_up(x, p) for x in under(p.right)]
                    diff = f32(f32(sum(l) / len(l)) - f32(sum(r) / len(r)))
                    mx = max(l + r)
                else:
                    line = ancestors(p)
                    inside, outside, climbs = [], [], []
                    for x in leaves:
                        y, s = x, 0.0
                        while y not in line:
                            s = f32(s + y.dist)
                            y = y.parent
                        climbs.append(s)
                        if y is p:
                            inside.append(s)
                        else:
                            outside.append(f32(s + path_up(p, y)))
                    diff = f32(f32(sum(outside) / len(outside)) - f32(sum(inside) / len(inside)))
                    mx = max(climbs)
                if diff == 0 or (diff > 0 and diff < 2 * p.dist):
                    if chosen is None or mx < chosen_max:
                        chosen, chosen_diff, chosen_max = p, diff, mx
            if chosen is None or chosen is outer:
                chosen = outer.right
                chosen_diff = f32(outer.left.dist + outer.right.dist)
            p, q = chosen, chosen.parent
            root = Node()
            new = max(0.0, f32(chosen_diff / 2))
            new = min(new, p.dist)
            rest = f32(p.dist - new)
            p.dist = new
            root.left, root.right = q, p
            p.parent = root
            # Reverse the path from q to the old top.
            cur, came_from, length, new_parent = q, p, rest, root
            while True:
                old_parent, old_len = cur.parent, cur.dist
                cur.parent, cur.dist = new_parent, length
                if cur.left is came_from:
                    cur.left = old_parent
                else:
                    cur.right = old_parent
                if old_parent is None:
                    break
                came_from, length, new_parent, cur = cur, old_len, cur, old_parent
            # The old top has one child left: it takes the old top's place.
            old = cur
            child = old.left if old.left is not None else old.right
            holder = old.parent
            child.dist = f32(child.dist + old.dist)
            child.parent = holder
            if holder.left is old:
                holder.left = child
            else:
                holder.right = child
            top = root

        for x in leaves:
            y = x
            while y is not None:
                y.leaves += 1
                y = y.parent

        by_name = {}
        for x in leaves:
            by_name[x.name.lower()] = x
        self.leaf_of = [by_name[nm.lower().replace(" ", "_")] for nm in self.names]
        self.top = top

        # Weights from the branch lengths shared out over the leaves below.
        raw = []
        for x in self.leaf_of:
            s, y = 0.0, x
            while y is not top:
                s = f32(s + f32(y.dist / y.leaves))
                y = y.parent
            raw.append(trunc(f32(s * 100)))
        total = sum(raw)
        if total == 0:
            raw = [1] * len(raw)
            total = len(raw)
        self.weights = [max(1, r * 100 // total) for r in raw]

        # Steps: post-order, one per internal node.
        self.steps = []

        def walk(x):
            if x.leaf:
                return
            walk(x.left)
            walk(x.right)
            row = [0] * (self.count + 1)
            for k, lf in enumerate(self.leaf_of, start=1):
                if lf in under(x.left):
                    row[k] = 1
                elif lf in under(x.right):
                    row[k] = 2
            self.steps.append(row)

        walk(top)

        # Tree path lengths become percent similarities.
        n = self.count
        for i in range(1, n + 1):
            self.tmat[i][i] = 0.0
            for j in range(1, i):
                li, lj = self.leaf_of[i - 1], self.leaf_of[j - 1]
                line = ancestors(li)
                y, sj = lj, 0.0
                while y not in line:
                    sj = f32(sj + y.dist)
                    y = y.parent
                si = path_up(li, y)
                length = sj + si
                length = min(1.0, max(0.01, length))
                self.tmat[i][j] = self.tmat[j][i] = 100.0 - 100.0 * length

    # ------------------------------------------------------------------
    # Column gap penalties of one group.
    # ------------------------------------------------------------------
    def gap_coefficients(self, rows, base_open, base_ext):
        L = len(rows[0])
        N = len(rows)
        d = 8
        counts = [0] * L
        for r in rows:
            res = [k for k, c in enumerate(r) if self.is_res(c)]
            if not res:
                continue
            for k in range(res[0], res[-1] + 1):
                if not self.is_res(r[k]):
                    counts[k] += 1
        gap_pos = [0] * L
        i = 0
        while i < L:
            if counts[i] == 0:
                gap_pos[i] = 0
                i += 1
                continue
            for j in range(-(d - 1), 0):
                if 0 <= i + j < L and counts[i + j] == 0:
                    gap_pos[i + j] = j
            while i < L and counts[i] > 0:
                gap_pos[i] = counts[i]
                i += 1
            e = i
            j = 0
            while j < d and e + j < L and counts[e + j] == 0:
                gap_pos[e + j] = -(j + 1)
                j += 1
            i = e + j
        opens = [0] * (L + 1)
        exts = [0] * (L + 1)
        for p in range(L):
            if gap_pos[p] > 0:
                f = f32(f32((N - counts[p]) / N) * f32(0.3))
                o = trunc(base_open * f)
                x = trunc(base_ext * 0.5)
            else:
                o = base_open
                x = base_ext
                if gap_pos[p] < 0:
                    o = trunc(o * ((d + gap_pos[p]) * 2.0 / d + 2.0))
            opens[p + 1] = max(o, 1)
            exts[p + 1] = max(x, 1)
        opens[0] = exts[0] = opens[L] = exts[L] = 0
        return counts, opens, exts

    # ------------------------------------------------------------------
    # One alignment of two groups.
    # ------------------------------------------------------------------
    def align_groups(self, group):
        members1 = [k for k in range(1, self.count + 1) if group[k] == 1]
        members2 = [k for k in range(1, self.count + 1) if group[k] == 2]
        if not members1 or not members2:
            return 0
        if len(members2) > len(members1):
            members1, members2 = members2, members1
        rows1 = [self.rows[k] for k in members1]
        rows2 = [self.rows[k] for k in members2]
        w1 = [self.seq_weights[k - 1] for k in members1]
        w2 = [self.seq_weights[k - 1] for k in members2]
        L1, L2 = len(rows1[0]), len(rows2[0])
        r1 = max(sum(1 for c in r if self.is_res(c)) for r in rows1)
        r2 = max(sum(1 for c in r if self.is_res(c)) for r in rows2)
        if r1 == 0 or r2 == 0:
            logdiff = 1.0
        else:
            logdiff = 1.0 - math.log(min(r1, r2) / max(r1, r2))
        t = math.floor(logdiff)
        logdiff = math.ceil(logdiff) if logdiff - t > 0.5 else math.floor(logdiff)
        op = trunc(0.75 * 10.0 * self.gapopen)
        ex = trunc(0.75 * 10.0 * self.gapext)
        op1, ex1, op2, ex2 = op, ex, op, ex
        if r1 >= r2:
            op1, ex1 = trunc(op * logdiff), trunc(ex * (logdiff * 15.0))
        else:
            op2, ex2 = trunc(op * logdiff), trunc(ex * (logdiff * 15.0))
        codes = list(range(self.n)) + [self.NG, self.IG]

        def table(a, b):
            if a < self.n or b < self.n:
                return 100 if a == b else 0
            return 1

        counts1, open1, ext1 = self.gap_coefficients(rows1, op1, ex1)
        P1 = [dict.fromkeys(codes, 0) for _ in range(L1 + 2)]
        N1, W1 = len(rows1), sum(w1)
        for p in range(L1):
            cnt = dict.fromkeys(codes, 0)
            for r, w in zip(rows1, w1):
                cnt[r[p]] += w
            if counts1[p] == N1:
                for c in codes:
                    P1[p + 1][c] = table(c, self.NG)
            else:
                frac = f32((N1 - counts1[p]) / N1)
                for rr in codes:
                    tot = sum(cnt[c] * table(c, rr) for c in codes)
                    P1[p + 1][rr] = trunc(tot / W1 * frac) if W1 else 0
        _, open2, ext2 = self.gap_coefficients(rows2, op2, ex2)
        P2 = [dict.fromkeys(codes, 0) for _ in range(L2 + 2)]
        W2 = sum(w2)
        for p in range(L2):
            for r, w in zip(rows2, w2):
                P2[p + 1][r[p]] += w
            for c in codes:
                P2[p + 1][c] = trunc(P2[p + 1][c] * 10.0 / W2) if W2 else 0

        def col(i, j):
            return sum(P1[i][c] * P2[j][c] for c in codes) // 10

        # Full-matrix affine alignment: a run of P2 columns j1..j2 against gaps
        # after P1 column i costs open1(i) + open2(j1) + the P2 extensions; a run of
        # P1 columns i1..i2 after P2 column j costs open1(i1) + open2(j) + the P1
        # extensions; both are free at the ends of the other profile.
        NEG = -10 ** 9
        H = [[NEG] * (L2 + 1) for _ in range(L1 + 1)]
        Eh = [[NEG] * (L2 + 1) for _ in range(L1 + 1)]
        Fv = [[NEG] * (L2 + 1) for _ in range(L1 + 1)]

        def open_h(i, j):
            return 0 if i in (0, L1) else open1[i] + open2[j]

        def ext_h(i, j):
            return 0 if i in (0, L1) else ext2[j]

        def open_v(i, j):
            return 0 if j in (0, L2) else open1[i] + open2[j]

        def ext_v(i, j):
            return 0 if j in (0, L2) else ext1[i]

        H[0][0] = 0
        for j in range(1, L2 + 1):
            Eh[0][j] = H[0][j] = 0
        for i in range(1, L1 + 1):
            Fv[i][0] = H[i][0] = 0
            for j in range(1, L2 + 1):
                Eh[i][j] = max(Eh[i][j - 1] - ext_h(i, j), H[i][j - 1] - open_h(i, j) - ext_h(i, j))
                Fv[i][j] = max(Fv[i - 1][j] - ext_v(i, j), H[i - 1][j] - open_v(i, j) - ext_v(i, j))
                H[i][j] = max(H[i - 1][j - 1] + col(i, j), Eh[i][j], Fv[i][j])
        score = H[L1][L2]
        top, ways = count_optima(L1, L2, col, open_h, ext_h, open_v, ext_v)
        assert top == score, (top, score)
        if ways > 1:
            TIES.append("groups %s / %s have %d best alignments" % (members1, members2, ways))

        def evaluate(p1, p2):
            """The score of the alignment given by two paths under this step's costs."""
            total, i, j, last = 0, 0, 0, None
            for a, b in zip(p1, p2):
                if a == 2 and b == 2:
                    i, j, last = i + 1, j + 1, "M"
                    total += col(i, j)
                elif a == 1:
                    j += 1
                    total -= ext_h(i, j) + (0 if last == "I" else open_h(i, j))
                    last = "I"
                else:
                    i += 1
                    total -= ext_v(i, j) + (0 if last == "D" else open_v(i, j))
                    last = "D"
            return total

        self.steps_done.append((members1, members2, score, evaluate))
        self.last_costs = dict(col=col, open1=open1, open2=open2, ext1=ext1, ext2=ext2, L1=L1, L2=L2)
        # Traceback into the two paths (2 = the group's next column, 1 = a gap).
        path1, path2 = [], []
        i, j, state = L1, L2, "H"
        while i > 0 or j > 0:
            if state == "H":
                if i > 0 and j > 0 and H[i][j] == H[i - 1][j - 1] + col(i, j):
                    path1.append(2)
                    path2.append(2)
                    i, j = i - 1, j - 1
                elif i == 0 or (j > 0 and H[i][j] == Eh[i][j]):
                    state = "E"
                else:
                    state = "V"
            elif state == "V":
                path1.append(2)
                path2.append(1)
                if j > 0 and i > 1 and Fv[i][j] == Fv[i - 1][j] - ext_v(i, j):
                    i -= 1
                elif j == 0:
                    i -= 1
                else:
                    i -= 1
                    state = "H"
            else:
                path1.append(1)
                path2.append(2)
                if i > 0 and j > 1 and Eh[i][j] == Eh[i][j - 1] - ext_h(i, j):
                    j -= 1
                elif i == 0:
                    j -= 1
                else:
                    j -= 1
                    state = "H"
        path1.reverse()
        path2.reverse()
        assert evaluate(path1, path2) == score
        lit_score, disp = profile_recursive(col, open1, open2, ext1, ext2, L1, L2)
        assert lit_score == score, (lit_score, score)
        lit1, lit2 = displacements_to_paths(disp)
        if evaluate(lit1, lit2) != score or (ways == 1 and (lit1, lit2) != (path1, path2)):
            INEXACT.append("groups %s / %s: the path recorded scores %d, the best is %d"
                           % (members1, members2, evaluate(lit1, lit2), score))
        path1, path2 = lit1, lit2

        def apply(row, path):
            it = iter(row)
            return [next(it) if step == 2 else self.NG for step in path]

        for k in members1:
            self.rows[k] = apply(self.rows[k], path1)
        for k in members2:
            self.rows[k] = apply(self.rows[k], path2)
        return cdiv(score, 100)

    # ------------------------------------------------------------------
    # The progressive alignment along the tree.
    # ------------------------------------------------------------------
    def progressive(self):
        n = self.count
        self.info("Start of Multiple Alignment")
        self.seq_weights = list(self.weights)
        best = [-1] * (n + 1)
        for i in range(1, n + 1):
            for j in range(1, n + 1):
                if j != i and self.tmat[i][j] > best[i]:
                    best[i] = trunc(self.tmat[i][j])
        self.info("There are %d groups" % len(self.steps))
        self.info("Aligning...")
        placed = []
        aligned = [0] * (n + 1)
        log_group = [0] * (n + 1)
        step_no = 1
        for s, row in enumerate(self.steps, start=1):
            group = list(row)
            members = [k for k in range(1, n + 1) if group[k] and best[k] > self.maxdiv]
            for k in members:
                if not aligned[k]:
                    aligned[k] = 1
                    placed.append(k)
            for k in range(1, n + 1):
                if not aligned[k]:
                    group[k] = 0
            score = self.align_groups(group) if members else 0
            if members and score > 0:
                self.info("Step %d: Sequences:%4d      Score:%d" % (s, len(members), score))
                for k in range(1, n + 1):
                    if group[k] > 0:
                        self.out.append(">GROUP%d %s\t%d\n" % (step_no, self.names[k - 1], log_group[k]))
                for k in range(1, n + 1):
                    if group[k] > 0:
                        log_group[k] = step_no
                step_no += 1
            else:
                self.info("Step %d:                     Delayed" % s)
        saved = list(self.seq_weights)
        if not placed:
            top, first = -1, 1
            for i in range(1, n + 1):
                for j in range(i + 1, n + 1):
                    if self.tmat[i][j] > top:
                        top, first = trunc(self.tmat[i][j]), i
            aligned[first] = 1
            placed.append(first)
        while len(placed) < n:
            for i in range(1, n + 1):
                if not aligned[i]:
                    best[i] = -1
                    for j in range(1, n + 1):
                        if aligned[j] and self.tmat[i][j] > best[i]:
                            best[i] = trunc(self.tmat[i][j])
            nxt = max((k for k in range(1, n + 1) if not aligned[k]), key=lambda k: (best[k], -k))
            total = 0
            for k in range(1, n + 1):
                if aligned[k]:
                    self.seq_weights[k - 1] = trunc(saved[k - 1] * self.tmat[k][nxt])
                    total += self.seq_weights[k - 1]
            if total == 0:
                self.seq_weights = [1] * n
                total = n
            for k in range(1, n + 1):
                if aligned[k]:
                    self.seq_weights[k - 1] = max(1, self.seq_weights[k - 1] * 100 // total)
            group = [0] + [1 if aligned[k] else 0 for k in range(1, n + 1)]
            group[nxt] = 2
            aligned[nxt] = 1
            score = self.align_groups(group)
            self.info("Sequence:%d     Score:%d" % (nxt, score))
            self.out.append(">GROUP%d %s\t%d\n" % (step_no, self.names[nxt - 1], log_group[nxt]))
            for k in range(1, n + 1):
                if group[k] > 0:
                    log_group[k] = step_no
            step_no += 1
            placed.append(nxt)
        self.order = placed if self.outorder == 1 else list(range(1, n + 1))
        self.alignment_score()

    def alignment_score(self):
        total = 0
        n = self.count
        for i in range(2, n + 1):
            for j in range(1, i):
                a, b = self.rows[i], self.rows[j]
                for p in range(1, min(len(a), len(b))):
                    if self.is_res(a[p - 1]) and self.is_res(b[p - 1]) and a[p - 1] == b[p - 1]:
                        total += 1000
                g, run1, run2 = 0, 0, 0
                for p in range(1, len(a)):
                    g1 = not self.is_res(a[p - 1])
                    g2 = not self.is_res(b[p - 1])
                    if (g1 and not g2 and run1 <= run2) or (g2 and not g1 and run2 <= run1):
                        g += 1
                    run1 = run1 + 1 if g1 else 0
                    run2 = run2 + 1 if g2 else 0
                total = trunc(total - 100.0 * self.gapopen * g)
        self.info("Alignment Score %d" % cdiv(total, n * 100 * len(self.rows[1])))

    # ------------------------------------------------------------------
    # The aln file.
    # ------------------------------------------------------------------
    def aln_text(self):
        w = max(10, max(len(x) for x in self.names))
        L = max(len(r) for r in self.rows[1:])
        text = "TAMBRIL R (1.2) multiple sequence alignment\n\n"
        for start in range(0, L, 50):
            cols = range(start, min(start + 50, L))
            text += "\n"
            for k in self.order:
                r = self.rows[k]
                body = "".join(self.words[r[c]] if c < len(r) and self.is_res(r[c]) else "-" * self.wlen
                               for c in cols)
                text += "%-*s %s\n" % (w + 5, self.names[k - 1], body)
            marks = ""
            N = len(self.order)
            for c in cols:
                mark = " "
                for code in range(self.n):
                    cnt = sum(1 for k in self.order if c < len(self.rows[k]) and self.rows[k][c] == code)
                    if cnt >= 0.8 * N:
                        mark = "#"
                    elif mark == " ":
                        if cnt >= 0.6 * N:
                            mark = "*"
                        elif cnt >= 0.4 * N:
                            mark = ":"
                        elif cnt >= 0.2 * N:
                            mark = "."
                marks += mark + " " * (self.wlen - 1)
            text += " " * (w + 6) + marks + "\n"
        return text


def read_pearson(path):
    names, seqs = [], []
    for line in open(path):
        line = line.rstrip("\n")
        if line.startswith(">"):
            names.append(line[1:].split()[0][:30])
            seqs.append("")
        elif names:
            seqs[-1] += "".join(ch for ch in line if ch.isalpha())
    return names, seqs


def quick_pairwise(m, raw):
    """The fast distances from k-tuple scores worked out by hand."""
    m.info("Start of Pairwise alignments")
    m.info("Aligning...")
    m.out.append("\n\n")
    n = m.count
    m.tmat = [[0.0] * (n + 1) for _ in range(n + 1)]
    for i in range(1, n + 1):
        for j in range(i + 1, n + 1):
            score = raw[(i, j)] / min(len(m.rows[i]), len(m.rows[j])) * 100
            m.tmat[i][j] = m.tmat[j][i] = (100 - score) / 100
            m.info("Sequences (%d:%d) Aligned. Score: %s" % (i, j, ("%g" % score)))


def run(path, maxdiv=40, outorder=1, usetree=None, quick_raw=None, wlen=1, keep_model=False):
    names, seqs = read_pearson(path)
    m = Model(names, seqs, maxdiv, outorder, wlen)
    root = os.path.basename(path).rsplit(".", 1)[0] + "."
    if usetree:
        # Alignment from a given tree: no pairwise stage, the tree is read as it is.
        n = m.count
        m.tmat = [[0.0] * (n + 1) for _ in range(n + 1)]
        tree = open(usetree).read()
    else:
        if quick_raw:
            quick_pairwise(m, quick_raw)
        else:
            m.pairwise()
        tree = m.guide_tree(root + "dnd")
    m.read_tree(tree)
    m.progressive()
    m.files[root + "aln"] = m.aln_text()
    m.info("TAMBRIL-Alignment file created  [%s]" % (root + "aln"))
    m.out.append("\n")
    if keep_model:
        return "".join(m.out), m.files, m
    return "".join(m.out), m.files


# The cases checked by this model: e2e case name, input, options.
CHECKED = [
    ("jobs_two_default", "jobs/two.fa", {}),
    ("jobs_three_default", "jobs/three.fa", {}),
    ("jobs_three_align", "jobs/three.fa", {}),
    ("jobs_three_outorder_input", "jobs/three.fa", {"outorder": 0}),
    ("jobs_three_gapped_ends", "jobs/ends.fa", {}),
    ("jobs_three_small_build", "jobs/three.fa", {}),
    ("jobs_three_divergent_default", "jobs/divergent.fa", {}),
    ("jobs_three_divergent_maxdiv", "jobs/onediv.fa", {"maxdiv": 75}),
    ("jobs_three_all_delayed", "jobs/three.fa", {"maxdiv": 95}),
    # Raw k-tuple scores by hand (k 1, pairgap 3): alpha/beta chain KLM then jump
    # to PQRST, 3 - 3 + 1 ties with starting anew, so 5; alpha/gamma KLMNPQ 6;
    # beta/gamma KLM then S, T on the main diagonal, 5.
    ("jobs_three_quicktree", "jobs/three.fa", {"quick_raw": {(1, 2): 5, (1, 3): 6, (2, 3): 5}}),
    ("jobs_usetree", "jobs/three.fa", {"usetree": "jobs/three_guide.dnd"}),
    ("jobs_codons", "jobs/codons.fa", {"wlen": 3}),
    ("jobs_all_delayed_running_best", "jobs/three.fa", {"usetree": "jobs/close_pairs.dnd", "maxdiv": 95}),
]


def check(e2e):
    """Every checked case must be free of ties and equal the expected files."""
    failed = 0
    for case, inp, opts in CHECKED:
        del TIES[:]
        del INEXACT[:]
        if "usetree" in opts:
            opts = dict(opts, usetree=os.path.join(e2e, "inputs", opts["usetree"]))
        out, files = run(os.path.join(e2e, "inputs", inp), **opts)
        exp = os.path.join(e2e, "expected", case)
        wanted = {"stdout": out}
        wanted.update({os.path.join("files", k): v for k, v in files.items()})
        bad = ["tie: " + t for t in TIES] + ["inexact: " + t for t in INEXACT]
        for rel, text in wanted.items():
            path = os.path.join(exp, rel)
            actual = open(path).read() if os.path.exists(path) else None
            if actual != text:
                bad.append("%s differs from the model\n--- model\n%s--- expected file\n%s" % (rel, text, actual))
        if bad:
            failed += 1
            print("%s:\n  %s" % (case, "\n  ".join(bad)))
    print("%d passed, %d failed" % (len(CHECKED) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    opts = {}
    for arg in sys.argv[2:]:
        k, v = arg.split("=")
        if k == "outorder":
            opts[k] = 0 if v == "input" else 1
        elif k == "usetree":
            opts[k] = v
        else:
            opts[k] = int(v)
    out, files = run(sys.argv[1], **opts)
    for tie in TIES:
        sys.stderr.write("tie: %s\n" % tie)
    for step in INEXACT:
        sys.stderr.write("inexact: %s\n" % step)
    sys.stdout.write(out)
    for name, text in files.items():
        sys.stdout.write("==== %s\n%s" % (name, text))
