// The fast pairwise stage exactly as its steps read, kept for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pair_align_fast.h"

namespace pair_fast_oracle {

extern std::vector<KtupleFragment> ktuple_fragments;
extern int ktuple_fragment_count;
extern int ktuple_list_head;
extern std::uint64_t ktuple_dense_limit;

void align_pairs_fast(int first_row, int end_row, int first_col, int end_col);
void build_ktuple_index(std::vector<int>& chain, KtupleHeads& head,
                        const std::vector<ResidueCode>& sequence, int length);
int ktuple_head(const KtupleHeads& head, std::uint64_t entry);
// With four residue words and ktuple 2, codes 1 and 2 give 1 + 2 * 5 + 1 = 12; 0 means no tuple
// starts at p.
std::uint64_t ktuple_entry(const std::vector<ResidueCode>& sequence, int p);
void ktuple_pair_score(const std::vector<ResidueCode>& first_sequence, int l1, int l2);
// Raise ktuple_fragment_count first, since it names the slot filled here. Among equal scores the
// newest fragment goes in front, so chaining tries it first.
void insert_fragment(int score, int p1, int p2);
int fragments_compatible(int p1, int p2, int f1, int f2);
// Ascending over 1..d and not stable: the order it leaves among equal counts decides which
// diagonals get marked.
void sort_diagonals(std::vector<int>& counts, std::vector<int>& indexes, int d);

}  // namespace pair_fast_oracle
