// Fast, approximate pairwise distances: k-tuple matches on the best diagonals of
// each pair's dot matrix, chained into the best-scoring path of fragments.
#pragma once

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

// The fragment list that insert_fragment links into; the stage's threads keep
// lists of their own. Fragments are numbered from 1; slot 0 is
// never used and its score reads 0.
extern std::vector<KtupleFragment>& ktuple_fragments;
extern int& ktuple_fragment_count;  // the number of the newest fragment
extern int& ktuple_list_head;       // a highest-scoring fragment, 0 = empty list

// Head tables of at most this many entries are built dense, larger ones sparse.
// Tests lower or raise it to compare the two forms.
extern std::uint64_t ktuple_dense_limit;

// Fills tmat[i][j] and tmat[j][i] with fast distances for the store numbers
// i = first_row+1 .. end_row and j = max(i+1, first_col+2) .. end_col (both kept
// within seq_count), each unordered pair once, and reports each pair with
// show_info. Reads ktuple, pairgap, topdiags, window and percent_score. A k-tuple
// size that cannot index the alphabet is reported as an error and writes nothing.
// The pairs run on pair_thread_count threads (core/pair_stage.h); the calling
// thread writes the distances and shows the lines in pair order, each pair as soon
// as the pairs before it are done, exactly as one pair after another would.
void align_pairs_fast(int first_row, int end_row, int first_col, int end_col);

// Indexes the k-tuples (k = ktuple) of sequence positions 1..length: head gets the
// last start of every tuple that occurs, chain[p] the previous start of the tuple
// at p (0 = none), for p in 1..length. Tuples holding a code below 0 or above
// residue_word_count are skipped. chain is resized to length+1 entries.
void build_ktuple_index(std::vector<int>& chain, KtupleHeads& head,
                        const std::vector<ResidueCode>& sequence, int length);

// The last start of the tuple with this entry in head, 0 when it does not occur.
int ktuple_head(const KtupleHeads& head, std::uint64_t entry);

// The entry (tuple code + 1) of the k-tuple starting at position p of sequence,
// or 0 when one of its codes is not a symbol (below 0 or above residue_word_count).
std::uint64_t ktuple_entry(const std::vector<ResidueCode>& sequence, int p);

// Gives fragment number ktuple_fragment_count the score and starts, and links it
// into the score list: before every fragment of a lower or equal score, so that
// among equal scores the newest comes first.
void insert_fragment(int score, int p1, int p2);

// 1 when a fragment starting at (f1, f2) may precede a new one at (p1, p2): on
// the same diagonal when it starts earlier, on another when its tuple ends before
// the new one starts in both sequences; else 0.
int fragments_compatible(int p1, int p2, int f1, int f2);

// Sorts counts[1..d] ascending by an iterative quicksort and moves indexes[1..d]
// with them; equal counts end up in the order that this quicksort leaves, which
// decides the best diagonals.
void sort_diagonals(std::vector<int>& counts, std::vector<int>& indexes, int d);
