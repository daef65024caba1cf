// Column quality scores, the exception threshold, the exceptional residues and
// the quality curve, on records built over small stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "core/score_matrix.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/panel_record.h"
#include "tests/unit/tree_test_support.h"
#include "tests/unit/store_text.h"

using namespace tree_test;

namespace {

const std::string DATA = std::string(QUENLORA_TEST_DATA) + "/quality/";

// Every test starts from the settings' initial values and leaves them so.
class QualityTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_quality_settings(); }
  void TearDown() override { reset_quality_settings(); }
  static void reset_quality_settings() {
    score_plot_scale = 5;
    exception_cutoff = 5;
    quality_matrix_choice = 1;
    quality_matrix_file.clear();
    quality_user_matrix = free_user_matrix(quality_user_matrix);
    show_exceptions = false;
  }
  // The rows as one-letter sequences ('-' a gap read from the file).
  static PanelRecord scored(const std::vector<std::string>& rows) {
    std::vector<std::pair<std::string, std::string>> seqs;
    for (std::size_t i = 0; i < rows.size(); ++i) seqs.push_back({"s" + std::to_string(i + 1), rows[i]});
    load_alignment(seqs);
    PanelRecord record = sequence_record(0, static_cast<int>(rows.size()));
    calc_column_quality(record);
    return record;
  }
};

// ---------------------------------------------------------------------------
// Column scores
// ---------------------------------------------------------------------------

TEST_F(QualityTest, AColumnOfOneResidueWithoutGapsScores100AtEveryScale) {
  for (int s = 1; s <= 10; ++s) {
    score_plot_scale = s;
    PanelRecord record = scored({"AK", "AK", "AK", "AK"});
    EXPECT_EQ(record.column_scores[0], 100) << "scale " << s;
    EXPECT_EQ(record.column_scores[1], 100) << "scale " << s;
  }
}

// Half of the rows gapped: the residues lie 0.5 from the mean, and the score is
// exp(f) x 100 x 1/2 with f from the scale's rule.
TEST_F(QualityTest, AHalfGappedColumnScoresByTheScaleRule) {
  const struct {
    int scale;
    int score;
  } cases[] = {{5, 44}, {1, 26}, {4, 38}, {6, 46}, {10, 48}};
  for (const auto& c : cases) {
    score_plot_scale = c.scale;
    PanelRecord record = scored({"A", "-", "A", "-"});
    EXPECT_EQ(record.column_scores[0], c.score) << "scale " << c.scale;
  }
  // A position past a row's end is not a residue either, and the row still counts.
  score_plot_scale = 5;
  PanelRecord record = scored({"AA", "A", "AA", "A"});
  EXPECT_EQ(record.column_scores[1], 44);
}

TEST_F(QualityTest, TheScoreOfAMeanDistanceFollowsTheScale) {
  EXPECT_EQ(column_quality_score(1.0f, 4, 4, 5), 77);  // exp(-0.25) x 100
  EXPECT_EQ(column_quality_score(1.0f, 2, 4, 5), 38);
  EXPECT_EQ(column_quality_score(1.0f, 4, 4, 1), 28);   // exp(-1.25)
  EXPECT_EQ(column_quality_score(1.0f, 4, 4, 6), 88);   // exp(-1/8)
  EXPECT_EQ(column_quality_score(1.0f, 4, 4, 10), 95);  // exp(-1/24)
  EXPECT_EQ(column_quality_score(0.0f, 3, 3, 7), 100);
  EXPECT_EQ(column_quality_score(0.5f, 0, 0, 5), 0);
  // The products of integers and reals are formed in double precision: in single
  // precision this one would truncate to 85.
  EXPECT_EQ(column_quality_score(0.479f, 23, 26, 7), 84);
}

// Two different residues: each lies sqrt(0.5^2 + 0.5^2) from the mean.
TEST_F(QualityTest, MixedAndGapOnlyColumns) {
  PanelRecord record = scored({"AC-", "CC-", "AC-"});
  // Column 1: 2 x A, 1 x C: P = (666, 333); D(A) = sqrt(.334^2 + .333^2), D(C) = sqrt(.666^2 + .667^2).
  const float da = std::sqrt(0.334f * 0.334f + 0.333f * 0.333f);
  const float dc = std::sqrt(0.666f * 0.666f + 0.667f * 0.667f);
  EXPECT_EQ(record.column_scores[0], column_quality_score((da + dc + da) / 3, 3, 3, 5));
  EXPECT_EQ(record.column_scores[1], 100);
  EXPECT_EQ(record.column_scores[2], 0);
}

