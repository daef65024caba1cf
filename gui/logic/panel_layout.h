// The arithmetic of the panels' layout in the main window and of their scroll
// bars: how many rows and columns fit, how two profiles share the height, where
// each panel goes, and the values a bar is given. Toolkit-free.
#pragma once

#include "gui/logic/panel_record.h"

// Bounds of the sequence counts by which two profiles share the window height.
constexpr int profile_rows_min = 5;
constexpr int profile_rows_max = 8;

// Measures of the window's first layout, in pixels inside the window (taken by
// the main window once it is built, used by every later layout).
struct LayoutMeasures {
  int panel_top = 0;            // top of the panels
  int panel_left = 0;           // left edge of the names panels
  int panel_bottom_margin = 0;  // window height minus the bottom of the lowest names panel
  int panel_right_margin = 0;   // window width minus the right edge of the sequence panels
  int profile_gap = 0;          // from profile 1's bottom to profile 2's top
};
extern LayoutMeasures layout_measures;

struct PanelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Text lines that fit above the quality strip of a panel height.
int panel_fit_rows(int height, int line_height);
// Cells of a sequence panel width (sw is the standard character width), or
// characters of a name in a names panel (6 fewer: the row numbers' room).
int panel_visible_columns(int kind, int width, int sw, int cell_width);
// A record's fit_rows and visible_rows for a new panel height.
void set_record_rows(PanelRecord& record, int height);

// The names and sequence panels of one display laid out from top to bottom.
struct PairBoxes {
  PanelBox names;
  PanelBox sequences;
};
// The alignment display in a window of the given size: names panel of the
// given width at the measured left and top, the sequence panel to the measured
// right margin, both down to the measured bottom margin.
PairBoxes alignment_boxes(int window_width, int window_height, int names_width);
// The two profile displays: the available height is shared in proportion to the
// two counts (already clamped by the caller), profile 2 below profile 1.
void profile_boxes(int window_width, int window_height, int names_width, int count1, int count2, PairBoxes& profile1,
                   PairBoxes& profile2);
// A profile's row count as used to share the height: clamped into [5, 8].
int clamp_profile_rows(int count);
// True when the window is too low to show the displays of the mode.
bool window_too_small(int display_mode, int window_height);

// The largest value of a bar with the given page and total.
int scroll_bar_max(int page, int total);

// Two profiles scrolled together: the shared bar's value and total, and the
// offset each panel adds to the bar's value to find its first column.
struct LockedScroll {
  int value = 0;
  int total = 0;
  int offset1 = 0;
  int offset2 = 0;
};
LockedScroll locked_scroll(int first_column1, int length1, int first_column2, int length2);
