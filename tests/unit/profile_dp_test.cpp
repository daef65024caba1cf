// Linear-space profile dynamic programming: the recorders, the cost functions, the
// single-row cases and the oracles (a plain full-matrix DP and rescoring the path).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/profile_dp.h"
#include "core/residue_words.h"
#include "core/settings.h"
#include "core/test_hooks.h"
#include "tests/unit/code_store.h"
#include "tests/unit/stable_random.h"

namespace {

struct EndGaps {
  explicit EndGaps(bool on) : saved(end_gap_penalties) { end_gap_penalties = on; }
  ~EndGaps() { end_gap_penalties = saved; }
  bool saved;
};

GroupProfile empty_profile(int length) {
  return GroupProfile(length + 2, std::vector<int>(residue_word_count + 4, 0));
}

void set_gaps(GroupProfile& p, int row, int open, int extend) {
  p[row][gap_open_column] = open;
  p[row][gap_extend_column] = extend;
}

// ---------------------------------------------------------------------------
// A plain full-matrix reference of the same scoring, kept only here.
// ---------------------------------------------------------------------------

struct CostModel {
  const GroupProfile& p1;
  const GroupProfile& p2;
  int l1, l2;
  bool ends;
  bool free1(int i) const { return !ends && (i == 0 || i == l1); }
  bool free2(int j) const { return !ends && (j == 0 || j == l2); }
  // Profile-2 column j against a gap after profile-1 row i.
  DpScore open_h(int i, int j) const { return free1(i) ? 0 : DpScore(p1[i][gap_open_column]) + p2[j][gap_open_column]; }
  DpScore ext_h(int i, int j) const { return free1(i) ? 0 : p2[j][gap_extend_column]; }
  // Profile-1 row i against a gap after profile-2 column j.
  DpScore open_v(int i, int j) const { return free2(j) ? 0 : DpScore(p1[i][gap_open_column]) + p2[j][gap_open_column]; }
  DpScore ext_v(int i, int j) const { return free2(j) ? 0 : p1[i][gap_extend_column]; }
  DpScore column(int i, int j) const {
    DpScore s = 0;
    for (int c = 0; c < residue_word_count + 2; ++c) s += DpScore(p1[i][c]) * p2[j][c];
    return s / 10;
  }
};

constexpr DpScore MINUS_INFINITY = INT64_MIN / 4;  // headroom: subtracting costs never wraps

// Gotoh over the whole matrix:
//   E(i,j) = max{H(i,j-1) - open_h - ext_h, E(i,j-1) - ext_h}
//   V(i,j) = max{H(i-1,j) - open_v - ext_v, V(i-1,j) - ext_v}
//   H(i,j) = max{H(i-1,j-1) + column(i,j), E(i,j), V(i,j)}
DpScore full_matrix_score(const CostModel& m) {
  std::vector<std::vector<DpScore>> H(m.l1 + 1, std::vector<DpScore>(m.l2 + 1, MINUS_INFINITY));
  auto E = H, V = H;
  H[0][0] = 0;
  for (int i = 0; i <= m.l1; ++i) {
    for (int j = 0; j <= m.l2; ++j) {
      if (i == 0 && j == 0) continue;
      if (j > 0) E[i][j] = std::max(H[i][j - 1] - m.open_h(i, j) - m.ext_h(i, j), E[i][j - 1] - m.ext_h(i, j));
      if (i > 0) V[i][j] = std::max(H[i - 1][j] - m.open_v(i, j) - m.ext_v(i, j), V[i - 1][j] - m.ext_v(i, j));
      DpScore d = (i > 0 && j > 0) ? H[i - 1][j - 1] + m.column(i, j) : MINUS_INFINITY;
      H[i][j] = std::max({d, E[i][j], V[i][j]});
    }
  }
  return H[m.l1][m.l2];
}

// The score of the recorded alignment under the same model; -1 in *ok when the list
// does not cover both profiles exactly.
DpScore rescore(const CostModel& m, const std::vector<int>& list, bool* ok) {
  int i = 0, j = 0;
  char prev = 'd';
  DpScore s = 0;
  for (int v : list) {
    if (v == 0) {
      ++i;
      ++j;
      s += m.column(i, j);
      prev = 'd';
    } else if (v > 0) {
      for (int k = 0; k < v; ++k) {
        ++j;
        s -= (prev == 'h' ? 0 : m.open_h(i, j)) + m.ext_h(i, j);
        prev = 'h';
      }
    } else {
      for (int k = 0; k < -v; ++k) {
        ++i;
        s -= (prev == 'v' ? 0 : m.open_v(i, j)) + m.ext_v(i, j);
        prev = 'v';
      }
    }
  }
  *ok = (i == m.l1 && j == m.l2);
  return s;
}

DpScore align(const GroupProfile& p1, int l1, const GroupProfile& p2, int l2) {
  profile_dp_prepare(p1, l1, p2, l2);
  DpScore s = profile_dp_recursive(0, 0, l1, l2, p1[0][gap_open_column], p1[l1][gap_open_column]);
  profile_dp_release();
  return s;
}

// Random profiles as the builders make them: entries 0..max_entry (profile 1 scores,
// profile 2 frequencies), interior gap coefficients at least 1, the end rows 0 as
// they are without end-gap penalties. uniform: one opening and one extension for
// every interior row.
GroupProfile random_profile(StableRandom& rng, int length, int max_entry, bool uniform) {
  GroupProfile p = empty_profile(length);
  const int o = rng.range(1, 40), e = rng.range(1, 6);
  for (int r = 1; r <= length; ++r) {
    for (int c = 0; c < residue_word_count + 2; ++c) p[r][c] = rng.range(0, max_entry);
    if (uniform)
      set_gaps(p, r, o, e);
    else
      set_gaps(p, r, rng.range(1, 40), rng.range(1, 6));
  }
  set_gaps(p, length, 0, 0);
  return p;
}

// ---------------------------------------------------------------------------
// Recording the alignment
// ---------------------------------------------------------------------------

struct DisplacementRecordCase {
  const char* name;
  const char* ops;  // m = match, dK = delete K, iK = insert K
  std::vector<int> list;
  int last;
};

class DisplacementRecordTest : public ::testing::TestWithParam<DisplacementRecordCase> {};

TEST_P(DisplacementRecordTest, BuildsTheList) {
  const DisplacementRecordCase& c = GetParam();
  GroupProfile p = empty_profile(1);
  profile_dp_prepare(p, 1, p, 1);
  for (const char* q = c.ops; *q != '\0'; ++q) {
    if (*q == 'm') profile_record_match();
    if (*q == 'd') profile_record_delete(*++q - '0');
    if (*q == 'i') profile_record_insert(*++q - '0');
  }
  profile_dp_release();
  EXPECT_EQ(displacements, c.list);
  EXPECT_EQ(last_displacement, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Recorders, DisplacementRecordTest,
    ::testing::Values(DisplacementRecordCase{"match_insert_match", "mi2m", {0, 2, 0}, 0},
                      DisplacementRecordCase{"deletions_merge", "d2d1", {-3}, -3},
                      DisplacementRecordCase{"insertion_goes_before_merged_deletion", "d2d1i4", {4, -3}, -3},
                      DisplacementRecordCase{"insertions_do_not_merge", "i1i1", {1, 1}, 1},
                      DisplacementRecordCase{"deletion_stays_last_and_keeps_merging", "d1i2i3d2", {2, 3, -3}, -3},
                      DisplacementRecordCase{"match_separates_deletions", "d1md1", {-1, 0, -1}, -1}),
    [](const ::testing::TestParamInfo<DisplacementRecordCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Cost functions and the column score
// ---------------------------------------------------------------------------

struct CostFixture : ::testing::Test {
  Alphabet alphabet{2};
  GroupProfile p1 = empty_profile(3);
  GroupProfile p2 = empty_profile(4);
  void SetUp() override {
    // Row r of profile 1: opening 10r+1, extension r; column j of profile 2: opening
    // 100j, extension 1000j. End rows as with end-gap penalties (nonzero), so the
    // tests see whether the cost functions themselves free the ends.
    for (int r = 0; r <= 3; ++r) set_gaps(p1, r, 10 * r + 1, r);
    for (int j = 0; j <= 4; ++j) set_gaps(p2, j, 100 * j, 1000 * j);
    profile_dp_prepare(p1, 3, p2, 4);
  }
  void TearDown() override { profile_dp_release(); }
};

TEST_F(CostFixture, InteriorCosts) {
  EndGaps eg(false);
  EXPECT_EQ(open_cost_1(1, 2), 11 + 200);
  EXPECT_EQ(extend_cost_1(1, 2), 2000);
  EXPECT_EQ(open_cost_2(2, 3), 21 + 300);
  EXPECT_EQ(extend_cost_2(2, 3), 2);
  // k times the extension of the run's last column.
  EXPECT_EQ(gap_cost_1(1, 1, 2), 11 + 100 + 2 * 2000);
  EXPECT_EQ(gap_cost_2(1, 1, 2), 11 + 100 + 2 * 2);
  // A run past the last column takes the extension of the column before the last.
  EXPECT_EQ(gap_cost_1(2, 3, 5), 21 + 300 + 5 * 3000);
  EXPECT_EQ(gap_cost_2(1, 1, 9), 11 + 100 + 9 * 2);
  // Starting at or after the last column: no extension.
  EXPECT_EQ(gap_cost_1(1, 4, 1), 11 + 400);
  EXPECT_EQ(gap_cost_2(3, 1, 1), 31 + 100);
  EXPECT_EQ(gap_cost_1(2, 2, 0), 0);
  EXPECT_EQ(gap_cost_2(2, 2, -1), 0);
}

TEST_F(CostFixture, EndsAreFreeOnlyWithoutEndGapPenalties) {
  {
    EndGaps eg(false);
    profile_dp_prepare(p1, 3, p2, 4);  // the flag is taken with the profiles
    // Profile 1's ends free the _1 costs, profile 2's ends the _2 costs.
    for (int j = 0; j <= 4; ++j) {
      EXPECT_EQ(open_cost_1(0, j), 0);
      EXPECT_EQ(open_cost_1(3, j), 0);
      EXPECT_EQ(extend_cost_1(3, j), 0);
      EXPECT_EQ(gap_cost_1(0, j, 2), 0);
    }
    for (int i = 0; i <= 3; ++i) {
      EXPECT_EQ(open_cost_2(i, 0), 0);
      EXPECT_EQ(open_cost_2(i, 4), 0);
      EXPECT_EQ(extend_cost_2(i, 4), 0);
      EXPECT_EQ(gap_cost_2(i, 0, 2), 0);
    }
    EXPECT_EQ(open_cost_2(0, 1), 1 + 100);  // the other direction is charged
  }
  {
    EndGaps eg(true);
    profile_dp_prepare(p1, 3, p2, 4);
    EXPECT_EQ(open_cost_1(0, 1), 1 + 100);
    EXPECT_EQ(extend_cost_1(3, 2), 2000);
    EXPECT_EQ(open_cost_2(1, 4), 11 + 400);
    EXPECT_EQ(extend_cost_2(1, 0), 1);
    EXPECT_EQ(gap_cost_2(3, 0, 1), 31 + 0);  // i at the last row: no extension
  }
}

TEST(ProfileColumnScore, SumsProductsOfWordsAndGapCodesAndTruncates) {
  Alphabet a(2);  // codes 0, 1 words; 2 new gap; 3 input gap
  GroupProfile p1 = empty_profile(1), p2 = empty_profile(1);
  p1[1] = {3, -7, 5, 2, 99, 99};  // the coefficients never enter the score
  p2[1] = {4, 1, 1, 0, 50, 50};
  profile_dp_prepare(p1, 1, p2, 1);
  EXPECT_EQ(profile_column_score(1, 1), (12 - 7 + 5 + 0) / 10);  // 1
  p1[1][1] = -30;
  profile_dp_prepare(p1, 1, p2, 1);  // the profiles are read when prepared
  EXPECT_EQ(profile_column_score(1, 1), -1);  // -13 / 10 truncates toward zero
  profile_dp_release();
}

// ---------------------------------------------------------------------------
// Single rows and the midpoint kinds
// ---------------------------------------------------------------------------

// Column scores as a table: profile 2 column j holds 10 at code j-1 only, so
// column_score(i, j) = profile1[i][j-1].
void set_scores(GroupProfile& p1, GroupProfile& p2, const std::vector<std::vector<int>>& scores) {
  for (std::size_t i = 0; i < scores.size(); ++i) {
    for (std::size_t j = 0; j < scores[i].size(); ++j) {
      p1[i + 1][j] = scores[i][j];
      p2[j + 1][j] = 10;
    }
  }
}

TEST(ProfileDpSingleRow, BestColumnInTheMiddle) {
  Alphabet a(3);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(1), p2 = empty_profile(3);
  set_scores(p1, p2, {{5, 40, 7}});
  for (int j = 1; j < 3; ++j) set_gaps(p2, j, 3, 1);
  EXPECT_EQ(align(p1, 1, p2, 3), 40);
  EXPECT_EQ(displacements, (std::vector<int>{1, 0, 1}));
}

TEST(ProfileDpSingleRow, FirstBestColumnWins) {
  Alphabet a(3);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(1), p2 = empty_profile(3);
  set_scores(p1, p2, {{9, 40, 40}});
  EXPECT_EQ(align(p1, 1, p2, 3), 40);
  EXPECT_EQ(displacements, (std::vector<int>{1, 0, 1}));
}

TEST(ProfileDpSingleRow, NothingScoresAboveTheGapsSoTheInsertionComesFirst) {
  Alphabet a(3);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(1), p2 = empty_profile(3);
  set_scores(p1, p2, {{0, -20, 0}});  // ties with the free end gaps keep the gapped row
  EXPECT_EQ(align(p1, 1, p2, 3), 0);
  EXPECT_EQ(displacements, (std::vector<int>{3, -1}));
}

TEST(ProfileDpSingleRow, EndGapPenaltiesChargeBothEnds) {
  Alphabet a(1);
  GroupProfile p1 = empty_profile(1), p2 = empty_profile(1);
  set_scores(p1, p2, {{-100}});
  set_gaps(p1, 0, 5, 1);
  set_gaps(p1, 1, 3, 2);
  set_gaps(p2, 0, 7, 1);
  set_gaps(p2, 1, 4, 3);
  {
    EndGaps eg(false);
    EXPECT_EQ(align(p1, 1, p2, 1), 0);
    EXPECT_EQ(displacements, (std::vector<int>{1, -1}));
  }
  {
    EndGaps eg(true);
    // Row first: gap_cost_2(1,0,1) + gap_cost_1(1,1,1) = 10 + 7; column first:
    // gap_cost_1(0,1,1) + gap_cost_2(1,1,1) = 9 + 7, the better one. Neither takes
    // an extension: both start at a profile's last row or column.
    EXPECT_EQ(align(p1, 1, p2, 1), -16);
    EXPECT_EQ(displacements, (std::vector<int>{1, -1}));
  }
}

TEST(ProfileDpSingleRow, EmptyProfiles) {
  Alphabet a(1);
  EndGaps eg(false);
  GroupProfile p0 = empty_profile(0), p2 = empty_profile(2);
  set_gaps(p2, 1, 5, 1);
  EXPECT_EQ(align(p0, 0, p2, 2), 0);
  EXPECT_EQ(displacements, (std::vector<int>{2}));
  EXPECT_EQ(align(p2, 2, p0, 0), 0);
  EXPECT_EQ(displacements, (std::vector<int>{-2}));
  EXPECT_EQ(align(p0, 0, p0, 0), 0);
  EXPECT_TRUE(displacements.empty());
}

TEST(ProfileDpMidpoint, GapThroughTheMiddleRowsRecordsMinusTwo) {
  Alphabet a(2);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(4), p2 = empty_profile(2);
  // Rows 1 and 4 belong to columns 1 and 2; rows 2 and 3 match nothing.
  set_scores(p1, p2, {{100, 0}, {0, 0}, {0, 0}, {0, 100}});
  for (int r = 1; r < 4; ++r) set_gaps(p1, r, 2, 1);
  set_gaps(p2, 1, 3, 1);
  testing::internal::CaptureStdout();
  debug = 3;
  DpScore s = align(p1, 4, p2, 2);
  debug = 0;
  std::string trace = testing::internal::GetCapturedStdout();
  // Opening 2 + 3 and two extensions of 1.
  EXPECT_EQ(s, 200 - 5 - 2);
  EXPECT_EQ(displacements, (std::vector<int>{0, -2, 0}));
  EXPECT_EQ(trace,
            "A 0 B 0 M 4 N 2 midi 2 go1 0 go2 0\n"
            "Type 2,1: midj 1\n"
            "A 0 B 0 M 1 N 1 midi 0 go1 1 go2 0\n"
            "Type 2,2: midj 1\n"
            "A 3 B 1 M 1 N 1 midi 0 go1 0 go2 1\n");
}

// A tie at the midpoint moves to a later column when the forward half does not end
// in a gap there and the reverse half does not start with one: with two equal rows
// the first row takes the column and the second the free end gap.
TEST(ProfileDpMidpoint, TieMovesToTheColumnReachedWithoutAGap) {
  Alphabet a(1);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(2), p2 = empty_profile(1);
  set_scores(p1, p2, {{20}, {20}});
  set_gaps(p1, 1, 2, 1);
  EXPECT_EQ(align(p1, 2, p2, 1), 20);
  EXPECT_EQ(displacements, (std::vector<int>{0, -1}));
}

// The children of a type-1 split always pay their border openings (go flags 1, 1),
// also inside the left child of a type-2 split, whose gap runs on into the -2. So
// the recorded path can fall short of the returned score, which is the optimum.
// Here the optimum matches rows 2 and 8 and deletes rows 3..7 (397); the recursion
// records rows 3 and 8 with rows 4..7 deleted (385).
TEST(ProfileDpMidpoint, TypeOneChildrenPayTheirBorderOpenings) {
  Alphabet a(2);
  EndGaps eg(false);
  GroupProfile p1 = empty_profile(8), p2 = empty_profile(2);
  set_scores(p1, p2, {{111, 127}, {247, 189}, {233, 146}, {123, 69}, {102, 114}, {224, 124},
                      {123, 137}, {237, 206}});
  for (int r = 1; r < 8; ++r) set_gaps(p1, r, 19, 2);
  set_gaps(p2, 1, 27, 5);
  CostModel m{p1, p2, 8, 2, false};
  EXPECT_EQ(full_matrix_score(m), 397);
  EXPECT_EQ(align(p1, 8, p2, 2), 397);
  EXPECT_EQ(displacements, (std::vector<int>{-2, 0, -4, 0}));
  bool ok = false;
  EXPECT_EQ(rescore(m, displacements, &ok), 385);
  EXPECT_TRUE(ok);
}

// ---------------------------------------------------------------------------
// Oracles on random profiles
// ---------------------------------------------------------------------------

// The linear-space score is the optimum of the full matrix, for every kind of gap
// coefficients; the recorded path is a complete alignment that never scores above it.
TEST(ProfileDpOracle, ScoreIsTheFullMatrixOptimum) {
  EndGaps eg(false);
  StableRandom rng{20240611};
  for (int trial = 0; trial < 4000; ++trial) {
    Alphabet a(rng.range(0, 4));
    const int l1 = rng.range(0, 12), l2 = rng.range(0, 12);
    GroupProfile p1 = random_profile(rng, l1, 100, false);
    GroupProfile p2 = random_profile(rng, l2, 10, false);
    CostModel m{p1, p2, l1, l2, false};
    DpScore s = align(p1, l1, p2, l2);
    ASSERT_EQ(s, full_matrix_score(m)) << "trial " << trial << " lengths " << l1 << " " << l2;
    bool ok = false;
    DpScore r = rescore(m, displacements, &ok);
    ASSERT_TRUE(ok) << "trial " << trial;
    ASSERT_LE(r, s) << "trial " << trial;
  }
}

// Negative entries (a matrix kept negative) and larger gap coefficients.
TEST(ProfileDpOracle, NegativeScores) {
  EndGaps eg(false);
  StableRandom rng{77};
  for (int trial = 0; trial < 2000; ++trial) {
    Alphabet a(2);
    const int l1 = rng.range(1, 10), l2 = rng.range(1, 10);
    GroupProfile p1 = random_profile(rng, l1, 100, false);
    GroupProfile p2 = random_profile(rng, l2, 10, false);
    for (int r = 1; r <= l1; ++r)
      for (int c = 0; c < 4; ++c) p1[r][c] -= 60;
    CostModel m{p1, p2, l1, l2, false};
    DpScore s = align(p1, l1, p2, l2);
    ASSERT_EQ(s, full_matrix_score(m)) << "trial " << trial;
    bool ok = false;
    DpScore r = rescore(m, displacements, &ok);
    ASSERT_TRUE(ok && r <= s) << "trial " << trial;
  }
}

// With one opening and one extension for all interior rows, and profiles of up to
// 7 columns (too short for the border effect above), the path is optimal:
// rescoring it gives the returned score.
TEST(ProfileDpOracle, RescoringThePathGivesTheScore) {
  EndGaps eg(false);
  StableRandom rng{4242};
  for (int trial = 0; trial < 4000; ++trial) {
    Alphabet a(rng.range(1, 3));
    const int l1 = rng.range(0, 7), l2 = rng.range(0, 7);
    GroupProfile p1 = random_profile(rng, l1, 100, true);
    GroupProfile p2 = random_profile(rng, l2, 10, true);
    CostModel m{p1, p2, l1, l2, false};
    DpScore s = align(p1, l1, p2, l2);
    bool ok = false;
    ASSERT_EQ(rescore(m, displacements, &ok), s) << "trial " << trial << " lengths " << l1 << " " << l2;
    ASSERT_TRUE(ok);
  }
}

// Scores past the 32-bit range (large matrix values over long profiles) stay exact.
TEST(ProfileDpOracle, ScoresBeyondThirtyTwoBits) {
  Alphabet a(1);
  EndGaps eg(false);
  const int L = 3000;
  GroupProfile p1 = empty_profile(L), p2 = empty_profile(L);
  for (int r = 1; r <= L; ++r) {
    p1[r][0] = 2000000;
    p2[r][0] = 10;
    set_gaps(p1, r, 5, 1);
    set_gaps(p2, r, 5, 1);
  }
  set_gaps(p1, L, 0, 0);
  set_gaps(p2, L, 0, 0);
  EXPECT_EQ(align(p1, L, p2, L), DpScore(2000000) * L);
  EXPECT_EQ(displacements, std::vector<int>(L, 0));
}

}  // namespace
