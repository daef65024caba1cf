"""The two linear-space recursions of the program, transcribed step by step from
their description (not from the C++ code), for align_oracle.py.

The recursions split each sub-problem at its middle row and settle ties by fixed
comparison orders, so among several best alignments they pick one the model's
plain traceback may not; and on rare sub-problems the split is not exact, so the path
they record scores less than the best score they return. align_oracle.py uses
these paths to follow the program in both cases, and checks every returned score
against its own full-matrix optimum.
"""


def pair_recursive(A, B, go, ge, W):
    """The global alignment of a pairwise region: (score, displacement list)."""
    M0, N0 = len(A), len(B)
    size = max(M0, N0) + 2
    H, D, R, Q = [0] * size, [0] * size, [0] * size, [0] * size
    disp = []
    last = [0]

    def insert(k):
        if last[0] < 0:
            disp[-1] = k
            disp.append(last[0])
        else:
            disp.append(k)
            last[0] = k

    def delete(k):
        if last[0] < 0:
            disp[-1] -= k
            last[0] = disp[-1]
        else:
            disp.append(-k)
            last[0] = -k

    def match():
        disp.append(0)
        last[0] = 0

    def tbgap(k, tb):
        return 0 if k <= 0 else tb + k * ge

    def rec(a, b, M, N, tb, te):
        def S(i, j):
            return W(A[a + i - 1], B[b + j - 1])

        if N <= 0:
            if M > 0:
                delete(M)
            return -tbgap(M, tb)
        if M <= 0:
            insert(N)
            return -tbgap(N, tb)
        if M == 1:
            best = -(tb + ge) - tbgap(N, te)
            alt = -(te + ge) - tbgap(N, tb)
            if alt > best:
                best = alt
            col = 0
            for j in range(1, N + 1):
                v = S(1, j) - tbgap(N - j, te) - tbgap(j - 1, tb)
                if v > best:
                    best, col = v, j
            if col == 0:
                delete(1)
                insert(N)
            else:
                if col > 1:
                    insert(col - 1)
                match()
                if col < N:
                    insert(N - col)
            return best
        mid = M // 2
        H[0] = 0
        t = -tb
        for j in range(1, N + 1):
            t -= ge
            H[j] = t
            D[j] = t - go
        t = -tb
        for i in range(1, mid + 1):
            s = H[0]
            t -= ge
            h = t
            H[0] = h
            f = t - go
            for j in range(1, N + 1):
                f = max(f - ge, h - go - ge)
                e = max(D[j] - ge, H[j] - go - ge)
                h = s + S(i, j)
                if f > h:
                    h = f
                if e > h:
                    h = e
                s = H[j]
                H[j] = h
                D[j] = e
        D[0] = H[0]
        R[N] = 0
        t = -te
        for j in range(N - 1, -1, -1):
            t -= ge
            R[j] = t
            Q[j] = t - go
        t = -te
        for i in range(M - 1, mid - 1, -1):
            s = R[N]
            t -= ge
            h = t
            R[N] = h
            f = t - go
            for j in range(N - 1, -1, -1):
                f = max(f - ge, h - go - ge)
                e = max(Q[j] - ge, R[j] - go - ge)
                h = s + S(i + 1, j + 1)
                if f > h:
                    h = f
                if e > h:
                    h = e
                s = R[j]
                R[j] = h
                Q[j] = e
        Q[N] = R[N]
        best = H[0] + R[0]
        col, kind = 0, 1
        for j in range(0, N + 1):
            v = H[j] + R[j]
            if v > best or (v == best and H[j] != D[j] and R[j] == Q[j]):
                best, col = v, j
        for j in range(N, -1, -1):
            v = D[j] + Q[j] + go
            if v > best:
                best, col, kind = v, j, 2
        if kind == 1:
            rec(a, b, mid, col, tb, go)
            rec(a + mid, b + col, M - mid, N - col, go, te)
        else:
            rec(a, b, mid - 1, col, tb, 0)
            delete(2)
            rec(a + mid + 1, b + col, M - mid - 1, N - col, 0, te)
        return best

    score = rec(0, 0, M0, N0, 0, 0)
    return score, disp


