// Neighbour-joining trees from the distance matrix.
//
// 1. Tree state
// 2. Divergence distances
// 3. The joining

#include "core/nj_tree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/join_sum.h"
#include "core/join_team.h"
#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Tree state
// ===========================================================================

int tree_first = 1;
int tree_last = 0;
std::vector<int> column_index;
std::vector<char> gap_columns;
std::vector<double> left_branch;
std::vector<double> right_branch;
std::vector<double> node_height;


namespace {

constexpr int COPY_TILE = 64;          // pairs a side of the squares copied between tmat and the triangle
JoinWorkspace tree_workspace;          // the joining of the current tree range
AlignmentCodes range_codes;            // codes of the range, columns 1..L; [k][0] unused
std::vector<std::vector<std::int16_t>> range_site_codes;  // scratch of the distance step
std::vector<int> range_compared;       // compared sites per pair, indexed like the lower triangle

template <typename T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

int tree_size() { return tree_last - tree_first + 1; }

void alloc_tree_rows(TreeRows& rows, int n) {
  if (n < 0) n = 0;
  rows.assign(n + 1, std::vector<char>(n + 1, 0));
}

void release_tree_storage() {
  release(left_branch);
  release(right_branch);
  release(node_height);
  release(gap_columns);
  release(column_index);
  release(range_site_codes);
  release(range_compared);
  release(range_codes);
  tree_workspace = JoinWorkspace();
}

// ===========================================================================
// 2. Divergence distances
// ===========================================================================

namespace {

// Length of the range's first sequence: the sites and columns of the distances.
int range_columns() {
  if (tree_first < 1 || tree_first >= static_cast<int>(seq_lengths.size())) return 0;
  return seq_lengths[tree_first];
}

// The residue code of store sequence s in column c, or -1 for a gap and for a
// column past the end of the sequence (an unaligned shorter sequence has no
// residue there, and its code array ends at its length).
int column_code(int s, int c) {
  if (c < 1 || c > seq_lengths[s] || c + 1 >= static_cast<int>(seq_codes[s].size())) return -1;
  int code = seq_codes[s][c];
  if (code < 0 || code == new_gap_code || code == input_gap_code) return -1;
  return code;
}

// Compared and mismatched sites of two prepared code rows of m sites, W codes
// at a time: a lane counts down by one (a true comparison is -1) for every
// site, in blocks short enough that a 16-bit lane cannot overflow.
template <typename V, int W>
void count_sites_vec(const std::int16_t* x, const std::int16_t* y, std::size_t m, int& compared,
                     int& mismatched) {
  int cmp = 0, mis = 0;
  std::size_t k = 0;
  const V zero = {};
  while (k + W <= m) {
    const std::size_t block_end = std::min(m, k + static_cast<std::size_t>(W) * 16384);
    V valid_count = {}, mismatch_count = {};
    for (; k + W <= block_end; k += W) {
      V a, b;
      __builtin_memcpy(&a, x + k, sizeof a);
      __builtin_memcpy(&b, y + k, sizeof b);
      const V valid = (a >= zero) & (b >= zero);
      valid_count += valid;
      mismatch_count += valid & (a != b);
    }
    for (int lane = 0; lane < W; ++lane) {
      cmp -= valid_count[lane];
      mis -= mismatch_count[lane];
    }
  }
  for (; k < m; ++k) {
    const int valid = (x[k] >= 0) & (y[k] >= 0);
    cmp += valid;
    mis += valid & (x[k] != y[k]);
  }
  compared = cmp;
  mismatched = mis;
}

typedef std::int16_t Code8 __attribute__((vector_size(16)));
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef std::int16_t Code16 __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void count_sites_avx2(const std::int16_t* x, const std::int16_t* y, std::size_t m,
                                                      int& compared, int& mismatched) {
  count_sites_vec<Code16, 16>(x, y, m, compared, mismatched);
}
#pragma GCC diagnostic pop
#else
void count_sites_avx2(const std::int16_t*, const std::int16_t*, std::size_t, int&, int&) {}
#endif

void count_sites(const std::int16_t* x, const std::int16_t* y, std::size_t m, int& compared, int& mismatched) {
  if (tree_wide_vectors) {
    count_sites_avx2(x, y, m, compared, mismatched);
  } else {
    count_sites_vec<Code8, 8>(x, y, m, compared, mismatched);
  }
}

}  // namespace

void mark_gap_columns() {
  const int length = range_columns();
  gap_columns.assign(length + 1, 0);
  for (int s = tree_first; s <= tree_last; ++s) {
    for (int c = 1; c <= length; ++c) {
      if (column_code(s, c) < 0) gap_columns[c] = 1;
    }
  }
}

void build_alignment_codes(AlignmentCodes& codes) {
  const int n = tree_size();
  const int length = range_columns();
  codes.assign(n + 1, {});
  for (int k = 1; k <= n; ++k) {
    const int s = tree_first + k - 1;
    codes[k].assign(length + 1, -1);
    for (int c = 1; c <= length; ++c) codes[k][c] = static_cast<std::int16_t>(column_code(s, c));
  }
}

void divergence_workspace(const AlignmentCodes& codes, const std::vector<int>& columns,
                          const std::vector<char>* skip, JoinWorkspace& w,
                          std::vector<std::vector<std::int16_t>>& site_codes,
                          std::vector<int>* compared, int threads) {
  const int n = static_cast<int>(codes.size()) - 1;
  if (n < 2) return;
  const int length = static_cast<int>(codes[1].size()) - 1;

  // The columns of the sites that count, in site order; a column drawn several
  // times by a resampling counts as often.
  std::vector<int> kept;
  kept.reserve(columns.size());
  for (std::size_t k = 1; k < columns.size(); ++k) {
    int c = columns[k];
    if (c < 1 || c > length) continue;
    if (skip != nullptr && (*skip)[c]) continue;
    kept.push_back(c);
  }
  const std::size_t m = kept.size();
  site_codes.resize(n + 1);
  for (int s = 1; s <= n; ++s) {
    site_codes[s].resize(m);
    const std::int16_t* row = codes[s].data();
    std::int16_t* out = site_codes[s].data();
    for (std::size_t k = 0; k < m; ++k) out[k] = row[kept[k]];
  }
  if (compared != nullptr) compared->assign(w.lower.size(), 0);

  // Row b holds the pairs (a, b), a < b; every cell is computed on its own, so
  // the rows may be shared among threads, the longest first.
  auto distance_row = [&](int b) {
    for (int a = 1; a < b; ++a) {
      int cmp = 0, mis = 0;
      count_sites(site_codes[a].data(), site_codes[b].data(), m, cmp, mis);
      // No mismatch gives 0, also when no site could be compared.
      double d = mis == 0 ? 0.0 : static_cast<double>(mis) / static_cast<double>(cmp);
      std::size_t cell = w.row_start[b] + a;
      w.lower[cell] = d;
      if (compared != nullptr) (*compared)[cell] = cmp;
    }
  };
  const long long sites = static_cast<long long>(w.lower.size()) * static_cast<long long>(m);
  if (threads > 1 && sites >= (1LL << 22)) {
    share_items(n - 1, threads, [&](int item, int) { distance_row(n - item); });
    return;
  }
  for (int b = 2; b <= n; ++b) distance_row(b);
}

int compute_divergence_distances(std::FILE* report) {
  const int n = tree_size();
  const int length = range_columns();
  mark_gap_columns();
  // The sites are the columns of the first sequence; callers fill column_index
  // for them. Anything else is taken as the identity rather than read past.
  if (static_cast<int>(column_index.size()) != length + 1) {
    use_every_column(length);
  }
  if (report != nullptr) {
    std::fprintf(report, "\n");
    std::fprintf(report, "\n DIST   = percentage divergence (/100)");
    std::fprintf(report, "\n Length = number of sites used in comparison");
    std::fprintf(report, "\n\n");
    if (tossgaps) {
      std::fprintf(report, "\n All sites with gaps (in any sequence) deleted");
      std::fprintf(report, "\n");
    }
  }
  if (n < 2) return 0;

  build_alignment_codes(range_codes);
  JoinWorkspace w;
  prepare_join_workspace(w, n);
  // The compared site counts are only reported; without a report they are not kept.
  divergence_workspace(range_codes, column_index, tossgaps ? &gap_columns : nullptr, w, range_site_codes,
                       report != nullptr ? &range_compared : nullptr,
                       pair_thread_count(static_cast<long long>(n) * (n - 1) / 2));

  // Both cells of every pair, a square of pairs at a time: one of the two goes
  // down a column of tmat, which would otherwise cost a cache line per cell.
  for (int a0 = 1; a0 < n; a0 += COPY_TILE) {
    const int a1 = std::min(n, a0 + COPY_TILE);
    for (int b0 = a0 + 1; b0 <= n; b0 += COPY_TILE) {
      const int b1 = std::min(n + 1, b0 + COPY_TILE);
      for (int b = b0; b < b1; ++b) {
        const int j = tree_first + b - 1;
        const double* row = w.lower.data() + w.row_start[b];
        for (int a = a0; a < std::min(a1, b); ++a) {
          const int i = tree_first + a - 1;
          tmat[i][j] = tmat[j][i] = row[a];
        }
      }
    }
  }
  if (report != nullptr) {
    for (int a = 1; a < n; ++a) {
      for (int b = a + 1; b <= n; ++b) {
        const std::size_t cell = w.row_start[b] + a;
        std::fprintf(report, "%4d vs.%4d  DIST = %6.4f;  length = %6.0f\n", tree_first + a - 1, tree_first + b - 1,
                     w.lower[cell], static_cast<double>(range_compared[cell]));
      }
    }
  }
  // The codes and counts serve this computation only; the joining that follows
  // does better with the memory.
  release(range_site_codes);
  release(range_compared);
  release(range_codes);
  return 0;
}

// ===========================================================================
// 3. The joining
// ===========================================================================
//
// Each cycle of the joining chooses, among the indices still present, the pair
// (a, b) with the smallest value of
//     x = Ra + Rb - 2 D(a,b),  y = S - D(a,b) - x,
//     (x + (n-2) D(a,b) + 2 y) / (2 (n-2)),
// where Ra is the sum of column a of the distance matrix, S the sum of its upper
// triangle and n the number of nodes left; the first pair in the order b
// ascending, a ascending wins a tie. The column sums and S are formed once per
// cycle rather than once per pair, always in the same order (k ascending for a
// column sum, b then a ascending for S), so every value is the same double a
// pair-by-pair computation gives. Cells of merged indices hold +0.0, and a sum
// begun at +0.0 is never -0.0 and so is unchanged by adding +0.0: those cells
// may be summed or skipped alike.

void prepare_join_workspace(JoinWorkspace& w, int n) {
  if (n < 0) n = 0;
  w.n = n;
  w.slots = n;
  w.row_start.assign(n + 1, 0);
  for (int b = 2; b <= n; ++b) w.row_start[b] = static_cast<std::size_t>(b - 1) * (b - 2) / 2 - 1;
  const std::size_t cells = n >= 2 ? static_cast<std::size_t>(n) * (n - 1) / 2 : 0;
  w.lower.assign(cells, 0.0);
}

void show_cycle_status(int cycle, int count) {
  show_info("Building tree, cycle %d joined %d sequences...", cycle, count);
}

namespace {

// The criterion numerators x + (n-2) D + 2 y of the pairs (p, q), p = 1..q-1,
// into out[1..q-1]; a merged slot p gets +infinity. Returns the smallest of
// them (+infinity when none is a number). Written once for plain doubles and
// vectors of 2 or 4 of them (the widest the processor has); each lane computes
// the scalar expression as written (there is no contraction), so all give the
// same numbers.
template <typename V, int W>
double criterion_numerators_vec(const double* row, const double* sums, const double* dead, double* out, int q,
                                double rb, double total, double nm2) {
  const double infinity = std::numeric_limits<double>::infinity();
  int p = 1;
  V vrb, vtotal, vnm2, vmin;
  for (int k = 0; k < W; ++k) {
    vrb[k] = rb;
    vtotal[k] = total;
    vnm2[k] = nm2;
    vmin[k] = infinity;
  }
  for (; p + W <= q; p += W) {
    V dab, sum, gone;
    __builtin_memcpy(&dab, row + p, sizeof dab);
    __builtin_memcpy(&sum, sums + p, sizeof sum);
    __builtin_memcpy(&gone, dead + p, sizeof gone);
    const V x = sum + vrb - 2.0 * dab;
    const V y = vtotal - dab - x;
    const V numerator = x + vnm2 * dab + 2.0 * y + gone;
    __builtin_memcpy(out + p, &numerator, sizeof numerator);
    vmin = numerator < vmin ? numerator : vmin;
  }
  double smallest = infinity;
  for (int k = 0; k < W; ++k) smallest = vmin[k] < smallest ? vmin[k] : smallest;
  for (; p < q; ++p) {
    const double dab = row[p];
    const double x = sums[p] + rb - 2.0 * dab;
    const double y = total - dab - x;
    const double numerator = x + nm2 * dab + 2.0 * y + dead[p];
    out[p] = numerator;
    smallest = numerator < smallest ? numerator : smallest;
  }
  return smallest;
}

// sums[0..count-1] += row[0..count-1].
template <typename V, int W>
void add_row_vec(double* sums, const double* row, int count) {
  int p = 0;
  for (; p + W <= count; p += W) {
    V a, b;
    __builtin_memcpy(&a, sums + p, sizeof a);
    __builtin_memcpy(&b, row + p, sizeof b);
    a += b;
    __builtin_memcpy(sums + p, &a, sizeof a);
  }
  for (; p < count; ++p) sums[p] += row[p];
}

typedef double Double2 __attribute__((vector_size(16)));
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Double4 __attribute__((vector_size(32)));

__attribute__((target("avx2"))) double criterion_numerators_avx2(const double* row, const double* sums,
                                                                 const double* dead, double* out, int q, double rb,
                                                                 double total, double nm2) {
  return criterion_numerators_vec<Double4, 4>(row, sums, dead, out, q, rb, total, nm2);
}
__attribute__((target("avx2"))) void add_row_avx2(double* sums, const double* row, int count) {
  add_row_vec<Double4, 4>(sums, row, count);
}
#pragma GCC diagnostic pop
#else
double criterion_numerators_avx2(const double*, const double*, const double*, double*, int, double, double,
                                 double) {
  return 0.0;
}
void add_row_avx2(double*, const double*, int) {}
#endif

double criterion_numerators(const double* row, const double* sums, const double* dead, double* out, int q,
                            double rb, double total, double nm2) {
  if (tree_wide_vectors) return criterion_numerators_avx2(row, sums, dead, out, q, rb, total, nm2);
  return criterion_numerators_vec<Double2, 2>(row, sums, dead, out, q, rb, total, nm2);
}

void add_row(double* sums, const double* row, int count) {
  if (count <= 0) return;
  if (tree_wide_vectors) {
    add_row_avx2(sums, row, count);
  } else {
    add_row_vec<Double2, 2>(sums, row, count);
  }
}

inline double& cell(JoinWorkspace& w, int p, int q) {
  return p < q ? w.lower[w.row_start[q] + p] : w.lower[w.row_start[p] + q];
}

// Drops the slots of merged indices, keeping the order of the others.
void drop_dead_slots(JoinWorkspace& w) {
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
    // The running sum of S before a row is the same without the dropped
    // slots' cells, which were all +0.0.
    if (!w.chain_guess.empty()) w.chain_guess[q] = w.chain_guess[old_slot[q]];
    w.dead[q] = 0.0;
    w.row_start[q] = q >= 2 ? static_cast<std::size_t>(q - 1) * (q - 2) / 2 - 1 : 0;
  }
  w.slots = kept;
}

const char* side_format(bool node, bool last) {
  if (node) return last ? "Node:%4d (%9.5f)" : "Node:%4d (%9.5f) joins ";
  return last ? " SEQ:%4d (%9.5f)" : " SEQ:%4d (%9.5f) joins ";
}

double snap_to_zero(double length) { return std::fabs(length) < 0.0001 ? 0.0 : length; }

// Marks in row `row` with `mark` the members of the node at index: the index
// alone for a single sequence, else the members of the latest earlier row that
// holds it. Used for the cycle rows (mark 1) and the final groups.
void mark_members(TreeRows& rows, int row, int index, bool is_node, char mark, int n) {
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

void write_join_header(std::FILE* report) {
  std::fprintf(report, "\n\n\t\t\tNeighbor-joining Method\n");
  std::fprintf(report, "\n Saitou, N. and Nei, M. (1987)");
  std::fprintf(report, " The Neighbor-joining Method:");
  std::fprintf(report, "\n A New Method for Reconstructing Phylogenetic Trees.");
  std::fprintf(report, "\n Mol. Biol. Evol., 4(4), 406-425\n");
  std::fprintf(report, "\n\n This is an UNROOTED tree\n");
  std::fprintf(report, "\n Numbers in parentheses are branch lengths\n\n");
}

void report_status(int cycle, int count, std::vector<int>* cycle_counts) {
  if (cycle_counts != nullptr) {
    cycle_counts->push_back(count);
  } else {
    show_cycle_status(cycle, count);
  }
}

}  // namespace

int latest_row_with(const TreeRows& rows, int before, int index) {
  for (int r = before - 1; r >= 1; --r) {
    if (rows[r][index] == 1) return r;
  }
  return 0;
}

namespace {

// ---- The sums and the pair search of one cycle, shared among threads ----------
//
// Rows are contiguous in w.lower (row q holds cells (q-1)(q-2)/2 .. +q-2), so S
// is one chain over the whole array: the cells of merged slots are +0.0 and
// leave it unchanged. It is summed in pieces of whole rows on the grid of a
// binade (core/join_sum.h) and the pieces are joined in order. A piece keeps
// its grid and its units from cycle to cycle: a merge changes two cells of a
// row, and their rounded values are taken out of and put into the units of
// their piece. Only a piece whose running sum has moved to another binade (or
// that is new, after merged slots are dropped) is summed again.
//
// The column sums are split by columns: a chunk of slots r0..r1-1 forms the
// sums of its own columns, each from the terms of its own row (a chain along the
// row) and then from the rows below it in order, so every column still gets its
// terms k ascending. The chunk also sums its rows' pieces of S.
//
// The search is split by rows: each block of rows finds its first pair of
// smallest criterion with its own running best, and the blocks are taken in
// order, a later one only when its value is strictly smaller. A row whose
// smallest value is above one that some block has found already holds no pair
// that can win, and is passed over.

constexpr std::size_t PIECE_CELLS = 4096;      // least cells of a piece of S
constexpr std::size_t TEAM_CELLS = 1u << 17;   // fewer cells: one thread does the cycle
constexpr int CHAIN_ROWS = 8;                  // rows whose chains run side by side
constexpr int STRIP_AHEAD = 8;                 // rows between a strip asked for and its adds
constexpr double TWO_52 = 4503599627370496.0;  // 2^52: a piece's units stay below it

std::size_t first_cell(int q) { return q >= 2 ? static_cast<std::size_t>(q - 1) * (q - 2) / 2 : 0; }

struct BlockBest {
  double value = 99999.0;
  double numerator = std::numeric_limits<double>::infinity();
  int p = 0, q = 0;
};

struct JoinCycle {
  JoinWorkspace* w = nullptr;
  JoinTeam team;
  int members = 1;        // threads of this cycle's steps
  // Sums
  std::vector<int> chunk_first;                    // chunks of slots: chunk c is chunk_first[c]..chunk_first[c+1]-1
  std::vector<ChainPiece> pieces;                  // the pieces of S, in order
  std::vector<double> off_grid;                    // per piece: cells off its grid
  std::vector<char> stale;                         // per piece: to be summed again
  std::vector<int> piece_rows;                     // the first row of each piece, then slots + 1
  std::vector<int> piece_of_row;                   // 1..slots
  std::vector<int> stale_pieces;                   // scratch: the pieces to sum again
  std::vector<double> starts;                      // scratch of the joining of the pieces
  // Search
  std::vector<int> block_first;
  std::vector<BlockBest> blocks;
  std::atomic<double> found{99999.0};              // the smallest value some block has found
  std::vector<std::vector<double>> numerators;     // per member from 1 (member 0 uses w.numerators)
  std::vector<std::vector<double>> local;          // per member: the column sums of its chunk
  double total = 0.0, nm2 = 0.0, divisor = 0.0;
};

// Chains of the rows q..q+count-1 (count <= CHAIN_ROWS) from 0, each p
// ascending, run side by side: row q+m's chain into out[m].
void row_chains(const double* lower, int q, int count, double* out) {
  const double* r[CHAIN_ROWS];
  double s[CHAIN_ROWS] = {};
  for (int m = 0; m < count; ++m) r[m] = lower + first_cell(q + m);
  // Columns 0..q-2 (cell offsets) are shared by every row of the group.
  const int shared = q - 1;
  if (count == CHAIN_ROWS) {
    for (int p = 0; p < shared; ++p) {
      for (int m = 0; m < CHAIN_ROWS; ++m) s[m] += r[m][p];
    }
  } else {
    for (int m = 0; m < count; ++m) {
      for (int p = 0; p < shared; ++p) s[m] += r[m][p];
    }
  }
  for (int m = 1; m < count; ++m) {
    for (int p = shared; p < q - 1 + m; ++p) s[m] += r[m][p];
  }
  for (int m = 0; m < count; ++m) out[m] = s[m];
}

// Column sums of the chunk's slots r0..r1-1.
void sum_chunk(JoinCycle& jc, int c, int member) {
  JoinWorkspace& w = *jc.w;
  const int r0 = jc.chunk_first[c], r1 = jc.chunk_first[c + 1];
  const int slots = w.slots;
  const double* lower = w.lower.data();
  const double* dead = w.dead.data();
  // The chunk's sums are formed in storage of the thread's own, so that
  // neighbouring chunks never write the same cache line, and copied at the end:
  // local[m] is the sum of column r0 + m.
  std::vector<double>& local = jc.local[member];
  local.resize(static_cast<std::size_t>(r1 - r0));
  double* sums = local.data();
  // The rows' chains go CHAIN_ROWS at a time.
  for (int g = r0; g < r1; g += CHAIN_ROWS) {
    const int count = std::min(CHAIN_ROWS, r1 - g);
    double chains[CHAIN_ROWS];
    row_chains(lower, g, count, chains);
    for (int m = 0; m < count; ++m) {
      const int row = g + m;
      if (dead[row] != 0.0) {
        sums[row - r0] = 0.0;  // never read: a merged slot's criteria are +infinity
        continue;
      }
      add_row(sums, lower + first_cell(row) + (r0 - 1), row - r0);
      sums[row - r0] = chains[m];
    }
  }
  // The strips of the rows below are short and a row apart: the processor
  // does not see them coming, so the strip a few rows ahead is asked for.
  const int width = r1 - r0;
  for (int row = r1; row <= slots; ++row) {
    if (row + STRIP_AHEAD <= slots) {
      const double* ahead = lower + first_cell(row + STRIP_AHEAD) + (r0 - 1);
      for (int k = 0; k < width; k += 8) __builtin_prefetch(ahead + k);
      __builtin_prefetch(ahead + width - 1);
    }
    if (dead[row] != 0.0) continue;
    add_row(sums, lower + first_cell(row) + (r0 - 1), width);
  }
  std::copy(local.begin(), local.end(), w.column_sums.begin() + r0);
}

// The first pair of smallest criterion in block b (rows block_first[b]..).
void search_block(JoinCycle& jc, int b, int member) {
  JoinWorkspace& w = *jc.w;
  const double* lower = w.lower.data();
  const double* sums = w.column_sums.data();
  const double* dead = w.dead.data();
  double* numerators = member == 0 ? w.numerators.data() : jc.numerators[member].data();
  BlockBest best;
  for (int q = jc.block_first[b]; q < jc.block_first[b + 1]; ++q) {
    if (dead[q] != 0.0) continue;
    const double* row = lower + w.row_start[q];
    const double smallest = criterion_numerators(row, sums, dead, numerators, q, sums[q], jc.total, jc.nm2);
    if (!(smallest < best.numerator)) continue;
    // Every value of the row is at least this one's (division is monotonic);
    // a row above a value found already cannot hold the first smallest pair.
    if (smallest / jc.divisor > jc.found.load(std::memory_order_relaxed)) continue;
    const int before = best.q;
    for (int p = 1; p < q; ++p) {
      if (numerators[p] < best.numerator) {
        const double value = numerators[p] / jc.divisor;
        if (value < best.value) {
          best.value = value;
          best.numerator = numerators[p];
          best.p = p;
          best.q = q;
        }
      }
    }
    if (best.q != before) {
      double found = jc.found.load(std::memory_order_relaxed);
      while (best.value < found &&
             !jc.found.compare_exchange_weak(found, best.value, std::memory_order_relaxed)) {
      }
    }
  }
  jc.blocks[b] = best;
}

// Runs step(item, member) for items 0..items-1 on the cycle's threads: the
// team on large triangles, the calling thread alone on small ones.
void run_cycle_step(JoinCycle& jc, int items, const std::function<void(int, int)>& step) {
  if (jc.members > 1) {
    run_join_team(jc.team, items, step);
  } else {
    for (int item = 0; item < items; ++item) step(item, 0);
  }
}

// Splits slots 1..slots into parts of about equal weight, weight(q) for slot q.
template <typename Weight>
void split_slots(std::vector<int>& first, int slots, int parts, Weight weight) {
  double all = 0.0;
  for (int q = 1; q <= slots; ++q) all += weight(q);
  first.assign(1, 1);
  double so_far = 0.0;
  for (int q = 1; q <= slots; ++q) {
    so_far += weight(q);
    const int part = static_cast<int>(first.size());
    if (part < parts && so_far >= all * part / parts && q < slots) first.push_back(q + 1);
  }
  first.push_back(slots + 1);
}

// Cuts the rows 1..slots into pieces of S of whole rows, at least PIECE_CELLS
// cells each (the last may have fewer), each to be summed on the grid that the
// running sum before its first row guesses.
void cut_sum_pieces(JoinCycle& jc) {
  JoinWorkspace& w = *jc.w;
  const int slots = w.slots;
  jc.pieces.clear();
  jc.piece_rows.clear();
  jc.piece_of_row.assign(slots + 1, 0);
  for (int q = 1; q <= slots;) {
    const std::size_t begin = first_cell(q);
    int next = q + 1;
    while (next <= slots && first_cell(next) - begin < PIECE_CELLS) ++next;
    ChainPiece piece;
    piece.guess = w.chain_guess[q];
    piece.begin = begin;
    piece.end = first_cell(next);
    const int k = static_cast<int>(jc.pieces.size());
    for (int r = q; r < next; ++r) jc.piece_of_row[r] = k;
    jc.pieces.push_back(piece);
    jc.piece_rows.push_back(q);
    q = next;
  }
  jc.piece_rows.push_back(slots + 1);
  jc.off_grid.assign(jc.pieces.size(), 0.0);
  jc.stale.assign(jc.pieces.size(), 1);
}

// Sums piece k again on the grid of its guess.
void sum_piece_again(JoinCycle& jc, int k) {
  ChainPiece& piece = jc.pieces[k];
  const std::size_t begin = piece.begin, end = piece.end;
  start_chain_piece(piece, begin, piece.guess);
  piece.end = end;
  double units = 0.0, off = 0.0;
  if (piece.scaled) grid_tally(piece, jc.w->lower.data() + begin, end - begin, units, off);
  piece.units = units;
  jc.off_grid[k] = off;
  jc.stale[k] = 0;
}

// A cell of row `row` changes from old_value to new_value: its piece's units
// follow.
void retally_cell(JoinCycle& jc, int row, double old_value, double new_value) {
  const int k = jc.piece_of_row[row];
  if (jc.stale[k]) return;
  ChainPiece& piece = jc.pieces[k];
  if (!piece.scaled) return;
  double r = 0.0;
  if (grid_term(piece, old_value, r)) {
    piece.units -= r;
  } else {
    jc.off_grid[k] -= 1.0;
  }
  if (grid_term(piece, new_value, r)) {
    piece.units += r;
  } else {
    jc.off_grid[k] += 1.0;
  }
  // Units at 2^52 cannot be on the grid of a running sum in the binade, and
  // below it every change above is exact.
  if (piece.units >= TWO_52) jc.stale[k] = 1;
}

// Column sums of the live slots into w.column_sums and the sum S of the
// triangle (returned).
double sum_columns(JoinCycle& jc) {
  JoinWorkspace& w = *jc.w;
  // Pieces whose grid has changed are summed again first.
  jc.stale_pieces.clear();
  for (int k = 0; k < static_cast<int>(jc.pieces.size()); ++k) {
    if (jc.stale[k]) jc.stale_pieces.push_back(k);
  }
  if (!jc.stale_pieces.empty()) {
    run_cycle_step(jc, static_cast<int>(jc.stale_pieces.size()),
                   [&](int item, int) { sum_piece_again(jc, jc.stale_pieces[item]); });
  }

  // Chunks of at least 64 columns: a narrower strip pays more for its loop than
  // for its adds.
  const int chunks = jc.members > 1 ? std::max(1, std::min(8 * jc.members, w.slots / 64)) : 1;
  // Every slot costs its row and its column: about the same for all.
  split_slots(jc.chunk_first, w.slots, chunks, [](int) { return 1.0; });
  const int count = static_cast<int>(jc.chunk_first.size()) - 1;
  run_cycle_step(jc, count, [&](int c, int member) { sum_chunk(jc, c, member); });

  // The pieces in order.
  const int piece_count = static_cast<int>(jc.pieces.size());
  for (int k = 0; k < piece_count; ++k) {
    ChainPiece& piece = jc.pieces[k];
    piece.on_grid = piece.scaled && jc.off_grid[k] == 0.0 && piece.units < TWO_52;
  }
  const double* lower = w.lower.data();
  const double s = join_chain_pieces(lower, jc.pieces, 0.0, &jc.starts);
  // A piece whose running sum starts in another binade than its grid's gets the
  // grid of that binade next time; the running sums before the rows guess the
  // grids of the pieces cut after merged slots are dropped.
  for (int k = 0; k < piece_count; ++k) {
    ChainPiece& piece = jc.pieces[k];
    const double start = jc.starts[k];
    const double next = k + 1 < piece_count ? jc.starts[k + 1] : s;
    int e = 0;
    const bool usable = chain_binade(start, e);
    if (usable && (!piece.scaled || e != piece.exponent)) {
      piece.guess = start;
      jc.stale[k] = 1;
    }
    const double cells = static_cast<double>(piece.end - piece.begin);
    for (int q = jc.piece_rows[k]; q < jc.piece_rows[k + 1]; ++q) {
      const double part = cells > 0 ? static_cast<double>(first_cell(q) - piece.begin) / cells : 0.0;
      w.chain_guess[q] = start + (next - start) * part;
    }
  }
  return s;
}

// The slots si < sj of the pair with the smallest criterion among nodes live
// nodes, from the column sums and the triangle sum total. The criterion's
// divisor is the same positive number for every pair of the cycle, and correctly
// rounded division is monotonic, so a numerator not below the best one cannot
// give a smaller value: only the others are divided and compared as the
// criterion itself.
void choose_join_pair(JoinCycle& jc, double total, int nodes, int& si, int& sj) {
  JoinWorkspace& w = *jc.w;
  const int slots = w.slots;
  const double* dead = w.dead.data();
  jc.total = total;
  jc.nm2 = static_cast<double>(nodes - 2);
  jc.divisor = 2.0 * (nodes - 2);
  // Should no value fall below the starting best, the first pair is taken.
  si = 0;
  sj = 0;
  for (int q = 1; q <= slots && sj == 0; ++q) {
    if (dead[q] != 0.0) continue;
    if (si == 0) si = q; else sj = q;
  }
  const int parts = jc.members > 1 ? 16 * jc.members : 1;
  split_slots(jc.block_first, slots, parts, [](int q) { return static_cast<double>(q); });
  const int count = static_cast<int>(jc.block_first.size()) - 1;
  jc.blocks.assign(count, BlockBest());
  jc.found.store(99999.0, std::memory_order_relaxed);
  run_cycle_step(jc, count, [&](int b, int member) { search_block(jc, b, member); });
  double best = 99999.0;
  for (const BlockBest& block : jc.blocks) {
    if (block.q != 0 && block.value < best) {
      best = block.value;
      si = block.p;
      sj = block.q;
    }
  }
}

// Merges slot sj into slot si: the merged node keeps si's index; its distance to
// every other node is the mean of the two it replaces. Slot sj's cells become
// +0.0. The pieces of S follow every changed cell.
void merge_join_slots(JoinCycle& jc, int si, int sj) {
  JoinWorkspace& w = *jc.w;
  const int slots = w.slots;
  for (int k = 1; k <= slots; ++k) {
    if (w.dead[k] != 0.0 || k == si) continue;
    double& merged = cell(w, si, k);
    const double old_value = merged;
    merged = (merged + cell(w, sj, k)) * 0.5;
    retally_cell(jc, std::max(si, k), old_value, merged);
  }
  for (int k = 1; k <= slots; ++k) {
    if (k == sj) continue;
    double& gone = cell(w, sj, k);
    if (gone != 0.0) retally_cell(jc, std::max(sj, k), gone, 0.0);
    gone = 0.0;
  }
}

// The last cycle: the three nodes that remain are joined at one point (the
// final branches at w.left[n-2..n], the groups 1, 2, 3 in row n-2).
void join_last_three(JoinWorkspace& w, TreeRows& rows, std::FILE* report, std::vector<int>* cycle_counts) {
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

}  // namespace

void join_workspace(JoinWorkspace& w, TreeRows& rows, std::FILE* report, std::vector<int>* cycle_counts) {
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
  w.chain_guess.assign(n_seqs + 4, 0.0);
  const double infinity = std::numeric_limits<double>::infinity();
  int nodes = n_seqs;
  int dead_slots = 0;

  JoinCycle jc;
  jc.w = &w;
  const long long cells = static_cast<long long>(n_seqs) * (n_seqs - 1) / 2;
  if (w.threads > 1 && cells >= static_cast<long long>(TEAM_CELLS)) start_join_team(jc.team, w.threads);
  // The members' storage is made here, so that no member thread allocates
  // (each would get a heap arena of its own); the calling thread uses
  // w.numerators.
  jc.numerators.resize(jc.team.size);
  jc.local.resize(jc.team.size);
  for (int m = 0; m < jc.team.size; ++m) {
    if (m > 0) jc.numerators[m].assign(n_seqs + 4, 0.0);
    jc.local[m].reserve(n_seqs + 4);
  }
  cut_sum_pieces(jc);

  for (int cycle = 1; cycle <= n_seqs - 3; ++cycle) {
    // Dropping merged slots keeps the rows dense: every cycle reads the
    // triangle two or three times, a drop copies it once, so it comes when a
    // sixteenth of the slots are dead.
    if (dead_slots > 16 && dead_slots * 16 > w.slots) {
      drop_dead_slots(w);
      dead_slots = 0;
      cut_sum_pieces(jc);
    }
    // The pair to join: the smallest criterion over the column sums.
    jc.members = first_cell(w.slots + 1) >= TEAM_CELLS ? jc.team.size : 1;
    const double total = sum_columns(jc);
    if (w.cycle_totals != nullptr) w.cycle_totals->push_back(total);
    const double nm2 = static_cast<double>(nodes - 2);
    int si = 0, sj = 0;
    choose_join_pair(jc, total, nodes, si, sj);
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

    merge_join_slots(jc, si, sj);
  }

  if (jc.team.size > 1) stop_join_team(jc.team);
  join_last_three(w, rows, report, cycle_counts);
}

void neighbour_joining(TreeRows& tree_rows, std::FILE* report) {
  // A range outside the store has no distances to join.
  const bool in_store = tree_first >= 1 && tree_last < static_cast<int>(tmat.size());
  const int n = in_store ? tree_size() : 0;
  JoinWorkspace& w = tree_workspace;
  prepare_join_workspace(w, n);
  w.threads = pair_thread_count(static_cast<long long>(n) * n);
  // The joining reads the upper triangle of the range's cells: a column of
  // tmat for each row of the triangle, taken a square at a time.
  for (int b0 = 2; b0 <= n; b0 += COPY_TILE) {
    const int b1 = std::min(n + 1, b0 + COPY_TILE);
    for (int a0 = 1; a0 < b1 - 1; a0 += COPY_TILE) {
      const int a1 = std::min(b1 - 1, a0 + COPY_TILE);
      for (int a = a0; a < a1; ++a) {
        const double* from = tmat[tree_first + a - 1].data() + tree_first - 1;
        for (int b = std::max(b0, a + 1); b < b1; ++b) w.lower[w.row_start[b] + a] = from[b];
      }
    }
  }
  if (n >= 3) {
    for (int k = tree_first; k <= tree_last; ++k) tmat[k][k] = 0.0;
  }
  join_workspace(w, tree_rows, report, nullptr);
  left_branch = w.left;
  right_branch = w.right;
  node_height = w.height;
  left_branch.resize(n + 1, 0.0);
  right_branch.resize(n + 1, 0.0);
  node_height.resize(n + 1, 0.0);
}

void use_every_column(int length) {
  column_index.assign(length + 1, 0);
  for (int k = 1; k <= length; ++k) column_index[k] = k;
}
