// The display panel pairs: creation, layout in the main window, scroll bars.
//
// 1. Creating pairs and panels
// 2. Scroll bars
// 3. Layout

#include "gui/panels/panel_pair.h"

#include <algorithm>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/logic/panel_layout.h"
#include "gui/panels/names_mouse.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_scroll.h"
#include "gui/panels/sequence_mouse.h"

// ===========================================================================
// 1. Creating pairs and panels
// ===========================================================================

namespace {

PoinT point_at(Nlm_Int2 x, Nlm_Int2 y) {
  PoinT point;
  point.x = x;
  point.y = y;
  return point;
}

// The toolkit calls this directly, so the drawing runs inside run_guarded like the mouse
// callbacks.
void draw_callback(PaneL panel) {
  run_guarded([&] { draw_panel(panel); });
}

// A new panel of the kind in the group, with its record (rows first..first+count-1
// of the store, 1-based) measured in the display font.
PaneL create_panel(int kind, int pair_number, GrouP group, int width, int height, int first, int count) {
  PanelRecord record;
  // LineHeight, Ascent, Descent and CharWidth measure the font currently selected, so the display
  // font has to be selected before them.
  select_display_font_measures();
  record.kind = kind;
  record.pair_number = pair_number;
  record.line_height = LineHeight();
  record.ascent = Ascent();
  record.descent = Descent();
  const int char_width = CharWidth('A');
  // Held to the sequences the store has: with first 4, count 5 and seq_count 6, rows 4 to 6 are
  // measured. A count of 0 makes last smaller than first, and the loops below do not run.
  const int last = std::min(first + count - 1, seq_count);
  if (kind == NAMES_PANEL) {
    record.cell_width = char_width;
    // Store entries are numbered from 1, so a smaller first is raised to 1. The record's length
    // becomes that of the longest name, which later sets the range of the names bar.
    for (int s = std::max(first, 1); s <= last; ++s) {
      record.length = std::max(record.length, static_cast<int>(seq_names[s].size()));
    }
  } else {
    // A sequence cell holds word_length characters, so it is that many times wider than a names
    // cell, while the length is still counted in cells.
    record.cell_width = char_width * word_length;
    for (int s = std::max(first, 1); s <= last; ++s) record.length = std::max(record.length, seq_lengths[s]);
  }
  record.visible_columns = panel_visible_columns(kind, width, display_char_width(), record.cell_width);
  record.fit_rows = panel_fit_rows(height, record.line_height);
  // Header and footer lines are not deducted here; draw_panel subtracts them at each full draw.
  record.visible_rows = record.fit_rows;
  record.row_count = std::max(count, 0);
  // The record keeps the first sequence counted from 0, while first is counted from 1.
  record.first_sequence = first - 1;
  PaneL panel = AutonomousPanel(group, static_cast<Nlm_Int2>(width), static_cast<Nlm_Int2>(height), draw_callback,
                                nullptr, nullptr, static_cast<Nlm_Int2>(sizeof(PanelIdentity)), nullptr, nullptr);
  PanelIdentity identity = {pair_number, kind};
  // The extra data, for which AutonomousPanel reserved the size of a PanelIdentity, is the panel's
  // only link to its record. Until it is set, record_of_panel cannot find the right one.
  SetPanelExtra(panel, &identity);
  // This replaces the whole stored record, so bars and partners can only be entered after
  // create_panel has returned.
  panel_record(pair_number, kind) = record;
  return panel;
}

}  // namespace

