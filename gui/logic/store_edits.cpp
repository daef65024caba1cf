// The Edit menu's store edits: cut, paste, selections, merge and gap removal.
//
// 1. Hooks, displays and messages
// 2. Moving rows in the store
// 3. Cut and paste
// 4. Selections
// 5. Merge and gap removal

#include "gui/logic/store_edits.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "gui/logic/cut_buffer.h"

void (*refresh_display_hook)(int pair_number, int first, int last, int reset) = nullptr;
void (*draw_panel_hook)(int pair_number, int kind) = nullptr;
void (*draw_names_hook)(int pair_number) = nullptr;
void (*draw_column_range_hook)(int pair_number, int first, int last, int selected) = nullptr;

// ===========================================================================
// 1. Hooks, displays and messages
// ===========================================================================

namespace {

void refresh_display(int pair_number, int first, int last, int reset) {
  if (refresh_display_hook != nullptr) refresh_display_hook(pair_number, first, last, reset);
}

void draw_panel(int pair_number, int kind) {
  if (draw_panel_hook != nullptr) draw_panel_hook(pair_number, kind);
}

void draw_names(int pair_number) {
  if (draw_names_hook != nullptr) draw_names_hook(pair_number);
}

// Rows of a names record that stand for sequences of the store now: a record
// never leads an edit past the rows the store holds for its display.
int usable_rows(int pair_number, const PanelRecord& names) {
  int n = std::min(names.row_count, display_row_total(pair_number));
  n = std::min(n, static_cast<int>(names.row_selected.size()));
  return std::max(n, 0);
}

int first_selected_row(const PanelRecord& names, int n) {
  for (int r = 0; r < n; ++r) {
    if (names.row_selected[r] == 1) return r;
  }
  return -1;
}

int last_selected_row(const PanelRecord& names, int n) {
  for (int r = n - 1; r >= 0; --r) {
    if (names.row_selected[r] == 1) return r;
  }
  return -1;
}

}  // namespace

DisplayRecord& display_record(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return profile1_display;
  if (pair_number == PROFILE2_PAIR) return profile2_display;
  return alignment_display;
}

int display_pair(const DisplayRecord& display) {
  if (display.names_panel == profile1_display.names_panel && display.names_panel != alignment_display.names_panel) {
    return PROFILE1_PAIR;
  }
  if (display.names_panel == profile2_display.names_panel && display.names_panel != alignment_display.names_panel) {
    return PROFILE2_PAIR;
  }
  return ALIGNMENT_PAIR;
}

int display_first_position(int pair_number) {
  if (pair_number == PROFILE2_PAIR) return std::clamp(profile1_count, 0, std::max(seq_count, 0));
  return 0;
}

int display_row_total(int pair_number) {
  const int total = std::max(seq_count, 0);
  const int profile1_rows = std::clamp(profile1_count, 0, total);
  if (pair_number == PROFILE1_PAIR) return profile1_rows;
  if (pair_number == PROFILE2_PAIR) return total - profile1_rows;
  return total;
}

void mark_display_modified(int pair_number) {
  display_record(pair_number).modified = 1;
  current_display.modified = 1;
}

void edit_notice(const char* text) { show_notice("%s", text); }

bool edit_question(const char* text) {
  if (message_box_handler == nullptr) return true;
  return message_box_handler(MESSAGE_KEY_QUESTION, text) != MESSAGE_ANSWER_NO;
}

// ===========================================================================
// 2. Moving rows in the store
// ===========================================================================

