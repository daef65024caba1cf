// The alignment score reported after every multiple alignment.

#include "core/aln_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// A residue code (not a gap, not the end marker) at position p of sequence s.
bool is_residue(int s, int p) {
  return is_residue_code(seq_codes[s][p]);
}

// The code at position p, or a gap past the end of a shorter row.
bool is_gap_at(int s, int p) {
  return p > seq_lengths[s] || !is_residue(s, p);
}

}  // namespace

int count_gap_openings(int r1, int r2, int len) {
  int run1 = 0, run2 = 0, count = 0;
  for (int p = 1; p < len; ++p) {
    bool g1 = is_gap_at(r1, p);
    bool g2 = is_gap_at(r2, p);
    // A gap against a residue opens unless that row's gap run is already the longer.
    if ((g1 && !g2 && run1 <= run2) || (g2 && !g1 && run2 <= run1)) ++count;
    run1 = g1 ? run1 + 1 : 0;
    run2 = g2 ? run2 + 1 : 0;
  }
  return count;
}

namespace {

// The rows of the alignment, read once for all pairs. A row is scored against
// every other, so each pair's two loops read flat arrays only.
struct ScoreRows {
  int symbols = 0;                          // residue_word_count: the code standing for "no residue"
  std::vector<std::int32_t> table;          // (symbols+1)^2 entries; row and column `symbols` score 0
  // When the table scores every residue against itself alike and every other pair
  // of residues 0 (the identity): that score, and identities are only counted.
  bool diagonal = false;
  std::int64_t match = 0;
  std::vector<std::vector<std::int32_t>> codes;  // 1-based per row: the residue code, or symbols
  // 1-based per row, from index 0 (= 0): the length of the gap run ending at p
  // (0 at a residue). Positions past a row's end are gaps and are not stored.
  std::vector<std::vector<std::int32_t>> runs;
};

void read_score_rows(ScoreRows& rows, const ScoreTable& table) {
  const int n = residue_word_count;
  rows.symbols = n;
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  rows.table.assign(width * width, 0);
  rows.diagonal = n > 0;
  rows.match = n > 0 ? table[0][0] : 0;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      rows.table[x * width + y] = table[x][y];
      if (table[x][y] != (x == y ? rows.match : 0)) rows.diagonal = false;
    }
  }
  rows.codes.assign(seq_count + 1, {});
  rows.runs.assign(seq_count + 1, {});
  for (int s = 1; s <= seq_count; ++s) {
    const int len = seq_lengths[s];
    std::vector<std::int32_t>& codes = rows.codes[s];
    std::vector<std::int32_t>& runs = rows.runs[s];
    codes.assign(static_cast<std::size_t>(len) + 1, n);
    runs.assign(static_cast<std::size_t>(len) + 1, 0);
    for (int p = 1; p <= len; ++p) {
      const bool residue = is_residue(s, p);
      codes[p] = residue ? seq_codes[s][p] : n;
      runs[p] = residue ? 0 : runs[p - 1] + 1;
    }
  }
}

// The identity scores of rows i and j at positions 1..min(len_i, len_j)-1.
std::int64_t pair_identity_sum(const ScoreRows& rows, int i, int j) {
  const int last = std::min(seq_lengths[i], seq_lengths[j]) - 1;
  const std::int32_t* a = rows.codes[i].data();
  const std::int32_t* b = rows.codes[j].data();
  const std::int32_t* t = rows.table.data();
  const std::int64_t width = rows.symbols + 1;
  if (rows.diagonal) {
    // Equal codes below `symbols` are identical residues; without branches, so
    // that the loop runs a vector of positions at a time.
    const std::int32_t symbols = rows.symbols;
    int same = 0;
    for (int p = 1; p <= last; ++p) same += (a[p] == b[p]) & (a[p] < symbols);
    return rows.match * same;
  }
  std::int64_t sum = 0;
  for (int p = 1; p <= last; ++p) sum += t[a[p] * width + b[p]];
  return sum;
}

