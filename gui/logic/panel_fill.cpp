// Filling the panel records from the store, the three text lines of a display,
// and the removal of gap-only columns.
//
// 1. Cells and titles
// 2. The three lines
// 3. Filling a pair
// 4. Gap-only columns

#include "gui/logic/panel_fill.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/colour_rules.h"
#include "gui/logic/column_quality.h"

// ===========================================================================
// 1. Cells and titles
// ===========================================================================

namespace {

ResidueWord zero_word() {
  ResidueWord word{};
  return word;
}

// word_length blanks.
ResidueWord blank_word() {
  ResidueWord word{};
  for (int k = 0; k < word_length; ++k) word.c[k] = ' ';
  return word;
}

// A cell whose first letter is c and whose other letters are blanks.
ResidueWord letter_word(char c) {
  ResidueWord word = blank_word();
  word.c[0] = c;
  return word;
}

// A names-panel title: one letter per cell, a NUL first byte after the text.
void set_title(CellLine& title, const char* text) {
  if (title.size() < static_cast<std::size_t>(TITLE_CELLS)) title.assign(TITLE_CELLS, zero_word());
  std::size_t k = 0;
  for (; text[k] != '\0' && k + 1 < title.size(); ++k) {
    title[k] = zero_word();
    title[k].c[0] = text[k];
  }
  title[k] = zero_word();
}

// The line sized for length cells and its terminator.
void size_line(CellLine& line, int length) {
  line.assign(static_cast<std::size_t>(std::max(length, 0)) + 1, zero_word());
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The word's letters in lower case, the key under which a word without '?' is found.
std::string word_key(const ResidueWord& word) {
  std::string key(static_cast<std::size_t>(word_length), '\0');
  for (int k = 0; k < word_length; ++k) {
    char c = word.c[k];
    key[static_cast<std::size_t>(k)] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

bool has_wildcard(const ResidueWord& word) {
  for (int k = 0; k < word_length; ++k) {
    if (word.c[k] == '?') return true;
  }
  return false;
}

}  // namespace

// ===========================================================================
// 2. The three lines
// ===========================================================================

void make_conservation_line(const PanelRecord& record, CellLine& title, CellLine& line) {
  set_title(title, "");
  const int length = std::max(record.length, 0);
  size_line(line, length);
  const int n = residue_word_count;
  const int rows = static_cast<int>(record.rows.size());
  if (rows <= 0 || n <= 0) {
    for (int i = 0; i < length; ++i) line[i] = blank_word();
    return;
  }
  // A cell matches word k when they are equal but for case, or when either holds
  // a '?'. Words without '?' are found through a table; the few alphabet words
  // with a '?' are tried against every cell, and a cell with a '?' against every
  // word. The marks then follow the alphabet order, as if every word were tried.
  std::unordered_map<std::string, int> plain_words;
  std::vector<int> wildcard_words;
  for (int k = 0; k < n; ++k) {
    if (has_wildcard(residue_words[k])) {
      wildcard_words.push_back(k);
    } else {
      plain_words.emplace(word_key(residue_words[k]), k);
    }
  }
  std::vector<int> counts(static_cast<std::size_t>(n), 0);
  std::vector<int> counted;  // words with a count above 0 in this column
  const double r = static_cast<double>(record.row_count);
  for (int i = 0; i < length; ++i) {
    counted.clear();
    auto count_word = [&](int k) {
      if (counts[k]++ == 0) counted.push_back(k);
    };
    for (int row = 0; row < rows; ++row) {
      const CellLine& cells = record.rows[row];
      if (i >= static_cast<int>(cells.size())) continue;
      const ResidueWord& cell = cells[i];
      if (!is_letter(cell.c[0])) continue;  // gaps and blanks are not counted
      if (has_wildcard(cell)) {
        for (int k = 0; k < n; ++k) {
          if (words_match(cell, residue_words[k])) count_word(k);
        }
        continue;
      }
      auto found = plain_words.find(word_key(cell));
      if (found != plain_words.end()) count_word(found->second);
      for (int k : wildcard_words) {
        if (words_match(cell, residue_words[k])) count_word(k);
      }
    }
    std::sort(counted.begin(), counted.end());
    char mark = ' ';
    for (int k : counted) {
      const double count = static_cast<double>(counts[k]);
      if (count >= 0.8 * r) {
        mark = '#';
        break;
      }
      if (mark != ' ') continue;
      if (count >= 0.6 * r) {
        mark = '*';
      } else if (count >= 0.4 * r) {
        mark = ':';
      } else if (count >= 0.2 * r) {
        mark = '.';
      }
    }
    for (int k : counted) counts[k] = 0;
    line[i] = letter_word(mark);
  }
}

int make_gap_mask_line(int pair_number, int length, CellLine& title, CellLine& line) {
  if (title.empty()) title.assign(TITLE_CELLS, zero_word());
  if (line.empty()) line.assign(1, zero_word());
  title[0] = zero_word();
  line[0] = zero_word();
  const std::vector<int>* mask = nullptr;
  if (pair_number == PROFILE1_PAIR && profile1_mask_type == 2 && use_profile1_mask) mask = &profile1_gap_mask;
  if (pair_number == PROFILE2_PAIR && profile2_mask_type == 2 && use_profile2_mask) mask = &profile2_gap_mask;
  if (mask == nullptr) return 0;
  set_title(title, "Gap Mask");
  length = std::max(length, 0);
  size_line(line, length);
  for (int i = 0; i < length; ++i) {
    if (i >= static_cast<int>(mask->size())) {
      line[i] = blank_word();
      continue;
    }
    const int entry = (*mask)[i];
    // The mask keeps its own marks for columns an alignment inserted (never a
    // character): an inserted column shows as a gap, like the rows' gaps.
    if (entry == MASK_NEW_GAP || entry == MASK_INPUT_GAP) {
      line[i] = make_gap_word();
    } else {
      line[i] = letter_word(static_cast<char>(entry));
    }
  }
  return 1;
}

void make_ruler(int length, CellLine& title, CellLine& line) {
  set_title(title, "ruler");
  length = std::max(length, 0);
  size_line(line, length);
  for (int j = 0; j < length; ++j) {
    line[j] = blank_word();
    line[j].c[word_length - 1] = (j == 0) ? '1' : '.';
  }
  for (int j = 1; j < length; ++j) {
    if ((j + 1) % 10 != 0) continue;
    const std::string number = std::to_string(j + 1);
    const int d = static_cast<int>(number.size());
    const int c = (d + word_length - 1) / word_length;
    // The number is right-aligned in the c cells ending at cell j; the first of
    // them takes its leading digits in its last letters.
    const int lead = d - (c - 1) * word_length;
    int cell = j + 1 - c;
    int at = 0;
    for (int k = 0; k < lead; ++k) line[cell].c[word_length - lead + k] = number[at++];
    for (++cell; cell <= j; ++cell) {
      for (int k = 0; k < word_length; ++k) line[cell].c[k] = number[at++];
    }
  }
  line[length] = zero_word();
}

// ===========================================================================
// 3. Filling a pair
// ===========================================================================

namespace {


// Row r of a sequence record from store sequence s.
void fill_sequence_row(CellLine& row, int s, int length) {
  const ResidueWord blank = blank_word();
  const ResidueWord gap = make_gap_word();
  const std::vector<ResidueCode>& codes = seq_codes[s];
  int j = 0;
  for (; j < seq_lengths[s] && j < length; ++j) {
    if (static_cast<std::size_t>(j + 1) >= codes.size()) break;
    const int c = codes[j + 1];
    if (c == SEQ_END_CODE) break;
    if (c == new_gap_code || c == input_gap_code) {
      row[j] = gap;
    } else if (is_residue_code(c)) {
      row[j] = capitalize_word(residue_words[c]);
    } else {
      row[j] = gap;
    }
  }
  // Codes that end early at the end mark leave their cells empty; cells after the
  // sequence's length are blanks.
  for (int k = std::max(j, seq_lengths[s]); k < length; ++k) row[k] = blank;
  row[length] = zero_word();
}

}  // namespace

void fill_records(PanelRecord& names_in, PanelRecord& sequences_in, int first, int last, int reset) {
  PanelRecord names = free_panel_record(names_in);
  PanelRecord sequences = free_panel_record(sequences_in);
  // Only sequences the store holds take a row.
  if (first < 0) first = 0;
  if (last > seq_count - 1) last = seq_count - 1;
  const int rows = std::max(last - first + 1, 0);
  names.row_count = sequences.row_count = rows;
  names.first_sequence = sequences.first_sequence = first;
  names.length = max_name_length;
  sequences.length = 0;
  for (int s = first + 1; s <= last + 1; ++s) sequences.length = std::max(sequences.length, seq_lengths[s]);

  if (rows == 0) {
    names.length = 0;
    sequences.length = 0;
  } else {
    names = make_names_record(names);
    sequences = make_sequence_record(sequences);
    for (int s = first + 1; s <= last + 1; ++s) {
      const int r = s - first - 1;
      names.names[r] = seq_names[s].substr(0, NAME_CELLS);
      fill_sequence_row(sequences.rows[r], s, sequences.length);
    }
    make_conservation_line(sequences, names.header_lines[0], sequences.header_lines[0]);
    const int masked = make_gap_mask_line(sequences.pair_number, sequences.length, names.header_lines[1],
                                          sequences.header_lines[1]);
    names.header_count = sequences.header_count = 1 + masked;
    names.footer_count = sequences.footer_count = 1;
    make_ruler(sequences.length, names.footer_lines[0], sequences.footer_lines[0]);
    calc_column_quality(sequences);
  }
  if (reset == 1) {
    names.first_row = names.first_column = 0;
    sequences.first_row = sequences.first_column = 0;
  }
  names.visible_rows = names.fit_rows - names.header_count - names.footer_count;
  sequences.visible_rows = sequences.fit_rows - sequences.header_count - sequences.footer_count;
  if (rows > 0) {
    // The colour rules are read again for every fill (the default colour file is
    // looked up anew while the user has chosen none).
    read_colors_for_fill();
    colour_record_rows(sequences);
  }
  names_in = std::move(names);
  sequences_in = std::move(sequences);
}

void colour_record_rows(PanelRecord& sequences) { color_residues(sequences); }

void fill_pair_records(int pair_number, int first, int last, int reset) {
  PanelRecord names = panel_record(pair_number, NAMES_PANEL);
  PanelRecord sequences = panel_record(pair_number, SEQUENCE_PANEL);
  fill_records(names, sequences, first, last, reset);
  panel_record(pair_number, NAMES_PANEL) = std::move(names);
  panel_record(pair_number, SEQUENCE_PANEL) = std::move(sequences);
}

// ===========================================================================
// 4. Gap-only columns
// ===========================================================================

void remove_gap_only_columns(int first, int last) {
  if (first < 1 || last > seq_count || first > last) return;
  auto is_gap = [](int s, int i) {
    if (i > seq_lengths[s]) return true;  // past the row's end
    const int c = seq_codes[s][i];
    return c == new_gap_code || c == input_gap_code;
  };
  int i = 1;
  while (i <= seq_lengths[first]) {
    bool all_gaps = true;
    for (int s = first; s <= last && all_gaps; ++s) all_gaps = is_gap(s, i);
    if (!all_gaps) {
      ++i;
      continue;
    }
    for (int s = first; s <= last; ++s) {
      const int length = seq_lengths[s];
      if (i > length) continue;  // nothing of this row to move
      std::vector<ResidueCode>& codes = seq_codes[s];
      // Codes i+1..length+1 (the end mark included) move one place left.
      for (int p = i; p <= length; ++p) codes[p] = codes[p + 1];
      seq_lengths[s] = length - 1;
    }
    if (seq_lengths[first] <= 0) break;
  }
  // Each code array keeps exactly its length+2 entries.
  for (int s = first; s <= last; ++s) realloc_sequence(s, seq_lengths[s]);
}
