// Scrolling the panels with their bars. Each move sets the panels' first row or
// column; a one-step move of a sequence panel shifts the pixels already drawn
// by one row or cell and draws only the row or column it exposes, any other
// move repaints the rows. Under "Lock Scroll" profile 2's bar moves both
// profiles' sequence columns, each panel keeping its own offset.

#include "gui/panels/panel_scroll.h"

#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/logic/panel_scrolling.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"

namespace {

const DisplayRecord& display_of_pair(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_display;
  if (pair_number == PROFILE2_PAIR) return profile2_display;
  return alignment_display;
}

PanelRect rect_of_panel(PaneL panel) {
  RecT r;
  ObjectRect(panel, &r);
  return PanelRect{r.left, r.top, r.right, r.bottom};
}

// Moves the pixels of the plan's area within the panel (the toolkit does not
// redraw for it: the caller draws what the move exposed).
void move_pixels(PaneL panel, const ScrollPlan& plan) {
  UseWindow(main_window);
  Select(panel);
  RecT area;
  LoadRect(&area, static_cast<Nlm_Int2>(plan.area.left), static_cast<Nlm_Int2>(plan.area.top),
           static_cast<Nlm_Int2>(plan.area.right), static_cast<Nlm_Int2>(plan.area.bottom));
  ScrollRect(&area, static_cast<Nlm_Int2>(plan.dx), static_cast<Nlm_Int2>(plan.dy));
}

// The scroll operations, on the panels of current_display.

void scroll_names_rows(int new_value) {
  PaneL panel = current_display.names_panel;
  if (panel == nullptr) return;
  if (scroll_names_rows_to(record_of_panel(panel), new_value) != 0) draw_names_panel(panel);
}

void scroll_sequence_rows(int new_value, int old_value) {
  PaneL panel = current_display.sequence_panel;
  if (panel == nullptr || main_window == nullptr) return;
  PanelRecord& record = record_of_panel(panel);
  const ScrollPlan plan = scroll_sequence_rows_to(record, rect_of_panel(panel), new_value, old_value);
  if (plan.repaint == 0) return;
  if (plan.move_pixels != 0) move_pixels(panel, plan);
  row_scroll_step = plan.step;
  column_scroll_step = 0;
  draw_sequence_panel(panel);
}

void scroll_names_columns(int new_value) {
  PaneL panel = current_display.names_panel;
  if (panel == nullptr) return;
  if (scroll_names_columns_to(record_of_panel(panel), new_value) != 0) draw_names_panel(panel);
}

void scroll_sequence_columns(int new_value, int old_value) {
  PaneL panel = current_display.sequence_panel;
  if (panel == nullptr || main_window == nullptr) return;
  PanelRecord& record = record_of_panel(panel);
  const ScrollPlan plan =
      scroll_sequence_columns_to(record, rect_of_panel(panel), new_value, old_value, display_char_width());
  if (plan.repaint == 0) return;
  if (plan.move_pixels != 0) move_pixels(panel, plan);
  // The header and footer lines and the quality curve are drawn whole; the
  // rows only in the exposed column after a one-step move.
  draw_header_lines(panel);
  row_scroll_step = 0;
  column_scroll_step = plan.step;
  draw_sequence_panel(panel);
  draw_footer_lines(panel);
  draw_quality_curve(panel);
}

// The callbacks: each makes its pair's display the current one first.

void scroll_rows(int pair_number, int new_value, int old_value) {
  current_display = display_of_pair(pair_number);
  scroll_names_rows(new_value);
  scroll_sequence_rows(new_value, old_value);
}

void scroll_names(int pair_number, int new_value) {
  current_display = display_of_pair(pair_number);
  scroll_names_columns(new_value);
}

// The sequence panels a bar moves, in order (both profiles under the lock);
// the last one scrolled stays the current display.
void scroll_sequences(int pair_number, int new_value, int old_value) {
  int pairs[2] = {pair_number, pair_number};
  const int count = sequence_columns_scroll_order(pair_number, display_mode == 2 ? scroll_lock : 0, pairs);
  for (int k = 0; k < count; ++k) {
    current_display = display_of_pair(pairs[k]);
    scroll_sequence_columns(new_value, old_value);
  }
}

void align_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_rows(ALIGNMENT_PAIR, value, old); });
}
void align_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names(ALIGNMENT_PAIR, value); });
}
void align_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_sequences(ALIGNMENT_PAIR, value, old); });
}
void profile1_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_rows(PROFILE1_PAIR, value, old); });
}
void profile1_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names(PROFILE1_PAIR, value); });
}
void profile1_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_sequences(PROFILE1_PAIR, value, old); });
}
void profile2_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_rows(PROFILE2_PAIR, value, old); });
}
void profile2_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names(PROFILE2_PAIR, value); });
}
void profile2_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4 old) {
  run_guarded([&] { scroll_sequences(PROFILE2_PAIR, value, old); });
}

}  // namespace

Nlm_BarScrlProc4 vertical_scroll_action(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_vscroll;
  if (pair_number == PROFILE2_PAIR) return profile2_vscroll;
  return align_vscroll;
}

Nlm_BarScrlProc4 names_scroll_action(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_names_hscroll;
  if (pair_number == PROFILE2_PAIR) return profile2_names_hscroll;
  return align_names_hscroll;
}

Nlm_BarScrlProc4 sequence_scroll_action(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_seq_hscroll;
  if (pair_number == PROFILE2_PAIR) return profile2_seq_hscroll;
  return align_seq_hscroll;
}
