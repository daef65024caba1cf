// Scrolling the panels with their bars: each move sets the panels' first row or
// column and repaints them whole. (Moving the pixels and drawing only the row or
// column a one-step scroll exposes comes with the mouse selection.)

#include "gui/panels/panel_scroll.h"

#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_extra.h"

namespace {

DisplayRecord& display_of_pair(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_display;
  if (pair_number == PROFILE2_PAIR) return profile2_display;
  return alignment_display;
}

void scroll_rows(int pair_number, int value) {
  current_display = display_of_pair(pair_number);
  panel_record(pair_number, NAMES_PANEL).first_row = value;
  panel_record(pair_number, SEQUENCE_PANEL).first_row = value;
  draw_panel(current_display.names_panel);
  draw_panel(current_display.sequence_panel);
}

void scroll_names_columns(int pair_number, int value) {
  current_display = display_of_pair(pair_number);
  panel_record(pair_number, NAMES_PANEL).first_column = value;
  draw_panel(current_display.names_panel);
}

// A sequence panel's first column is the bar's value plus the panel's lock
// offset (0 unless the profiles scroll together).
void scroll_sequence_columns(int pair_number, int value) {
  current_display = display_of_pair(pair_number);
  PanelRecord& record = panel_record(pair_number, SEQUENCE_PANEL);
  record.first_column = value + record.lock_offset;
  draw_panel(current_display.sequence_panel);
}

void align_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_rows(ALIGNMENT_PAIR, value); });
}
void align_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names_columns(ALIGNMENT_PAIR, value); });
}
void align_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_sequence_columns(ALIGNMENT_PAIR, value); });
}
void profile1_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_rows(PROFILE1_PAIR, value); });
}
void profile1_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names_columns(PROFILE1_PAIR, value); });
}
void profile1_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] {
    scroll_sequence_columns(PROFILE1_PAIR, value);
    if (scroll_lock != 0) scroll_sequence_columns(PROFILE2_PAIR, value);
  });
}
void profile2_vscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_rows(PROFILE2_PAIR, value); });
}
void profile2_names_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] { scroll_names_columns(PROFILE2_PAIR, value); });
}
void profile2_seq_hscroll(BaR, GraphiC, Nlm_Int4 value, Nlm_Int4) {
  run_guarded([&] {
    if (scroll_lock != 0) scroll_sequence_columns(PROFILE1_PAIR, value);
    scroll_sequence_columns(PROFILE2_PAIR, value);
  });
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
