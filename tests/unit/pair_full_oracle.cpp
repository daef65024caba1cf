// The full pairwise alignment of one pair, kept exactly as first written (see
// pair_full_oracle.h). Only the name of its entry point differs.

#include "tests/unit/pair_full_oracle.h"

#include <algorithm>
#include <cstddef>

namespace {

const ScoreTable* score_w = nullptr;    // the pair's matrix, [code of A][code of B]
const ResidueCode* seq_a = nullptr;     // codes of the first sequence, positions 1..L1
const ResidueCode* seq_b = nullptr;     // codes of the second sequence, positions 1..L2
long long gap_open = 0;                 // go
long long gap_extend = 0;               // ge
std::vector<long long> fwd_h, fwd_d;    // H and D, 0..N by a position of the second sequence
std::vector<long long> rev_r, rev_q;    // R and Q, 0..N
std::vector<int> displ;                 // path operations from index 1 (index 0 unused)
int last_op = 0;                        // the last operation recorded (0 at the start)

inline long long matrix_entry(int code_a, int code_b) {
  return (*score_w)[code_a][code_b];
}

// The score of position a+i of the first sequence against b+j of the second.
inline long long pair_residue_score(int i, int j, int a, int b) {
  return matrix_entry(seq_a[a + i], seq_b[b + j]);
}

// ===========================================================================
// 2. Local passes
// ===========================================================================

// Best local score over all L1 x L2 cells and its end cell, the first cell in
// row-major order that reaches it (strictly greater replaces).
//   e(i,j) = max{e(i,j-1) - ge, H(i,j-1) - go - ge}      gap in the first sequence
//   D(i,j) = max{D(i-1,j) - ge, H(i-1,j) - go - ge}      gap in the second
//   H(i,j) = max{H(i-1,j-1) + W(A[i],B[j]), e(i,j), D(i,j), 0}
// Entering column j of row i: h = H(i,j-1), fwd_h[j] = H(i-1,j), diag = H(i-1,j-1).
long long local_forward_pass(int l1, int l2, int& e1, int& e2) {
  const long long go = gap_open;
  const long long ge = gap_extend;
  long long best = 0;
  e1 = e2 = 0;
  for (int j = 0; j <= l2; ++j) {
    fwd_h[j] = 0;
    fwd_d[j] = -go;
  }
  for (int i = 1; i <= l1; ++i) {
    long long diag = 0;
    long long h = 0;
    long long e = -go;
    const std::vector<int>& w_row = (*score_w)[seq_a[i]];
    for (int j = 1; j <= l2; ++j) {
      e = std::max(e - ge, h - go - ge);
      fwd_d[j] = std::max(fwd_d[j] - ge, fwd_h[j] - go - ge);
      h = std::max(std::max(diag + w_row[seq_b[j]], e), std::max(fwd_d[j], 0LL));
      diag = fwd_h[j];
      fwd_h[j] = h;
      if (h > best) {
        best = h;
        e1 = i;
        e2 = j;
      }
    }
  }
  return best;
}

// From the end cell backwards without a floor at 0: the first cell (scanning
// rows e1..1 and columns e2..1 downwards) where the score back to the end cell
// reaches best is where the region starts. s1 = s2 = 0 when none does.
void local_reverse_pass(int e1, int e2, long long best, int& s1, int& s2) {
  const long long go = gap_open;
  const long long ge = gap_extend;
  long long rbest = 0;
  s1 = s2 = 0;
  for (int j = e2; j >= 1; --j) {
    fwd_h[j] = -1;
    fwd_d[j] = -1;
  }
  for (int i = e1; i >= 1; --i) {
    long long h = -1;
    long long e = -1;
    long long diag = i == e1 ? 0 : -1;
    const std::vector<int>& w_row = (*score_w)[seq_a[i]];
    for (int j = e2; j >= 1; --j) {
      e = std::max(e - ge, h - go - ge);
      fwd_d[j] = std::max(fwd_d[j] - ge, fwd_h[j] - go - ge);
      h = std::max(std::max(diag + w_row[seq_b[j]], e), fwd_d[j]);
      diag = fwd_h[j];
      fwd_h[j] = h;
      if (h > rbest) {
        rbest = h;
        s1 = i;
        s2 = j;
        if (rbest >= best) return;
      }
    }
    if (rbest >= best) return;
  }
}

// ===========================================================================
// 3. Path recording and the linear-space recursion
// ===========================================================================

// k positions of the second sequence against gaps. An insertion that follows a
// deletion is put before it, so that runs of deletions can keep merging.
void pair_record_insert(int k) {
  if (last_op < 0) {
    displ.back() = k;
    displ.push_back(last_op);
  } else {
    displ.push_back(k);
    last_op = k;
  }
}

// k positions of the first sequence against gaps; merges with a deletion just before.
void pair_record_delete(int k) {
  if (last_op < 0) {
    displ.back() -= k;
    last_op = displ.back();
  } else {
    displ.push_back(-k);
    last_op = -k;
  }
}

void pair_record_match() {
  displ.push_back(0);
  last_op = 0;
}

// Aligns positions a+1..a+M of the first sequence with b+1..b+N of the second
// globally and returns the score, recording the path. The four costs are the
// openings charged for a gap that touches the start (tb_*) or the end (te_*) of
// the sub-problem, for deletions (gaps in the second sequence) and insertions (gaps in
// the first); all 0 for the whole region, so its end gaps cost extension only.
//
// Where the path crosses the middle row inside a vertical gap, both halves are
// told that a gap touching the split costs no opening. For the deletion that
// continues the crossing gap that is right; an insertion beside the split gets
// the same rebate, so on rare pairs the recorded path scores one opening less
// than the score returned (the score itself is the optimum).
long long pair_dp_recursive(int a, int b, int m, int n, long long tb_del, long long tb_ins, long long te_del,
                            long long te_ins) {
  const long long go = gap_open;
  const long long ge = gap_extend;
  auto gap_cost = [&](long long opening, long long k) { return k <= 0 ? 0 : opening + k * ge; };

  if (n <= 0) {
    if (m > 0) pair_record_delete(m);
    return -gap_cost(tb_del, m);
  }
  if (m <= 0) {
    pair_record_insert(n);
    return -gap_cost(tb_ins, n);
  }

  std::vector<long long>& hh = fwd_h;
  std::vector<long long>& dd = fwd_d;
  std::vector<long long>& rr = rev_r;
  std::vector<long long>& ss = rev_q;

  if (m == 1) {
    // The single residue is deleted at the start or at the end, or aligned with
    // one column j; the rest of the second sequence is gaps on either side.
    long long best = -(tb_del + ge) - gap_cost(te_ins, n);
    long long alt = -(te_del + ge) - gap_cost(tb_ins, n);
    if (alt > best) best = alt;
    int col = 0;
    for (int j = 1; j <= n; ++j) {
      long long v = pair_residue_score(1, j, a, b) - gap_cost(te_ins, n - j) - gap_cost(tb_ins, j - 1);
      if (v > best) {
        best = v;
        col = j;
      }
    }
    if (col == 0) {
      pair_record_delete(1);
      pair_record_insert(n);
    } else {
      if (col > 1) pair_record_insert(col - 1);
      pair_record_match();
      if (col < n) pair_record_insert(n - col);
    }
    return best;
  }

  const int mid = m / 2;

  // Forward half, rows 1..mid: hh[j] = best score ending at (i, j), dd[j] the
  // same ending in a vertical gap. Row 0 is the insertion run from the start,
  // column 0 the deletion run.
  hh[0] = 0;
  long long t = -tb_ins;
  for (int j = 1; j <= n; ++j) {
    t -= ge;
    hh[j] = t;
    dd[j] = t - go;
  }
  t = -tb_del;
  for (int i = 1; i <= mid; ++i) {
    long long s = hh[0];
    t -= ge;
    long long h = t;
    hh[0] = h;
    long long f = t - go;
    for (int j = 1; j <= n; ++j) {
      f = std::max(f - ge, h - go - ge);
      long long e = std::max(dd[j] - ge, hh[j] - go - ge);
      h = s + pair_residue_score(i, j, a, b);
      if (f > h) h = f;
      if (e > h) h = e;
      s = hh[j];
      hh[j] = h;
      dd[j] = e;
    }
  }
  dd[0] = hh[0];

  // Reverse half, rows M..mid+1 read from the end: rr[j] = best score from
  // (i, j) to the end, ss[j] the same starting in a vertical gap.
  rr[n] = 0;
  t = -te_ins;
  for (int j = n - 1; j >= 0; --j) {
    t -= ge;
    rr[j] = t;
    ss[j] = t - go;
  }
  t = -te_del;
  for (int i = m - 1; i >= mid; --i) {
    long long s = rr[n];
    t -= ge;
    long long h = t;
    rr[n] = h;
    long long f = t - go;
    for (int j = n - 1; j >= 0; --j) {
      f = std::max(f - ge, h - go - ge);
      long long e = std::max(ss[j] - ge, rr[j] - go - ge);
      h = s + pair_residue_score(i + 1, j + 1, a, b);
      if (f > h) h = f;
      if (e > h) h = e;
      s = rr[j];
      rr[j] = h;
      ss[j] = e;
    }
  }
  ss[n] = rr[n];

  // Where the path crosses row mid: at a cell (type 1), or inside a vertical gap
  // (type 2, whose opening both halves paid, hence + go). A tie of type 1 moves
  // to a later column only where neither half is in a vertical gap there.
  long long best = hh[0] + rr[0];
  int col = 0;
  int type = 1;
  for (int j = 0; j <= n; ++j) {
    long long v = hh[j] + rr[j];
    if (v > best || (v == best && hh[j] != dd[j] && rr[j] == ss[j])) {
      best = v;
      col = j;
    }
  }
  for (int j = n; j >= 0; --j) {
    long long v = dd[j] + ss[j] + go;
    if (v > best) {
      best = v;
      col = j;
      type = 2;
    }
  }

  if (type == 1) {
    pair_dp_recursive(a, b, mid, col, tb_del, tb_ins, go, go);
    pair_dp_recursive(a + mid, b + col, m - mid, n - col, go, go, te_del, te_ins);
  } else {
    pair_dp_recursive(a, b, mid - 1, col, tb_del, tb_ins, 0, 0);
    pair_record_delete(2);
    pair_dp_recursive(a + mid + 1, b + col, m - mid - 1, n - col, 0, 0, te_del, te_ins);
  }
  return best;
}


// ===========================================================================
// 4. Identity
// ===========================================================================

// Identical aligned residues along the path from (s1, s2), minus one for every
// gap run; at least 1.
int count_identities(int s1, int s2) {
  int count = 0;
  int p1 = s1;
  int p2 = s2;
  for (std::size_t k = 1; k < displ.size(); ++k) {
    int op = displ[k];
    if (op == 0) {
      int c = seq_a[p1];
      if (c == seq_b[p2] && c != new_gap_code && c != input_gap_code) ++count;
      ++p1;
      ++p2;
    } else {
      if (op > 0) {
        p2 += op;
      } else {
        p1 -= op;
      }
      --count;
    }
  }
  return count > 0 ? count : 1;
}

}  // namespace