// Builds the pair from left to right, each part placed from the rectangle of the one before:
// vertical bar, names panel, sequence panel, then a horizontal bar under each panel. The records
// are linked and filled last. Returns the group, already shown, and enters both panels in display.
GrouP create_panel_pair(WindoW parent, int pair_number, int names_width, int sequence_width, int height, int first,
                        int count, DisplayRecord& display) {
  GrouP group = HiddenGroup(parent, 0, 0, nullptr);
  SetGroupSpacing(group, 0, 0);
  // Hidden while it is being built, so that the pair appears only once its records are complete.
  Hide(group);
  BaR vertical = ScrollBar4(group, -1, 1, vertical_scroll_action(pair_number));
  RecT r;
  ObjectRect(vertical, &r);
  SetNextPosition(group, point_at(r.right, r.top));
  PaneL names = create_panel(NAMES_PANEL, pair_number, group, names_width, height, first, count);
  SetPanelClick(names, names_click, names_drag, nullptr, names_release);
  ObjectRect(names, &r);
  SetNextPosition(group, point_at(r.right, r.top));
  PaneL sequences = create_panel(SEQUENCE_PANEL, pair_number, group, sequence_width, height, first, count);
  SetPanelClick(sequences, sequence_click, sequence_drag, nullptr, sequence_release);
  ObjectRect(names, &r);
  SetNextPosition(group, point_at(r.left, r.bottom));
  BaR names_bar = ScrollBar4(group, 1, -1, names_scroll_action(pair_number));
  ObjectRect(sequences, &r);
  SetNextPosition(group, point_at(r.left, r.bottom));
  BaR sequence_bar = ScrollBar4(group, 1, -1, sequence_scroll_action(pair_number));
  // A maximum of 0 leaves the bars nothing to scroll until set_scroll_bar gives them their real
  // ranges.
  SetRange(sequence_bar, 1, 1, 0);
  SetRange(names_bar, 1, 1, 0);
  SetRange(vertical, 1, 1, 0);

  PanelRecord& names_record = panel_record(pair_number, NAMES_PANEL);
  PanelRecord& sequence_record = panel_record(pair_number, SEQUENCE_PANEL);
  names_record.horizontal_bar = names_bar;
  names_record.partner = sequences;
  // One vertical bar serves both panels and is kept in the sequence record only, so code that sets
  // the row range has to go through that record.
  sequence_record.vertical_bar = vertical;
  sequence_record.horizontal_bar = sequence_bar;
  sequence_record.partner = names;
  // Mouse selection on the panels comes with the selection commands.

  display.names_panel = names;
  display.sequence_panel = sequences;
  // The bars and partners are entered before these calls, because each function starts from the
  // record it is given and its result overwrites the stored one.
  names_record = make_names_record(names_record);
  sequence_record = make_sequence_record(sequence_record);
  Show(group);
  return group;
}

// ===========================================================================
// 2. Scroll bars
// ===========================================================================

void position_scroll_bars(DisplayRecord display) {
  // Both panels are needed, since the bars take their places from the panels' rectangles.
  if (display.names_panel == nullptr || display.sequence_panel == nullptr) return;
  const PanelRecord& names = record_of_panel(display.names_panel);
  const PanelRecord& sequences = record_of_panel(display.sequence_panel);
  RecT names_rect;
  RecT sequence_rect;
  RecT bar;
  RecT placed;
  ObjectRect(display.names_panel, &names_rect);
  ObjectRect(display.sequence_panel, &sequence_rect);
  if (names.horizontal_bar != nullptr) {
    ObjectRect(names.horizontal_bar, &bar);
    // The bar spans its panel's width directly below it and keeps its own thickness: under a panel
    // ending at 400, a bar 16 high covers 400 to 416.
    LoadRect(&placed, names_rect.left, names_rect.bottom, names_rect.right,
             static_cast<Nlm_Int2>(names_rect.bottom + (bar.bottom - bar.top)));
    SetPosition(names.horizontal_bar, &placed);
  }
  if (sequences.horizontal_bar != nullptr) {
    ObjectRect(sequences.horizontal_bar, &bar);
    LoadRect(&placed, sequence_rect.left, sequence_rect.bottom, sequence_rect.right,
             static_cast<Nlm_Int2>(sequence_rect.bottom + (bar.bottom - bar.top)));
    SetPosition(sequences.horizontal_bar, &placed);
  }
  if (sequences.vertical_bar != nullptr) {
    ObjectRect(sequences.vertical_bar, &bar);
    // Only the height follows the sequence panel; the left and right edges stay as they were.
    LoadRect(&placed, bar.left, sequence_rect.top, bar.right, sequence_rect.bottom);
    SetPosition(sequences.vertical_bar, &placed);
  }
}

void set_scroll_bar(BaR bar, int page, int total, int value, int reset) {
  if (bar == nullptr) return;
  const int max = scroll_bar_max(page, total);
  // On a reset the bar goes back to 0 before its page and maximum change.
  if (reset == 1) CorrectBarValue(bar, 0);
  // The maximum goes first: the toolkit holds a value to the bar's present
  // maximum, so a value set before a larger maximum would come out smaller.
  CorrectBarPage(bar, std::max(page, 1), std::max(page, 1));
  CorrectBarMax(bar, max);
  // A value beyond the end is pulled back, so 50 with a maximum of 30 becomes 30. Only the bar is
  // corrected; the record's first row or column is left alone. std::clamp requires that max is not
  // below 0.
  CorrectBarValue(bar, std::clamp(value, 0, max));
}

