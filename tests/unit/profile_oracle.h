// The profile alignment exactly as its steps read (a copy kept for the tests):
// the dynamic programming one cell at a time from the profiles as built, the two
// profile builders, and align_profile_groups on top of them. The fast code in
// core/ must give the same scores, displacement lists, profiles and stores.
#pragma once

#include <vector>

#include "core/gap_penalties.h"
#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/score_matrix.h"
#include "core/test_hooks.h"

namespace profile_oracle {

extern std::vector<int> displacements;
extern int last_displacement;
extern bool group_swap;

void profile_dp_prepare(const GroupProfile& profile1, int length1, const GroupProfile& profile2,
                        int length2);
void profile_dp_release();
DpScore profile_dp_recursive(int A, int B, int M, int N, int go1, int go2);

void build_scored_profile(GroupProfile& profile, const GroupRows& rows,
                          const std::vector<int>& gap_counts, const ScoreTable& table,
                          const std::vector<int>& weights, int length, int first, int last);
void build_frequency_profile(GroupProfile& profile, const GroupRows& rows,
                             const std::vector<int>& weights, int length, int first, int last);

int displacements_to_aln_path(AlnPath& path1, AlnPath& path2);
void apply_aln_path(GroupRows& rows, int length, const AlnPath& path1, const AlnPath& path2,
                    int first1, int last1, int first2, int last2);
std::vector<int> insert_mask_gaps(const std::vector<int>& mask, int length, const AlnPath& path_a,
                                  const AlnPath& path_b);

int align_profile_groups(std::vector<int>& group, const std::vector<int>& include);

}  // namespace profile_oracle
