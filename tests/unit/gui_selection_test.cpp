// Mouse selection and scrolling over the panel records: hit tests, the drag
// steps of rows and column ranges, the one-step scroll decisions and the
// scroll lock of the two profiles.

#include <gtest/gtest.h>

#include <vector>

#include "gui/logic/mouse_selection.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/panel_scrolling.h"

// Repaint requests compare and print by value (found by argument lookup).
static bool operator==(const RowRepaint& a, const RowRepaint& b) {
  return a.first == b.first && a.last == b.last && a.selected == b.selected;
}
static bool operator==(const ColumnRepaint& a, const ColumnRepaint& b) {
  return a.first == b.first && a.last == b.last && a.selected == b.selected;
}
static std::ostream& operator<<(std::ostream& os, const RowRepaint& r) {
  return os << "{" << r.first << "," << r.last << "," << r.selected << "}";
}
static std::ostream& operator<<(std::ostream& os, const ColumnRepaint& r) {
  return os << "{" << r.first << "," << r.last << "," << r.selected << "}";
}

namespace {

using Rows = std::vector<RowRepaint>;
using Columns = std::vector<ColumnRepaint>;

// A names record of `rows` rows measured in a 15-pixel line with 2 header lines.
PanelRecord names_record(int rows) {
  PanelRecord r;
  r.kind = NAMES_PANEL;
  r.row_count = rows;
  r.length = 10;
  r = make_names_record(r);
  r.line_height = 15;
  r.descent = 3;
  r.header_count = 2;
  r.footer_count = 1;
  r.visible_rows = 8;
  return r;
}

PanelRecord sequence_record(int rows, int length) {
  PanelRecord r;
  r.kind = SEQUENCE_PANEL;
  r.row_count = rows;
  r.length = length;
  r = make_sequence_record(r);
  r.line_height = 15;
  r.descent = 3;
  r.cell_width = 8;
  r.header_count = 1;
  r.footer_count = 1;
  r.visible_rows = 10;
  r.visible_columns = 20;
  return r;
}

std::vector<int> selected_rows(const PanelRecord& names) {
  std::vector<int> rows;
  for (int r = 0; r < names.row_count; ++r)
    if (names.row_selected[static_cast<std::size_t>(r)]) rows.push_back(r);
  return rows;
}

const PanelRect panel{200, 100, 500, 400};

// ---------------------------------------------------------------------------
// Hit tests
// ---------------------------------------------------------------------------

TEST(HitTest, RowUnderTheMouse) {
  PanelRecord r = names_record(50);
  r.first_row = 10;
  // Middle of row slot s: I.top + (s + header_count) x lh + desc + 1 + lh/2.
  for (int s = 0; s < 8; ++s) {
    int y = panel.top + 1 + (s + 2) * 15 + 3 + 1 + 7;
    EXPECT_EQ(row_under_mouse(r, panel, y), 10 + s) << s;
  }
  // The header lines reach the two rows above the view.
  EXPECT_EQ(row_under_mouse(r, panel, panel.top + 1 + 10), 8);
  EXPECT_EQ(row_under_mouse(r, panel, panel.top + 1 + 15 + 10), 9);
  EXPECT_EQ(row_under_mouse(r, panel, panel.top - 5), 8);  // toward zero: -12 / 15 is 0
  // Below the last row, and past the panel's edge.
  EXPECT_EQ(row_under_mouse(r, panel, panel.bottom + 2000), 49);
  r.first_row = 0;
  EXPECT_EQ(row_under_mouse(r, panel, panel.top + 1 + 10), 0);
  EXPECT_EQ(row_under_mouse(r, panel, panel.top + 1 + 15 + 10), 0);
  EXPECT_EQ(row_under_mouse(names_record(0), panel, 200), -1);
  PanelRecord unmeasured = names_record(5);
  unmeasured.line_height = 0;
  EXPECT_EQ(row_under_mouse(unmeasured, panel, 300), 0);
}

TEST(HitTest, ColumnUnderTheMouse) {
  struct Case { int first_column; int length; int visible; int x; int column; };
  const int sw = 8;
  const int cell0 = panel.left + sw;  // left edge of the first visible cell
  const Case cases[] = {
      {5, 100, 20, cell0 + 3 * 8 + 2, 8},
      {5, 100, 20, cell0, 5},
      {5, 100, 20, panel.left + 1, 5},         // the left margin gives first_column
      {5, 100, 20, panel.left - 30, 5},
      {5, 100, 20, cell0 + 19 * 8 + 7, 24},    // the last visible cell
      {5, 100, 20, panel.right + 500, 24},     // past the edge: still the last visible
      {0, 10, 20, cell0 + 15 * 8, 9},          // beyond the longest sequence: the last column
      {0, 0, 20, cell0, -1},                   // no columns
      {-7, 30, 20, cell0, 0},                  // scroll lock's blank columns give column 0
      {-7, 30, 20, cell0 + 9 * 8, 2},
  };
  for (const Case& c : cases) {
    PanelRecord r = sequence_record(3, c.length);
    r.first_column = c.first_column;
    r.visible_columns = c.visible;
    EXPECT_EQ(column_under_mouse(r, panel, c.x, sw), c.column) << c.first_column << " " << c.x;
  }
}

// ---------------------------------------------------------------------------
// Rows of a names panel
// ---------------------------------------------------------------------------

TEST(NamesDrag, ClickDragAndRelease) {
  PanelRecord names = names_record(12);
  names.row_selected[1] = names.row_selected[2] = 1;
  NamesClick click = names_click_rows(names, nullptr, 5, 0, 0);
  EXPECT_EQ(click.rows, (Rows{{1, 2, 0}, {5, 5, 1}}));
  EXPECT_EQ(click.erase_other_marker, 0);
  EXPECT_EQ(click.paste_marker, 0);
  EXPECT_EQ(selected_rows(names), std::vector<int>{5});

  // Down to 8, then in one step up to 3: rows 3 to 5 stay selected.
  EXPECT_EQ(names_drag_rows(names, 8), (Rows{{6, 8, 1}}));
  EXPECT_EQ(names_drag_rows(names, 3), (Rows{{6, 8, 0}, {3, 4, 1}}));
  EXPECT_EQ(selected_rows(names), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(names_drag_rows(names, 3), Rows{});  // no move, nothing to repaint
  EXPECT_EQ(names_drag_rows(names, 4), (Rows{{3, 3, 0}}));

  PanelHandle handle = reinterpret_cast<PanelHandle>(0x10);
  names.partner = reinterpret_cast<PanelHandle>(0x20);
  names_release_rows(handle, names);
  EXPECT_EQ(row_anchor, 4);
  EXPECT_EQ(row_end, 5);
  EXPECT_EQ(current_display.names_panel, handle);
  EXPECT_EQ(current_display.sequence_panel, names.partner);
}

TEST(NamesDrag, ShiftKeepsEarlierRowsAndMovesTheAnchor) {
  PanelRecord names = names_record(12);
  names_click_rows(names, nullptr, 0, 0, 0);
  names_drag_rows(names, 1);
  names_release_rows(nullptr, names);
  NamesClick click = names_click_rows(names, nullptr, 7, 1, 0);
  EXPECT_EQ(click.rows, (Rows{{7, 7, 1}}));
  EXPECT_EQ(row_anchor, 7);
  EXPECT_EQ(names_drag_rows(names, 9), (Rows{{8, 9, 1}}));
  EXPECT_EQ(selected_rows(names), (std::vector<int>{0, 1, 7, 8, 9}));
  // Back onto the anchor: the drag's rows go, the Shift-kept ones stay.
  EXPECT_EQ(names_drag_rows(names, 7), (Rows{{8, 9, 0}}));
  EXPECT_EQ(selected_rows(names), (std::vector<int>{0, 1, 7}));
  // Upward across the kept rows selects them again, as part of the drag.
  EXPECT_EQ(names_drag_rows(names, 0), (Rows{{0, 6, 1}}));
  names_release_rows(nullptr, names);
  EXPECT_EQ(row_anchor, 0);
  EXPECT_EQ(row_end, 7);
}

TEST(NamesDrag, DragPastThePanelsEdgeSelectsRowsOutOfView) {
  PanelRecord names = names_record(40);
  names_click_rows(names, nullptr, 2, 0, 0);
  int row = row_under_mouse(names, panel, panel.bottom + 600);
  EXPECT_EQ(row, 39);
  EXPECT_EQ(names_drag_rows(names, row), (Rows{{3, 39, 1}}));
  EXPECT_EQ(selected_rows(names).size(), 38u);
}

TEST(NamesDrag, ClickInOneProfileClearsTheOther) {
  PanelRecord p1 = names_record(6);
  PanelRecord p2 = names_record(6);
  p2.row_selected[0] = p2.row_selected[2] = p2.row_selected[3] = 1;
  NamesClick click = names_click_rows(p1, &p2, 4, 1, 0);
  EXPECT_EQ(click.other_rows, (Rows{{0, 0, 0}, {2, 3, 0}}));
  EXPECT_EQ(click.erase_other_marker, 0);
  EXPECT_TRUE(selected_rows(p2).empty());
  EXPECT_EQ(selected_rows(p1), std::vector<int>{4});
  EXPECT_EQ(other_profile_pair(PROFILE1_PAIR), PROFILE2_PAIR);
  EXPECT_EQ(other_profile_pair(PROFILE2_PAIR), PROFILE1_PAIR);
  EXPECT_EQ(other_profile_pair(ALIGNMENT_PAIR), -1);
}

TEST(NamesDrag, EmptyPanelShowsThePasteMarkerWhileRowsAreCut) {
  PanelRecord empty = names_record(0);
  PanelRecord p1 = names_record(4);
  int row = row_under_mouse(empty, panel, 250);
  ASSERT_EQ(row, -1);
  NamesClick click = names_click_rows(empty, &p1, row, 0, 2);
  EXPECT_EQ(click.paste_marker, 1);
  EXPECT_TRUE(click.rows.empty());
  EXPECT_EQ(row_anchor, 0);
  EXPECT_EQ(row_end, 0);
  EXPECT_EQ(names_drag_rows(empty, row_under_mouse(empty, panel, 300)), Rows{});
  // A click in profile 1 then erases the marker of the empty profile 2.
  click = names_click_rows(p1, &empty, 1, 0, 2);
  EXPECT_EQ(click.erase_other_marker, 1);
  EXPECT_EQ(click.paste_marker, 0);
  // Nothing cut: no marker, and the drag has nothing to select.
  click = names_click_rows(empty, nullptr, -1, 0, 0);
  EXPECT_EQ(click.paste_marker, 0);
  EXPECT_EQ(row_anchor, -1);
  EXPECT_EQ(names_drag_rows(empty, -1), Rows{});
}

// ---------------------------------------------------------------------------
// Column range of a sequence panel
// ---------------------------------------------------------------------------

struct RangeCase {
  const char* what;
  int first, last;  // the range before the click (-1: none)
  int column;
  int shift;
  Columns repaint;
  int new_first, new_last;
};

class RangeClicks : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeClicks, RepaintAndNewRange) {
  const RangeCase& c = GetParam();
  PanelRecord seq = sequence_record(3, 100);
  seq.range_first = c.first;
  seq.range_last = c.last;
  SequenceClick click = sequence_click_columns(seq, nullptr, c.column, c.shift);
  EXPECT_EQ(click.columns, c.repaint);
  EXPECT_EQ(seq.range_first, c.new_first);
  EXPECT_EQ(seq.range_last, c.new_last);
  EXPECT_EQ(column_anchor, c.new_first);
  EXPECT_EQ(column_end, c.new_last);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, RangeClicks,
    ::testing::Values(RangeCase{"first click", -1, -1, 12, 0, {{12, 12, 1}}, 12, 12},
                      RangeCase{"new click", 10, 20, 15, 0, {{10, 20, 0}, {15, 15, 1}}, 15, 15},
                      RangeCase{"shift inside shrinks", 10, 20, 15, 1, {{16, 20, 0}, {10, 15, 1}}, 10, 15},
                      RangeCase{"shift on the last", 10, 20, 20, 1, {{10, 20, 1}}, 10, 20},
                      RangeCase{"shift on the first", 10, 20, 10, 1, {{11, 20, 0}, {10, 10, 1}}, 10, 10},
                      RangeCase{"shift after grows", 10, 20, 25, 1, {{10, 25, 1}}, 10, 25},
                      RangeCase{"shift before grows", 10, 20, 5, 1, {{5, 20, 1}}, 5, 20},
                      RangeCase{"shift without a range", -1, -1, 7, 1, {{7, 7, 1}}, 7, 7},
                      // A panel emptied by a fill keeps its old range: the click clears it.
                      RangeCase{"no columns", 10, 20, -1, 1, {{10, 20, 0}}, -1, -1}));

TEST(ColumnDrag, DragRepaintsOnlyChangedColumnsAndReleaseSetsTheRange) {
  PanelRecord seq = sequence_record(3, 100);
  sequence_click_columns(seq, nullptr, 10, 0);
  EXPECT_EQ(sequence_drag_columns(seq, 14), (Columns{{11, 14, 1}}));
  EXPECT_EQ(sequence_drag_columns(seq, 8), (Columns{{11, 14, 0}, {8, 9, 1}}));
  EXPECT_EQ(seq.range_first, 10);  // unchanged until the release
  EXPECT_EQ(seq.range_last, 10);
  PanelHandle handle = reinterpret_cast<PanelHandle>(0x30);
  seq.partner = reinterpret_cast<PanelHandle>(0x40);
  sequence_release_columns(handle, seq);
  EXPECT_EQ(seq.range_first, 8);
  EXPECT_EQ(seq.range_last, 10);
  EXPECT_EQ(current_display.sequence_panel, handle);
  EXPECT_EQ(current_display.names_panel, seq.partner);

  // Shift-click and drag on from the grown range.
  sequence_click_columns(seq, nullptr, 30, 1);
  EXPECT_EQ(sequence_drag_columns(seq, 33), (Columns{{31, 33, 1}}));
  sequence_release_columns(handle, seq);
  EXPECT_EQ(seq.range_first, 8);
  EXPECT_EQ(seq.range_last, 33);
}

TEST(ColumnDrag, ClickInOneProfileClearsTheOthersRange) {
  PanelRecord p1 = sequence_record(2, 50);
  PanelRecord p2 = sequence_record(2, 50);
  p2.range_first = 3;
  p2.range_last = 4;
  SequenceClick click = sequence_click_columns(p1, &p2, 6, 0);
  EXPECT_EQ(click.other_columns, (Columns{{3, 4, 0}}));
  EXPECT_EQ(p2.range_first, -1);
  EXPECT_EQ(p2.range_last, -1);
  click = sequence_click_columns(p2, &p1, 9, 0);
  EXPECT_EQ(click.other_columns, (Columns{{6, 6, 0}}));
  click = sequence_click_columns(p1, &p2, 1, 0);
  EXPECT_EQ(click.other_columns, (Columns{{9, 9, 0}}));
}

TEST(ColumnDrag, EmptyPanelSelectsNothing) {
  PanelRecord seq = sequence_record(0, 0);
  int column = column_under_mouse(seq, panel, 300, 8);
  ASSERT_EQ(column, -1);
  SequenceClick click = sequence_click_columns(seq, nullptr, column, 0);
  EXPECT_TRUE(click.columns.empty());
  EXPECT_EQ(sequence_drag_columns(seq, column), Columns{});
  sequence_release_columns(nullptr, seq);
  EXPECT_EQ(seq.range_first, -1);
  EXPECT_EQ(seq.range_last, -1);
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

const PanelRect view{0, 0, 300, 400};

TEST(Scrolling, RowStepsMoveThePixelsAndJumpsRepaint) {
  PanelRecord seq = sequence_record(50, 100);
  seq.first_row = 5;
  ScrollPlan plan = scroll_sequence_rows_to(seq, view, 6, 5);
  EXPECT_EQ(seq.first_row, 6);
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 1);
  EXPECT_EQ(plan.move_pixels, 1);
  // From the first row slot's top (inset 1 + 1 header line + descent + 1), 10 rows tall.
  EXPECT_EQ(plan.area.left, 1);
  EXPECT_EQ(plan.area.right, 299);
  EXPECT_EQ(plan.area.top, 1 + 15 + 3 + 1);
  EXPECT_EQ(plan.area.bottom, 20 + 150);
  EXPECT_EQ(plan.dx, 0);
  EXPECT_EQ(plan.dy, -15);

  plan = scroll_sequence_rows_to(seq, view, 5, 6);
  EXPECT_EQ(plan.step, -1);
  EXPECT_EQ(plan.dy, 15);
  plan = scroll_sequence_rows_to(seq, view, 15, 5);  // a page
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 0);
  EXPECT_EQ(plan.move_pixels, 0);
  EXPECT_EQ(seq.first_row, 15);
}