namespace {

void set_names_bar(int pair_number, int reset) {
  PanelRecord& names = panel_record(pair_number, NAMES_PANEL);
  // The first row is cleared too, although the vertical bar belongs to the sequence record. A
  // reset therefore has to go through set_sequence_scroll_bars as well, or the two panels would
  // start at different rows.
  if (reset == 1) names.first_row = names.first_column = 0;
  set_scroll_bar(names.horizontal_bar, names.visible_columns, names.length, names.first_column, reset);
}

// For a sequence panel that scrolls on its own. The profile panels do not use it, because their
// horizontal bar may be shared.
void set_own_bars(PanelRecord& record, int reset) {
  if (reset == 1) record.first_row = record.first_column = 0;
  set_scroll_bar(record.vertical_bar, record.visible_rows, record.row_count, record.first_row, reset);
  set_scroll_bar(record.horizontal_bar, record.visible_columns, record.length, record.first_column, reset);
}

}  // namespace

void set_names_scroll_bars(int reset) {
  if (display_mode == 1) {
    set_names_bar(ALIGNMENT_PAIR, reset);
  } else {
    set_names_bar(PROFILE1_PAIR, reset);
    set_names_bar(PROFILE2_PAIR, reset);
  }
}

void set_sequence_scroll_bars(int reset) {
  if (display_mode == 1) {
    set_own_bars(panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL), reset);
    return;
  }
  PanelRecord& p1 = panel_record(PROFILE1_PAIR, SEQUENCE_PANEL);
  PanelRecord& p2 = panel_record(PROFILE2_PAIR, SEQUENCE_PANEL);
  // Cleared before locked_scroll reads the two columns below, so that a reset also starts the
  // locked position from the beginning.
  if (reset == 1) p1.first_column = p2.first_column = 0;
  if (scroll_lock == 0) {
    // An earlier call with the lock on may have hidden this bar.
    if (p1.horizontal_bar != nullptr) Show(p1.horizontal_bar);
    p1.lock_offset = p2.lock_offset = 0;
    set_scroll_bar(p1.horizontal_bar, p1.visible_columns, p1.length, p1.first_column, reset);
    set_scroll_bar(p2.horizontal_bar, p2.visible_columns, p2.length, p2.first_column, reset);
  } else {
    // Profile 2's bar drives both panels; each panel's first column is the
    // bar's value plus its own offset.
    if (p1.horizontal_bar != nullptr) Hide(p1.horizontal_bar);
    // Works out one common scroll range from both panels' positions and lengths. With a bar value
    // of 10 and offsets 0 and -3, the panels start at columns 10 and 7; columns below 0 are drawn
    // blank.
    const LockedScroll lock = locked_scroll(p1.first_column, p1.length, p2.first_column, p2.length);
    p1.lock_offset = lock.offset1;
    p2.lock_offset = lock.offset2;
    // The bar is always reset here, whatever the caller asked, because its scale changes from
    // profile 2's own columns to the common range. The records' first columns are not touched by
    // this.
    set_scroll_bar(p2.horizontal_bar, p2.visible_columns, lock.total, lock.value, 1);
  }
  // The lock concerns columns only; each profile keeps its own vertical bar and row position.
  for (PanelRecord* record : {&p1, &p2}) {
    if (reset == 1) record->first_row = 0;
    set_scroll_bar(record->vertical_bar, record->visible_rows, record->row_count, record->first_row, reset);
  }
}

// ===========================================================================
// 3. Layout
// ===========================================================================

namespace {

void place(Handle object, const PanelBox& box) {
  RecT r;
  LoadRect(&r, static_cast<Nlm_Int2>(box.left), static_cast<Nlm_Int2>(box.top), static_cast<Nlm_Int2>(box.right),
           static_cast<Nlm_Int2>(box.bottom));
  SetPosition(object, &r);
}

// Places a display's two panels and brings their records' row and column counts
// to the new sizes (a names panel keeps its visible characters).
void place_pair(const DisplayRecord& display, const PairBoxes& boxes) {
  place(display.names_panel, boxes.names);
  PanelRecord& names = record_of_panel(display.names_panel);
  // Row counts follow from the new height, so this has to be repeated whenever a panel is placed.
  set_record_rows(names, boxes.names.height());
  place(display.sequence_panel, boxes.sequences);
  PanelRecord& sequences = record_of_panel(display.sequence_panel);
  sequences.visible_columns =
      panel_visible_columns(SEQUENCE_PANEL, boxes.sequences.width(), display_char_width(), sequences.cell_width);
  set_record_rows(sequences, boxes.sequences.height());
}

// Read from the panel as it stands, which lets the names keep their width through every new layout
// while the window's size changes.
int names_width(const DisplayRecord& display) {
  RecT r;
  ObjectRect(display.names_panel, &r);
  return r.right - r.left;
}

// The distance from the bottom of a names panel to the status line's top.
int status_distance(PaneL names_panel) {
  RecT names;
  RecT status;
  ObjectRect(names_panel, &names);
  ObjectRect(message_line, &status);
  return status.top - names.bottom;
}

void move_status_line(int distance, PaneL names_panel) {
  RecT names;
  RecT status;
  ObjectRect(names_panel, &names);
  ObjectRect(message_line, &status);
  // The height is saved before top is overwritten. With a distance of 30 and a names panel now
  // ending at 600, the status line starts at 630 and keeps this height.
  const int height = status.bottom - status.top;
  status.top = static_cast<Nlm_Int2>(names.bottom + distance);
  status.bottom = static_cast<Nlm_Int2>(status.top + height);
  SetPosition(message_line, &status);
}

}  // namespace

