// The profile kernels exactly as their steps read, kept for the tests: the
// dynamic programming one cell at a time from the profiles as built, and the two
// profile builders. The fast code in core/ must give the same scores,
// displacement lists and profiles; align_profile_groups is checked against what
// these give for its groups, not against a copy of itself.
#pragma once

#include <vector>

#include "core/gap_penalties.h"
#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/score_matrix.h"

namespace profile_oracle {

extern std::vector<int> displacements;
extern int last_displacement;

void profile_dp_prepare(const GroupProfile& profile1, int length1, const GroupProfile& profile2,
                        int length2);
void profile_dp_release();
DpScore profile_dp_recursive(int A, int B, int M, int N, int go1, int go2);

void build_scored_profile(GroupProfile& profile, const GroupRows& rows,
                          const std::vector<int>& gap_counts, const ScoreTable& table,
                          const std::vector<int>& weights, int length, int first, int last);
void build_frequency_profile(GroupProfile& profile, const GroupRows& rows,
                             const std::vector<int>& weights, int length, int first, int last);

}  // namespace profile_oracle
