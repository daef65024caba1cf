// The steps of core modules that no other module calls, declared for the unit
// tests that check them one by one. Only tests include this header; each
// function is defined in the file named above it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/aln_score.h"
#include "core/bootstrap.h"
#include "core/format_writers.h"
#include "core/gap_mask_input.h"
#include "core/gap_penalties.h"
#include "core/pair_align_fast.h"
#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"

// ---- The alignment score (core/aln_score.cpp) ---------------------------------------

// Gap openings between rows r1 and r2 over positions 1..len-1.
int count_gap_openings(int r1, int r2, int len);

// ---- Bootstrap trees: the splits and the random numbers (core/bootstrap.cpp) --------

// Adds to totals[i] the sample cycles j (1..n-3) whose cluster equals the
// cluster of standard cycle i (1..n-3) or its complement.
void count_matching_splits(const TreeRows& standard_rows, const TreeRows& sample_rows, std::vector<int>& totals,
                           int n);
// Writes the diagram of the standard tree's clusters with their counts.
void write_split_diagram(const TreeRows& standard_rows, std::FILE* file, const std::vector<int>& totals);
// The program's own random numbers: a 55-entry additive generator modulo 10^8.
extern std::uint32_t random_table[55];
extern int random_table_index;
void seed_random(std::uint32_t seed);
// A number in 0..r-1.
std::uint32_t next_random(std::uint32_t r);

// ---- The GCG/MSF writer (core/format_writers.cpp) -----------------------------------

// The GCG checksum of words 0..count-1: for word i and each of its characters,
// ((i mod 57) + 1) times the character in upper case, summed modulo 10000.
int word_checksum(const std::vector<ResidueWord>& words, int count);

// ---- Gap penalty masks (core/gap_mask_input.cpp) ------------------------------------

// Cuts mask text into one character per column, as words are cut (groups of
// word_length characters, blanks skipped, a short last group dropped): a group
// that begins with a digit stores the digit, any other stores '-'. Entries go to
// read_gap_mask from position on; those at max_len and beyond are dropped.
void parse_mask_line(const char* text, int& position, int max_len);

// ---- Gap penalties (core/gap_penalties.cpp) -----------------------------------------

// The residue factor of every column 0..length-1 of the group rows first..last-1:
// (180 - penalty of the column's first residue) / group size, 0 for a column
// without residues. factors is resized to length.
void residue_gap_factors(const GroupRows& rows, int length, int first, int last,
                         std::vector<int>& factors);
// The column's opening penalty before the gap distance rule: base_open scaled by
// the column's residue factor / 100 while residue penalties are active (factors
// holds the column), base_open otherwise.
int scaled_open_penalty(int base_open, int column, const std::vector<int>& factors);
// The gap positions of a profile's columns 0..length-1 from their gap counts:
// a gapped column keeps its count; with a gap distance d above 0, the d-1
// ungapped columns before a run of gapped ones get -(distance to the run) and
// the d after it -1, -2, ..., -d (the before-part of a later run wins over the
// after-part of an earlier one); every other column 0.
std::vector<int> gap_positions(const std::vector<int>& gap_counts, int length, int d);

// ---- Fast pairwise distances: k-tuples, fragments, diagonals (core/pair_align_fast.cpp) 

// The fragment list that insert_fragment links into; the stage's threads keep
// lists of their own. Fragments are numbered from 1; slot 0 is
// never used and its score reads 0.
extern std::vector<KtupleFragment>& ktuple_fragments;
extern int& ktuple_fragment_count;  // the number of the newest fragment
extern int& ktuple_list_head;       // a highest-scoring fragment, 0 = empty list
// Head tables of at most this many entries are built dense, larger ones sparse.
// Tests lower or raise it to compare the two forms.
extern std::uint64_t ktuple_dense_limit;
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
// The score of a new fragment at (p1, p2) that follows fragment from (null: it
// starts a path and scores k): on from's diagonal it adds its new part (k, or
// less where the tuples overlap); on another diagonal the better of jumping
// from from (its score - pairgap + k) and going on along its own diagonal from
// the last fragment placed there (null: k).
int chained_fragment_score(int k, int pairgap, int p1, int p2, const KtupleFragment* from,
                           const KtupleFragment* last_on_diagonal);
