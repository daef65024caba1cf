// Full pairwise alignment: distances for tmat from a local region of each pair,
// aligned globally in linear space.
#pragma once

#include <vector>

#include "core/residue_words.h"
#include "core/score_matrix.h"

// Aligns sequence i+1 with sequence j+1 (store numbering) for every 0-based i
// from max(first_row, 0) while i < end_row and i < seq_count, and every j from
// max(i, first_col) + 1 while j < end_col and j < seq_count, and writes the
// distance (1 - percent identity / 100) into tmat[i+1][j+1] and tmat[j+1][i+1],
// with a status line for every pair aligned. All pairs: (0, seq_count, 0, seq_count).
// Returns 1, or -1 when the score matrix cannot be built (tmat untouched).
int align_pairs_full(int first_row, int end_row, int first_col, int end_col);

// The gap penalties of one pair, in the units of a scale-100 matrix: the opening
// penalty from the shorter full length (gaps included) and mat_avscore, and the
// extension penalty from pwgapext. Both saturate at the 32-bit range.
void pair_gap_penalties(int length1, int length2, int& go, int& ge);

// One aligned pair, as align_pairs_full computes it.
struct PairAlignment {
  long long best = 0;      // best local score; 0 means the region is empty
  int s1 = 0, s2 = 0;      // first cell of the region (1-based positions), 0 when empty
  int e1 = 0, e2 = 0;      // last cell of the region
  long long score = 0;     // score of the global alignment of the region
  // The path through the region from (s1, s2): 0 one position of each sequence
  // aligned, +k k positions of the second against gaps, -k k of the first.
  std::vector<int> displ;
  int identities = 0;      // identical aligned residues minus one per gap run, at least 1
};

// Aligns codes a[1..l1] with b[1..l2] (arrays of length+2 codes, as in the store)
// with the score table w (indexed [code of a][code of b]) and the penalties go, ge.
PairAlignment align_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                         const ScoreTable& w, int go, int ge);