// count_gap_openings(i, j, len_i) from the gap runs: run1 and run2 there are the
// runs ending at p-1, which the rows hold; past the end of row j they grow by one
// a position.
int pair_gap_openings(const ScoreRows& rows, int i, int j) {
  const int len = seq_lengths[i];
  const int len_j = seq_lengths[j];
  const std::int32_t* r1 = rows.runs[i].data();
  const std::int32_t* r2 = rows.runs[j].data();
  int count = 0;
  const int shared = std::min(len - 1, len_j);
  // Without branches, so that the loop runs a vector of positions at a time.
  for (int p = 1; p <= shared; ++p) {
    const int g1 = r1[p] > 0;
    const int g2 = r2[p] > 0;
    const int x = r1[p - 1];
    const int y = r2[p - 1];
    count += (g1 & (g2 ^ 1) & (x <= y)) | (g2 & (g1 ^ 1) & (y <= x));
  }
  // Past row j's end only row j is in a gap: it opens where row i has a residue
  // and a gap run no shorter than row j's.
  for (int p = std::max(shared + 1, 1); p < len; ++p) {
    const std::int64_t run2 = p - 1 > len_j ? static_cast<std::int64_t>(r2[len_j]) + (p - 1 - len_j) : r2[p - 1];
    count += r1[p] == 0 && run2 <= r1[p - 1];
  }
  return count;
}

// The pairs' total without its pair-by-pair order, when that order cannot change
// it. Every pair adds its identity sum (an integer) and then takes off
// 100.0 * gapopen * openings in double precision, truncated. When 100.0 * gapopen
// is a whole number K and every value on the way stays below 2^53 in size, each
// of those steps is exact, and the total is S - K * G for the sums S and
// openings G of all pairs, counted in any order. With rows of one length and a
// symmetric table both are sums over columns: the identities from the counts of
// each code in the column, the openings from the gap runs that reach the column.
// False (total untouched) when a condition fails; the caller then counts pair by
// pair.
bool column_total(const ScoreTable& table, std::int64_t& total) {
  const int n = residue_word_count;
  const int len = seq_lengths[1];
  for (int s = 2; s <= seq_count; ++s) {
    if (seq_lengths[s] != len) return false;
  }
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < x; ++y) {
      if (table[x][y] != table[y][x]) return false;
    }
  }
  const double penalty = 100.0 * gapopen;
  constexpr double exact_limit = 9007199254740992.0;  // 2^53
  if (!(std::fabs(penalty) < 2147483648.0) || penalty != std::floor(penalty)) return false;
  const std::int64_t k = static_cast<std::int64_t>(penalty);

  // Columns 1..len-1 in ranges of whole blocks, shared among threads; the
  // three totals are integers, so the ranges may be added in any order.
  struct Totals {
    std::int64_t sums = 0;       // S
    std::int64_t magnitude = 0;  // the sum of |entry| over the same pairs and positions
    std::int64_t openings = 0;   // G
  };
  const int codes = std::max(n, 1);
  const int block = std::max(1, std::min(64, 65536 / codes));
  const int blocks = (len - 1 + block - 1) / block;
  const long long cells = static_cast<long long>(seq_count) * std::max(len - 1, 0);
  const int threads = cells < (1LL << 21) ? 1 : pair_thread_count(blocks);
  const int ranges = threads == 1 ? 1 : std::min(blocks, 4 * threads);
  std::vector<Totals> range_totals(static_cast<std::size_t>(std::max(ranges, 1)));
  share_items(std::max(blocks > 0 ? ranges : 0, 0), threads, [&](int range, int) {
    const int first_block = static_cast<int>(static_cast<long long>(blocks) * range / ranges);
    const int end_block = static_cast<int>(static_cast<long long>(blocks) * (range + 1) / ranges);
    Totals& t = range_totals[static_cast<std::size_t>(range)];
    // The columns a block at a time, each row read along the block: the state of
    // every column of the block, then each column's sums.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(block) * codes, 0);  // column b, code c at b * codes + c
    std::vector<std::vector<int>> present(block);    // the codes counted at the column
    std::vector<std::vector<int>> gap_runs(block);   // the column's gaps that continue a run: that run
    std::vector<std::vector<int>> after_gap(block);  // the column's residues that end a run: that run
    std::vector<std::int64_t> residues(block), opening_gaps(block);
    // The gap run of each row that ends before the range.
    const int range_start = 1 + first_block * block;
    std::vector<int> run(static_cast<std::size_t>(seq_count) + 1, 0);
    for (int s = 1; s <= seq_count; ++s) {
      int r = 0;
      for (int p = range_start - 1; p >= 1 && !is_residue_code(seq_codes[s][p]); --p) ++r;
      run[s] = r;
    }
    for (int p0 = range_start; p0 < len && p0 < 1 + end_block * block; p0 += block) {
      const int width = std::min(block, len - p0);
      for (int b = 0; b < width; ++b) {
        present[b].clear();
        gap_runs[b].clear();
        after_gap[b].clear();
        residues[b] = opening_gaps[b] = 0;
      }
      for (int s = 1; s <= seq_count; ++s) {
        const ResidueCode* row = seq_codes[s].data() + p0;
        int r = run[s];
        for (int b = 0; b < width; ++b) {
          const int code = row[b];
          if (is_residue_code(code)) {
            if (counts[static_cast<std::size_t>(b) * codes + code]++ == 0) present[b].push_back(code);
            ++residues[b];
            if (r > 0) after_gap[b].push_back(r);
            r = 0;
          } else {
            if (r == 0)
              ++opening_gaps[b];
            else
              gap_runs[b].push_back(r);
            ++r;
          }
        }
        run[s] = r;
      }
      for (int b = 0; b < width; ++b) {
        // A pair of a gap and a residue opens when the gap's run before the column
        // is no longer than the residue's.
        t.openings += opening_gaps[b] * residues[b];
        std::vector<int>& ends = after_gap[b];
        if (!ends.empty() && !gap_runs[b].empty()) {
          std::sort(ends.begin(), ends.end());
          for (int x : gap_runs[b]) t.openings += ends.end() - std::lower_bound(ends.begin(), ends.end(), x);
        }
        const std::int32_t* count = counts.data() + static_cast<std::size_t>(b) * codes;
        const std::vector<int>& kinds = present[b];
        for (std::size_t a = 0; a < kinds.size(); ++a) {
          const int x = kinds[a];
          const std::int64_t cx = count[x];
          const std::int64_t same = cx * (cx - 1) / 2 * table[x][x];
          t.sums += same;
          t.magnitude += same < 0 ? -same : same;
          for (std::size_t c = 0; c < a; ++c) {
            const int y = kinds[c];
            const std::int64_t v = cx * count[y] * table[x][y];
            t.sums += v;
            t.magnitude += v < 0 ? -v : v;
          }
        }
        for (int x : kinds) counts[static_cast<std::size_t>(b) * codes + x] = 0;
      }
    }
  });
  std::int64_t sums = 0, magnitude = 0, openings = 0;
  for (const Totals& t : range_totals) {
    sums += t.sums;
    magnitude += t.magnitude;
    openings += t.openings;
  }
  // Every partial total and every subtracted product is at most this in size.
  const double bound = static_cast<double>(magnitude) + std::fabs(penalty) * static_cast<double>(openings);
  if (!(bound < exact_limit / 2)) return false;
  total = sums - k * openings;
  return true;
}

}  // namespace

