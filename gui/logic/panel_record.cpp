// Panel records: where they live, and the allocation and release of their arrays.

#include "gui/logic/panel_record.h"

namespace {

// Keeps the panel records and sizes or empties their arrays. panel_record returns a reference into
// this table, while the make and free functions change a copy passed by value, so a stored record
// changes only when the caller assigns the result back. Set row_count and length before a make
// call, because the array sizes come from them.
PanelRecord records[3][2];

ResidueWord empty_cell() {
  ResidueWord word{};
  return word;
}

CellLine make_line(int cells) { return CellLine(static_cast<std::size_t>(cells < 0 ? 0 : cells), empty_cell()); }

}  // namespace

// Neither index is checked: pair_number must be 0 to 2 and kind 0 or 1.
PanelRecord& panel_record(int pair_number, int kind) { return records[pair_number][kind]; }

PanelRecord make_names_record(PanelRecord record) {
  const std::size_t rows = static_cast<std::size_t>(record.row_count < 0 ? 0 : record.row_count);
  record.names.assign(rows, std::string());
  record.row_selected.assign(rows, 0);
  record.header_lines.assign(header_max, make_line(TITLE_CELLS));
  record.footer_lines.assign(footer_max, make_line(TITLE_CELLS));
  return record;
}

PanelRecord make_sequence_record(PanelRecord record) {
  const std::size_t rows = static_cast<std::size_t>(record.row_count < 0 ? 0 : record.row_count);
  // One extra cell for the terminator, so length 120 gives 121 cells and length 0 still gives one.
  const int cells = (record.length < 0 ? 0 : record.length) + 1;
  record.rows.assign(rows, make_line(cells));
  record.colour_rows.assign(rows, std::vector<std::uint8_t>(static_cast<std::size_t>(cells), 0));
  record.column_scores.assign(static_cast<std::size_t>(cells), 0);
  record.header_lines.assign(header_max, make_line(cells));
  record.footer_lines.assign(footer_max, make_line(cells));
  record.exception_flags.assign(rows, std::vector<std::uint8_t>(static_cast<std::size_t>(cells), 0));
  record.segment_marks.assign(rows, std::vector<std::int16_t>(static_cast<std::size_t>(cells), 0));
  // A range selected in the earlier contents may not fit the new length.
  record.range_first = -1;
  record.range_last = -1;
  return record;
}

// row_count and length keep their old values, so they don't describe the emptied arrays until a
// make call.
PanelRecord free_panel_record(PanelRecord record) {
  record.names.clear();
  record.rows.clear();
  record.header_lines.clear();
  record.footer_lines.clear();
  record.colour_rows.clear();
  record.row_selected.clear();
  record.weights.clear();
  record.column_scores.clear();
  record.exception_flags.clear();
  record.segment_marks.clear();
  return record;
}

DisplayRecord alignment_display;
DisplayRecord profile1_display;
DisplayRecord profile2_display;
DisplayRecord current_display;