PairAlignment oracle_align_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                                const ScoreTable& w, int go, int ge) {
  PairAlignment pa;
  score_w = &w;
  seq_a = a.data();
  seq_b = b.data();
  gap_open = go;
  gap_extend = ge;
  const std::size_t row = static_cast<std::size_t>(l2) + 1;
  fwd_h.resize(row);
  fwd_d.resize(row);
  rev_r.resize(row);
  rev_q.resize(row);
  displ.assign(1, 0);
  last_op = 0;

  pa.best = local_forward_pass(l1, l2, pa.e1, pa.e2);
  // With nothing above 0 the region is empty: no path, score 0.
  if (pa.best > 0) {
    local_reverse_pass(pa.e1, pa.e2, pa.best, pa.s1, pa.s2);
    if (pa.s1 > 0 && pa.s2 > 0) {
      const int a = pa.s1 - 1;
      const int b = pa.s2 - 1;
      const int m = pa.e1 - pa.s1 + 1;
      const int n = pa.e2 - pa.s2 + 1;
      pa.score = pair_dp_recursive(a, b, m, n, 0, 0, 0, 0);
    }
  }
  if (pa.best <= 0 || pa.s1 == 0 || pa.s2 == 0) {
    pa.s1 = pa.s2 = pa.e1 = pa.e2 = 0;
  }
  pa.identities = count_identities(pa.s1, pa.s2);
  pa.displ.assign(displ.begin() + 1, displ.end());
  return pa;
}