void compute_alignment_score() {
  ScoreTable table;
  if (build_score_matrix(nullptr, table, true, 100) <= 0) return;
  std::int64_t total = 0;
  if (seq_count < 2 || column_total(table, total)) {
    const std::int64_t divisor = static_cast<std::int64_t>(seq_count) * 100 * (seq_count >= 1 ? seq_lengths[1] : 0);
    const std::int64_t score = divisor == 0 ? 0 : total / divisor;
    show_info("Alignment Score %lld", static_cast<long long>(score));
    return;
  }
  ScoreRows rows;
  read_score_rows(rows, table);

  // The total and its divisor can pass 32 bits on large families. Each pair adds
  // its identities and then takes its openings off in double precision, one pair
  // after another (i = 2..n, j = 1..i-1): that order is kept. The pairs' own
  // counts are independent, so the rows of pairs are counted on the pair
  // runner's threads, row i as its item (1, i), and added up here in order.
  struct RowPairs {
    std::vector<std::int64_t> sums;  // pair (i, j) at j-1
    std::vector<int> openings;
  };
  PairOrder row_order;
  row_order.first_i = 1;
  row_order.last_i = 1;
  row_order.first_j = 2;
  row_order.last_j = seq_count;
  run_pair_stage(
      row_order, []() { return 0; },
      [&rows](int&, int, int i) {
        RowPairs row;
        row.sums.resize(static_cast<std::size_t>(i) - 1);
        row.openings.resize(static_cast<std::size_t>(i) - 1);
        for (int j = 1; j < i; ++j) {
          row.sums[j - 1] = pair_identity_sum(rows, i, j);
          row.openings[j - 1] = pair_gap_openings(rows, i, j);
        }
        return row;
      },
      [&total](int, int i, RowPairs& row) {
        for (int j = 1; j < i; ++j) {
          total += row.sums[j - 1];
          total = static_cast<std::int64_t>(static_cast<double>(total) - 100.0 * gapopen * row.openings[j - 1]);
        }
        row = RowPairs();  // its memory is not kept in the runner's ring
      });

  std::int64_t divisor = static_cast<std::int64_t>(seq_count) * 100 * (seq_count >= 1 ? seq_lengths[1] : 0);
  std::int64_t score = divisor == 0 ? 0 : total / divisor;
  show_info("Alignment Score %lld", static_cast<long long>(score));
}
