// Panel records: what allocation gives a record of each kind, and what release keeps.

#include <gtest/gtest.h>

#include "gui/logic/panel_record.h"

namespace {

TEST(PanelRecord, SequenceRecordArraysFollowRowsAndLength) {
  PanelRecord r;
  r.kind = SEQUENCE_PANEL;
  r.row_count = 3;
  r.length = 7;
  r.range_first = 2;
  r.range_last = 4;
  r.first_row = 5;
  // The counts must be set before this call, because the array sizes are taken from them.
  r = make_sequence_record(r);
  ASSERT_EQ(r.rows.size(), 3u);
  // Per-column arrays hold length + 1 cells: a length of 7 gives 8, so index 7 is the last valid
  // one.
  EXPECT_EQ(r.rows[0].size(), 8u);
  EXPECT_EQ(r.colour_rows[2].size(), 8u);
  EXPECT_EQ(r.column_scores.size(), 8u);
  EXPECT_EQ(r.header_lines.size(), static_cast<std::size_t>(header_max));
  EXPECT_EQ(r.footer_lines.size(), static_cast<std::size_t>(footer_max));
  EXPECT_EQ(r.segment_marks[1].size(), 8u);
  EXPECT_EQ(r.rows[1][7].c[0], '\0');
  // Allocation resets the range: the 2 and 4 set above come back as -1.
  EXPECT_EQ(r.range_first, -1);
  EXPECT_EQ(r.range_last, -1);
  r = free_panel_record(r);
  EXPECT_TRUE(r.rows.empty());
  EXPECT_TRUE(r.column_scores.empty());
  // Release empties the arrays but keeps the scalar fields, first_row included.
  EXPECT_EQ(r.row_count, 3);
  EXPECT_EQ(r.length, 7);
  EXPECT_EQ(r.first_row, 5);
}

TEST(PanelRecord, NamesRecordWithNoRowsHasTitleLinesOnly) {
  PanelRecord r;
  r.row_count = 0;
  r.length = 10;
  // A length of 10 adds no per-row storage while row_count is 0.
  r = make_names_record(r);
  EXPECT_TRUE(r.names.empty());
  EXPECT_TRUE(r.row_selected.empty());
  ASSERT_EQ(r.header_lines.size(), static_cast<std::size_t>(header_max));
  EXPECT_EQ(r.header_lines[0].size(), static_cast<std::size_t>(TITLE_CELLS));
}

}  // namespace
