// Scrolling the panels: the new scroll position in the records, the decision
// between moving the pixels by one step and a full repaint, and the column
// offsets that keep two profiles in register under "Lock Scroll".
// Toolkit-free: the window's scroll callbacks store the records, set the
// drawing's one-step hint, move the pixels and draw as the plan says.
#pragma once

#include "gui/logic/mouse_selection.h"
#include "gui/logic/panel_record.h"

// How to show a sequence panel after its scroll position changed.
struct ScrollPlan {
  int repaint = 0;      // 0: nothing to draw (no visible rows or columns)
  int step = 0;         // the one-step hint for the drawing: +1, -1, or 0 for everything
  int move_pixels = 0;  // 1: ScrollRect(area, dx, dy) before drawing
  PanelRect area;
  int dx = 0;
  int dy = 0;
};

// Names panels follow the vertical bar and their own horizontal bar: the new
// first row or column; 1 when the visible name rows are to be repainted
// (draw_names_panel).
int scroll_names_rows_to(PanelRecord& names, int new_value);
int scroll_names_columns_to(PanelRecord& names, int new_value);

// The sequence panel's first row becomes new_value. One step down (new = old+1)
// moves the rows area up by a line and draws only the last visible row, one
// step up the reverse; a view that was not full, one of fewer than 3 rows, or a
// jump repaints every visible row (draw_sequence_panel), as does a step from a
// first row other than old_value (the pixels do not show the old position).
// The header and footer lines and the quality curve stay.
ScrollPlan scroll_sequence_rows_to(PanelRecord& sequences, const PanelRect& panel, int new_value, int old_value);

// The sequence panel's first column becomes new_value + lock_offset. One step
// moves the cells by a cell width and draws only the exposed column; fewer than
// 3 visible columns, a jump, or a step from a first column other than
// old_value + lock_offset repaint every column. In every case the window
// then draws the header lines, the rows (draw_sequence_panel, which honours the
// step), the footer lines and the quality curve.
ScrollPlan scroll_sequence_columns_to(PanelRecord& sequences, const PanelRect& panel, int new_value, int old_value,
                                      int std_char_width);

// The shared bar under "Lock Scroll" (profile 2's horizontal bar drives both
// sequence panels): value and total for the bar, and each record's lock_offset,
// so that each panel shows column value + lock_offset first and keeps the first
// column it had relative to the other. With reset both first columns become 0
// first. (First columns 3 and 10 give value 10 and offsets -7 and 0.)
struct LockedBar {
  int value = 0;
  int total = 0;
};
LockedBar set_scroll_lock_offsets(PanelRecord& profile1_sequences, PanelRecord& profile2_sequences, int reset);

// The sequence panels a horizontal sequence bar scrolls, in order, as pair
// numbers; returns their number. The alignment's bar scrolls its own panel;
// under the lock profile 1's bar scrolls profile 1 then profile 2, profile 2's
// bar profile 1 then profile 2; without it each bar its own panel.
int sequence_columns_scroll_order(int pair_number, int scroll_lock, int pairs[2]);
