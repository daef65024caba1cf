// Filling the sequence store straight from strings, for the tests of the
// pairwise stages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"

// Fills the store with the sequences (one letter per word; '-' is a gap), after
// freeing what it held. max_aln_length is left stale on purpose: the stages must
// size their rows from each pair.
inline void fill_store(const std::vector<std::string>& seqs) {
  free_sequence_store(seq_count);
  reset_alphabet();
  for (const std::string& s : seqs) ASSERT_EQ(collect_alphabet_words(s.c_str(), 0), 1);
  set_gap_codes();
  const int n = static_cast<int>(seqs.size());
  alloc_sequence_store(n);
  seq_count = n;
  max_aln_length = 1;
  for (int i = 1; i <= n; ++i) {
    const std::string& s = seqs[i - 1];
    const int len = static_cast<int>(s.size());
    std::vector<ResidueWord> words(len + 1);
    for (int p = 0; p < len; ++p) words[p + 1] = word_from_text(s.c_str() + p);
    alloc_sequence(i, len);
    ASSERT_TRUE(encode_words(words, seq_codes[i], len));
    seq_lengths[i] = len;
  }
}
