// The names panels' mouse callbacks: the selection rules are the toolkit-free
// ones of mouse_selection; these callbacks find the row under the mouse, apply
// the rule to the records and repaint the rows it names.

#include "gui/panels/names_mouse.h"

#include <vector>

#include "gui/app/callback_guard.h"
#include "gui/logic/cut_buffer.h"
#include "gui/logic/mouse_selection.h"
#include "gui/logic/store_edits.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"

namespace {

// The names panel row under the point (held to the panel's rows, so a point
// above or below the panel gives its first or last row; -1 with no rows).
int row_at(PaneL panel, const PanelRecord& names, PoinT point) {
  RecT r;
  ObjectRect(panel, &r);
  PanelRect rect;
  rect.left = r.left;
  rect.top = r.top;
  rect.right = r.right;
  rect.bottom = r.bottom;
  return row_under_mouse(names, rect, point.y);
}

void repaint_rows(PaneL panel, const std::vector<RowRepaint>& rows) {
  for (const RowRepaint& row : rows) draw_names_rows(panel, row.first, row.last, row.selected);
}

}  // namespace

void names_click(PaneL panel, PoinT point) {
  run_guarded([&] {
    PanelRecord& names = record_of_panel(panel);
    const int other = other_profile_pair(identity_of_panel(panel).pair_number);
    PanelRecord* other_names = other >= 0 ? &panel_record(other, NAMES_PANEL) : nullptr;
    const int row = row_at(panel, names, point);
    const NamesClick click = names_click_rows(names, other_names, row, shftKey ? 1 : 0, cut_count);
    if (other >= 0) {
      PaneL other_panel = display_record(other).names_panel;
      if (click.erase_other_marker != 0) draw_row_marker(other_panel, 0, 0);
      repaint_rows(other_panel, click.other_rows);
    }
    repaint_rows(panel, click.rows);
    if (click.paste_marker != 0) draw_row_marker(panel, 0, 1);
  });
}

void names_drag(PaneL panel, PoinT point) {
  run_guarded([&] {
    PanelRecord& names = record_of_panel(panel);
    repaint_rows(panel, names_drag_rows(names, row_at(panel, names, point)));
  });
}

void names_release(PaneL panel, PoinT) {
  run_guarded([&] { names_release_rows(panel, record_of_panel(panel)); });
}