// A user matrix is used only while it is the choice; the rule file's scores
// (same 5, other -4, shifted to 9 and 0) make two different residues lie
// sqrt(2) x 0.45 from the mean instead of sqrt(2) x 0.5.
TEST_F(QualityTest, TheUserMatrixIsUsedWhileItIsTheChoice) {
  load_alignment({{"a", "A"}, {"b", "C"}});
  UserMatrix* matrix = load_matrix_file(DATA + "same_or_not.mat");
  ASSERT_NE(matrix, nullptr);
  set_quality_user_matrix(DATA + "same_or_not.mat", matrix);
  EXPECT_EQ(quality_matrix_choice, 2);
  PanelRecord record = sequence_record(0, 2);
  calc_column_quality(record);
  EXPECT_EQ(record.column_scores[0], 85);
  quality_matrix_choice = 1;
  calc_column_quality(record);
  EXPECT_EQ(record.column_scores[0], 83);
}

// The expansion of a user matrix sets the matrix statistics; the alignment reads
// them after building its own table, and the quality leaves them as they were.
TEST_F(QualityTest, TheMatrixStatisticsStayAsTheyWere) {
  load_alignment({{"a", "AC"}, {"b", "CC"}});
  set_quality_user_matrix("same_or_not.mat", load_matrix_file(DATA + "same_or_not.mat"));
  mat_avscore = 1234;
  PanelRecord record = sequence_record(0, 2);
  calc_column_quality(record);
  EXPECT_EQ(mat_avscore, 1234);
  EXPECT_EQ(record.column_scores[1], 100);
}

// A square matrix without the letter G cannot be expanded onto an alphabet with
// G: the matrix code says so and the scores and flags stay as they were.
TEST_F(QualityTest, AnUnusableMatrixLeavesTheScoresAsTheyWere) {
  load_alignment({{"a", "ACG"}, {"b", "ACG"}});
  ::testing::internal::CaptureStdout();
  UserMatrix* matrix = load_matrix_file(DATA + "ac_only.mat");
  ASSERT_NE(matrix, nullptr);
  set_quality_user_matrix("ac_only.mat", matrix);
  PanelRecord record = sequence_record(0, 2);
  record.column_scores = {7, 8, 9, 0};
  record.exception_flags[1][2] = 1;
  mat_avscore = 55;
  calc_column_quality(record);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("residue G not found in user matrix"), std::string::npos) << out;
  EXPECT_EQ(record.column_scores, (std::vector<int>{7, 8, 9, 0}));
  EXPECT_EQ(record.exception_flags[1][2], 1);
  EXPECT_EQ(mat_avscore, 55);
  // Choosing the identity again scores the columns.
  quality_matrix_choice = 1;
  calc_column_quality(record);
  EXPECT_EQ(record.column_scores, (std::vector<int>{100, 100, 100, 0}));
}

// ---------------------------------------------------------------------------
// The exception threshold and the exceptional residues
// ---------------------------------------------------------------------------

// q = m / 4 + 0.5 as a real: m = 4 takes the mean of two entries (q - t = 0.5),
// m = 5 the entries after (0.75), m = 6 and 7 the entries at t (0 and 0.25).
TEST_F(QualityTest, TheExceptionThresholdForFourToSevenResidues) {
  const std::vector<float> d = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};
  const struct {
    int m;
    double upper, lower;
  } cases[] = {
      {4, (0.8 + 0.7) / 2, (0.6 + 0.7) / 2},  // t = 1
      {5, 0.7, 0.6},                          // t = 1: d[2], d[3]
      {6, 0.7, 0.5},                          // t = 2: d[2], d[4]
      {7, 0.7, 0.4},                          // t = 2: d[2], d[5]
  };
  for (const auto& c : cases) {
    for (int cutoff : {1, 5, 10}) {
      const double expected = c.upper + (c.upper - c.lower) * cutoff / 2.0;
      EXPECT_NEAR(exception_threshold(d, c.m, cutoff), expected, 1e-6) << "m " << c.m << " cutoff " << cutoff;
    }
  }
}

TEST_F(QualityTest, TheThresholdOfTheWorkedExamples) {
  EXPECT_NEAR(exception_threshold({0.4f, 0.3f, 0.2f, 0.1f}, 4, 5), 0.5, 1e-6);
  EXPECT_NEAR(exception_threshold({0.9f, 0.3f, 0.2f, 0.1f}, 4, 5), 0.5, 1e-6);
  // Below four residues the threshold is the largest distance: nothing exceeds it.
  EXPECT_FLOAT_EQ(exception_threshold({0.9f, 0.1f, 0.0f}, 3, 5), 0.9f);
  EXPECT_FLOAT_EQ(exception_threshold({0.2f}, 1, 1), 0.2f);
  // U + (U - L) x cutoff / 2 in double precision: a distance equal to the single
  // precision value lies above it.
  const float upper = 1 / 397.0f;
  const double threshold = exception_threshold({1.0f, 1.0f, upper, 0.0f, 0.0f}, 5, 1);
  EXPECT_EQ(threshold, upper + static_cast<double>(upper) / 2);
  const float single = upper + upper / 2.0f;
  EXPECT_GT(single, threshold);
}