TEST(Scrolling, SmallOrUnfilledViewsRepaintEveryRow) {
  struct Case { int visible; int rows; int first; int repaint; int step; };
  const Case cases[] = {
      {2, 50, 5, 1, 0},   // two rows or fewer: no pixels moved
      {3, 50, 5, 1, 1},
      {10, 12, 5, 1, 0},  // rows 5..11 did not fill the 10 slots
      {10, 15, 5, 1, 1},
      {0, 50, 5, 0, 0},   // nothing visible: nothing drawn
  };
  for (const Case& c : cases) {
    PanelRecord seq = sequence_record(c.rows, 10);
    seq.visible_rows = c.visible;
    seq.first_row = c.first;
    ScrollPlan plan = scroll_sequence_rows_to(seq, view, c.first + 1, c.first);
    EXPECT_EQ(plan.repaint, c.repaint) << c.visible << " " << c.rows;
    EXPECT_EQ(plan.step, c.step) << c.visible << " " << c.rows;
    EXPECT_EQ(plan.move_pixels, c.step != 0 ? 1 : 0);
    EXPECT_EQ(seq.first_row, c.first + 1);
  }
}

TEST(Scrolling, ColumnSteps) {
  const int sw = 8;
  PanelRecord seq = sequence_record(5, 100);
  ScrollPlan plan = scroll_sequence_columns_to(seq, view, 1, 0, sw);
  EXPECT_EQ(seq.first_column, 1);
  EXPECT_EQ(plan.step, 1);
  EXPECT_EQ(plan.move_pixels, 1);
  EXPECT_EQ(plan.area.left, 1 + sw);
  EXPECT_EQ(plan.area.right, 299);
  EXPECT_EQ(plan.area.top, 1);
  EXPECT_EQ(plan.area.bottom, 399);
  EXPECT_EQ(plan.dx, -8);
  EXPECT_EQ(plan.dy, 0);

  plan = scroll_sequence_columns_to(seq, view, 0, 1, sw);
  EXPECT_EQ(plan.step, -1);
  EXPECT_EQ(plan.area.left, 1);
  EXPECT_EQ(plan.area.right, 1 + sw + 20 * 8);
  EXPECT_EQ(plan.dx, 8);

  plan = scroll_sequence_columns_to(seq, view, 20, 0, sw);
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 0);
  EXPECT_EQ(plan.move_pixels, 0);

  seq.visible_columns = 2;
  plan = scroll_sequence_columns_to(seq, view, 21, 20, sw);
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 0);
  seq.visible_columns = 0;
  plan = scroll_sequence_columns_to(seq, view, 22, 21, sw);
  EXPECT_EQ(plan.repaint, 0);
  EXPECT_EQ(seq.first_column, 22);
}

