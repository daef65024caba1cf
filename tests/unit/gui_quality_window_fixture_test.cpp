// The column scores and exceptional residues of the window tests' quality
// fixture (tests/gui/data/quality/curve.fa), so that the curve and the grey
// cells those tests read off the screen are the ones computed here.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/score_matrix.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/panel_record.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// The fixture's rows: its columns come in equal pairs, row 6 ends four
// columns early and row 5 two.
const std::vector<std::string> FIXTURE = {
    "AAAAAAAAAAAAAACCAAAAKKLL", "AAAAAAAACC--AACCAAAAKKLL", "AAAAAAAADD--AACCAAAAKKLL",
    "AA--AAAAEE--AACCCCAAKKLL", "AA--CCAAFF--WWCCCCAAKK--", "AA--CCWWGG--WWAADDCC"};

class QualityFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    score_plot_scale = 5;
    exception_cutoff = 5;
    quality_matrix_choice = 1;
    std::vector<std::pair<std::string, std::string>> seqs;
    for (std::size_t i = 0; i < FIXTURE.size(); ++i) seqs.push_back({"row" + std::to_string(i + 1), FIXTURE[i]});
    load_alignment(seqs);
    record.kind = SEQUENCE_PANEL;
    record.row_count = static_cast<int>(FIXTURE.size());
    record.first_sequence = 0;
    record.length = 24;
    record = make_sequence_record(record);
  }
  void TearDown() override {
    score_plot_scale = 5;
    exception_cutoff = 5;
  }
  // The score of each pair of columns, after checking both columns agree.
  std::vector<int> pair_scores() {
    calc_column_quality(record);
    std::vector<int> scores;
    for (int c = 0; c < record.length; c += 2) {
      EXPECT_EQ(record.column_scores[c], record.column_scores[c + 1]) << "columns " << c << ", " << c + 1;
      scores.push_back(record.column_scores[c]);
    }
    return scores;
  }
  // The (row, pair) of every exceptional residue.
  std::set<std::pair<int, int>> exceptional_pairs() {
    calc_column_quality(record);
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < record.row_count; ++r) {
      for (int c = 0; c < record.length; ++c) {
        if (record.exception_flags[r][c] == 1) cells.insert({r, c / 2});
      }
    }
    return cells;
  }
  PanelRecord record;
};

TEST_F(QualityFixtureTest, ThePairsScoreAsTheWindowTestsExpect) {
  EXPECT_EQ(pair_scores(), (std::vector<int>{100, 44, 85, 90, 79, 13, 85, 90, 82, 90, 79, 61}));
  score_plot_scale = 6;
  EXPECT_EQ(pair_scores(), (std::vector<int>{100, 46, 92, 95, 89, 15, 92, 95, 90, 95, 81, 63}));
  score_plot_scale = 4;
  EXPECT_EQ(pair_scores(), (std::vector<int>{100, 38, 73, 82, 63, 10, 73, 82, 68, 82, 76, 56}));
}

// AAAACC flags the two C, AAAAAW the W, AAAAWW both W, CCCCCA the A and AAAAAC
// the C; AAACCD flags its D only at the lowest cutoff.
TEST_F(QualityFixtureTest, TheExceptionalResiduesFollowTheCutoff) {
  const std::set<std::pair<int, int>> at_5 = {{4, 2}, {4, 6}, {5, 2}, {5, 3}, {5, 6}, {5, 7}, {5, 9}};
  EXPECT_EQ(exceptional_pairs(), at_5);
  exception_cutoff = 6;
  EXPECT_EQ(exceptional_pairs(), at_5);
  exception_cutoff = 1;
  std::set<std::pair<int, int>> at_1 = at_5;
  at_1.insert({5, 8});
  EXPECT_EQ(exceptional_pairs(), at_1);
}

}  // namespace
