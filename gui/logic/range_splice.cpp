// The store's side of realigning selected sequences and a selected column range.
//
// 1. Selected sequences
// 2. Column range: the checks and the cut
// 3. Column range: the splice

#include "gui/logic/range_splice.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/store_edits.h"

bool realign_end_gaps = true;

namespace {

// The order the store had before arrange_selected_for_realign: position i of
// the arranged store holds the sequence that stood at realign_old_position[i]
// (1-based, [0] unused). Empty when no arrangement is pending.
std::vector<int> realign_old_position;
int realign_old_profile1_count = 0;

// The checks both realign commands make first.
bool alignment_loaded() {
  if (no_sequences) {
    show_error("No sequences loaded");
    return false;
  }
  if (seq_count <= 1) {
    show_error("Alignment has only %d sequences", seq_count);
    return false;
  }
  return true;
}

// Rows of the alignment's names record that stand for store sequences.
int alignment_rows(const PanelRecord& names) {
  int n = std::min({names.row_count, seq_count, static_cast<int>(names.row_selected.size())});
  return std::max(n, 0);
}

bool row_is_selected(const PanelRecord& names, int n, int s) { return s <= n && names.row_selected[s - 1] == 1; }

// Puts store sequences 1..n into the order given by from: position i receives
// the sequence that stands at from[i] now (names, titles, lengths and codes).
void permute_store(const std::vector<int>& from, int n) {
  std::vector<std::string> names(n + 1), titles(n + 1);
  std::vector<int> lengths(n + 1, 0);
  std::vector<std::vector<ResidueCode>> codes(n + 1);
  for (int i = 1; i <= n; ++i) {
    names[i] = std::move(seq_names[from[i]]);
    titles[i] = std::move(seq_titles[from[i]]);
    lengths[i] = seq_lengths[from[i]];
    codes[i] = std::move(seq_codes[from[i]]);
  }
  for (int i = 1; i <= n; ++i) {
    seq_names[i] = std::move(names[i]);
    seq_titles[i] = std::move(titles[i]);
    seq_lengths[i] = lengths[i];
    seq_codes[i] = std::move(codes[i]);
  }
}

// The longest row of the store, in positions.
int longest_row() {
  int longest = 0;
  for (int i = 1; i <= seq_count; ++i) longest = std::max(longest, seq_lengths[i]);
  return longest;
}

// Code j of sequence i, an input gap past its end (or past its array).
ResidueCode code_at(int i, int j) {
  const std::vector<ResidueCode>& codes = seq_codes[i];
  if (j < 1 || j > seq_lengths[i] || static_cast<std::size_t>(j) >= codes.size() || codes[j] == SEQ_END_CODE) {
    return static_cast<ResidueCode>(input_gap_code);
  }
  return codes[j];
}

// Sequence i takes the given positions (1..length) and the end mark.
void set_row(int i, std::vector<ResidueCode> codes) {
  const int length = static_cast<int>(codes.size()) - 2;
  codes[0] = 0;
  codes[length + 1] = SEQ_END_CODE;
  seq_codes[i] = std::move(codes);
  seq_lengths[i] = length;
}

void give_settings_back(const RangeRealignment& cut) {
  outorder = cut.saved_outorder;
  end_gap_penalties = cut.saved_end_gap_penalties;
}

}  // namespace

// ===========================================================================
// 1. Selected sequences
// ===========================================================================

bool realign_selected_allowed() {
  if (!alignment_loaded()) return false;
  const PanelRecord& names = panel_record(ALIGNMENT_PAIR, NAMES_PANEL);
  const int n = alignment_rows(names);
  int selected = 0;
  for (int r = 0; r < n; ++r) selected += names.row_selected[r] == 1 ? 1 : 0;
  if (selected == 0) {
    edit_notice("Select sequences to be realigned\nby clicking on the names.");
    return false;
  }
  // The selected rows are aligned to the profile the others form: with every
  // row selected there is no profile to align them to.
  if (selected >= seq_count) {
    edit_notice("Every sequence is selected.\nLeave at least one unselected to realign the others to it.");
    return false;
  }
  return true;
}

int arrange_selected_for_realign() {
  if (!realign_selected_allowed()) return 0;
  const PanelRecord& names = panel_record(ALIGNMENT_PAIR, NAMES_PANEL);
  const int rows = alignment_rows(names);
  const int n = seq_count;
  std::vector<int> from(1, 0);
  from.reserve(static_cast<std::size_t>(n) + 1);
  for (int s = 1; s <= n; ++s) {
    if (!row_is_selected(names, rows, s)) from.push_back(s);
  }
  const int kept = static_cast<int>(from.size()) - 1;
  for (int s = 1; s <= n; ++s) {
    if (row_is_selected(names, rows, s)) from.push_back(s);
  }
  permute_store(from, n);
  realign_old_position = std::move(from);
  realign_old_profile1_count = profile1_count;
  profile1_count = kept;
  // The guide tree of the new split is computed, never one read for another.
  usetree = false;
  return n - kept;
}

void undo_realign_arrangement() {
  const int n = static_cast<int>(realign_old_position.size()) - 1;
  if (n <= 0 || n > seq_count) {
    realign_old_position.clear();
    return;
  }
  // The sequence now at position i came from realign_old_position[i].
  std::vector<int> back(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) back[realign_old_position[i]] = i;
  permute_store(back, n);
  profile1_count = realign_old_profile1_count;
  realign_old_position.clear();
}