namespace {

// Sequences a and b trade names, titles, lengths and codes; weights, output
// order and distances stay with the positions.
void swap_store_rows(int a, int b) {
  if (a == b) return;
  std::swap(seq_names[a], seq_names[b]);
  std::swap(seq_titles[a], seq_titles[b]);
  std::swap(seq_lengths[a], seq_lengths[b]);
  std::swap(seq_codes[a], seq_codes[b]);
}

// Store sequences the arrays hold room for (1..capacity).
int store_capacity() {
  std::size_t size = std::min({seq_lengths.size(), seq_codes.size(), seq_names.size(), seq_titles.size(),
                               output_index.size(), seq_weights.size()});
  return size == 0 ? 0 : static_cast<int>(size) - 1;
}

// Cuts the selected rows of a pair's names record: the rows go onto the cut
// buffer from the last up (so popping returns them top row first), and the
// store sequences after each one move up in its place, up to the store's
// last. base is the store index before the display's first row. Returns the
// rows cut; the counts are the caller's.
int cut_selected_rows(int pair_number, int base) {
  const PanelRecord& names = panel_record(pair_number, NAMES_PANEL);
  const int n = usable_rows(pair_number, names);
  const int last = std::min(seq_count, store_capacity());
  const int before = cut_count;
  for (int r = n; r >= 1; --r) {
    if (names.row_selected[r - 1] == 1) push_cut_row(base + r);
  }
  const int cut = cut_count - before;
  if (cut == 0) return 0;
  // One stable pass in place of one shift of the tail per cut row: the kept
  // sequences close up in their order, the cut ones end behind them.
  int w = base + 1;
  for (int s = base + 1; s <= last; ++s) {
    const int r = s - base;
    const bool was_cut = r <= n && names.row_selected[r - 1] == 1;
    if (was_cut) continue;
    swap_store_rows(w, s);
    ++w;
  }
  return cut;
}

// Rebuilds a display after a cut: back to its first row when what is left fits.
void refresh_after_cut(int pair_number, int visible_rows) {
  const int first = display_first_position(pair_number);
  const int rows = display_row_total(pair_number);
  refresh_display(pair_number, first, first + rows - 1, rows <= visible_rows ? 1 : 0);
}

}  // namespace

// ===========================================================================
// 3. Cut and paste
// ===========================================================================

int cut_alignment_rows() {
  const int v = panel_record(ALIGNMENT_PAIR, NAMES_PANEL).visible_rows;
  const int cut = cut_selected_rows(ALIGNMENT_PAIR, 0);
  seq_count -= cut;
  if (seq_count <= 0) no_sequences = true;
  if (cut > 0) refresh_after_cut(ALIGNMENT_PAIR, v);
  return cut;
}

int cut_profile1_rows() {
  const int v = panel_record(PROFILE1_PAIR, NAMES_PANEL).visible_rows;
  const int cut = cut_selected_rows(PROFILE1_PAIR, 0);
  seq_count -= cut;
  profile1_count -= cut;
  if (profile1_count <= 0) profile1_empty = true;
  if (seq_count <= 0) no_sequences = true;
  if (cut > 0) {
    refresh_after_cut(PROFILE1_PAIR, v);
    // Profile 2 moved up in the store with the cut.
    if (!profile2_empty) refresh_display(PROFILE2_PAIR, profile1_count, seq_count - 1, 0);
  }
  return cut;
}

int cut_profile2_rows() {
  const int v = panel_record(PROFILE2_PAIR, NAMES_PANEL).visible_rows;
  const int cut = cut_selected_rows(PROFILE2_PAIR, display_first_position(PROFILE2_PAIR));
  seq_count -= cut;
  if (seq_count - profile1_count <= 0) profile2_empty = true;
  if (seq_count <= 0) no_sequences = true;
  if (cut > 0) refresh_after_cut(PROFILE2_PAIR, v);
  return cut;
}

int cut_sequences_menu() {
  if (seq_count <= 0) {
    edit_notice("No file loaded.");
    return 0;
  }
  const int pair = display_pair(current_display);
  int k0;
  int row_count;
  {
    const PanelRecord& names = panel_record(pair, NAMES_PANEL);
    k0 = first_selected_row(names, usable_rows(pair, names));
    row_count = names.row_count;
  }
  if (k0 < 0) {
    edit_notice("Select sequences to be cut by clicking on the names.");
    return 0;
  }
  if (cut_count > 0 && !edit_question("The previously cut sequences will be lost.\nDo you want to continue?")) {
    return 0;
  }
  reserve_cut_buffer(row_count + 1);
  if (pair == PROFILE1_PAIR) {
    cut_profile1_rows();
  } else if (pair == PROFILE2_PAIR) {
    cut_profile2_rows();
  } else {
    cut_alignment_rows();
  }
  // The row now standing where the first cut row stood (or the last row) is
  // selected again, so that a second cut or a paste can follow at once.
  PanelRecord& names = panel_record(pair, NAMES_PANEL);
  if (k0 >= names.row_count) k0 = names.row_count - 1;
  if (names.row_count > 0 && static_cast<std::size_t>(k0) < names.row_selected.size()) {
    names.row_selected[k0] = 1;
    draw_panel(pair, NAMES_PANEL);
  }
  mark_display_modified(pair);
  show_info("Cut %d sequences.", cut_count);
  return cut_count;
}