// A step moves pixels only when the view shows the bar's old position; a panel
// left in its blank columns when the lock came off (first column -7 under a bar
// at 0) is drawn whole at the next step.
TEST(Scrolling, StepsFromAViewElsewhereRepaintEverything) {
  const int sw = 8;
  PanelRecord seq = sequence_record(50, 100);
  seq.first_column = -7;
  ScrollPlan plan = scroll_sequence_columns_to(seq, view, 1, 0, sw);
  EXPECT_EQ(seq.first_column, 1);
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 0);
  EXPECT_EQ(plan.move_pixels, 0);
  // Under the lock the view's first column is the old value plus the offset.
  seq.lock_offset = -7;
  seq.first_column = -7;
  plan = scroll_sequence_columns_to(seq, view, 1, 0, sw);
  EXPECT_EQ(seq.first_column, -6);
  EXPECT_EQ(plan.step, 1);
  EXPECT_EQ(plan.move_pixels, 1);

  seq.first_row = 9;
  plan = scroll_sequence_rows_to(seq, view, 4, 3);
  EXPECT_EQ(seq.first_row, 4);
  EXPECT_EQ(plan.repaint, 1);
  EXPECT_EQ(plan.step, 0);
  EXPECT_EQ(plan.move_pixels, 0);
}

