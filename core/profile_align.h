// Profile-to-profile alignment: the single entry point through which every multiple
// alignment aligns two groups of the store.
#pragma once

#include <vector>

#include "core/gap_penalties.h"
#include "core/score_matrix.h"

// One alignment path: per alignment column, 2 = the group's next column, 1 = a gap.
using AlnPath = std::vector<unsigned char>;

// Set by align_profile_groups when the second group had more sequences and the
// group codes 1 and 2 were exchanged (each thread its own).
extern thread_local bool group_swap;

// Aligns the sequences with group code 1 (first group) to those with code 2 (second
// group); group and include are indexed 1..seq_count, include nonzero = the sequence
// may take part. Both groups' sequences end with one common length, the new gaps as
// new_gap_code, and the loaded profiles' masks get the same gaps. group is changed:
// excluded sequences get 0, and 1 and 2 are exchanged when the groups swap.
// Returns the alignment score / 100 (truncated); 0 when a group is empty (nothing
// changed); PROFILE_ALIGN_FAILED when the score table cannot be built (the store
// unchanged), a value no score can take, negative scores included.
constexpr int PROFILE_ALIGN_FAILED = -2147483647 - 1;
int align_profile_groups(std::vector<int>& group, const std::vector<int>& include);

// The score table of the profile alignments under the current settings; false
// when it cannot be built (the reason shown).
bool build_profile_score_table(ScoreTable& table);

// align_profile_groups with the score table built already (nullptr: built here,
// as align_profile_groups does) and the room an alignment of the two groups needs
// (length1 + length2 + 2) written to aln_room rather than max_aln_length. It
// changes nothing but the two groups' sequences, the masks, aln_room and this
// thread's alignment state. So, while no debug output, no profile mask and no
// residue penalty file is in use, calls on groups that share no sequence may run
// at the same time on different threads, when nothing else changes the store.
int align_profile_groups_using(std::vector<int>& group, const std::vector<int>& include, const ScoreTable* table,
                               int& aln_room);

// The first group's profile (rows first..last-1 of rows, length columns): for every
// column the weighted average score of its codes against each symbol, scaled by the
// column's share of residues; a column of gaps only takes the table's gap column.
// profile must hold rows 0..length+1 of at least n+4 entries.
void build_scored_profile(GroupProfile& profile, const GroupRows& rows,
                          const std::vector<int>& gap_counts, const ScoreTable& table,
                          const std::vector<int>& weights, int length, int first, int last);

// The second group's profile: weighted frequencies of every code, times 10.
void build_frequency_profile(GroupProfile& profile, const GroupRows& rows,
                             const std::vector<int>& weights, int length, int first, int last);

