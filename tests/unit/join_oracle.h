// The joining as it was before it was spread over threads, kept as the
// reference the faster joining must match bit for bit: column sums and S formed
// in one pass on one thread, the pair search in one pass.
#pragma once

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/nj_tree.h"

namespace join_oracle {

// The criterion numerators x + (n-2) D + 2 y of the pairs (p, q), p = 1..q-1,
// into out[1..q-1]; a merged slot p gets +infinity. True when one of them is
// below limit. Written once for plain doubles and vectors of 2 or 4 of them
// (the widest the processor has); each lane computes the scalar expression as
// written (there is no contraction), so all give the same numbers.
template <typename V, typename M, int W>
inline bool criterion_numerators_vec(const double* row, const double* sums, const double* dead, double* out, int q,
                              double rb, double total, double nm2, double limit) {
  int p = 1;
  V vrb, vtotal, vnm2, vlimit;
  for (int k = 0; k < W; ++k) {
    vrb[k] = rb;
    vtotal[k] = total;
    vnm2[k] = nm2;
    vlimit[k] = limit;
  }
  M below = {};
  for (; p + W <= q; p += W) {
    V dab, sum, gone;
    __builtin_memcpy(&dab, row + p, sizeof dab);
    __builtin_memcpy(&sum, sums + p, sizeof sum);
    __builtin_memcpy(&gone, dead + p, sizeof gone);
    const V x = sum + vrb - 2.0 * dab;
    const V y = vtotal - dab - x;
    const V numerator = x + vnm2 * dab + 2.0 * y + gone;
    __builtin_memcpy(out + p, &numerator, sizeof numerator);
    below |= numerator < vlimit;
  }
  bool hit = false;
  for (int k = 0; k < W; ++k) hit = hit || below[k] != 0;
  for (; p < q; ++p) {
    const double dab = row[p];
    const double x = sums[p] + rb - 2.0 * dab;
    const double y = total - dab - x;
    const double numerator = x + nm2 * dab + 2.0 * y + dead[p];
    out[p] = numerator;
    hit = hit || numerator < limit;
  }
  return hit;
}

// sums[1..q-1] += row[1..q-1].
template <typename V, int W>
inline void add_row_vec(double* sums, const double* row, int q) {
  int p = 1;
  for (; p + W <= q; p += W) {
    V a, b;
    __builtin_memcpy(&a, sums + p, sizeof a);
    __builtin_memcpy(&b, row + p, sizeof b);
    a += b;
    __builtin_memcpy(sums + p, &a, sizeof a);
  }
  for (; p < q; ++p) sums[p] += row[p];
}

typedef double Double2 __attribute__((vector_size(16)));
typedef long long Mask2 __attribute__((vector_size(16)));


inline bool criterion_numerators(const double* row, const double* sums, const double* dead, double* out, int q,
                          double rb, double total, double nm2, double limit) {
    return criterion_numerators_vec<Double2, Mask2, 2>(row, sums, dead, out, q, rb, total, nm2, limit);
}

inline void add_row(double* sums, const double* row, int q) {
  add_row_vec<Double2, 2>(sums, row, q);
}

inline double& cell(JoinWorkspace& w, int p, int q) {
  return p < q ? w.lower[w.row_start[q] + p] : w.lower[w.row_start[p] + q];
}

// Drops the slots of merged indices, keeping the order of the others.
inline void drop_dead_slots(JoinWorkspace& w) {
  int kept = 0;
  std::vector<int> old_slot(w.slots + 1, 0);
  for (int p = 1; p <= w.slots; ++p) {
    if (w.dead[p] == 0.0) old_slot[++kept] = p;
  }
  // Packed in place: every cell moves to an index at or before its own, and the
  // cells are visited in the order of both, so none is overwritten before it is
  // read. No second triangle is ever held.
  std::size_t at = 0;
  for (int q = 2; q <= kept; ++q) {
    const std::size_t row = w.row_start[old_slot[q]];
    for (int p = 1; p < q; ++p) w.lower[at++] = w.lower[row + old_slot[p]];
  }
  w.lower.resize(at);
  for (int q = 1; q <= kept; ++q) {
    w.slot_index[q] = w.slot_index[old_slot[q]];
    w.dead[q] = 0.0;
    w.row_start[q] = q >= 2 ? static_cast<std::size_t>(q - 1) * (q - 2) / 2 - 1 : 0;
  }
  w.slots = kept;
}

inline const char* side_format(bool node, bool last) {
  if (node) return last ? "Node:%4d (%9.5f)" : "Node:%4d (%9.5f) joins ";
  return last ? " SEQ:%4d (%9.5f)" : " SEQ:%4d (%9.5f) joins ";
}

inline double snap_to_zero(double length) { return std::fabs(length) < 0.0001 ? 0.0 : length; }

// Marks in row `row` with `mark` the members of the node at index: the index
// alone for a single sequence, else the members of the latest earlier row that
// holds it. Used for the cycle rows (mark 1) and the final groups.
inline void mark_members(TreeRows& rows, int row, int index, bool is_node, char mark, int n) {
  if (!is_node) {
    rows[row][index] = mark;
    return;
  }
  int r = latest_row_with(rows, row, index);
  if (r == 0) {
    rows[row][index] = mark;
    return;
  }
  for (int k = 1; k <= n; ++k) {
    if (rows[r][k] == 1) rows[row][k] = mark;
  }
}

inline void write_join_header(std::FILE* report) {
  std::fprintf(report, "\n\n\t\t\tNeighbor-joining Method\n");
  std::fprintf(report, "\n Saitou, N. and Nei, M. (1987)");
  std::fprintf(report, " The Neighbor-joining Method:");
  std::fprintf(report, "\n A New Method for Reconstructing Phylogenetic Trees.");
  std::fprintf(report, "\n Mol. Biol. Evol., 4(4), 406-425\n");
  std::fprintf(report, "\n\n This is an UNROOTED tree\n");
  std::fprintf(report, "\n Numbers in parentheses are branch lengths\n\n");
}

inline void report_status(int cycle, int count, std::vector<int>* cycle_counts) {
  if (cycle_counts != nullptr) {
    cycle_counts->push_back(count);
  } else {
    show_cycle_status(cycle, count);
  }
}




// Column sums of the live slots into w.column_sums and the sum of the triangle,
// in one pass over the lower triangle: row q brings D(p,q) for p < q, which is
// term p of column q and term q of column p, so every column receives its terms
// in ascending order.
inline double sum_columns(JoinWorkspace& w) {
  const int slots = w.slots;
  const double* lower = w.lower.data();
  double* sums = w.column_sums.data();
  const double* dead = w.dead.data();
  double total = 0.0;
  for (int q = 1; q <= slots; ++q) {
    if (dead[q] != 0.0) continue;
    const double* row = lower + w.row_start[q];
    double column_q = 0.0;
    for (int p = 1; p < q; ++p) {
      total += row[p];
      column_q += row[p];
    }
    add_row(sums, row, q);
    sums[q] = column_q;
  }
  return total;
}

// The slots si < sj of the pair with the smallest criterion among nodes live
// nodes, from the column sums and the triangle sum total. The criterion's
// divisor is the same positive number for every pair of the cycle, and correctly
// rounded division is monotonic, so a numerator not below the best one cannot
// give a smaller value: only the others are divided and compared as the
// criterion itself.
inline void choose_join_pair(JoinWorkspace& w, double total, int nodes, int& si, int& sj) {
  const int slots = w.slots;
  const double* lower = w.lower.data();
  const double* sums = w.column_sums.data();
  const double* dead = w.dead.data();
  const double nm2 = static_cast<double>(nodes - 2);
  const double divisor = 2.0 * (nodes - 2);
  double best = 99999.0;
  double best_numerator = std::numeric_limits<double>::infinity();
  // Should no value fall below the starting best, the first pair is taken.
  si = 0;
  sj = 0;
  for (int q = 1; q <= slots && sj == 0; ++q) {
    if (dead[q] != 0.0) continue;
    if (si == 0) si = q; else sj = q;
  }
  for (int q = 2; q <= slots; ++q) {
    if (dead[q] != 0.0) continue;
    const double* row = lower + w.row_start[q];
    double* numerators = w.numerators.data();
    if (!criterion_numerators(row, sums, dead, numerators, q, sums[q], total, nm2, best_numerator)) continue;
    for (int p = 1; p < q; ++p) {
      if (numerators[p] < best_numerator) {
        const double value = numerators[p] / divisor;
        if (value < best) {
          best = value;
          best_numerator = numerators[p];
          si = p;
          sj = q;
        }
      }
    }
  }
}

// Merges slot sj into slot si: the merged node keeps si's index; its distance to
// every other node is the mean of the two it replaces. Slot sj's cells become
// +0.0.
inline void merge_join_slots(JoinWorkspace& w, int si, int sj) {
  const int slots = w.slots;
  for (int k = 1; k <= slots; ++k) {
    if (w.dead[k] != 0.0 || k == si) continue;
    cell(w, si, k) = (cell(w, si, k) + cell(w, sj, k)) * 0.5;
  }
  for (int k = 1; k <= slots; ++k) {
    if (k != sj) cell(w, sj, k) = 0.0;
  }
}

// The last cycle: the three nodes that remain are joined at one point (the
// final branches at w.left[n-2..n], the groups 1, 2, 3 in row n-2).
inline void join_last_three(JoinWorkspace& w, TreeRows& rows, std::FILE* report, std::vector<int>* cycle_counts) {
  const int n_seqs = w.n;
  int last_slots[3], found = 0;
  for (int q = 1; q <= w.slots && found < 3; ++q) {
    if (w.dead[q] == 0.0) last_slots[found++] = q;
  }
  const int l1 = w.slot_index[last_slots[0]], l2 = w.slot_index[last_slots[1]], l3 = w.slot_index[last_slots[2]];
  const double d12 = cell(w, last_slots[0], last_slots[1]);
  const double d13 = cell(w, last_slots[0], last_slots[2]);
  const double d23 = cell(w, last_slots[1], last_slots[2]);
  double b1 = (d12 + d13 - d23) * 0.5;
  double b2 = d12 - b1;
  double b3 = d13 - b1;
  b1 -= w.height[l1];
  b2 -= w.height[l2];
  b3 -= w.height[l3];
  w.left[n_seqs - 2] = snap_to_zero(b1);
  w.left[n_seqs - 1] = snap_to_zero(b2);
  w.left[n_seqs] = snap_to_zero(b3);

  const int last = n_seqs - 2;
  std::vector<char>& final_row = rows[last];
  std::fill(final_row.begin(), final_row.end(), 0);
  const int group_index[3] = {l1, l2, l3};
  for (int m = 0; m < 3; ++m) {
    const int index = group_index[m];
    mark_members(rows, last, index, w.height[index] > 0, static_cast<char>(m + 1), n_seqs);
  }
  if (report != nullptr) {
    std::fprintf(report, "\n Cycle%4d (Last cycle, trichotomy):\n", last);
    for (int m = 0; m < 3; ++m) {
      const int index = group_index[m];
      const char* format = w.height[index] > 0 ? "\n\t\t Node:%4d (%9.5f) " : "\n\t\t  SEQ:%4d (%9.5f) ";
      std::fprintf(report, format, index, w.left[n_seqs - 2 + m]);
      if (m < 2) std::fprintf(report, "joins");
    }
    std::fprintf(report, "\n");
  }
  report_status(last, n_seqs, cycle_counts);
}


inline void join_workspace(JoinWorkspace& w, TreeRows& rows, std::FILE* report, std::vector<int>* cycle_counts) {
  const int n_seqs = w.n;
  if (report != nullptr) write_join_header(report);
  if (n_seqs < 2) return;
  if (static_cast<int>(rows.size()) != n_seqs + 1 || static_cast<int>(rows[0].size()) != n_seqs + 1) {
    alloc_tree_rows(rows, n_seqs);
  }
  if (n_seqs == 2) {
    if (report != nullptr) {
      const double d = join_distance(w, 1, 2);
      std::fprintf(report, "Cycle   1     =  SEQ:   1 (%9.5f) joins  SEQ:   2 (%9.5f)", d, d);
    }
    return;
  }

  w.left.assign(n_seqs + 1, 0.0);
  w.right.assign(n_seqs + 1, 0.0);
  w.height.assign(n_seqs + 1, 0.0);
  w.slots = n_seqs;
  w.slot_index.resize(n_seqs + 1);
  for (int k = 0; k <= n_seqs; ++k) w.slot_index[k] = k;
  w.dead.assign(n_seqs + 4, 0.0);
  w.column_sums.assign(n_seqs + 4, 0.0);
  w.numerators.assign(n_seqs + 4, 0.0);
  const double infinity = std::numeric_limits<double>::infinity();
  int nodes = n_seqs;
  int dead_slots = 0;

  for (int cycle = 1; cycle <= n_seqs - 3; ++cycle) {
    // Dropping merged slots keeps the rows dense; it costs one copy of the
    // triangle, so it waits until a quarter of the slots are dead.
    if (dead_slots > 16 && dead_slots * 4 > w.slots) {
      drop_dead_slots(w);
      dead_slots = 0;
    }
    // The pair to join: the smallest criterion over the column sums.
    const double total = sum_columns(w);
    if (w.cycle_totals != nullptr) w.cycle_totals->push_back(total);
    const double nm2 = static_cast<double>(nodes - 2);
    int si = 0, sj = 0;
    choose_join_pair(w, total, nodes, si, sj);
    const double* sums = w.column_sums.data();

    // Branch lengths of the chosen pair.
    const int i = w.slot_index[si], j = w.slot_index[sj];
    double d = cell(w, si, sj);
    const double ri = (sums[si] - d) / nm2;
    const double rj = (sums[sj] - d) / nm2;
    double bi = (d + ri - rj) * 0.5;
    double bj = d - bi;
    bi -= w.height[i];
    bj -= w.height[j];
    bi = snap_to_zero(bi);
    bj = snap_to_zero(bj);
    w.left[cycle] = bi;
    w.right[cycle] = bj;
    const bool i_node = w.height[i] > 0;
    const bool j_node = w.height[j] > 0;

    if (report != nullptr) {
      std::fprintf(report, "\n Cycle%4d     = ", cycle);
      std::fprintf(report, side_format(i_node, false), i, bi);
      std::fprintf(report, side_format(j_node, true), j, bj);
      std::fprintf(report, "\n");
    }

    std::vector<char>& row = rows[cycle];
    std::fill(row.begin(), row.end(), 0);
    mark_members(rows, cycle, i, i_node, 1, n_seqs);
    mark_members(rows, cycle, j, j_node, 1, n_seqs);
    int marked = 0;
    for (int k = 1; k <= n_seqs; ++k) marked += row[k] == 1;
    report_status(cycle, marked, cycle_counts);

    if (d <= 0) d = 0.000001;
    w.height[i] = d * 0.5;
    --nodes;
    w.dead[sj] = infinity;
    ++dead_slots;

    merge_join_slots(w, si, sj);
  }

  join_last_three(w, rows, report, cycle_counts);
}


}  // namespace join_oracle