TEST(Scrolling, NamesFollowTheirBars) {
  PanelRecord names = names_record(20);
  EXPECT_EQ(scroll_names_rows_to(names, 7), 1);
  EXPECT_EQ(names.first_row, 7);
  EXPECT_EQ(scroll_names_columns_to(names, 3), 1);
  EXPECT_EQ(names.first_column, 3);
  names.visible_rows = 0;
  EXPECT_EQ(scroll_names_rows_to(names, 8), 0);
  EXPECT_EQ(names.first_row, 8);
}

TEST(ScrollLock, OffsetsKeepEachPanelsFirstColumn) {
  PanelRecord p1 = sequence_record(3, 50);
  PanelRecord p2 = sequence_record(3, 60);
  p1.first_column = 3;
  p2.first_column = 10;
  LockedBar bar = set_scroll_lock_offsets(p1, p2, 0);
  EXPECT_EQ(bar.value, 10);
  EXPECT_EQ(p1.lock_offset, -7);
  EXPECT_EQ(p2.lock_offset, 0);
  EXPECT_EQ(bar.total, 10 + 50);  // max(50 - 3, 60 - 10)

  // The shared bar to 11: columns 4 and 11, both by one step.
  int pairs[2];
  ASSERT_EQ(sequence_columns_scroll_order(PROFILE2_PAIR, 1, pairs), 2);
  EXPECT_EQ(scroll_sequence_columns_to(p1, view, 11, 10, 8).step, 1);
  EXPECT_EQ(scroll_sequence_columns_to(p2, view, 11, 10, 8).step, 1);
  EXPECT_EQ(p1.first_column, 4);
  EXPECT_EQ(p2.first_column, 11);
  // To 0: profile 1 from column -7, its first 7 columns blank.
  scroll_sequence_columns_to(p1, view, 0, 11, 8);
  scroll_sequence_columns_to(p2, view, 0, 11, 8);
  EXPECT_EQ(p1.first_column, -7);
  EXPECT_EQ(p2.first_column, 0);

  // Set again from there, the offsets stay.
  bar = set_scroll_lock_offsets(p1, p2, 0);
  EXPECT_EQ(bar.value, 0);
  EXPECT_EQ(p1.lock_offset, -7);
  EXPECT_EQ(p2.lock_offset, 0);
  EXPECT_EQ(bar.total, 60);  // max(50 + 7, 60 - 0)

  // The other way round, and a reset.
  p1.first_column = 12;
  p2.first_column = 2;
  bar = set_scroll_lock_offsets(p1, p2, 0);
  EXPECT_EQ(bar.value, 12);
  EXPECT_EQ(p1.lock_offset, 0);
  EXPECT_EQ(p2.lock_offset, -10);
  bar = set_scroll_lock_offsets(p1, p2, 1);
  EXPECT_EQ(bar.value, 0);
  EXPECT_EQ(bar.total, 60);
  EXPECT_EQ(p1.lock_offset, 0);
  EXPECT_EQ(p2.lock_offset, 0);
  EXPECT_EQ(p1.first_column, 0);
}

TEST(ScrollLock, WhichPanelsABarScrolls) {
  struct Case { int pair; int lock; std::vector<int> order; };
  const Case cases[] = {
      {ALIGNMENT_PAIR, 0, {ALIGNMENT_PAIR}}, {ALIGNMENT_PAIR, 1, {ALIGNMENT_PAIR}},
      {PROFILE1_PAIR, 0, {PROFILE1_PAIR}},   {PROFILE2_PAIR, 0, {PROFILE2_PAIR}},
      {PROFILE1_PAIR, 1, {PROFILE1_PAIR, PROFILE2_PAIR}},
      {PROFILE2_PAIR, 1, {PROFILE1_PAIR, PROFILE2_PAIR}},
  };
  for (const Case& c : cases) {
    int pairs[2] = {-1, -1};
    int n = sequence_columns_scroll_order(c.pair, c.lock, pairs);
    EXPECT_EQ(std::vector<int>(pairs, pairs + n), c.order) << c.pair << " " << c.lock;
  }
}

}  // namespace
