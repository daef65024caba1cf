// The alignment score reported after every multiple alignment.

#include "core/aln_score.h"

#include <cstdint>

#include "core/messages.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// A residue code (not a gap, not the end marker) at position p of sequence s.
bool is_residue(int s, int p) {
  int code = seq_codes[s][p];
  return code >= 0 && code < residue_word_count;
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

void compute_alignment_score() {
  ScoreTable table;
  if (build_score_matrix(nullptr, table, true, 100) <= 0) return;
  // The total and its divisor can pass 32 bits on large families.
  std::int64_t total = 0;
  for (int i = 2; i <= seq_count; ++i) {
    for (int j = 1; j < i; ++j) {
      for (int p = 1; p < seq_lengths[i] && p < seq_lengths[j]; ++p) {
        if (is_residue(i, p) && is_residue(j, p)) total += table[seq_codes[i][p]][seq_codes[j][p]];
      }
      int g = count_gap_openings(i, j, seq_lengths[i]);
      total = static_cast<std::int64_t>(static_cast<double>(total) - 100.0 * gapopen * g);
    }
  }
  std::int64_t divisor = static_cast<std::int64_t>(seq_count) * 100 * (seq_count >= 1 ? seq_lengths[1] : 0);
  std::int64_t score = divisor == 0 ? 0 : total / divisor;
  show_info("Alignment Score %lld", static_cast<long long>(score));
}
