// The panels' layout arithmetic: rows and columns that fit, the two profiles'
// share of the height, the alignment display's boxes, and the scroll bars' values.

#include <gtest/gtest.h>

#include "gui/logic/panel_layout.h"

namespace {

class LayoutMeasuresScope : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = layout_measures;
    layout_measures.panel_top = 51;
    layout_measures.panel_left = 25;
    layout_measures.panel_bottom_margin = 64;
    layout_measures.panel_right_margin = 9;
    layout_measures.profile_gap = 25;
  }
  void TearDown() override { layout_measures = saved; }
  LayoutMeasures saved;
};

TEST(PanelFit, RowsAndColumnsOfAPanel) {
  // 22 lines of 15 pixels and the 52 of the quality strip and frame.
  EXPECT_EQ(panel_fit_rows(22 * 15 + 52, 15), 21);
  EXPECT_EQ(panel_fit_rows(40, 15), -1);
  EXPECT_EQ(panel_fit_rows(100, 0), 0);
  // Word length 3 and an 8-pixel character: (500 - 16) / 24 cells.
  EXPECT_EQ(panel_visible_columns(SEQUENCE_PANEL, 500, 8, 24), 20);
  // A names panel leaves 6 characters for the row numbers.
  EXPECT_EQ(panel_visible_columns(NAMES_PANEL, 176, 8, 8), 14);
  EXPECT_EQ(panel_visible_columns(SEQUENCE_PANEL, 500, 8, 0), 0);
}

TEST(PanelFit, RecordRowsCountItsHeaderAndFooter) {
  PanelRecord record;
  record.line_height = 15;
  record.header_count = 2;
  record.footer_count = 1;
  set_record_rows(record, 187);
  EXPECT_EQ(record.fit_rows, 8);
  EXPECT_EQ(record.visible_rows, 5);
  set_record_rows(record, 60);
  EXPECT_LE(record.visible_rows, 0);
}

TEST_F(LayoutMeasuresScope, AlignmentDisplayFillsTheWindow) {
  const PairBoxes boxes = alignment_boxes(900, 700, 177);
  EXPECT_EQ(boxes.names.left, 25);
  EXPECT_EQ(boxes.names.top, 51);
  EXPECT_EQ(boxes.names.right, 25 + 177);
  EXPECT_EQ(boxes.names.bottom, 700 - 64);
  EXPECT_EQ(boxes.sequences.left, 25 + 177);
  EXPECT_EQ(boxes.sequences.right, 900 - 9);
  EXPECT_EQ(boxes.sequences.height(), boxes.names.height());
}

struct ShareCase {
  int count1;
  int count2;
  int height1;  // of the available 460 pixels
  int height2;
};

class ProfileShare : public LayoutMeasuresScope, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ProfileShare, HeightsFollowTheClampedCounts) {
  const ShareCase& c = GetParam();
  PairBoxes p1;
  PairBoxes p2;
  // 600 - 64 - 51 - 25 = 460 pixels for the two profiles.
  profile_boxes(900, 600, 177, clamp_profile_rows(c.count1), clamp_profile_rows(c.count2), p1, p2);
  EXPECT_EQ(p1.names.height(), c.height1);
  EXPECT_EQ(p2.names.height(), c.height2);
  EXPECT_EQ(p1.names.top, 51);
  EXPECT_EQ(p2.names.top, p1.names.bottom + 25);
  EXPECT_EQ(p2.sequences.top, p2.names.top);
  EXPECT_EQ(p1.sequences.right, 900 - 9);
  EXPECT_EQ(p2.sequences.left, 25 + 177);
}

INSTANTIATE_TEST_SUITE_P(Counts, ProfileShare,
                         ::testing::Values(ShareCase{1, 100, 460 * 5 / 13, 460 * 8 / 13},
                                           ShareCase{100, 1, 460 * 8 / 13, 460 * 5 / 13},
                                           ShareCase{6, 7, 460 * 6 / 13, 460 * 7 / 13},
                                           ShareCase{6, 0, 460 * 6 / 11, 460 * 5 / 11},
                                           ShareCase{8, 8, 230, 230}));

TEST_F(LayoutMeasuresScope, TooSmallWindowsHideTheDisplays) {
  EXPECT_TRUE(window_too_small(1, 114));
  EXPECT_FALSE(window_too_small(1, 115));
  EXPECT_TRUE(window_too_small(2, 164));
  EXPECT_FALSE(window_too_small(2, 165));
}

TEST(ScrollBars, MaximumOfPageAndTotal) {
  struct Case {
    int page;
    int total;
    int max;
  };
  for (const Case& c : {Case{10, 25, 15}, Case{10, 10, 0}, Case{10, 5, 0}, Case{0, 25, 0}, Case{-3, 25, 0},
                        Case{1, 40000, 39999}}) {
    EXPECT_EQ(scroll_bar_max(c.page, c.total), c.max) << c.page << " " << c.total;
  }
}

TEST(ScrollBars, LockedProfilesShareOneBar) {
  // First columns 3 and 10: the bar shows 10, profile 1 sits 7 columns behind.
  LockedScroll lock = locked_scroll(3, 50, 10, 30);
  EXPECT_EQ(lock.value, 10);
  EXPECT_EQ(lock.offset1, -7);
  EXPECT_EQ(lock.offset2, 0);
  EXPECT_EQ(lock.total, 10 + 47);
  // Moving the bar to 11 shows columns 4 and 11.
  EXPECT_EQ(11 + lock.offset1, 4);
  EXPECT_EQ(11 + lock.offset2, 11);
  lock = locked_scroll(10, 30, 3, 80);
  EXPECT_EQ(lock.offset1, 0);
  EXPECT_EQ(lock.offset2, -7);
  EXPECT_EQ(lock.total, 10 + 77);
}

}  // namespace
