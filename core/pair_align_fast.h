// Fast, approximate pairwise distances: k-tuple matches on the best diagonals of
// each pair's dot matrix, chained into the best-scoring path of fragments.
#pragma once

#include <cstddef>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/residue_words.h"

// The head table of one k-tuple index: for each tuple entry (tuple code + 1) the
// last position where a tuple of that code starts, 0 when none does. The dense
// form holds every entry 1..(n+1)^k; the sparse form only the tuples that occur,
// so that large alphabets (word length 2 and more) need no table of (n+1)^k.
// Both forms answer every lookup alike.
struct KtupleHeads {
  bool dense = true;
  std::vector<int> table;                            // dense: entries 1..(n+1)^k, [0] unused
  std::unordered_map<std::uint64_t, int> last_start; // sparse: entry -> last start
};

// One chained fragment: a k-tuple match and the best score of a path ending in it.
struct KtupleFragment {
  int score;
  int p1;    // start in the first sequence
  int p2;    // start in the second sequence
  int next;  // next fragment down the score list, 0 = end
};

// Fills tmat[i][j] and tmat[j][i] with fast distances for the store numbers
// i = first_row+1 .. end_row and j = max(i+1, first_col+2) .. end_col (both kept
// within seq_count), each unordered pair once, and reports each pair with
// show_info. Reads ktuple, pairgap, topdiags, window and percent_score. A k-tuple
// size that cannot index the alphabet is reported as an error and writes nothing.
// The pairs run on pair_thread_count threads (core/pair_stage.h); the calling
// thread writes the distances and shows the lines in pair order, each pair as soon
// as the pairs before it are done, exactly as one pair after another would.
void align_pairs_fast(int first_row, int end_row, int first_col, int end_col);

// The line of pair (i, j) with this score, as "Sequences (i:j) Aligned. Score:
// %lg" would print it, or "Sequences (i:j) Not Aligned" for a score of 0.1 or
// less, cut to size - 1 characters.
void format_pair_line(char* line, std::size_t size, int i, int j, double score);
