// Filling and refreshing a display from the store.

#include "gui/panels/panel_refresh.h"

#include "gui/app/window_state.h"
#include "gui/logic/panel_fill.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"
#include "gui/panels/panel_pair.h"

void fill_panel_pair(PaneL names_panel, PaneL sequence_panel, int modified, int first, int last, int reset) {
  (void)modified;
  (void)sequence_panel;
  WatchCursor();
  fill_pair_records(identity_of_panel(names_panel).pair_number, first, last, reset);
  ArrowCursor();
}

void refresh_panel_pair(DisplayRecord display, int first, int last, int reset) {
  if (display.names_panel == nullptr || display.sequence_panel == nullptr) return;
  fill_panel_pair(display.names_panel, display.sequence_panel, display.modified, first, last, reset);
  draw_panel(display.names_panel);
  draw_panel(display.sequence_panel);
  set_names_scroll_bars(reset);
  set_sequence_scroll_bars(reset);
}