def profile_recursive(col, open1, open2, ext1, ext2, L1, L2):
    """The alignment of two profiles (no end-gap penalties): (score, displacement list)."""

    def open_cost_1(i, j):
        return 0 if i in (0, L1) else open1[i] + open2[j]

    def extend_cost_1(i, j):
        return 0 if i in (0, L1) else ext2[j]

    def gap_cost_1(i, j, k):
        if k <= 0 or i in (0, L1):
            return 0
        x = ext2[min(j + k - 1, L2 - 1)] if j < L2 else 0
        return open1[i] + open2[j] + k * x

    def open_cost_2(i, j):
        return 0 if j in (0, L2) else open1[i] + open2[j]

    def extend_cost_2(i, j):
        return 0 if j in (0, L2) else ext1[i]

    def gap_cost_2(i, j, k):
        if k <= 0 or j in (0, L2):
            return 0
        x = ext1[min(i + k - 1, L1 - 1)] if i < L1 else 0
        return open1[i] + open2[j] + k * x

    disp = []
    last = [0]

    def match():
        disp.append(0)
        last[0] = 0

    def delete(k):
        if last[0] < 0:
            disp[-1] -= k
            last[0] = disp[-1]
        else:
            disp.append(-k)
            last[0] = -k

    def insert(k):
        if last[0] < 0:
            disp[-1] = k
            disp.append(last[0])
        else:
            disp.append(k)
            last[0] = k

    size = max(L1, L2) + 2
    F, Fg, R, Rg, Ro = [0] * size, [0] * size, [0] * size, [0] * size, [0] * size

    def rec(A, B, M, N, go1, go2):
        if N <= 0:
            if M > 0:
                delete(M)
            return -gap_cost_1(A, B, M)
        if M <= 0:
            insert(N)
            return -gap_cost_2(A, B, N)
        if M == 1:
            if go1 == 0:
                midh = -gap_cost_1(A + 1, B + 1, N)
            else:
                midh = -gap_cost_2(A + 1, B, 1) - gap_cost_1(A + 1, B + 1, N)
            if go2 == 0:
                h = -gap_cost_1(A, B + 1, N)
            else:
                h = -gap_cost_1(A, B + 1, N) - gap_cost_2(A + 1, B + N, 1)
            if h > midh:
                midh = h
            midj = 0
            for j in range(1, N + 1):
                h = -gap_cost_1(A, B + 1, j - 1) + col(A + 1, B + j) - gap_cost_1(A + 1, B + j + 1, N - j)
                if h > midh:
                    midh, midj = h, j
            if midj == 0:
                delete(1)
                insert(N)
            else:
                if midj > 1:
                    insert(midj - 1)
                match()
                if midj < N:
                    insert(N - midj)
            return midh
        midi = M // 2
        F[0] = 0
        t = -open_cost_1(A, B + 1)
        tl = -extend_cost_1(A, B + 1)
        for j in range(1, N + 1):
            t = t + tl
            F[j] = t
            Fg[j] = t - open_cost_2(A + 1, B + j)
        t = 0 if go1 == 0 else -open_cost_2(A + 1, B)
        tl = -extend_cost_2(A + 1, B)
        for i in range(1, midi + 1):
            s = F[0]
            t = t + tl
            h = t
            F[0] = h
            e = t - open_cost_1(A + i, B + 1)
            for j in range(1, N + 1):
                h = h - open_cost_1(A + i, B + j) - extend_cost_1(A + i, B + j)
                e = e - extend_cost_1(A + i, B + j)
                if h > e:
                    e = h
                h = F[j] - open_cost_2(A + i, B + j) - extend_cost_2(A + i, B + j)
                f = Fg[j] - extend_cost_2(A + i, B + j)
                if h > f:
                    f = h
                h = s + col(A + i, B + j)
                if e > h:
                    h = e
                if f > h:
                    h = f
                s = F[j]
                F[j] = h
                Fg[j] = f
        Fg[0] = F[0]
        R[N] = 0
        tl = 0
        for j in range(N - 1, -1, -1):
            g = -open_cost_1(A + M, B + j + 1)
            tl = tl - extend_cost_1(A + M, B + j + 1)
            R[j] = g + tl
            Rg[j] = R[j] - open_cost_2(A + M, B + j)
            Ro[j] = open_cost_2(A + M, B + j)
        tl = 0
        for i in range(M - 1, midi - 1, -1):
            s = R[N]
            g = 0 if go2 == 0 else -open_cost_2(A + i + 1, B + N)
            tl = tl - extend_cost_2(A + i + 1, B + N)
            h = g + tl
            R[N] = h
            t = open_cost_1(A + i, B + N)
            e = h - t
            for j in range(N - 1, -1, -1):
                g = open_cost_1(A + i, B + j + 1)
                x = extend_cost_1(A + i, B + j + 1)
                h = h - g - x
                e = e - x - g + t
                if h > e:
                    e = h
                t = g
                g = open_cost_2(A + i + 1, B + j)
                x = extend_cost_2(A + i + 1, B + j)
                h = R[j] - g - x
                if i == M - 1:
                    f = Rg[j] - x
                else:
                    f = Rg[j] - x - g + open_cost_2(A + i + 2, B + j)
                    Ro[j] = g
                if h > f:
                    f = h
                h = s + col(A + i + 1, B + j + 1)
                if e > h:
                    h = e
                if f > h:
                    h = f
                s = R[j]
                R[j] = h
                Rg[j] = f
        Rg[N] = R[N]
        Ro[N] = 0 if go2 == 0 else open_cost_2(A + midi + 1, B + N)
        midh = F[0] + R[0]
        midj, kind = 0, 1
        for j in range(0, N + 1):
            h = F[j] + R[j]
            if h > midh or (h == midh and F[j] != Fg[j] and R[j] == Rg[j]):
                midh, midj = h, j
        for j in range(N, -1, -1):
            h = Fg[j] + Rg[j] + Ro[j]
            if h > midh:
                midh, midj, kind = h, j, 2
        if kind == 1:
            rec(A, B, midi, midj, 1, 1)
            rec(A + midi, B + midj, M - midi, N - midj, 1, 1)
        else:
            rec(A, B, midi - 1, midj, 1, 0)
            delete(2)
            rec(A + midi + 1, B + midj, M - midi - 1, N - midj, 0, 1)
        return midh

    score = rec(0, 0, L1, L2, 0, 0)
    return score, disp


def displacements_to_paths(disp):
    """The two paths of a profile alignment (2 = the group's next column, 1 = a gap)."""
    path1, path2 = [], []
    for d in disp:
        if d == 0:
            path1.append(2)
            path2.append(2)
        elif d > 0:
            path1 += [1] * d
            path2 += [2] * d
        else:
            path1 += [2] * -d
            path2 += [1] * -d
    return path1, path2