// One C among A's lies far from the mean: flagged with four residues or more,
// never below; gaps and the A's are never flagged.
TEST_F(QualityTest, TheOddResidueOfAColumnIsFlagged) {
  const struct {
    std::vector<std::string> rows;
    int odd_row;  // -1: nothing flagged
  } cases[] = {
      {{"A", "A", "C"}, -1},
      {{"A", "A", "C", "-"}, -1},
      {{"A", "C", "A", "A"}, 1},
      {{"A", "A", "A", "A", "C"}, 4},
      {{"C", "A", "A", "A", "A", "A"}, 0},
      {{"A", "A", "A", "A", "A", "A", "C"}, 6},
      {{"A", "-", "A", "A", "C", "A", "A", "-"}, 4},
  };
  for (const auto& c : cases) {
    PanelRecord record = scored(c.rows);
    for (int r = 0; r < record.row_count; ++r) {
      EXPECT_EQ(record.exception_flags[r][0], r == c.odd_row ? 1 : 0) << "row " << r << " of " << c.rows.size();
    }
  }
}

// The cutoff moves the threshold: in a spread column of 8 residues (3 A, 2 C,
// 2 G, 1 T; U = D(C) and L = D(A)) the lone T lies above the threshold at
// cutoff 1 and below it at cutoff 10.
TEST_F(QualityTest, TheCutoffMovesTheThreshold) {
  const std::vector<std::string> spread = {"A", "A", "A", "C", "C", "G", "G", "T"};
  exception_cutoff = 1;
  PanelRecord low = scored(spread);
  exception_cutoff = 10;
  PanelRecord high = scored(spread);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(low.exception_flags[r][0], r == 7 ? 1 : 0) << "row " << r;
    EXPECT_EQ(high.exception_flags[r][0], 0) << "row " << r;
  }
}

// A column without residues keeps its flags; the score becomes 0.
TEST_F(QualityTest, AColumnWithoutResiduesKeepsItsFlags) {
  load_alignment({{"a", "A-"}, {"b", "A-"}, {"c", "A-"}, {"d", "A-"}});
  PanelRecord record = sequence_record(0, 4);
  record.exception_flags[2][1] = 1;
  record.column_scores[1] = 60;
  calc_column_quality(record);
  EXPECT_EQ(record.exception_flags[2][1], 1);
  EXPECT_EQ(record.column_scores[1], 0);
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

TEST_F(QualityTest, SortDescendingSortsTheStretchLargestFirst) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> value(0, 6);  // few values: many ties
  for (int size : {0, 1, 2, 3, 7, 50, 1000}) {
    std::vector<float> v(static_cast<std::size_t>(size) + 2);
    for (float& x : v) x = value(random) * 0.25f;
    v.front() = -1.0f;  // outside the stretch: untouched
    v.back() = 9.0f;
    std::vector<float> expected = v;
    std::sort(expected.begin() + 1, expected.end() - 1, std::greater<float>());
    sort_descending(v, 1, size);
    EXPECT_EQ(v, expected) << "size " << size;
  }
  std::vector<float> equal(100000, 0.5f);
  sort_descending(equal, 0, 99999);  // one pass, whatever the count
  EXPECT_EQ(equal, std::vector<float>(100000, 0.5f));
  std::vector<float> pair = {1.0f, 2.0f};
  swap_float(pair, 0, 1);
  EXPECT_EQ(pair, (std::vector<float>{2.0f, 1.0f}));
}

// ---------------------------------------------------------------------------
// Displays of one row, of gaps only, of unequal rows and of 2,000 rows
// ---------------------------------------------------------------------------

