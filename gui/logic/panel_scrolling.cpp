// Scroll positions, one-step repaints and the scroll lock of the two profiles.

#include "gui/logic/panel_scrolling.h"

#include <algorithm>

namespace {

// The panel inset by the 1-pixel frame.
PanelRect inset(const PanelRect& panel) {
  return PanelRect{panel.left + 1, panel.top + 1, panel.right - 1, panel.bottom - 1};
}

}  // namespace

int scroll_names_rows_to(PanelRecord& names, int new_value) {
  names.first_row = new_value;
  return names.visible_rows > 0 ? 1 : 0;
}

int scroll_names_columns_to(PanelRecord& names, int new_value) {
  names.first_column = new_value;
  return names.visible_rows > 0 ? 1 : 0;
}

ScrollPlan scroll_sequence_rows_to(PanelRecord& sequences, const PanelRect& panel, int new_value, int old_value) {
  ScrollPlan plan;
  const int remembered = sequences.first_row;
  sequences.first_row = new_value;
  if (sequences.visible_rows <= 0) return plan;
  plan.repaint = 1;
  // A view that was not full has no pixels to move: the rows below its last
  // one were never drawn.
  if (sequences.visible_rows < 3 || sequences.row_count - remembered < sequences.visible_rows) return plan;
  const int lh = sequences.line_height;
  if (new_value != old_value + 1 && new_value != old_value - 1) return plan;
  // Pixels can only be moved when they show the bar's old position.
  if (remembered != old_value) return plan;
  const PanelRect in = inset(panel);
  plan.area.left = in.left;
  plan.area.right = in.right;
  plan.area.top = in.top + sequences.header_count * lh + sequences.descent + 1;
  plan.area.bottom = plan.area.top + sequences.visible_rows * lh;
  plan.move_pixels = 1;
  plan.step = new_value == old_value + 1 ? 1 : -1;
  plan.dy = -plan.step * lh;
  return plan;
}

ScrollPlan scroll_sequence_columns_to(PanelRecord& sequences, const PanelRect& panel, int new_value, int old_value,
                                      int std_char_width) {
  ScrollPlan plan;
  const int remembered = sequences.first_column;
  sequences.first_column = new_value + sequences.lock_offset;
  if (sequences.visible_columns <= 0) return plan;
  plan.repaint = 1;
  if (sequences.visible_columns < 3) return plan;
  if (new_value != old_value + 1 && new_value != old_value - 1) return plan;
  // A view that does not show the bar's old position (the lock was just
  // taken off a panel scrolled into its blank columns, say) is drawn whole.
  if (remembered != old_value + sequences.lock_offset) return plan;
  const PanelRect in = inset(panel);
  const int cw = sequences.cell_width;
  plan.area.top = in.top;
  plan.area.bottom = in.bottom;
  plan.move_pixels = 1;
  if (new_value == old_value + 1) {
    plan.step = 1;
    plan.area.left = in.left + std_char_width;
    plan.area.right = in.right;
    plan.dx = -cw;
  } else {
    plan.step = -1;
    plan.area.left = in.left;
    plan.area.right = in.left + std_char_width + sequences.visible_columns * cw;
    plan.dx = cw;
  }
  return plan;
}

LockedBar set_scroll_lock_offsets(PanelRecord& profile1_sequences, PanelRecord& profile2_sequences, int reset) {
  if (reset) profile1_sequences.first_column = profile2_sequences.first_column = 0;
  const int f1 = profile1_sequences.first_column, f2 = profile2_sequences.first_column;
  const int l1 = profile1_sequences.length, l2 = profile2_sequences.length;
  LockedBar bar;
  bar.value = std::max(f1, f2);
  bar.total = bar.value + std::max(l1 - f1, l2 - f2);
  profile1_sequences.lock_offset = -std::max(f2 - f1, 0);
  profile2_sequences.lock_offset = -std::max(f1 - f2, 0);
  return bar;
}

int sequence_columns_scroll_order(int pair_number, int scroll_lock, int pairs[2]) {
  if (pair_number == ALIGNMENT_PAIR || !scroll_lock) {
    pairs[0] = pair_number;
    return 1;
  }
  pairs[0] = PROFILE1_PAIR;
  pairs[1] = PROFILE2_PAIR;
  return 2;
}
