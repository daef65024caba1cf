// The fast profile alignment against the one-step-at-a-time reference kept in
// profile_oracle: the same score, displacement list and recursion trace for every
// method of computing the column scores and work rows, the same profiles from the
// builders, and align_profile_groups leaving the store and masks that the
// reference kernels give for its two groups. The inputs are random from fixed
// seeds and built to tie often.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/gap_penalties.h"
#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"
#include "tests/unit/code_store.h"
#include "tests/unit/stable_random.h"
#include "tests/unit/profile_oracle.h"

namespace {

// Sets a global for the life of a scope. The member initialiser copies the old value before the
// body overwrites it, and the destructor puts it back, also when a failing ASSERT returns early
// from the test.
template <typename V>
struct Saved {
  V& ref;
  V value;
  Saved(V& r, V v) : ref(r), value(r) { ref = v; }
  ~Saved() { ref = value; }
};

const int METHODS[] = {PROFILE_DP_AUTO,          PROFILE_DP_PLAIN,         PROFILE_DP_SPARSE_NARROW,
                       PROFILE_DP_SPARSE_STRIPS, PROFILE_DP_PAIRED_SCALAR, PROFILE_DP_PAIRED_SSE2,
                       PROFILE_DP_PAIRED_AVX2};

// Only decides whether the vector forms are expected to appear. Every method in METHODS is run and
// compared whatever this returns.
bool has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  // The builtin exists for x86 targets only, so the call has to stay inside the preprocessor
  // branch.
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Kinds of random profiles, chosen to reach every form: few values (ties
// everywhere), zero gap coefficients, negative scores, entries too large for the
// paired sums, and scores too large for 32-bit rows.
enum class Kind { ties, zero_gaps, negative, wide_entries, huge_scores, sparse };

struct ProfileCase {
  // Each profile has rows 0 to length+1. A row holds residue_word_count + 2 symbol entries, then
  // the gap-open and the gap-extension coefficient in the last two columns.
  GroupProfile p1, p2;
  int l1 = 0, l2 = 0;
};

// Builds one pair of profiles from the current residue_word_count, so the alphabet must be set
// first. Either length may come out as 0. p1 gets scores and p2 gets counts, the roles the two
// sides have in the alignment.
ProfileCase random_case(StableRandom& rng, Kind kind, int max_length, bool ends) {
  ProfileCase c;
  c.l1 = rng.range(0, max_length);
  c.l2 = rng.range(0, max_length);
  const int width = residue_word_count + 4;
  c.p1.assign(c.l1 + 2, std::vector<int>(width, 0));
  c.p2.assign(c.l2 + 2, std::vector<int>(width, 0));
  // The two gap symbols count as symbols too, so even an alphabet size of 0 leaves columns 0 and 1
  // to fill and to draw from.
  const int symbols = residue_word_count + 2;
  const int open_max = kind == Kind::zero_gaps ? 0 : rng.range(0, 40);
  const int ext_max = kind == Kind::zero_gaps ? 0 : rng.range(0, 6);
  // Half the cases use one open and one extension value for all positions, the other half draw
  // them row by row, so both constant and varying penalties are covered.
  const bool uniform = rng.percent(50);
  const int uo = rng.range(0, open_max), ue = rng.range(0, ext_max);
  auto gaps = [&](GroupProfile& p, int length) {
    for (int r = 0; r <= length + 1; ++r) {
      if (r == length + 1) break;  // row L+1 stays zero
      p[r][residue_word_count + 2] = uniform ? uo : rng.range(0, open_max);
      p[r][residue_word_count + 3] = uniform ? ue : rng.range(0, ext_max);
    }
    // Rows 0 and length carry the penalties at the two ends. With length 0 they are the same row,
    // which is then simply zeroed twice.
    if (!ends) {
      // As the coefficients leave them without end-gap penalties.
      p[0][residue_word_count + 2] = p[0][residue_word_count + 3] = 0;
      p[length][residue_word_count + 2] = p[length][residue_word_count + 3] = 0;
    }
  };
  for (int r = 1; r <= c.l1; ++r) {
    for (int s = 0; s < symbols; ++s) {
      int v;
      switch (kind) {
        case Kind::negative: v = 10 * rng.range(-6, 4); break;
        // About one entry in ten is 30000 to 90000, and a signed 16-bit value ends at 32767, so
        // most of these do not fit one.
        case Kind::wide_entries: v = rng.percent(10) ? rng.range(30000, 90000) : rng.range(-50, 200); break;
        case Kind::huge_scores: v = rng.range(1000000, 3000000); break;
        case Kind::sparse: v = rng.percent(80) ? 0 : 10 * rng.range(1, 10); break;
        // Only 0, 10, 20 and 30 can occur, so many paths share the best score and the result
        // depends on both sides breaking ties the same way.
        default: v = 10 * rng.range(0, 3); break;
      }
      c.p1[r][s] = v;
    }
  }
  for (int r = 1; r <= c.l2; ++r) {
    // Frequencies: a few symbols per column.
    const int present = rng.range(1, 3);
    // The counts are added, so a symbol drawn twice in a column gets the sum: draws of 4 and 7
    // leave 11.
    for (int k = 0; k < present && symbols > 0; ++k) c.p2[r][rng.range(0, symbols - 1)] += rng.range(1, 10);
    // This assigns rather than adds, so each column has at least one count of 10 against entries
    // of a million or more: a product of at least 10000000 per column pair.
    if (kind == Kind::huge_scores) c.p2[r][rng.range(0, symbols - 1)] = 10;
  }
  gaps(c.p1, c.l1);
  gaps(c.p2, c.l2);
  return c;
}

// What one run leaves behind, copied out of the globals so that runs can be compared later. The
// trace stays empty when none was asked for.
struct DpResult {
  DpScore score;
  std::vector<int> list;
  int last;
  std::string trace;
};

// Runs the kernel under the current profile_dp_method. The order matters: prepare comes before the
// recursion and release ends the run. The displacement list is copied after release, so release
// must leave it intact. Only output printed by the recursion itself is captured, not that of
// prepare or release.
DpResult run_fast(const ProfileCase& c, int A, int B, int M, int N, int go1, int go2, bool trace) {
  DpResult r;
  profile_dp_prepare(c.p1, c.l1, c.p2, c.l2);
  if (trace) testing::internal::CaptureStdout();
  r.score = profile_dp_recursive(A, B, M, N, go1, go2);
  if (trace) r.trace = testing::internal::GetCapturedStdout();
  profile_dp_release();
  r.list = displacements;
  r.last = last_displacement;
  return r;
}

// The same steps as run_fast on the reference kernel. It has its own displacement list in its
// namespace, so neither run overwrites the other's result.
DpResult run_oracle(const ProfileCase& c, int A, int B, int M, int N, int go1, int go2, bool trace) {
  DpResult r;
  profile_oracle::profile_dp_prepare(c.p1, c.l1, c.p2, c.l2);
  if (trace) testing::internal::CaptureStdout();
  r.score = profile_oracle::profile_dp_recursive(A, B, M, N, go1, go2);
  if (trace) r.trace = testing::internal::GetCapturedStdout();
  profile_oracle::profile_dp_release();
  r.list = profile_oracle::displacements;
  r.last = profile_oracle::last_displacement;
  return r;
}

// ---------------------------------------------------------------------------
// The dynamic programming
// ---------------------------------------------------------------------------

struct DpSweep {
  Kind kind;
  int trials;
  int max_length;
};

class FastProfileDp : public ::testing::TestWithParam<DpSweep> {};

// The name table is indexed by the value of Kind, so its order must follow the enum. The length
// suffix keeps the two ties sweeps apart, since gtest needs unique names: ties_up_to_40 and
// ties_up_to_200.
std::string sweep_name(const ::testing::TestParamInfo<DpSweep>& info) {
  static const char* const names[] = {"ties", "zero_gaps", "negative", "wide_entries", "huge_scores", "sparse"};
  return std::string(names[static_cast<int>(info.param.kind)]) + "_up_to_" +
         std::to_string(info.param.max_length);
}

TEST_P(FastProfileDp, EveryMethodGivesTheReferenceResult) {
  const DpSweep sweep = GetParam();
  // Each kind has its own fixed stream, so a failing trial number can be reproduced. The two ties
  // sweeps share a seed but draw different lengths from it.
  StableRandom rng{0xC0FFEEULL + static_cast<std::uint64_t>(sweep.kind)};
  // The method loop assigns profile_dp_method directly; this guard is what restores it at the end
  // or after a failed ASSERT.
  Saved<int> method(profile_dp_method, PROFILE_DP_AUTO);
  // Holds pairs packed as method * 8 + form, which stay distinct as long as a form is 0 to 7:
  // method 2 with form 7 gives 23, method 3 with form 0 gives 24.
  std::set<int> forms;
  for (int trial = 0; trial < sweep.trials; ++trial) {
    const int sizes[] = {0, 1, 2, 4, 20, 61};
    Alphabet alphabet(sizes[rng.range(0, 5)]);
    const bool ends = rng.percent(30);
    Saved<bool> end_gaps(end_gap_penalties, ends);
    const ProfileCase c = random_case(rng, sweep.kind, sweep.max_length, ends);
    // Mostly the whole alignment as align_profile_groups asks for it; sometimes a
    // block inside it with any border flags, as the recursion makes them.
    int A = 0, B = 0, M = c.l1, N = c.l2;
    // The border coefficients come from the first and last rows of p1, as in expected_alignment.
    // They are 0 when the case was made without end-gap penalties.
    int go1 = c.p1[0][gap_open_column], go2 = c.p1[c.l1][gap_open_column];
    // A + M never exceeds l1 and B + N never exceeds l2, so the block stays inside the profiles. M
    // or N can be 0, which gives blocks that are empty on one side.
    if (rng.percent(25)) {
      A = rng.range(0, c.l1);
      B = rng.range(0, c.l2);
      M = rng.range(0, c.l1 - A);
      N = rng.range(0, c.l2 - B);
      go1 = rng.range(0, 1);
      go2 = rng.range(0, 1);
    }
    // One trial in seven also compares the printed recursion. In the others debug is 0, nothing is
    // captured, and both traces are empty strings.
    const bool trace = trial % 7 == 0;
    Saved<int> level(debug, trace ? 3 : 0);
    // The reference runs once per trial, and its result serves for all the methods, which differ
    // only in how the fast side computes.
    const DpResult expected = run_oracle(c, A, B, M, N, go1, go2, trace);
    for (int m : METHODS) {
      profile_dp_method = m;
      const DpResult got = run_fast(c, A, B, M, N, go1, go2, trace);
      ASSERT_EQ(got.score, expected.score) << "trial " << trial << " method " << m;
      ASSERT_EQ(got.list, expected.list) << "trial " << trial << " method " << m;
      ASSERT_EQ(got.last, expected.last) << "trial " << trial << " method " << m;
      ASSERT_EQ(got.trace, expected.trace) << "trial " << trial << " method " << m;
      // run_fast has already released its state, so the same profiles are prepared again to ask
      // which form this method chose for them.
      profile_dp_prepare(c.p1, c.l1, c.p2, c.l2);
      forms.insert(m * 8 + profile_dp_form());
      profile_dp_release();
    }
  }
  // The sweep reached the forms it was made for.
  auto seen = [&](int m, int form) { return forms.count(m * 8 + form) > 0; };
  // By the forms expected here, the value 1 goes with paired sums, 2 with 32-bit rows and 4 with
  // AVX2 strips: paired AVX2 is 7, sparse strips 6, paired scalar 3. One trial of the sweep
  // reaching a form is enough. Without these checks a method that always fell back to another form
  // would still pass the comparisons.
  switch (sweep.kind) {
    case Kind::huge_scores:
      EXPECT_TRUE(seen(PROFILE_DP_AUTO, 0)) << "64-bit rows";
      break;
    case Kind::wide_entries:
      // Form 2 instead of 3: the paired method was asked for, but the wide entries make it keep
      // 32-bit rows without the pairing.
      EXPECT_TRUE(seen(PROFILE_DP_PAIRED_SCALAR, 2)) << "entries beyond 16 bits keep the sparse sums";
      break;
    default:
      EXPECT_TRUE(seen(PROFILE_DP_PAIRED_SCALAR, 3));
      EXPECT_TRUE(seen(PROFILE_DP_SPARSE_NARROW, 2));
      EXPECT_TRUE(seen(PROFILE_DP_PLAIN, 0));
      if (has_avx2()) {
        EXPECT_TRUE(seen(PROFILE_DP_PAIRED_AVX2, 7));
        EXPECT_TRUE(seen(PROFILE_DP_SPARSE_STRIPS, 6));
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RandomProfiles, FastProfileDp,
    ::testing::Values(DpSweep{Kind::ties, 300, 40}, DpSweep{Kind::ties, 40, 200},
                      DpSweep{Kind::zero_gaps, 200, 60}, DpSweep{Kind::negative, 200, 60},
                      DpSweep{Kind::sparse, 200, 60}, DpSweep{Kind::wide_entries, 100, 60},
                      DpSweep{Kind::huge_scores, 60, 60}),
    sweep_name);

// The 32-bit rows are taken only when the bound holds: scores just inside it and
// just outside it give the reference result either way.
TEST(FastProfileDpBound, ScoresNearTheThirtyTwoBitLimit) {
  // With one residue a row has five entries: the residue in column 0, the gap symbols in 1 and 2,
  // then gap open in 3 and extension in 4.
  Alphabet alphabet(1);
  Saved<int> method(profile_dp_method, PROFILE_DP_AUTO);
  Saved<bool> end_gaps(end_gap_penalties, false);
  bool narrow = false, wide = false;
  // The values lie on both sides of 32767 and then climb until 32-bit rows cannot hold the sums.
  // At 2000000 the 134 columns of p2 that use symbol 0, at a count of 10, add up to 2680000000,
  // above the 32-bit limit of 2147483647; at 1000 they reach only 1340000.
  for (int entry : {1000, 30000, 32767, 32768, 200000, 2000000}) {
    ProfileCase c;
    c.l1 = c.l2 = 200;
    c.p1.assign(c.l1 + 2, std::vector<int>(5, 0));
    c.p2.assign(c.l2 + 2, std::vector<int>(5, 0));
    for (int r = 1; r <= 200; ++r) {
      c.p1[r][0] = entry;
      c.p1[r][1] = -entry;
      // Every third column of p2 counts the symbol that scores -entry, the others the one that
      // scores +entry. All rows of p1 score alike, so many placements of the gaps tie.
      c.p2[r][r % 3 == 0 ? 1 : 0] = 10;
      c.p1[r][3] = c.p2[r][3] = 7;
      c.p1[r][4] = c.p2[r][4] = 2;
    }
    // Row 0 is still zero from the assign, so clearing row 200 leaves both ends free, in step with
    // the two 0 border coefficients passed below.
    c.p1[200][3] = c.p1[200][4] = c.p2[200][3] = c.p2[200][4] = 0;
    const DpResult expected = run_oracle(c, 0, 0, 200, 200, 0, 0, false);
    const DpResult got = run_fast(c, 0, 0, 200, 200, 0, 0, false);
    EXPECT_EQ(got.score, expected.score) << entry;
    EXPECT_EQ(got.list, expected.list) << entry;
    profile_dp_prepare(c.p1, c.l1, c.p2, c.l2);
    (profile_dp_form() & 2 ? narrow : wide) = true;
    profile_dp_release();
  }
  EXPECT_TRUE(narrow);
  EXPECT_TRUE(wide);
}

// ---------------------------------------------------------------------------
// The profile builders
// ---------------------------------------------------------------------------

TEST(FastProfileBuild, ScoredAndFrequencyProfilesEqualTheReference) {
  StableRandom rng{314159};
  for (int trial = 0; trial < 300; ++trial) {
    Alphabet alphabet(rng.range(1, 30));
    const int n = residue_word_count;
    const int members = rng.range(1, 12);
    const int length = rng.range(0, 40);
    GroupRows rows(members, std::vector<ResidueCode>(length));
    const int spread = rng.range(1, n);  // few codes: columns of one residue
    for (auto& row : rows) {
      for (auto& code : row) {
        const int r = rng.range(0, 99);
        // About 10 percent new gaps, 5 percent input gaps and the rest residues below spread. A
        // spread of 1 makes every residue the same code.
        code = static_cast<ResidueCode>(r < 10 ? new_gap_code : r < 15 ? input_gap_code : rng.range(0, spread - 1));
      }
    }
    std::vector<int> weights(members);
    for (int& w : weights) w = rng.percent(10) ? 0 : rng.range(1, 300);
    // One trial in ten has no weight at all, the case where every weighted sum and total is 0.
    if (rng.percent(10)) std::fill(weights.begin(), weights.end(), 0);
    ScoreTable table(n + 3, std::vector<int>(n + 4, 0));
    for (auto& row : table) {
      for (int& v : row) v = 10 * rng.range(-8, 12);
    }
    std::vector<int> gap_counts(length + 1, 0);
    for (int p = 0; p < length; ++p) {
      // Both gap codes lie at or above n, so this one comparison counts either kind of gap. The
      // extra last slot stays 0 and keeps the vector non-empty at length 0.
      for (const auto& row : rows) gap_counts[p] += row[p] >= n ? 1 : 0;
    }
    const int width = n + 4;
    GroupProfile fast(length + 2, std::vector<int>(width, 0)), reference = fast;
    build_scored_profile(fast, rows, gap_counts, table, weights, length, 0, members);
    profile_oracle::build_scored_profile(reference, rows, gap_counts, table, weights, length, 0, members);
    ASSERT_EQ(fast, reference) << "trial " << trial;
    // A random start checks that the builder reads only the members from first up to, but not
    // including, the end index.
    const int first = rng.range(0, members - 1);
    // The frequency profile is written over the scored one without clearing. Cells the builder
    // does not touch must therefore hold the same leftovers in both profiles for the comparison to
    // pass.
    build_frequency_profile(fast, rows, weights, length, first, members);
    profile_oracle::build_frequency_profile(reference, rows, weights, length, first, members);
    ASSERT_EQ(fast, reference) << "trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// The whole alignment on the store
// ---------------------------------------------------------------------------

struct StoreState {
  std::vector<int> lengths;
  std::vector<std::vector<ResidueCode>> codes;
  std::vector<int> mask1, mask2;
  int max_length = 0;
  bool operator==(const StoreState& o) const {
    return lengths == o.lengths && codes == o.codes && mask1 == o.mask1 && mask2 == o.mask2 &&
           max_length == o.max_length;
  }
};

StoreState take_store() {
  // The braces fill the members in declaration order, so a reordering of StoreState has to be
  // followed here.
  return StoreState{seq_lengths, seq_codes, profile1_gap_mask, profile2_gap_mask, max_aln_length};
}

// Undoes an alignment, so that every method starts from the same store.
void put_store(const StoreState& s) {
  seq_lengths = s.lengths;
  seq_codes = s.codes;
  profile1_gap_mask = s.mask1;
  profile2_gap_mask = s.mask2;
  max_aln_length = s.max_length;
}

struct FastProfileStore : ::testing::Test {
  void SetUp() override {
    reset_settings();
    interactive = false;
    word_length = 1;
  }
  void TearDown() override {
    // The store is freed by its count, so this must come before seq_count is cleared. Likewise
    // set_gap_codes follows the change of residue_word_count, as it does in the test.
    free_sequence_store(seq_count);
    seq_count = 0;
    profile1_mask_type = profile2_mask_type = 0;
    profile1_gap_mask.clear();
    profile2_gap_mask.clear();
    reset_settings();
    residue_word_count = 0;
    set_gap_codes();
  }
};

// What align_profile_groups must leave, worked out from its contract with the
// reference kernels: the larger group takes the first role, its rows are scored
// against the table and the other's counted (reference profile builders), the
// reference dynamic programming aligns them, and every row (and the mask of the
// profile that holds its sequences) gets the gaps of its side of the alignment.
// The penalties come from their own steps, checked against worked values in
// profile_align_test.
struct Expected {
  int result = 0;
  std::vector<int> group;
  bool swap = false;
  // False when a group is empty. The store member is then left unfilled, and the test compares
  // with the state before the call instead.
  bool changed = false;
  StoreState store;
};

// The row of store sequence i padded with gaps to length.
std::vector<ResidueCode> padded_row(int i, int length) {
  // Residues sit at positions 1 to the length; position 0 and the end code are left out. The
  // target length must not be below the sequence's own, or the resize would cut residues; callers
  // pass the longest of the group.
  std::vector<ResidueCode> row(seq_codes[i].begin() + 1, seq_codes[i].begin() + 1 + seq_lengths[i]);
  row.resize(length, static_cast<ResidueCode>(new_gap_code));
  return row;
}

// A column's steps along one side of a displacement list: true takes the side's
// next column, false is a new gap. 0 takes a column on both sides; k > 0 gives
// side 1 k gaps against k columns of side 2; k < 0 the reverse.
std::vector<bool> side_steps(const std::vector<int>& list, bool first_side) {
  // The list {0, 2, -1} gives side 1 the steps take, gap, gap, take and side 2 the steps take,
  // take, take, gap. Both sides get the same number of steps, which is the alignment length.
  std::vector<bool> steps;
  for (int v : list) {
    const int k = v == 0 ? 1 : v > 0 ? v : -v;
    const bool takes = v == 0 || (v > 0) != first_side;
    steps.insert(steps.end(), k, takes);
  }
  return steps;
}

// Reads the store but changes nothing in it: the result is built in a copy. The store must
// therefore still be in its starting state when this is called.
Expected expected_alignment(const std::vector<int>& group_in, const std::vector<int>& include) {
  Expected e;
  e.group = group_in;
  std::vector<int> first, second;  // store numbers, in store order
  for (int i = 1; i <= seq_count; ++i) {
    // Excluded sequences leave their group before the members are collected, so they count neither
    // for the swap nor for an empty group.
    if (include[i] == 0) e.group[i] = 0;
    if (e.group[i] == 1) first.push_back(i);
    if (e.group[i] == 2) second.push_back(i);
  }
  if (first.empty() || second.empty()) return e;
  e.changed = true;
  // Strictly larger: with 5 members each the groups keep their roles, with 4 against 5 they swap.
  e.swap = second.size() > first.size();
  if (e.swap) {
    std::swap(first, second);
    for (int i = 1; i <= seq_count; ++i) {
      // Maps 1 to 2 and 2 to 1; members of no group stay 0.
      if (e.group[i] != 0) e.group[i] = 3 - e.group[i];
    }
  }
  ScoreTable table;
  // The table below is built without a user matrix, so one left loaded would make the two sides
  // score differently.
  EXPECT_EQ(user_matrix, nullptr);
  EXPECT_GT(build_score_matrix(nullptr, table, negative, 10), 0);

  auto longest = [](const std::vector<int>& members) {
    int l = 0;
    for (int i : members) l = std::max(l, seq_lengths[i]);
    return l;
  };
  const int length1 = longest(first), length2 = longest(second);
  GroupRows rows;
  std::vector<int> weights;
  int residues1 = 0, residues2 = 0;
  // Rows and weights are filled in the same order: the first side at 0 to count1 - 1, the second
  // from count1 on. Weights are stored from 0 while sequences are numbered from 1.
  for (int side = 0; side < 2; ++side) {
    for (int i : side == 0 ? first : second) {
      rows.push_back(padded_row(i, side == 0 ? length1 : length2));
      weights.push_back(seq_weights[i - 1]);
      int residues = 0;
      // The penalties depend on the most residues in any row of a side, not on the row length, so
      // gaps are left out of the count.
      for (ResidueCode c : rows.back()) residues += c >= 0 && c < residue_word_count ? 1 : 0;
      int& most = side == 0 ? residues1 : residues2;
      most = std::max(most, residues);
    }
  }
  const int count1 = static_cast<int>(first.size()), total = static_cast<int>(rows.size());
  int open1, extend1, open2, extend2;
  group_gap_penalties(residues1, residues2, length_difference_factor(residues1, residues2), open1, extend1,
                      open2, extend2);

  // Each side's gaps follow the mask of the profile its sequences came from.
  const bool mask1_on = profile1_mask_type != 0 && use_profile1_mask;
  const bool mask2_on = profile2_mask_type != 0 && use_profile2_mask;
  const int width = residue_word_count + 4;
  GroupProfile profile1(length1 + 2, std::vector<int>(width, 0));
  GroupProfile profile2(length2 + 2, std::vector<int>(width, 0));
  // One buffer serves both sides, hence the size of the longer one. The first side's scored
  // profile must be built before the second coefficient call reuses it.
  std::vector<int> gap_counts(std::max(length1, length2) + 1, 0);
  // After a swap the first side holds profile 2's sequences, so the switch and the mask are
  // exchanged together.
  compute_gap_coefficients(rows, gap_counts, profile1, e.swap ? mask2_on : mask1_on,
                           e.swap ? profile2_gap_mask : profile1_gap_mask, 0, count1, length1, open1, extend1);
  profile_oracle::build_scored_profile(profile1, rows, gap_counts, table, weights, length1, 0, count1);
  compute_gap_coefficients(rows, gap_counts, profile2, e.swap ? mask1_on : mask2_on,
                           e.swap ? profile1_gap_mask : profile2_gap_mask, count1, total, length2, open2, extend2);
  profile_oracle::build_frequency_profile(profile2, rows, weights, length2, count1, total);

  profile_oracle::profile_dp_prepare(profile1, length1, profile2, length2);
  const DpScore score = profile_oracle::profile_dp_recursive(0, 0, length1, length2, profile1[0][gap_open_column],
                                                             profile1[length1][gap_open_column]);
  profile_oracle::profile_dp_release();
  // Integer division drops the fraction towards zero, 12399 giving 123, and the result is then
  // clamped because a 64-bit score may not fit an int.
  const DpScore hundredths = score / 100;
  e.result = static_cast<int>(std::max<DpScore>(INT_MIN, std::min<DpScore>(INT_MAX, hundredths)));

  // The rows and masks along the alignment.
  const std::vector<bool> steps1 = side_steps(profile_oracle::displacements, true);
  const std::vector<bool> steps2 = side_steps(profile_oracle::displacements, false);
  const int length = static_cast<int>(steps1.size());
  // Starting from the current store keeps the sequences outside both groups as they were.
  e.store = take_store();
  // Computed from the two group lengths, not from the alignment: 100 and 80 columns give 182
  // however many gaps are placed.
  e.store.max_length = length1 + length2 + 2;
  for (int k = 0; k < total; ++k) {
    const int i = k < count1 ? first[k] : second[k - count1];
    const std::vector<bool>& steps = k < count1 ? steps1 : steps2;
    std::vector<ResidueCode> codes(length + 2, 0);
    // Position 0 keeps its old code; the aligned row follows from 1 and the end code closes it.
    codes[0] = seq_codes[i][0];
    std::size_t next = 0;
    for (int p = 0; p < length; ++p) {
      const bool takes = steps[p] && next < rows[k].size();
      codes[p + 1] = takes ? rows[k][next++] : static_cast<ResidueCode>(new_gap_code);
    }
    codes[length + 1] = SEQ_END_CODE;
    e.store.lengths[i] = length;
    e.store.codes[i] = codes;
  }
  auto gapped_mask = [&](const std::vector<int>& mask, const std::vector<bool>& steps) {
    std::vector<int> result(length + 2, 0);
    std::size_t next = 0;
    for (int p = 0; p < length; ++p) {
      // Masks count columns from 0, unlike the sequences. A column beyond the mask gets the
      // neutral '1', and the two extra slots at the end stay 0. The mask 12 with steps take, gap,
      // take, take becomes 1, new gap, 2, 1.
      result[p] = steps[p] ? (next < mask.size() ? mask[next] : '1') : MASK_NEW_GAP;
      if (steps[p]) ++next;
    }
    return result;
  };
  // Profile 1's sequences are the first side unless the groups swapped.
  if (profile1_mask_type != 0) e.store.mask1 = gapped_mask(profile1_gap_mask, e.swap ? steps2 : steps1);
  // The mask is rewritten whenever the profile has one, even if its use for penalties is switched
  // off.
  if (profile2_mask_type != 0) e.store.mask2 = gapped_mask(profile2_gap_mask, e.swap ? steps1 : steps2);
  return e;
}

// Groups already aligned within themselves (equal lengths, shared gap columns),
// with weights, masks and settings that vary from trial to trial.
TEST_F(FastProfileStore, AlignProfileGroupsLeavesTheReferenceStore) {
  StableRandom rng{2718281828ULL};
  int aligned_pairs = 0;
  for (int trial = 0; trial < 150; ++trial) {
    residue_word_count = rng.range(2, 24);
    set_gap_codes();
    const int n = residue_word_count;
    const int count = rng.range(2, 14);
    // Uses the count of the previous trial, so it has to run before seq_count changes.
    free_sequence_store(seq_count);
    alloc_sequence_store(count);
    seq_count = count;
    std::vector<int> group(count + 1, 0), include(count + 1, 1);
    const int length[3] = {0, rng.range(0, 120), rng.range(0, 120)};
    std::vector<int> root(130);
    for (int& c : root) c = rng.range(0, n - 1);
    for (int i = 1; i <= count; ++i) {
      // Sequences 1 and 2 put a member in each group. The exclusion below can still empty one,
      // which exercises the case where nothing is aligned.
      group[i] = i == 1 ? 1 : i == 2 ? 2 : rng.range(0, 2);
      if (rng.percent(10)) include[i] = 0;
      // A sequence in no group borrows the length and offset of group 1 but stays outside the
      // alignment, so its row must come through unchanged.
      const int g = group[i] == 0 ? 1 : group[i];
      // A member shorter than its group now and then (a profile file that is not
      // quite aligned).
      const int len = rng.percent(5) ? rng.range(0, length[g]) : length[g];
      seq_lengths[i] = len;
      alloc_sequence(i, len);
      for (int p = 1; p <= len; ++p) {
        // Both groups read the same root, group 2 seven places further on: its position p matches
        // position p + 7 of group 1. That leaves something to align and a reason to open gaps.
        int c = rng.percent(25) ? rng.range(0, n - 1) : root[(p + 7 * g) % 130];
        if (rng.percent(8)) c = new_gap_code;
        if (rng.percent(4)) c = input_gap_code;
        seq_codes[i][p] = static_cast<ResidueCode>(c);
      }
      seq_codes[i][len + 1] = SEQ_END_CODE;
      seq_names[i] = "s" + std::to_string(i);
      seq_weights[i - 1] = rng.percent(5) ? 0 : rng.range(10, 200);
    }
    max_aln_length = 2 * 120;
    profile1_mask_type = rng.percent(40) ? 2 : 0;
    profile2_mask_type = rng.percent(40) ? 2 : 0;
    profile1_gap_mask.clear();
    profile2_gap_mask.clear();
    // 125 columns cover the longest group of 120. Profile 1 mostly has the neutral factor and
    // profile 2 mostly new-gap marks, so the two masks cannot be mixed up unnoticed.
    for (int p = 0; p < 125; ++p) {
      profile1_gap_mask.push_back(rng.percent(30) ? '0' + rng.range(0, 9) : '1');
      profile2_gap_mask.push_back(rng.percent(30) ? '0' + rng.range(0, 9) : MASK_NEW_GAP);
    }
    gapopen = static_cast<float>(rng.range(0, 30)) / 2.0f;
    gapext = static_cast<float>(rng.range(0, 20)) / 10.0f;
    gapdist = rng.range(0, 10);
    endgaps = rng.percent(30);
    end_gap_penalties = rng.percent(20);
    negative = rng.percent(30);
    debug = rng.percent(15) ? 2 : 0;

    const StoreState before = take_store();
    const Expected expected = expected_alignment(group, include);

    for (int m : {PROFILE_DP_AUTO, PROFILE_DP_PLAIN, PROFILE_DP_PAIRED_AVX2}) {
      put_store(before);
      // Cleared so that a value left by an earlier run cannot satisfy the swap check.
      group_swap = false;
      Saved<int> method(profile_dp_method, m);
      // The call rewrites the group numbers, so each method gets a fresh copy.
      std::vector<int> group_fast = group;
      testing::internal::CaptureStdout();
      const int got = align_profile_groups(group_fast, include);
      // The output is captured only to keep it off the console and is dropped; debug is 2 in some
      // trials.
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(got, expected.result) << "trial " << trial << " method " << m;
      ASSERT_EQ(group_fast, expected.group) << "trial " << trial;
      const StoreState after = take_store();
      const StoreState& want = expected.changed ? expected.store : before;
      ASSERT_EQ(after.lengths, want.lengths) << "trial " << trial << " method " << m;
      ASSERT_EQ(after.codes, want.codes) << "trial " << trial << " method " << m;
      ASSERT_EQ(after.mask1, want.mask1) << "trial " << trial << " method " << m;
      ASSERT_EQ(after.mask2, want.mask2) << "trial " << trial << " method " << m;
      ASSERT_EQ(after.max_length, want.max_length) << "trial " << trial << " method " << m;
      if (expected.changed) {
        ASSERT_EQ(group_swap, expected.swap) << "trial " << trial;
      }
    }
    // Looks at the store as the last method left it. The count guards against a generator change
    // that would leave most trials with an empty group and nothing tested.
    if (!(take_store() == before)) ++aligned_pairs;
  }
  EXPECT_GT(aligned_pairs, 100);  // most trials changed the store
}

}  // namespace
