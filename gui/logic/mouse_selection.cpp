// Mouse selection of rows and column ranges over the panel records.
//
// 1. Positions under the mouse
// 2. Rows of a names panel
// 3. Column range of a sequence panel

#include "gui/logic/mouse_selection.h"

#include <algorithm>

int row_anchor = 0;
int row_end = 0;
int column_anchor = 0;
int column_end = 0;

// ===========================================================================
// 1. Positions under the mouse
// ===========================================================================

int row_under_mouse(const PanelRecord& record, const PanelRect& panel, int y) {
  const int lh = record.line_height;
  // Integer division toward zero, as the rows are laid out.
  int row = lh > 0 ? (y - panel.top - lh / 2) / lh : 0;
  row += record.first_row - record.header_count;
  row = std::max(row, 0);
  row = std::min(row, record.row_count - 1);
  return row;
}

int column_under_mouse(const PanelRecord& record, const PanelRect& panel, int x, int std_char_width) {
  const int cw = record.cell_width;
  int column = cw > 0 ? (x - panel.left - std_char_width) / cw : 0;
  column += record.first_column;
  column = std::max(column, 0);
  column = std::max(column, record.first_column);
  column = std::min(column, record.length - 1);
  column = std::min(column, record.first_column + record.visible_columns - 1);
  return column;
}

int other_profile_pair(int pair_number) {
  if (pair_number == PROFILE1_PAIR) return PROFILE2_PAIR;
  if (pair_number == PROFILE2_PAIR) return PROFILE1_PAIR;
  return -1;
}

namespace {

// The runs of selected rows of a names record, each to repaint deselected;
// the flags are cleared.
void deselect_all_rows(PanelRecord& names, std::vector<RowRepaint>& repaint) {
  const int rows = std::min(names.row_count, static_cast<int>(names.row_selected.size()));
  int r = 0;
  while (r < rows) {
    if (names.row_selected[static_cast<std::size_t>(r)] == 0) {
      ++r;
      continue;
    }
    int first = r;
    while (r < rows && names.row_selected[static_cast<std::size_t>(r)] != 0) {
      names.row_selected[static_cast<std::size_t>(r)] = 0;
      ++r;
    }
    repaint.push_back({first, r - 1, 0});
  }
}

void set_row_flags(PanelRecord& names, int first, int last, int selected) {
  const int rows = std::min(names.row_count, static_cast<int>(names.row_selected.size()));
  for (int r = std::max(first, 0); r <= last && r < rows; ++r) names.row_selected[static_cast<std::size_t>(r)] = selected;
}

// The drag rule shared by rows and columns. With the span anchor..old_end
// already marked, moving to `now` unmarks the part of it not between anchor and
// now and marks the part of anchor..now not in it; at most one run of each.
template <typename Repaint>
std::vector<Repaint> drag_changes(int anchor, int old_end, int now) {
  const int old_lo = std::min(anchor, old_end), old_hi = std::max(anchor, old_end);
  const int new_lo = std::min(anchor, now), new_hi = std::max(anchor, now);
  std::vector<Repaint> changes;
  // Left behind: old_lo..new_lo-1 and new_hi+1..old_hi (only one side can be non-empty).
  if (old_lo < new_lo) changes.push_back({old_lo, std::min(old_hi, new_lo - 1), 0});
  if (old_hi > new_hi) changes.push_back({std::max(old_lo, new_hi + 1), old_hi, 0});
  // Newly covered: new_lo..old_lo-1 and old_hi+1..new_hi.
  if (new_lo < old_lo) changes.push_back({new_lo, std::min(new_hi, old_lo - 1), 1});
  if (new_hi > old_hi) changes.push_back({std::max(new_lo, old_hi + 1), new_hi, 1});
  return changes;
}

}  // namespace

// ===========================================================================
// 2. Rows of a names panel
// ===========================================================================