TEST_F(QualityTest, OneRowScoresItsResiduesFullAndFlagsNothing) {
  PanelRecord record = scored({"AC-K"});
  EXPECT_EQ(record.column_scores, (std::vector<int>{100, 100, 0, 100, 0}));
  EXPECT_EQ(record.exception_flags[0], (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

// The rows of a panel may all be gaps while the alphabet has words.
TEST_F(QualityTest, OnlyGapsScoreNothingAndFlagNothing) {
  load_alignment({{"a", "---"}, {"b", "---"}, {"c", "--"}, {"d", "ACD"}});
  PanelRecord record = sequence_record(0, 3);
  record.column_scores = {5, 5, 5, 5};
  calc_column_quality(record);
  EXPECT_EQ(record.column_scores, (std::vector<int>{0, 0, 0, 5}));
  for (const auto& flags : record.exception_flags) EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// Rows of unequal length, and a record that is longer than its store rows (the
// store changed after the fill): nothing is read past a row's end.
TEST_F(QualityTest, NothingIsReadPastARow) {
  PanelRecord record = scored({"AAAAAA", "A", "AAA", ""});
  EXPECT_EQ(record.column_scores[0], 70);  // exp(-0.25 / 4) x 100 x 3 / 4
  EXPECT_EQ(record.column_scores[3], 20);  // exp(-0.75 / 4) x 100 x 1 / 4
  EXPECT_EQ(record.column_scores[5], 20);
  record.length = 12;  // longer than any row: the arrays are shaped to it
  calc_column_quality(record);
  EXPECT_EQ(record.column_scores.size(), 13u);
  EXPECT_EQ(record.column_scores[11], 0);
  for (const auto& flags : record.exception_flags) EXPECT_EQ(flags.size(), 13u);
  // Rows that are not in the store are left alone.
  PanelRecord outside = record;
  outside.first_sequence = 2;
  outside.column_scores.assign(13, 3);
  calc_column_quality(outside);
  EXPECT_EQ(outside.column_scores, std::vector<int>(13, 3));
  PanelRecord empty;
  empty.kind = SEQUENCE_PANEL;
  calc_column_quality(empty);
  EXPECT_TRUE(empty.column_scores.empty());
}

// Random protein-like rows with gaps and ragged ends.
std::vector<std::pair<std::string, std::string>> many_rows(int count, int length, unsigned seed) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::mt19937 random(seed);
  std::string base(static_cast<std::size_t>(length), 'A');
  for (char& c : base) c = letters[random() % letters.size()];
  std::vector<std::pair<std::string, std::string>> seqs;
  for (int i = 0; i < count; ++i) {
    std::string row = base;
    for (char& c : row) {
      const unsigned roll = random() % 100;
      if (roll < 8) c = '-';
      else if (roll < 30) c = letters[random() % letters.size()];
    }
    row.resize(static_cast<std::size_t>(length - static_cast<int>(random() % 20)));
    seqs.push_back({"r" + std::to_string(i + 1), row});
  }
  return seqs;
}

TEST_F(QualityTest, TwoThousandRowsTakeAMomentOnly) {
  load_alignment(many_rows(2000, 400, 5));
  PanelRecord record = sequence_record(0, 2000);
  const auto start = std::chrono::steady_clock::now();
  calc_column_quality(record);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("2000 rows: %.2f s\n", seconds);
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(seconds, 2.0);  // a tenth of that on a current machine
#endif
  int flagged = 0;
  for (const auto& flags : record.exception_flags) flagged += std::count(flags.begin(), flags.end(), 1);
  EXPECT_GT(flagged, 0);
  for (int c = 0; c < record.length; ++c) {
    EXPECT_GT(record.column_scores[c], 0);
    EXPECT_LE(record.column_scores[c], 100);
  }
}

// ---------------------------------------------------------------------------
// The quality curve
// ---------------------------------------------------------------------------

TEST_F(QualityTest, CurveHeightsFollowTheScores) {
  EXPECT_EQ(quality_curve_y(300, 37), 281);  // 300 - 18.5, truncated
  EXPECT_EQ(quality_curve_y(300, 100), 250);
  EXPECT_EQ(quality_curve_y(300, 0), 300);
  EXPECT_EQ(quality_curve_y(300, 1), 299);
}

TEST_F(QualityTest, CurvePointsRunOverTheVisibleColumns) {
  PanelRecord record;
  record.kind = SEQUENCE_PANEL;
  record.row_count = 1;
  record.length = 5;
  record.cell_width = 9;
  record.column_scores = {100, 0, 37, 50, 10, 0};
  record.visible_columns = 3;
  record.first_column = 1;
  std::vector<QualityCurvePoint> points = quality_curve_points(record, 10, 300, 8);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 10 + 8 + 4);
  EXPECT_EQ(points[0].y, 300);
  EXPECT_EQ(points[1].x, 22 + 9);
  EXPECT_EQ(points[1].y, 281);
  EXPECT_EQ(points[2].y, 275);
  // Not past the last column.
  record.first_column = 3;
  points = quality_curve_points(record, 10, 300, 8);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].y, 295);
  // Columns before 0 under scroll lock lie on the bottom.
  record.first_column = -2;
  record.visible_columns = 4;
  points = quality_curve_points(record, 0, 200, 8);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].y, 200);
  EXPECT_EQ(points[1].y, 200);
  EXPECT_EQ(points[2].y, 150);
  // Nothing without rows, scores or visible columns.
  record.visible_columns = 0;
  EXPECT_TRUE(quality_curve_points(record, 0, 200, 8).empty());
  record.visible_columns = 4;
  record.row_count = 0;
  EXPECT_TRUE(quality_curve_points(record, 0, 200, 8).empty());
}

}  // namespace
