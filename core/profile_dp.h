// Linear-space dynamic programming of two group profiles with per-column gap costs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gap_penalties.h"

// Scores and costs of the profile alignment. 64 bits: a matrix value times the
// alignment length, or an extension coefficient times a gap length, can pass the
// 32-bit range.
using DpScore = std::int64_t;

// The alignment as recorded (each thread its own, as all the state of the
// dynamic programming), in order: 0 one column of both profiles; +k k columns
// of profile 2 against gaps in profile 1; -k k columns of profile 1 against gaps
// in profile 2.
extern thread_local std::vector<int> displacements;
// The kind last recorded (0, +k or -k), 0 at the start.
extern thread_local int last_displacement;

// Makes profile1 (length1 columns) and profile2 (length2 columns) the pair that the
// functions below work on, sizes the work rows from length2 and empties the
// displacement list. What the dynamic programming reads is taken here (the
// coefficients, profile 2's entries and end_gap_penalties copied into its own
// layout, profile 1's rows read in place): the profiles must outlive the use and
// stay unchanged until profile_dp_release.
void profile_dp_prepare(const GroupProfile& profile1, int length1, const GroupProfile& profile2,
                        int length2);
// Releases the work rows and forgets the profiles (the displacement list stays).
void profile_dp_release();

// How the column scores and the work rows are computed. Every method gives the
// same scores and the same displacement list; only tests and benchmarks choose
// one other than PROFILE_DP_AUTO (the cheapest exact one for the pair, with the
// best vector instructions the processor has). A method that needs instructions
// the processor lacks falls back to the one-row-at-a-time form.
constexpr int PROFILE_DP_AUTO = 0;
constexpr int PROFILE_DP_PLAIN = 1;           // sparse sums, 64-bit rows, one row at a time
constexpr int PROFILE_DP_SPARSE_NARROW = 2;   // sparse sums, 32-bit rows where exact
constexpr int PROFILE_DP_SPARSE_STRIPS = 3;   // the same, eight rows at a time (AVX2)
constexpr int PROFILE_DP_PAIRED_SCALAR = 4;   // paired 16-bit sums where exact, plain code
constexpr int PROFILE_DP_PAIRED_SSE2 = 5;     // the same with SSE2
constexpr int PROFILE_DP_PAIRED_AVX2 = 6;     // the same with AVX2, eight rows at a time
extern int profile_dp_method;  // read by profile_dp_prepare

// Aligns rows A+1..A+M of profile 1 with rows B+1..B+N of profile 2 and appends
// the block's alignment to displacements. go1 / go2 nonzero: a gap in profile 2
// running into the block's start / out of its end pays its opening here. Returns
// the block's score.
DpScore profile_dp_recursive(int A, int B, int M, int N, int go1, int go2);

