// Profile-to-profile alignment on small stores filled by hand: the rebuilt rows,
// lengths and gap codes, group swaps, masks, base penalties and the two profiles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"

namespace {

// Fills the store with one-letter sequences: a letter is a residue, '.' an input gap.
void load_store(const std::vector<std::string>& seqs) {
  word_length = 1;
  reset_alphabet();
  for (const std::string& s : seqs) {
    std::string letters;
    for (char c : s)
      if (c != '.') letters += c;
    collect_alphabet_words(letters.c_str(), 0);
  }
  set_gap_codes();
  const int n = static_cast<int>(seqs.size());
  alloc_sequence_store(n);
  seq_count = n;
  for (int i = 1; i <= n; ++i) {
    const std::string& s = seqs[i - 1];
    const int len = static_cast<int>(s.size());
    seq_lengths[i] = len;
    alloc_sequence(i, len);
    for (int p = 0; p < len; ++p) {
      char c = s[p];
      seq_codes[i][p + 1] = static_cast<ResidueCode>(
          c == '.' ? input_gap_code : find_alphabet_word(residue_words, word_from_text(&c)));
    }
    seq_codes[i][len + 1] = SEQ_END_CODE;
    seq_names[i] = "seq" + std::to_string(i);
    seq_weights[i - 1] = 100;
  }
}

// A store row as text: '-' a new gap, '.' an input gap, '?' anything else that is
// not a residue.
std::string row_text(int i) {
  std::string t;
  for (int p = 1; p <= seq_lengths[i]; ++p) {
    int c = seq_codes[i][p];
    if (c >= 0 && c < residue_word_count)
      t += residue_words[c].c[0];
    else
      t += c == new_gap_code ? '-' : c == input_gap_code ? '.' : '?';
  }
  return t;
}

struct ProfileAlign : ::testing::Test {
  void SetUp() override {
    reset_settings();
    interactive = false;
    profile1_mask_type = profile2_mask_type = 0;
    profile1_gap_mask.clear();
    profile2_gap_mask.clear();
  }
  void TearDown() override {
    free_sequence_store(seq_count);
    seq_count = 0;
    profile1_mask_type = profile2_mask_type = 0;
    profile1_gap_mask.clear();
    profile2_gap_mask.clear();
    reset_settings();
    word_length = 1;
    reset_alphabet();
    set_gap_codes();
  }
  std::vector<int> all_included() const { return std::vector<int>(seq_count + 1, 1); }
};

TEST_F(ProfileAlign, ShorterSequenceGetsANewGap) {
  load_store({"ACDEF", "ACEF"});
  std::vector<int> group{0, 1, 2};
  // Four matches of 100 against one gap of 7 + 7 + 1.
  EXPECT_EQ(align_profile_groups(group, all_included()), 3);
  EXPECT_EQ(row_text(1), "ACDEF");
  EXPECT_EQ(row_text(2), "AC-EF");
  EXPECT_EQ(seq_lengths[2], 5);
  ASSERT_EQ(seq_codes[2].size(), 7u);
  EXPECT_EQ(seq_codes[2][6], SEQ_END_CODE);
  EXPECT_EQ(seq_codes[2][3], new_gap_code);
  EXPECT_EQ(max_aln_length, 5 + 4 + 2);
  EXPECT_FALSE(group_swap);
}

TEST_F(ProfileAlign, InputGapsStayInputGaps) {
  load_store({"AC.EF", "ACDEF", "ACEF"});
  std::vector<int> group{0, 1, 1, 2};
  align_profile_groups(group, all_included());
  EXPECT_EQ(row_text(1), "AC.EF");
  EXPECT_EQ(row_text(2), "ACDEF");
  EXPECT_EQ(row_text(3), "AC-EF");
}

TEST_F(ProfileAlign, ExcludedSequencesAndEmptyGroups) {
  load_store({"ACDEF", "ACEF", "FEF"});
  std::vector<int> group{0, 1, 2, 2};
  std::vector<int> include{0, 1, 1, 0};
  align_profile_groups(group, include);
  EXPECT_EQ(group, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(row_text(3), "FEF");
  EXPECT_EQ(seq_lengths[3], 3);
  EXPECT_EQ(seq_codes[3][4], SEQ_END_CODE);

  // A group left empty: 0 and nothing changes.
  std::vector<int> one_group{0, 1, 1, 0};
  EXPECT_EQ(align_profile_groups(one_group, all_included()), 0);
  std::vector<int> excluded{0, 1, 2, 2};
  EXPECT_EQ(align_profile_groups(excluded, std::vector<int>{0, 1, 0, 0}), 0);
  EXPECT_EQ(excluded, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(row_text(3), "FEF");
}

TEST_F(ProfileAlign, LargerSecondGroupSwapsAndTheMaskFollowsItsSequences) {
  // Profile 1 is the single sequence 1; profile 2 the three others.
  load_store({"ACEF", "ACDEF", "ACDEF", "ACDEF"});
  profile1_count = 1;
  profile1_mask_type = 2;
  profile1_gap_mask = {'1', '2', '3', '4'};
  profile2_mask_type = 2;
  profile2_gap_mask = {'a', 'b', 'c', 'd', 'e'};
  std::vector<int> group{0, 1, 2, 2, 2};
  align_profile_groups(group, all_included());
  EXPECT_TRUE(group_swap);
  EXPECT_EQ(group, (std::vector<int>{0, 2, 1, 1, 1}));
  EXPECT_EQ(row_text(1), "AC-EF");
  EXPECT_EQ(row_text(2), "ACDEF");
  // Profile 1's sequences are the second group now, and its mask takes their gap.
  EXPECT_EQ(profile1_gap_mask, (std::vector<int>{'1', '2', MASK_NEW_GAP, '3', '4', 0, 0}));
  EXPECT_EQ(profile2_gap_mask, (std::vector<int>{'a', 'b', 'c', 'd', 'e', 0, 0}));
}

TEST_F(ProfileAlign, RowsShorterThanTheirGroupEndInGaps) {
  // A profile whose sequences are not all equally long: the missing positions of
  // sequence 2 are gaps, never a residue code.
  load_store({"ACDEF", "AC", "ACDEF"});
  std::vector<int> group{0, 1, 1, 2};
  align_profile_groups(group, all_included());
  EXPECT_EQ(row_text(1), "ACDEF");
  EXPECT_EQ(row_text(2), "AC---");
  EXPECT_EQ(row_text(3), "ACDEF");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(seq_lengths[i], 5);
}

TEST_F(ProfileAlign, EmptySequenceIsAllGaps) {
  load_store({"ACD", ""});
  std::vector<int> group{0, 1, 2};
  EXPECT_EQ(align_profile_groups(group, all_included()), 0);
  EXPECT_EQ(row_text(1), "ACD");
  EXPECT_EQ(row_text(2), "---");
}

// ---------------------------------------------------------------------------
// Base penalties (read from the debug report)
// ---------------------------------------------------------------------------

struct PenaltyCase {
  const char* name;
  float gapopen, gapext;
  bool negative;
  std::vector<std::string> seqs;  // the first one alone is group 1, the rest group 2
  std::string line;
};

class BasePenaltyTest : public ProfileAlign, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(BasePenaltyTest, Penalties) {
  const PenaltyCase& c = GetParam();
  load_store(c.seqs);
  gapopen = c.gapopen;
  gapext = c.gapext;
  negative = c.negative;
  debug = 1;
  std::vector<int> group(seq_count + 1, 2);
  group[0] = 0;
  group[1] = 1;
  testing::internal::CaptureStdout();
  align_profile_groups(group, all_included());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(c.line), std::string::npos) << out;
}

std::string residues(int n) { return std::string(n, 'A'); }

INSTANTIATE_TEST_SUITE_P(
    ProfileAlign, BasePenaltyTest,
    ::testing::Values(
        // 0.75 * 10 * 1.0 = 7, 0.75 * 10 * 0.05 = 0; logdiff 1 - ln(0.5) = 1.69 -> 2.
        PenaltyCase{"identity_length_ratio_two", 1.0f, 0.05f, false, {residues(100), residues(50)},
                    "Gap Open1 14  Gap Open2 7  Gap Extend1 0   Gap Extend2 0\n"},
        // The second group has the more residues, so its penalties grow: 1 - ln(1/3) = 2.1 -> 2.
        PenaltyCase{"second_group_longer", 1.0f, 0.05f, false, {residues(10), residues(30)},
                    "Gap Open1 7  Gap Open2 14  Gap Extend1 0   Gap Extend2 0\n"},
        // 20 * 0.05 in single precision is just above 1; equal lengths: x1 and x15.
        PenaltyCase{"negative_matrix", 1.0f, 0.05f, true, {"ACDE", "ACDE"},
                    "Gap Open1 20  Gap Open2 20  Gap Extend1 15   Gap Extend2 1\n"},
        // 7.5 times the single-precision 2.8 is just below 21.
        PenaltyCase{"gapopen_2_8", 2.8f, 0.05f, false, {"ACDE", "ACDE"},
                    "Gap Open1 20  Gap Open2 20  Gap Extend1 0   Gap Extend2 0\n"},
        PenaltyCase{"gapext_0_2", 1.0f, 0.2f, false, {"ACDE", "ACDE"},
                    "Gap Open1 7  Gap Open2 7  Gap Extend1 15   Gap Extend2 1\n"},
        // Residue counts, not lengths: gaps do not count. 1 - ln(1/7) = 2.95 -> 3.
        PenaltyCase{"gaps_are_not_residues", 1.0f, 0.05f, false, {"A......", "AAAAAAA"},
                    "Gap Open1 7  Gap Open2 21  Gap Extend1 0   Gap Extend2 0\n"}),
    [](const ::testing::TestParamInfo<PenaltyCase>& info) { return std::string(info.param.name); });

// 1 - ln(fewer / more), rounded half down; 1 while a group has no residue.
TEST(LengthDifferenceFactor, RoundedHalfDown) {
  struct Case {
    int residues1, residues2;
    double factor;
  };
  const Case cases[] = {
      {7, 7, 1.0},     // equal: 1
      {0, 7, 1.0},     // no residues in one group
      {7, 0, 1.0},
      {100, 50, 2.0},  // 1.69
      {50, 100, 2.0},  // the same either way round
      {10, 30, 2.0},   // 2.10
      {1, 7, 3.0},     // 2.95
      {2, 3, 1.0},     // 1.41
      {3, 5, 2.0},     // 1.51: just above the half
  };
  for (const Case& c : cases) {
    EXPECT_EQ(length_difference_factor(c.residues1, c.residues2), c.factor) << c.residues1 << " " << c.residues2;
  }
}

// The base penalties from the settings, then the group with more residues in a
// row scaled: opening by the factor, extension by 15 times it.
TEST_F(ProfileAlign, GroupGapPenaltiesFromTheSettings) {
  struct Case {
    const char* name;
    float gapopen, gapext;
    bool negative;
    int avscore;
    int residues1, residues2;
    double logdiff;
    int open1, extend1, open2, extend2;
  };
  const Case cases[] = {
      {"identity_table", 1.0f, 0.05f, false, 0, 100, 50, 2.0, 14, 0, 7, 0},
      {"second_group_longer", 1.0f, 0.05f, false, 0, 10, 30, 2.0, 7, 0, 14, 0},
      {"negative_matrix", 1.0f, 0.05f, true, 0, 4, 4, 1.0, 20, 15, 20, 1},
      {"average_score", 2.0f, 0.5f, false, 30, 4, 4, 1.0, 45, 0, 45, 0},
      {"average_score_and_extension", 2.0f, 2.0f, false, 30, 5, 4, 3.0, 135, 45, 45, 1},
  };
  for (const Case& c : cases) {
    gapopen = c.gapopen;
    gapext = c.gapext;
    negative = c.negative;
    mat_avscore = c.avscore;
    int open1 = 0, extend1 = 0, open2 = 0, extend2 = 0;
    group_gap_penalties(c.residues1, c.residues2, c.logdiff, open1, extend1, open2, extend2);
    EXPECT_EQ(std::vector<int>({open1, extend1, open2, extend2}),
              std::vector<int>({c.open1, c.extend1, c.open2, c.extend2}))
        << c.name;
  }
  mat_avscore = 0;
}

TEST_F(ProfileAlign, DebugReportNamesTheGroupsAndTheTable) {
  load_store({"AC", "AC", "AC"});
  debug = 1;
  std::vector<int> group{0, 2, 1, 2};
  testing::internal::CaptureStdout();
  align_profile_groups(group, all_included());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "sequences profile 1:\nseq1\nseq3\nsequences profile 2:\nseq2\n"
            "average: 0, 100\n\n"
            "Gap Open1 7  Gap Open2 7  Gap Extend1 0   Gap Extend2 0\n\n"
            "Matrix  id\n\n");
}

// ---------------------------------------------------------------------------
// The two profiles
// ---------------------------------------------------------------------------

TEST_F(ProfileAlign, ScoredProfileWeightsAndSinglePrecisionFraction) {
  load_store({"A", "A", "A", "C", ".", "D"});
  GroupRows rows;
  for (int i = 1; i <= 6; ++i) rows.push_back({seq_codes[i][1]});
  ScoreTable table;
  build_score_matrix(nullptr, table, false, 10);
  GroupProfile prof(3, std::vector<int>(residue_word_count + 4, 0));
  // One gap among six rows: the residue fraction 5/6 in single precision is just
  // below 5/6, so A's entry 300 / 5 * frac truncates to 49 (50 in double precision).
  build_scored_profile(prof, rows, {1}, table, {1, 1, 1, 1, 1, 0}, 1, 0, 6);
  EXPECT_EQ(prof[1][0], 49);                // A
  EXPECT_EQ(prof[1][1], 16);                // C: 100 / 5 * frac
  EXPECT_EQ(prof[1][2], 0);                 // D has weight 0
  EXPECT_EQ(prof[1][input_gap_code], 0);    // 1 / 5 * frac
  EXPECT_EQ(prof[0], std::vector<int>(residue_word_count + 4, 0));
}

TEST_F(ProfileAlign, ScoredProfileColumnOfGapsTakesTheGapColumn) {
  load_store({"A.", "C."});
  GroupRows rows{{seq_codes[1][1], seq_codes[1][2]}, {seq_codes[2][1], seq_codes[2][2]}};
  ScoreTable table;
  build_score_matrix(nullptr, table, false, 10);
  GroupProfile prof(4, std::vector<int>(residue_word_count + 4, 0));
  build_scored_profile(prof, rows, {0, 2}, table, {30, 10}, 2, 0, 2);
  EXPECT_EQ(prof[1][0], 75);  // 30 * 100 / 40
  EXPECT_EQ(prof[1][1], 25);
  EXPECT_EQ(prof[2][0], 0);
  EXPECT_EQ(prof[2][1], 0);
  EXPECT_EQ(prof[2][new_gap_code], 1);
  EXPECT_EQ(prof[2][input_gap_code], 1);
  // Weights that add up to 0 give zero entries.
  build_scored_profile(prof, rows, {0, 2}, table, {0, 0}, 2, 0, 2);
  EXPECT_EQ(prof[1][0], 0);
}

// A row of weight 0 before another row with the same code: the code's count is
// the other row's weight, counted once (it used to enter the sum twice).
TEST_F(ProfileAlign, ScoredProfileCountsACodeOnceAfterARowOfWeightZero) {
  load_store({"A", "A", "C"});
  GroupRows rows;
  for (int i = 1; i <= 3; ++i) rows.push_back({seq_codes[i][1]});
  ScoreTable table;
  build_score_matrix(nullptr, table, false, 10);
  GroupProfile prof(3, std::vector<int>(residue_word_count + 4, 0));
  build_scored_profile(prof, rows, {0}, table, {0, 60, 40}, 1, 0, 3);
  EXPECT_EQ(prof[1][0], 60);  // 60 * 100 / 100
  EXPECT_EQ(prof[1][1], 40);
  build_frequency_profile(prof, rows, {0, 60, 40}, 1, 0, 3);
  EXPECT_EQ(prof[1][0], 6);
  EXPECT_EQ(prof[1][1], 4);
}

TEST_F(ProfileAlign, FrequencyProfile) {
  load_store({"AC", "C.", "AC"});
  GroupRows rows;
  for (int i = 1; i <= 3; ++i) rows.push_back({seq_codes[i][1], seq_codes[i][2]});
  GroupProfile prof(4, std::vector<int>(residue_word_count + 4, 0));
  build_frequency_profile(prof, rows, {1, 2, 0}, 2, 0, 3);
  EXPECT_EQ(prof[1][0], 3);  // 1 * 10 / 3
  EXPECT_EQ(prof[1][1], 6);  // 2 * 10 / 3
  EXPECT_EQ(prof[2][1], 3);
  EXPECT_EQ(prof[2][input_gap_code], 6);
  build_frequency_profile(prof, rows, {0, 0, 0}, 2, 0, 3);
  EXPECT_EQ(prof[1][1], 0);
}

// ---------------------------------------------------------------------------
// Paths, rebuilt rows and masks
// ---------------------------------------------------------------------------

TEST_F(ProfileAlign, DisplacementsToPathsAndMasks) {
  load_store({"ACD", "ACD"});
  displacements = {1, 0, -2};
  AlnPath p1, p2;
  debug = 2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(displacements_to_aln_path(p1, p2), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 0 -2 \n");
  EXPECT_EQ(p1, (AlnPath{1, 2, 2, 2}));
  EXPECT_EQ(p2, (AlnPath{2, 2, 1, 1}));

  std::vector<int> mask{'a', 'b', 'c'};
  group_swap = false;
  EXPECT_EQ(insert_mask_gaps(mask, 4, p1, p2), (std::vector<int>{MASK_NEW_GAP, 'a', 'b', 'c', 0, 0}));
  group_swap = true;
  EXPECT_EQ(insert_mask_gaps(mask, 4, p1, p2), (std::vector<int>{'a', 'b', MASK_NEW_GAP, MASK_NEW_GAP, 0, 0}));
  // A mask shorter than its profile reads on as the reader's fill.
  group_swap = false;
  EXPECT_EQ(insert_mask_gaps({'a'}, 4, p1, p2), (std::vector<int>{MASK_NEW_GAP, 'a', '1', '1', 0, 0}));
}

TEST_F(ProfileAlign, BadPathCodeIsReportedAndLeavesAGap) {
  load_store({"ACD"});
  GroupRows rows{{0, 1}};
  AlnPath bad{2, 7, 2};
  testing::internal::CaptureStdout();
  apply_aln_path(rows, 3, bad, bad, 0, 1, 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in aln_path\n");
  EXPECT_EQ(rows[0], (std::vector<ResidueCode>{0, static_cast<ResidueCode>(new_gap_code), 1}));
}

}  // namespace
