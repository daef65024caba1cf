// Filling the sequence store straight from lists of residue codes, for the tests
// and benchmarks of the pairwise stages.
#pragma once

#include <vector>

#include "core/residue_words.h"
#include "core/sequence_store.h"

// Puts sequences of codes (0-based lists) into a fresh store, with room for an
// alignment as a read leaves it (twice the longest sequence).
inline void load_codes(const std::vector<std::vector<int>>& seqs) {
  const int n = static_cast<int>(seqs.size());
  free_sequence_store(seq_count);
  alloc_sequence_store(n);
  seq_count = n;
  int longest = 0;
  for (int i = 1; i <= n; ++i) {
    const int len = static_cast<int>(seqs[i - 1].size());
    seq_lengths[i] = len;
    alloc_sequence(i, len);
    for (int p = 1; p <= len; ++p) seq_codes[i][p] = static_cast<ResidueCode>(seqs[i - 1][p - 1]);
    seq_codes[i][len + 1] = SEQ_END_CODE;
    if (len > longest) longest = len;
  }
  max_aln_length = 2 * longest;
}

// Puts the alphabet size (and so the special codes) in place for one scope.
struct Alphabet {
  explicit Alphabet(int n) : saved(residue_word_count) {
    residue_word_count = n;
    set_gap_codes();
  }
  ~Alphabet() {
    residue_word_count = saved;
    set_gap_codes();
  }
  int saved;
};