int paste_sequences_menu() {
  if (cut_count <= 0 || !cut_buffer_fits_alphabet()) {
    edit_notice("No sequences available for pasting.\n Cut selected sequences first.");
    return 0;
  }
  const int pair = display_pair(current_display);
  const PanelRecord& names = panel_record(pair, NAMES_PANEL);
  const int n = usable_rows(pair, names);
  const int rows_before = display_row_total(pair);
  const int m = cut_count;
  int q = -1;
  if (n > 0) {
    q = last_selected_row(names, n);
    if (q < 0) {
      edit_notice("Select a sequence by clicking on the name.\n Cut sequences will be pasted after this one.");
      return 0;
    }
  }
  // p: the store index of the selected sequence (with no rows, the one before
  // the display's first place); the rows go in after it. Everything after p,
  // to the store's last sequence, moves down by m.
  const int p = display_first_position(pair) + q + 1;
  const int z = seq_count;
  const int capacity = store_capacity();
  if (capacity < z + m) {
    grow_sequence_store(capacity + 1, z + m - capacity);
  }
  // The writers find each sequence through output_index, which is the identity
  // in the window: the new places get their own number.
  for (int i = std::max(seq_count, 0) + 1; i <= z + m; ++i) output_index[i] = i;
  for (int k = z; k >= p + 1; --k) swap_store_rows(k + m, k);
  for (int i = 1; i <= m; ++i) pop_cut_row(p + i);

  seq_count += m;
  if (seq_count > 0) no_sequences = false;
  if (pair == PROFILE1_PAIR) {
    profile1_count = rows_before + m;
    if (profile1_count > 0) profile1_empty = false;
    refresh_display(PROFILE1_PAIR, 0, profile1_count - 1, 0);
    if (!profile2_empty) refresh_display(PROFILE2_PAIR, profile1_count, seq_count - 1, 0);
  } else if (pair == PROFILE2_PAIR) {
    if (seq_count > profile1_count) profile2_empty = false;
    refresh_display(PROFILE2_PAIR, profile1_count, seq_count - 1, 0);
  } else {
    refresh_display(ALIGNMENT_PAIR, 0, seq_count - 1, 0);
  }
  mark_display_modified(pair);
  show_info("Pasted %d sequences.", m);
  return m;
}

void edits_word_length_changed() { empty_cut_buffer(); }

// ===========================================================================
// 4. Selections
// ===========================================================================

void set_all_rows_selected(int pair_number, int value) {
  PanelRecord& names = panel_record(pair_number, NAMES_PANEL);
  if (names.row_count <= 0) return;
  names.row_selected.assign(static_cast<std::size_t>(names.row_count), value);
  draw_names(pair_number);
  if (value == 1) current_display = display_record(pair_number);
}

void clear_range(int pair_number) {
  PanelRecord& sequences = panel_record(pair_number, SEQUENCE_PANEL);
  const int first = sequences.range_first;
  const int last = sequences.range_last;
  sequences.range_first = -1;
  sequences.range_last = -1;
  if (first >= 0 && last >= first && draw_column_range_hook != nullptr) {
    draw_column_range_hook(pair_number, first, last, 0);
  }
}

void select_all_menu() { set_all_rows_selected(ALIGNMENT_PAIR, 1); }
void select_profile1_menu() { set_all_rows_selected(PROFILE1_PAIR, 1); }
void select_profile2_menu() { set_all_rows_selected(PROFILE2_PAIR, 1); }

