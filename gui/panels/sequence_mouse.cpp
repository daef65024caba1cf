// The sequence panels' mouse callbacks: the column range by click, Shift-click
// and drag. The rules live with the records (mouse_selection); here the
// callbacks find the column under the mouse, run the rule and paint the
// columns it says changed.

#include "gui/panels/sequence_mouse.h"

#include <algorithm>
#include <vector>

#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/logic/mouse_selection.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"

namespace {

PanelRect rect_of_panel(PaneL panel) {
  RecT r;
  ObjectRect(panel, &r);
  return PanelRect{r.left, r.top, r.right, r.bottom};
}

// The column under the point, measured in the display font.
int column_at(PaneL panel, PoinT point) {
  const PanelRecord& record = record_of_panel(panel);
  return column_under_mouse(record, rect_of_panel(panel), point.x, display_char_width());
}

// The sequence panel of the other profile's display, null outside profile mode.
PaneL other_sequence_panel(PaneL panel) {
  const int other = other_profile_pair(identity_of_panel(panel).pair_number);
  if (other == PROFILE1_PAIR) return profile1_display.sequence_panel;
  if (other == PROFILE2_PAIR) return profile2_display.sequence_panel;
  return nullptr;
}

void paint(PaneL panel, const std::vector<ColumnRepaint>& columns) {
  if (panel == nullptr) return;
  for (const ColumnRepaint& c : columns) draw_column_range(panel, c.first, c.last, c.selected);
}

void click(PaneL panel, PoinT point) {
  if (panel == nullptr || main_window == nullptr) return;
  PanelRecord& record = record_of_panel(panel);
  PaneL other_panel = other_sequence_panel(panel);
  PanelRecord* other = other_panel != nullptr ? &record_of_panel(other_panel) : nullptr;
  const SequenceClick changes = sequence_click_columns(record, other, column_at(panel, point), shftKey ? 1 : 0);
  paint(other_panel, changes.other_columns);
  paint(panel, changes.columns);
}

void drag(PaneL panel, PoinT point) {
  if (panel == nullptr || main_window == nullptr) return;
  PanelRecord& record = record_of_panel(panel);
  const std::vector<ColumnRepaint> changes = sequence_drag_columns(record, column_at(panel, point));
  if (changes.empty()) return;
  // Columns the drag leaves behind may lie inside the range the record held
  // at the click; they are painted as the range now stands (anchor to the
  // mouse), so they get their colour boxes back. The record keeps its range
  // until the release.
  const int kept_first = record.range_first;
  const int kept_last = record.range_last;
  record.range_first = std::min(column_anchor, column_end);
  record.range_last = std::max(column_anchor, column_end);
  paint(panel, changes);
  record.range_first = kept_first;
  record.range_last = kept_last;
}

void release(PaneL panel) {
  if (panel == nullptr) return;
  sequence_release_columns(panel, record_of_panel(panel));
  // The whole display record follows the panels, its "modified" flag with them.
  const int pair = identity_of_panel(panel).pair_number;
  const DisplayRecord& display =
      pair == PROFILE1_PAIR ? profile1_display : pair == PROFILE2_PAIR ? profile2_display : alignment_display;
  if (display.sequence_panel == panel) current_display = display;
}

}  // namespace

void sequence_click(PaneL panel, PoinT point) {
  run_guarded([&] { click(panel, point); });
}

void sequence_drag(PaneL panel, PoinT point) {
  run_guarded([&] { drag(panel, point); });
}

void sequence_release(PaneL panel, PoinT) {
  run_guarded([&] { release(panel); });
}