// Sorts counts[1..d] ascending by an iterative quicksort and moves indexes[1..d]
// with them; equal counts end up in the order that this quicksort leaves, which
// decides the best diagonals.
void sort_diagonals(std::vector<int>& counts, std::vector<int>& indexes, int d);

// ---- Profile-to-profile alignment: its steps (core/profile_align.cpp) ---------------

// The factor by which the group with more residues in one row pays more for its
// gaps: 1 - ln(fewer / more), rounded half down; 1 when a group has no residue.
double length_difference_factor(int residues1, int residues2);
// The gap opening and extension penalties of both groups from gapopen, gapext,
// negative and mat_avscore; the group with more residues (residues1 >= residues2:
// the first) has its penalties scaled by logdiff (opening) and 15 logdiff
// (extension).
void group_gap_penalties(int residues1, int residues2, double logdiff, int& open1, int& extend1, int& open2,
                         int& extend2);

// Turns the displacement list into the two paths; returns the alignment length.
int displacements_to_aln_path(AlnPath& path1, AlnPath& path2);
// Rebuilds rows first1..last1-1 along path1 and first2..last2-1 along path2 (each
// row becomes length codes, new_gap_code at the gaps), and extends the masks of the
// loaded profiles.
void apply_aln_path(GroupRows& rows, int length, const AlnPath& path1, const AlnPath& path2,
                    int first1, int last1, int first2, int last2);
// The mask with the alignment's gaps inserted: along path_a, or path_b when the
// groups were swapped. A new column gets MASK_NEW_GAP. The result holds length+2
// entries; the two after the last column are 0.
std::vector<int> insert_mask_gaps(const std::vector<int>& mask, int length, const AlnPath& path_a,
                                  const AlnPath& path_b);

// ---- Profile dynamic programming: the recorders and the costs (core/profile_dp.cpp) -

// What profile_dp_prepare chose: 1 paired sums, 2 32-bit rows, 4 eight-row strips (or-ed).
int profile_dp_form();
// Recorders of the displacement list.
void profile_record_match();
// Runs of deletions merge into one entry.
void profile_record_delete(int k);
// An insertion right after a deletion is put before it.
void profile_record_insert(int k);
// Gap costs at row i of profile 1 and row j of profile 2. The _1 costs are those of
// profile-2 columns set against gaps in profile 1 (free at profile 1's ends unless
// end gaps are penalised); the _2 costs those of profile-1 columns against gaps in
// profile 2 (free at profile 2's ends likewise).
DpScore open_cost_1(int i, int j);
DpScore extend_cost_1(int i, int j);
DpScore gap_cost_1(int i, int j, int k);
DpScore open_cost_2(int i, int j);
DpScore extend_cost_2(int i, int j);
DpScore gap_cost_2(int i, int j, int k);
// (sum over the codes 0..n+1 of profile1[i][c] * profile2[j][c]) / 10, truncated.
DpScore profile_column_score(int i, int j);

// ---- Residue words (core/residue_words.cpp) -----------------------------------------

// Codes 1..count from the 1-based words 1..count; codes[count+1] = SEQ_END_CODE.
// codes must hold count+2 entries. Returns false when a word is not in the
// alphabet (no code -1 is stored).
bool encode_words(const std::vector<ResidueWord>& words, std::vector<ResidueCode>& codes, int count);

// ---- Score matrices (core/score_matrix.cpp) -----------------------------------------

// The entry of table for a row code and a column code.
int get_matrix_entry(const ScoreTable& table, int row, int col);