void position_alignment_panels(RecT window_rect, int move_status) {
  // Width and distance describe the old layout and have to be read before place_pair changes it.
  const int width = names_width(alignment_display);
  const int distance = status_distance(alignment_display.names_panel);
  const PairBoxes boxes =
      alignment_boxes(window_rect.right - window_rect.left, window_rect.bottom - window_rect.top, width);
  place_pair(alignment_display, boxes);
  if (move_status == 1) move_status_line(distance, alignment_display.names_panel);
  // The bars hang on the panels' edges, so they follow once the panels are in place.
  position_scroll_bars(alignment_display);
  // A new layout returns to the first row and column. Both calls choose their pairs by
  // display_mode, so the mode has to be set before the panels are laid out.
  set_names_scroll_bars(1);
  set_sequence_scroll_bars(1);
}

void position_profile_panels(RecT window_rect, int count1, int count2, int move_status) {
  const int width = names_width(profile1_display);
  // The status line keeps its distance from profile 2's names panel, while the names width is
  // taken from profile 1 and used for both pairs.
  const int distance = status_distance(profile2_display.names_panel);
  PairBoxes boxes1;
  PairBoxes boxes2;
  profile_boxes(window_rect.right - window_rect.left, window_rect.bottom - window_rect.top, width, count1, count2,
                boxes1, boxes2);
  place_pair(profile1_display, boxes1);
  position_scroll_bars(profile1_display);
  place_pair(profile2_display, boxes2);
  position_scroll_bars(profile2_display);
  if (move_status == 1) move_status_line(distance, profile2_display.names_panel);
  set_names_scroll_bars(1);
  set_sequence_scroll_bars(1);
}

void layout_alignment_panels() {
  RecT r;
  ObjectRect(main_window, &r);
  // The status line is left where it is; only a resize of the window moves it.
  position_alignment_panels(r, 0);
}

void layout_profile_panels(int count1, int count2) {
  select_display_font_measures();
  RecT r;
  ObjectRect(main_window, &r);
  // The counts pass through the same clamp as in main_window_resized, so a later resize divides
  // the window by the same rule.
  position_profile_panels(r, clamp_profile_rows(count1), clamp_profile_rows(count2), 0);
}

void main_window_resized(WindoW window) {
  run_guarded([&] {
    // Resize calls that arrive before the window is ready are ignored, as the layout reads the
    // rectangles of existing panels.
    if (window_ready == 0) return;
    RecT r;
    ObjectRect(window, &r);
    const int height = r.bottom - r.top;
    if (display_mode == 1) {
      if (window_too_small(1, height)) {
        // Hiding leaves the panels and the status line at their last positions, so the next resize
        // that is large enough still measures a valid names width and status distance.
        Hide(alignment_group);
        Hide(message_line);
        return;
      }
      position_alignment_panels(r, 1);
      // Needed when an earlier resize was too small and hid the group; it is shown only after its
      // panels have been placed.
      Show(alignment_group);
      Show(message_line);
      return;
    }
    if (window_too_small(2, height)) {
      Hide(profile1_group);
      Hide(profile2_group);
      Hide(message_line);
      return;
    }
    // The row counts come from the names records, so the split between the profiles follows what
    // is displayed at the moment.
    const int count1 = clamp_profile_rows(panel_record(PROFILE1_PAIR, NAMES_PANEL).row_count);
    const int count2 = clamp_profile_rows(panel_record(PROFILE2_PAIR, NAMES_PANEL).row_count);
    position_profile_panels(r, count1, count2, 1);
    Show(profile1_group);
    Show(profile2_group);
    Show(message_line);
  });
}