NamesClick names_click_rows(PanelRecord& names, PanelRecord* other_names, int row, int shift, int cut_count) {
  NamesClick click;
  if (other_names != nullptr) {
    if (other_names->row_count <= 0) click.erase_other_marker = 1;
    deselect_all_rows(*other_names, click.other_rows);
  }
  if (!shift) deselect_all_rows(names, click.rows);
  if (row < 0) {
    // An empty panel: with rows in the cut buffer the marker shows where they
    // will be pasted, and a drag has nothing to select.
    row_anchor = row_end = cut_count > 0 ? 0 : -1;
    click.paste_marker = cut_count > 0 ? 1 : 0;
    return click;
  }
  row_anchor = row_end = row;
  set_row_flags(names, row, row, 1);
  click.rows.push_back({row, row, 1});
  return click;
}

std::vector<RowRepaint> names_drag_rows(PanelRecord& names, int row) {
  if (row < 0 || row_anchor < 0 || names.row_count <= 0) return {};
  std::vector<RowRepaint> changes = drag_changes<RowRepaint>(row_anchor, row_end, row);
  for (const RowRepaint& change : changes) set_row_flags(names, change.first, change.last, change.selected);
  row_end = row;
  return changes;
}

void names_release_rows(PanelHandle names_panel, const PanelRecord& names) {
  if (row_anchor > row_end) std::swap(row_anchor, row_end);
  current_display.names_panel = names_panel;
  current_display.sequence_panel = names.partner;
}

// ===========================================================================
// 3. Column range of a sequence panel
// ===========================================================================

namespace {

// Clears a record's range; the old range is to be repainted without the band.
void clear_range(PanelRecord& sequences, std::vector<ColumnRepaint>& repaint) {
  if (sequences.range_first >= 0 && sequences.range_last >= sequences.range_first)
    repaint.push_back({sequences.range_first, sequences.range_last, 0});
  sequences.range_first = sequences.range_last = -1;
}

}  // namespace

SequenceClick sequence_click_columns(PanelRecord& sequences, PanelRecord* other_sequences, int column, int shift) {
  SequenceClick click;
  if (other_sequences != nullptr) clear_range(*other_sequences, click.other_columns);
  if (column < 0) {
    // No columns (a panel emptied by a fill keeps its old range): nothing to
    // select, and no range may be left half-set.
    clear_range(sequences, click.columns);
    column_anchor = column_end = -1;
    return click;
  }
  if (shift && sequences.range_first >= 0) {
    if (column > sequences.range_last) {
      click.columns.push_back({sequences.range_first, column, 1});
      sequences.range_last = column;
    } else if (column < sequences.range_first) {
      click.columns.push_back({column, sequences.range_last, 1});
      sequences.range_first = column;
    } else {
      if (column + 1 <= sequences.range_last) click.columns.push_back({column + 1, sequences.range_last, 0});
      click.columns.push_back({sequences.range_first, column, 1});
      sequences.range_last = column;
    }
    column_anchor = sequences.range_first;
    column_end = sequences.range_last;
    return click;
  }
  clear_range(sequences, click.columns);
  column_anchor = column_end = column;
  click.columns.push_back({column, column, 1});
  sequences.range_first = sequences.range_last = column;
  return click;
}

std::vector<ColumnRepaint> sequence_drag_columns(const PanelRecord& sequences, int column) {
  if (column < 0 || column_anchor < 0 || sequences.length <= 0) return {};
  std::vector<ColumnRepaint> changes = drag_changes<ColumnRepaint>(column_anchor, column_end, column);
  column_end = column;
  return changes;
}

void sequence_release_columns(PanelHandle sequence_panel, PanelRecord& sequences) {
  if (column_anchor > column_end) std::swap(column_anchor, column_end);
  if (column_anchor >= 0) {
    sequences.range_first = column_anchor;
    sequences.range_last = column_end;
  } else {
    sequences.range_first = sequences.range_last = -1;
  }
  current_display.sequence_panel = sequence_panel;
  current_display.names_panel = sequences.partner;
}