void clear_sequence_selection_menu(int display_mode) {
  if (display_mode == 2) {
    set_all_rows_selected(PROFILE2_PAIR, 0);
    set_all_rows_selected(PROFILE1_PAIR, 0);
  } else {
    set_all_rows_selected(ALIGNMENT_PAIR, 0);
  }
}

void clear_range_selection_menu(int display_mode) {
  if (display_mode == 2) {
    clear_range(PROFILE2_PAIR);
    clear_range(PROFILE1_PAIR);
  } else {
    clear_range(ALIGNMENT_PAIR);
  }
}

// ===========================================================================
// 5. Merge and gap removal
// ===========================================================================

int merge_profiles_menu() {
  if (profile2_empty) {
    show_error("Profile 2 not loaded");
    return 0;
  }
  profile_number = 1;
  profile1_count = seq_count;
  profile2_empty = true;
  // Profile 1 may have been cut empty before: it holds sequences again.
  if (profile1_count > 0) profile1_empty = false;
  refresh_display(PROFILE1_PAIR, 0, profile1_count - 1, 0);
  refresh_display(PROFILE2_PAIR, profile1_count, seq_count - 1, 0);
  current_display = profile1_display;
  show_info("Added Profile 2 to Profile 1.");
  return 1;
}

int remove_all_gaps(int s) {
  if (s < 1 || s > seq_count || static_cast<std::size_t>(s) >= seq_codes.size() ||
      static_cast<std::size_t>(s) >= seq_lengths.size()) {
    return -1;
  }
  std::vector<ResidueCode>& codes = seq_codes[s];
  const int length = std::min(seq_lengths[s], static_cast<int>(codes.size()) - 2);
  int j = 0;
  for (int i = 1; i <= length; ++i) {
    const int code = codes[i];
    if (code == SEQ_END_CODE) break;
    if (code == new_gap_code || code == input_gap_code) continue;
    codes[++j] = codes[i];
  }
  if (codes.size() < static_cast<std::size_t>(j) + 2) codes.resize(static_cast<std::size_t>(j) + 2, 0);
  codes[j + 1] = SEQ_END_CODE;
  seq_lengths[s] = j;
  return j;
}

int remove_gaps_selected_menu() {
  if (seq_count <= 0) {
    edit_notice("No file loaded.");
    return 0;
  }
  const int pair = display_pair(current_display);
  const PanelRecord& names = panel_record(pair, NAMES_PANEL);
  const int n = usable_rows(pair, names);
  if (first_selected_row(names, n) < 0) {
    edit_notice("Select sequences by clicking on the names.");
    return 0;
  }
  if (!edit_question("Remove gaps from selected sequences ?")) return 0;
  // Row r is store sequence first + r + 1; the display is rebuilt over the
  // sequences the store holds for it.
  const int first = display_first_position(pair);
  for (int r = 0; r < n; ++r) {
    if (names.row_selected[r] == 1) remove_all_gaps(first + r + 1);
  }
  refresh_display(pair, first, first + display_row_total(pair) - 1, 0);
  mark_display_modified(pair);
  show_info("Gaps in selected sequences removed.");
  return 1;
}

int remove_gap_only_columns_menu(int display_mode, void (*remove_columns)(int first, int last)) {
  if (seq_count <= 0) {
    edit_notice("No file loaded.");
    return 0;
  }
  if (!edit_question("Remove positions that contain gaps in all sequences ?")) return 0;
  // An empty profile has no columns to look at.
  auto remove = [remove_columns](int first, int last) {
    if (remove_columns != nullptr && first <= last) remove_columns(first, last);
  };
  if (display_mode == 2) {
    const int profile1_rows = display_row_total(PROFILE1_PAIR);
    remove(1, profile1_rows);
    refresh_display(PROFILE1_PAIR, 0, profile1_rows - 1, 0);
    remove(profile1_rows + 1, seq_count);
    refresh_display(PROFILE2_PAIR, profile1_rows, seq_count - 1, 0);
  } else {
    remove(1, seq_count);
    refresh_display(ALIGNMENT_PAIR, 0, seq_count - 1, 0);
  }
  show_info("Gap positions removed.");
  return 1;
}
