// Column quality and low-scoring segments of the shown sequence panels.

#include "gui/panels/quality_commands.h"

#include <vibrant.h>

#include <vector>

#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/logic/panel_record.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"

namespace {

// The sequence panels of the current mode, top to bottom.
std::vector<PaneL> shown_sequence_panels() {
  std::vector<PaneL> panels;
  // Every mode other than 1 counts as profile mode here.
  if (display_mode == 1) {
    panels.push_back(alignment_display.sequence_panel);
  } else {
    panels.push_back(profile1_display.sequence_panel);
    panels.push_back(profile2_display.sequence_panel);
  }
  // Panels not yet created are dropped, so the callers can look up each panel's record without a
  // null test of their own.
  std::vector<PaneL> made;
  for (PaneL panel : panels) {
    if (panel != nullptr) made.push_back(panel);
  }
  return made;
}

}  // namespace

void recalc_quality(bool redraw_rows, bool redraw_curve) {
  for (PaneL panel : shown_sequence_panels()) {
    PanelRecord& record = record_of_panel(panel);
    calc_column_quality(record);
    // The scores are computed before this test, so the record is up to date even when there is no
    // window or no row to draw.
    if (main_window == nullptr || record.row_count <= 0) continue;
    if (redraw_rows) draw_sequence_panel(panel);
    if (redraw_curve) draw_quality_curve(panel);
  }
}

void calc_all_segments() {
  WatchCursor();
  for (PaneL panel : shown_sequence_panels()) {
    calc_segments(record_of_panel(panel));
    // Flushed after each panel, so in profile mode the status line is brought up to date before
    // the second profile's calculation starts.
    flush_status_line();
  }
  ArrowCursor();
}

void filter_all_segments() {
  for (PaneL panel : shown_sequence_panels()) filter_segments(record_of_panel(panel));
}

void redraw_sequence_panels() {
  if (main_window == nullptr) return;
  for (PaneL panel : shown_sequence_panels()) {
    if (record_of_panel(panel).row_count > 0) draw_sequence_panel(panel);
  }
}

void draw_shown_sequence_panels() {
  if (main_window == nullptr) return;
  // Unlike the rows-only redraw, this has no row count test, so a panel without rows is redrawn as
  // well.
  for (PaneL panel : shown_sequence_panels()) draw_panel(panel);
}
