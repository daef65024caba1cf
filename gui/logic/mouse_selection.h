// Selecting rows by their names and a column range in the sequences with the
// mouse: what lies under the mouse, and the click, drag and release steps over
// the panels' records. Toolkit-free: each step changes the records and says
// which rows or columns to repaint; the window's mouse callbacks store the
// records back and do the painting.
#pragma once

#include <vector>

#include "gui/logic/panel_record.h"

// A panel's rectangle in the window's coordinates (the toolkit's RecT).
struct PanelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The drag in progress: the panel rows (0-based) or columns where it started and
// where it is now. Valid from a click to its release.
extern int row_anchor;
extern int row_end;
extern int column_anchor;
extern int column_end;

// The names panel row under y: rows start half a line into the header band and
// are lh tall; the result is held to 0..row_count-1, so -1 in an empty panel.
// Clicks on the header lines reach the rows just above the view.
int row_under_mouse(const PanelRecord& record, const PanelRect& panel, int y);
// The sequence column under x (std_char_width is the left margin): held to 0,
// to first_column, to length-1 and to the last visible column, in that order,
// so -1 only when there are no columns.
int column_under_mouse(const PanelRecord& record, const PanelRect& panel, int x, int std_char_width);

// The other profile's pair (profile 1 <-> profile 2), -1 for the alignment display.
int other_profile_pair(int pair_number);

// Rows first..last to draw with draw_names_rows(panel, first, last, selected).
struct RowRepaint {
  int first;
  int last;
  int selected;
};
// Columns first..last to draw with draw_column_range(panel, first, last, selected).
struct ColumnRepaint {
  int first;
  int last;
  int selected;
};

// What a click in a names panel repaints, in this order.
struct NamesClick {
  int erase_other_marker = 0;         // draw_row_marker(other names panel, 0, 0): it is empty
  std::vector<RowRepaint> other_rows; // on the other profile's names panel (all deselected)
  std::vector<RowRepaint> rows;       // on this names panel
  int paste_marker = 0;               // draw_row_marker(this panel, 0, 1): pasted rows go to the top
};

// A click on `row` (row_under_mouse) of the names record `names`. other_names is
// the other profile's names record (null in the alignment display): its rows
// are deselected. Without shift this panel's selection is cleared first. Sets
// row_anchor = row_end and the records' row_selected.
NamesClick names_click_rows(PanelRecord& names, PanelRecord* other_names, int row, int shift, int cut_count);
// The drag moved to `row`: rows left behind between the anchor and the old end
// are deselected, rows newly between the anchor and `row` are selected; only
// those are returned. Sets row_end.
std::vector<RowRepaint> names_drag_rows(PanelRecord& names, int row);
// The button came up: the anchor and end in ascending order, and
// current_display = this names panel and its partner.
void names_release_rows(PanelHandle names_panel, const PanelRecord& names);

// What a click in a sequence panel repaints, in this order.
struct SequenceClick {
  std::vector<ColumnRepaint> other_columns;  // on the other profile's sequence panel
  std::vector<ColumnRepaint> columns;        // on this sequence panel
};

// A click on `column` (column_under_mouse) of the sequence record. The other
// profile's range is cleared; with shift and a range present the range grows or
// shrinks to the column, else it becomes column..column. Sets the record's
// range and column_anchor, column_end.
SequenceClick sequence_click_columns(PanelRecord& sequences, PanelRecord* other_sequences, int column, int shift);
// The drag moved to `column`: the same rule as for rows; the record's range is
// not changed until the release. Sets column_end.
std::vector<ColumnRepaint> sequence_drag_columns(const PanelRecord& sequences, int column);
// The button came up: the range becomes the anchor..end in ascending order, and
// current_display = this sequence panel and its partner.
void sequence_release_columns(PanelHandle sequence_panel, PanelRecord& sequences);
