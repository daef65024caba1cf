// Filling and refreshing a display from the store.

#include "gui/panels/panel_refresh.h"

#include "core/messages.h"
#include "gui/app/window_state.h"
#include "gui/logic/panel_fill.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"
#include "gui/panels/panel_pair.h"

// Brings store contents to the screen in a fixed order: the pair's records are rebuilt first, then
// the panels are drawn and the bars set from them. Recolouring takes a shorter path, rewriting
// only the colours in the sequence record and redrawing that one panel, so names, bars and scroll
// position stay put. The pair is found through the names panel's identity; the sequence panel and
// the modified flag play no part in the filling.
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
  // The bar calls take no display: they cover the current mode, so refreshing one profile with
  // reset 1 scrolls the other back too.
  set_names_scroll_bars(reset);
  set_sequence_scroll_bars(reset);
}

namespace {

// Recolours the pair's sequence record in place: only its colours change.
void recolour(int pair_number) { colour_record_rows(panel_record(pair_number, SEQUENCE_PANEL)); }

bool has_rows(int pair_number) { return panel_record(pair_number, SEQUENCE_PANEL).row_count > 0; }

}  // namespace

void color_alignment_panel() {
  if (!has_rows(ALIGNMENT_PAIR)) return;
  show_info("Coloring sequences...");
  recolour(ALIGNMENT_PAIR);
  draw_panel(alignment_display.sequence_panel);
  show_info("Done.");
}

void color_profile1_panel() {
  if (!has_rows(PROFILE1_PAIR)) return;
  recolour(PROFILE1_PAIR);
  show_info("Coloring profile 1...");
  draw_panel(profile1_display.sequence_panel);
  show_info("Done.");
}

void color_profile2_panel() {
  if (!has_rows(PROFILE2_PAIR)) return;
  recolour(PROFILE2_PAIR);
  show_info("Coloring profile 2...");
  draw_panel(profile2_display.sequence_panel);
  show_info("Done.");
}
