// The quality-score file of the selected sequences of a display.

#include "gui/logic/quality_file.h"

#include <cctype>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"

namespace {

// File names the dialog takes: at most this many characters.
constexpr std::size_t QUALITY_FILE_NAME_MAX = 256;

// A row's cell at a column, or null past the row.
const ResidueWord* cell_at(const CellLine& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return nullptr;
  return &row[static_cast<std::size_t>(column)];
}

// A cell that holds a residue: not the gap word and not the blanks after the
// row's end (the terminator cell and missing cells hold none either).
bool holds_residue(const ResidueWord* cell) {
  if (cell == nullptr || cell->c[0] == '\0' || cell->c[0] == ' ') return false;
  for (int k = 0; k < word_length && k < MAX_WORD_LENGTH; ++k) {
    if (cell->c[k] != '-') return true;
  }
  return false;
}

}  // namespace

bool any_row_selected(const PanelRecord& names) {
  for (int selected : names.row_selected) {
    if (selected) return true;
  }
  return false;
}

std::string default_quality_file_name() { return get_file_root(infile) + "qscores"; }

int write_quality_lines(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences) {
  // The selected rows that both records hold.
  std::vector<const CellLine*> selected;
  std::size_t rows = names.row_selected.size();
  if (sequences.rows.size() < rows) rows = sequences.rows.size();
  if (names.row_count >= 0 && static_cast<std::size_t>(names.row_count) < rows) rows = static_cast<std::size_t>(names.row_count);
  for (std::size_t r = 0; r < rows; ++r) {
    if (names.row_selected[r]) selected.push_back(&sequences.rows[r]);
  }
  const ResidueWord gap = make_gap_word();
  int lines = 0;
  for (int c = 0; c < sequences.length; ++c) {
    bool any = false;
    for (const CellLine* row : selected) {
      if (holds_residue(cell_at(*row, c))) {
        any = true;
        break;
      }
    }
    if (!any) continue;
    std::string line;
    for (const CellLine* row : selected) {
      const ResidueWord* cell = cell_at(*row, c);
      ResidueWord word = holds_residue(cell) ? capitalize_word(*cell) : gap;
      for (int k = 0; k < word_length && k < MAX_WORD_LENGTH; ++k) {
        line += word.c[k] == '\0' ? ' ' : word.c[k];
        line += ' ';
      }
    }
    const int score =
        static_cast<std::size_t>(c) < sequences.column_scores.size() ? sequences.column_scores[static_cast<std::size_t>(c)] : 0;
    std::fprintf(fp, "%s\t%3d\n", line.c_str(), score);
    ++lines;
  }
  return lines;
}

bool write_quality_scores_file(const std::string& typed_name, const PanelRecord& names, const PanelRecord& sequences) {
  std::string name;
  for (char c : typed_name) {
    if (!std::isspace(static_cast<unsigned char>(c))) name += c;
  }
  if (name.size() > QUALITY_FILE_NAME_MAX) {
    show_error("File name too long (at most %zu characters)", QUALITY_FILE_NAME_MAX);
    return false;
  }
  std::FILE* fp = open_named_output_file(name);
  if (fp == nullptr) return false;
  write_quality_lines(fp, names, sequences);
  if (!finish_output_file(fp)) return false;
  show_info("File %s saved", name.c_str());
  return true;
}