void select_realigned_rows() {
  realign_old_position.clear();
  PanelRecord& names = panel_record(ALIGNMENT_PAIR, NAMES_PANEL);
  if (names.row_count <= 0) return;
  names.row_selected.assign(static_cast<std::size_t>(names.row_count), 0);
  for (int r = std::max(profile1_count, 0); r < names.row_count && r < seq_count; ++r) names.row_selected[r] = 1;
  if (draw_names_hook != nullptr) draw_names_hook(ALIGNMENT_PAIR);
}

// ===========================================================================
// 2. Column range: the checks and the cut
// ===========================================================================

bool realign_range_allowed() {
  if (!alignment_loaded()) return false;
  const PanelRecord& sequences = panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL);
  const int first = sequences.range_first;
  const int last = sequences.range_last;
  if (first < 0 || last < first) {
    edit_notice("Select range to be realigned\nby clicking in the sequence display area.");
    return false;
  }
  // The rows are saved up to the longest one: a range after it holds nothing.
  if (last >= longest_row()) {
    edit_notice("The selected range goes past the end of the alignment.\nSelect the range again.");
    return false;
  }
  return true;
}

RangeRealignment cut_range_for_realign() {
  RangeRealignment cut;
  if (!realign_range_allowed()) return cut;
  const PanelRecord& sequences = panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL);
  cut.first_column = sequences.range_first;
  cut.last_column = sequences.range_last;
  cut.rows = seq_count;
  cut.longest = longest_row();
  const int n = cut.rows;
  const int length = cut.longest;
  const int segment = cut.last_column - cut.first_column + 1;

  cut.old_lengths.assign(static_cast<std::size_t>(n) + 1, 0);
  cut.old_rows.assign(static_cast<std::size_t>(n) + 1, {});
  for (int i = 1; i <= n; ++i) {
    cut.old_lengths[i] = seq_lengths[i];
    std::vector<ResidueCode>& row = cut.old_rows[i];
    row.assign(static_cast<std::size_t>(length) + 1, 0);
    for (int j = 1; j <= length; ++j) row[j] = code_at(i, j);
  }

  cut.saved_max_aln_length = max_aln_length;
  max_aln_length = 2 * segment;
  for (int i = 1; i <= n; ++i) {
    std::vector<ResidueCode> codes(static_cast<std::size_t>(segment) + 2, 0);
    for (int j = 1; j <= segment; ++j) codes[j] = cut.old_rows[i][cut.first_column + j];
    set_row(i, std::move(codes));
  }

  cut.saved_outorder = outorder;
  cut.saved_end_gap_penalties = end_gap_penalties;
  outorder = 0;
  end_gap_penalties = realign_end_gaps;
  cut.ok = true;
  return cut;
}

// ===========================================================================
// 3. Column range: the splice
// ===========================================================================

int spliced_row_length(int first_column, int last_column, int old_length, int realigned_columns) {
  return first_column + realigned_columns + std::max(0, old_length - last_column - 1);
}

int splice_realigned_range(RangeRealignment& cut, void (*remove_columns)(int first, int last)) {
  if (!cut.ok) return -1;
  give_settings_back(cut);
  if (remove_columns != nullptr) remove_columns(1, seq_count);

  const int n = std::min(cut.rows, seq_count);
  const int f = cut.first_column;
  const int t = cut.last_column;
  // Every segment comes back from the alignment with the same length; one that
  // does not (a job that stopped early) is filled up to the longest.
  int realigned = 0;
  for (int i = 1; i <= n; ++i) realigned = std::max(realigned, seq_lengths[i]);

  int longest = 0;
  for (int i = 1; i <= n; ++i) {
    const std::vector<ResidueCode>& old_row = cut.old_rows[i];
    const int old_length = cut.old_lengths[i];
    const int length = spliced_row_length(f, t, old_length, realigned);
    std::vector<ResidueCode> codes(static_cast<std::size_t>(length) + 2, 0);
    int k = 0;
    for (int j = 1; j <= f; ++j) codes[++k] = old_row[j];
    for (int j = 1; j <= realigned; ++j) codes[++k] = code_at(i, j);
    for (int j = t + 2; j <= old_length; ++j) codes[++k] = old_row[j];
    set_row(i, std::move(codes));
    longest = std::max(longest, length);
  }
  max_aln_length = 2 * longest;
  cut.ok = false;
  cut.old_rows.clear();
  return realigned;
}

void restore_range_rows(RangeRealignment& cut) {
  if (!cut.ok) return;
  give_settings_back(cut);
  const int n = std::min(cut.rows, seq_count);
  for (int i = 1; i <= n; ++i) {
    const int old_length = cut.old_lengths[i];
    std::vector<ResidueCode> codes(static_cast<std::size_t>(old_length) + 2, 0);
    for (int j = 1; j <= old_length; ++j) codes[j] = cut.old_rows[i][j];
    set_row(i, std::move(codes));
  }
  max_aln_length = cut.saved_max_aln_length;
  cut.ok = false;
  cut.old_rows.clear();
}

void select_realigned_range(int first_column, int columns) {
  PanelRecord& sequences = panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL);
  if (columns <= 0 || first_column < 0) {
    sequences.range_first = -1;
    sequences.range_last = -1;
    return;
  }
  sequences.range_first = first_column;
  sequences.range_last = first_column + columns - 1;
  if (draw_column_range_hook != nullptr) {
    draw_column_range_hook(ALIGNMENT_PAIR, sequences.range_first, sequences.range_last, 1);
  }
}
