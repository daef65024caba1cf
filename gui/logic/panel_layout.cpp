// Layout and scroll-bar arithmetic of the display panels.

#include "gui/logic/panel_layout.h"

#include <algorithm>

// Turns pixel sizes into row and column counts, panel boxes and scroll-bar values. The box
// functions and window_too_small read the measures held here, which are zero until a caller stores
// the first layout, so that must happen before they are used.
LayoutMeasures layout_measures;

// Can go below zero: height 250 with 12-pixel lines gives 200 / 12 - 1 = 15, but height 50 gives
// -1.
int panel_fit_rows(int height, int line_height) {
  if (line_height <= 0) return 0;
  return (height - 50) / line_height - 1;
}

int panel_visible_columns(int kind, int width, int sw, int cell_width) {
  if (cell_width <= 0) return 0;
  const int cells = (width - 2 * sw) / cell_width;
  return kind == NAMES_PANEL ? cells - 6 : cells;
}

// The record's line_height and its header and footer counts must already be set.
void set_record_rows(PanelRecord& record, int height) {
  record.fit_rows = panel_fit_rows(height, record.line_height);
  record.visible_rows = record.fit_rows - record.header_count - record.footer_count;
}

PairBoxes alignment_boxes(int window_width, int window_height, int names_width) {
  const LayoutMeasures& m = layout_measures;
  PairBoxes boxes;
  const int h = window_height - m.panel_bottom_margin - m.panel_top;
  boxes.names = {m.panel_left, m.panel_top, m.panel_left + names_width, m.panel_top + h};
  boxes.sequences = {boxes.names.right, m.panel_top, window_width - m.panel_right_margin, m.panel_top + h};
  return boxes;
}

void profile_boxes(int window_width, int window_height, int names_width, int count1, int count2, PairBoxes& profile1,
                   PairBoxes& profile2) {
  const LayoutMeasures& m = layout_measures;
  const int available = window_height - m.panel_bottom_margin - m.panel_top - m.profile_gap;
  const int total = count1 + count2;
  // Rounding down keeps the sum within the available height: 400 pixels for counts 5 and 8 give
  // 153 and 246, one left over. With no counts the halves avoid a division by zero.
  const int h1 = total > 0 ? available * count1 / total : available / 2;
  const int h2 = total > 0 ? available * count2 / total : available / 2;
  const int right = window_width - m.panel_right_margin;
  profile1.names = {m.panel_left, m.panel_top, m.panel_left + names_width, m.panel_top + h1};
  profile1.sequences = {profile1.names.right, m.panel_top, right, m.panel_top + h1};
  const int top2 = profile1.names.bottom + m.profile_gap;
  profile2.names = {m.panel_left, top2, m.panel_left + names_width, top2 + h2};
  profile2.sequences = {profile2.names.right, top2, right, top2 + h2};
}

int clamp_profile_rows(int count) { return std::clamp(count, profile_rows_min, profile_rows_max); }

bool window_too_small(int display_mode, int window_height) {
  const LayoutMeasures& m = layout_measures;
  if (display_mode == 1) return window_height < m.panel_top + m.panel_bottom_margin;
  // Equivalent to the height left for both profiles being less than one profile_gap.
  return window_height < m.panel_top + m.panel_bottom_margin + 2 * m.profile_gap;
}

// Stops where the last page ends at the total: page 30 of 100 gives 70.
int scroll_bar_max(int page, int total) { return (page > 0 && total > page) ? total - page : 0; }

// The panel further right sets the value and the other gets a negative offset. First columns 10
// and 4 with lengths 100 and 120 give value 10, total 126 and offsets 0 and -6.
LockedScroll locked_scroll(int first_column1, int length1, int first_column2, int length2) {
  LockedScroll lock;
  lock.value = std::max(first_column1, first_column2);
  lock.total = lock.value + std::max(length1 - first_column1, length2 - first_column2);
  lock.offset1 = -std::max(first_column2 - first_column1, 0);
  lock.offset2 = -std::max(first_column1 - first_column2, 0);
  return lock;
}
