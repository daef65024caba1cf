// Per-column gap penalties of a group profile, and the residue-word gap penalty file.
//
// 1. The penalty file: reading lines, checking and reading the file
// 2. Residue factors and the scaled opening penalty
// 3. The gap coefficients of one group

#include "core/gap_penalties.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "core/messages.h"
#include "core/settings.h"

std::vector<int> residue_gap_penalties;

// Products of coefficients are formed in 64 bits and kept inside the int range.
static int clamp_to_int(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// ===========================================================================
// 1. The penalty file
// ===========================================================================

// Reads one whole line (any length) into line with its newline, a CR LF read as
// "\n". Text after a NUL byte is dropped, as a C string would end there. False at
// the end of the file with nothing read.
static bool read_whole_line(std::FILE* fp, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::getc(fp)) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line += '\n';
      break;
    }
    line += static_cast<char>(c);
  }
  std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.erase(nul);
  return any;
}

// What scanning a line for a word and an integer found.
enum class PenaltyLine { good, missing, out_of_range };

// Reads a white-space-delimited word and then a decimal integer (optional sign),
// as "%s%d" would; whatever follows the integer's digits is ignored. An integer
// that an int cannot hold is reported as out_of_range rather than wrapped.
static PenaltyLine scan_penalty_line(const std::string& line, std::string& word, int& value) {
  std::size_t p = 0;
  const std::size_t n = line.size();
  auto blank = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(line[k])) != 0; };
  while (p < n && blank(p)) ++p;
  std::size_t start = p;
  while (p < n && !blank(p)) ++p;
  word = line.substr(start, p - start);
  if (word.empty()) return PenaltyLine::missing;
  while (p < n && blank(p)) ++p;
  bool minus = false;
  if (p < n && (line[p] == '+' || line[p] == '-')) {
    minus = line[p] == '-';
    ++p;
  }
  if (p >= n || !std::isdigit(static_cast<unsigned char>(line[p]))) return PenaltyLine::missing;
  std::int64_t v = 0;
  bool too_big = false;
  for (; p < n && std::isdigit(static_cast<unsigned char>(line[p])); ++p) {
    if (!too_big) v = v * 10 + (line[p] - '0');
    if (v > static_cast<std::int64_t>(INT_MAX) + 1) too_big = true;
  }
  if (minus) v = -v;
  if (too_big || v > INT_MAX || v < INT_MIN) return PenaltyLine::out_of_range;
  value = static_cast<int>(v);
  return PenaltyLine::good;
}

// The line as it is shown in a message: with its newline (one is added when the
// file's last line had none).
static std::string shown_line(const std::string& line) {
  if (!line.empty() && line.back() == '\n') return line;
  return line + "\n";
}

bool check_penalty_file(const std::string& file_name) {
  if (file_name.empty()) return false;
  std::FILE* fp = std::fopen(file_name.c_str(), "r");
  if (fp == nullptr) {
    show_error("Cannot find penalty file [%s]", file_name.c_str());
    return false;
  }
  std::string line, word;
  int value = 0;
  while (read_whole_line(fp, line)) {
    if (is_blank_or_ruler_line(line.c_str())) continue;
    // A value beyond the int range is no integer this program can hold.
    if (scan_penalty_line(line, word, value) != PenaltyLine::good) {
      show_error("Bad format in penalty file");
      std::fclose(fp);
      return false;
    }
    if (static_cast<int>(word.size()) != word_length) {
      show_error("Bad format in penalty file, %s", word.c_str());
      std::fclose(fp);
      return false;
    }
  }
  std::fclose(fp);
  return true;
}

bool read_residue_gap_penalties(const std::string& file_name) {
  std::FILE* fp = std::fopen(file_name.c_str(), "r");
  if (fp == nullptr) {
    show_warning("Cannot find penalty file [%s]\nSwitching off user defined penalties!",
                 file_name.c_str());
    user_penalties_off = true;
    return false;
  }
  // Built aside, so a bad line leaves the previous table in force.
  std::vector<int> table(residue_word_count > 0 ? residue_word_count : 0, 0);
  std::string line, word;
  int value = 0;
  while (read_whole_line(fp, line)) {
    if (is_blank_or_ruler_line(line.c_str())) continue;
    const char* bad = nullptr;
    std::string shown;
    if (scan_penalty_line(line, word, value) != PenaltyLine::good) {
      shown = shown_line(line);
      bad = shown.c_str();
    } else if (static_cast<int>(word.size()) != word_length) {
      bad = word.c_str();
    }
    if (bad != nullptr) {
      show_warning("Bad format in penalty file [%s], %s: Switching off user defined penalties!",
                   file_name.c_str(), bad);
      std::fclose(fp);
      user_penalties_off = true;
      return false;
    }
    // The first word of the alphabet that matches takes the value; a later line
    // for the same word wins; words the alphabet lacks are ignored.
    ResidueWord w = word_from_text(word.c_str());
    for (int code = 0; code < residue_word_count; ++code) {
      if (words_match(residue_words[code], w)) {
        table[code] = value;
        break;
      }
    }
  }
  std::fclose(fp);
  residue_gap_penalties.swap(table);
  return true;
}

// ===========================================================================
// 2. Residue factors and the scaled opening penalty
// ===========================================================================

// Code of a row at column p; a row shorter than its group has gaps at the end.
static int code_at(const std::vector<ResidueCode>& row, int p) {
  return p < static_cast<int>(row.size()) ? row[p] : new_gap_code;
}

void residue_gap_factors(const GroupRows& rows, int length, int first, int last,
                         std::vector<int>& factors) {
  factors.assign(length > 0 ? length : 0, 0);
  const int group_size = last - first;
  if (group_size <= 0) return;
  for (int p = 0; p < length; ++p) {
    for (int r = first; r < last; ++r) {
      int code = code_at(rows[r], p);
      if (!is_residue_code(code)) continue;
      int penalty = code < static_cast<int>(residue_gap_penalties.size()) ? residue_gap_penalties[code] : 0;
      // In 64 bits: 180 minus a user value near the int limit must not wrap.
      factors[p] = clamp_to_int((180 - static_cast<std::int64_t>(penalty)) / group_size);
      break;
    }
  }
}

int scaled_open_penalty(int base_open, int column, const std::vector<int>& factors) {
  if (column < 0 || column >= static_cast<int>(factors.size())) return base_open;
  float s = static_cast<float>(factors[column] / 100.0);
  return truncate_to_int(static_cast<double>(base_open) * static_cast<double>(s));
}

// ===========================================================================
// 3. The gap coefficients of one group
// ===========================================================================

// The digit value '1'..'9' of a mask entry, 0 for anything else; the marks of
// inserted columns are above the character range and never count as digits.
static int mask_digit(const std::vector<int>& mask, int p) {
  if (p < 0 || p >= static_cast<int>(mask.size())) return 0;
  int c = mask[p];
  return (c >= '1' && c <= '9') ? c - '0' : 0;
}

// Adds to gap_counts[p] the rows first..last-1 holding a gap (any code that is
// not a residue) in column p, 0..length-1. Without count_end_gaps a row counts
// only between its first and its last residue.
static void count_column_gaps(const GroupRows& rows, int first, int last, int length, bool count_end_gaps,
                              std::vector<int>& gap_counts) {
  for (int r = first; r < last; ++r) {
    const std::vector<ResidueCode>& row = rows[r];
    int from = 0, to = length - 1;
    if (!count_end_gaps) {
      from = -1;
      for (int p = 0; p < length; ++p) {
        if (is_residue_code(code_at(row, p))) {
          if (from < 0) from = p;
          to = p;
        }
      }
      if (from < 0) continue;  // a row without residues adds nothing
    }
    for (int p = from; p <= to; ++p) {
      if (!is_residue_code(code_at(row, p))) ++gap_counts[p];
    }
  }
}

std::vector<int> gap_positions(const std::vector<int>& gap_counts, int length, int d) {
  std::vector<int> gap_pos(length, 0);
  if (d <= 0) {
    for (int p = 0; p < length; ++p) gap_pos[p] = gap_counts[p];
    return gap_pos;
  }
  int i = 0;
  while (i < length) {
    if (gap_counts[i] == 0) {
      gap_pos[i] = 0;
      ++i;
      continue;
    }
    // Runs are taken from the left, so this run's before-part replaces what an
    // earlier run's after-part left in the same ungapped columns.
    for (int j = -(d - 1); j <= -1; ++j) {
      int c = i + j;
      if (c >= 0 && c < length && gap_counts[c] == 0) gap_pos[c] = j;
    }
    int e = i;
    while (e < length && gap_counts[e] > 0) {
      gap_pos[e] = gap_counts[e];
      ++e;
    }
    int j = 0;
    for (; j < d; ++j) {
      int c = e + j;
      if (c >= length || gap_counts[c] > 0) break;
      gap_pos[c] = -(j + 1);
    }
    i = e + j;
  }
  return gap_pos;
}

void compute_gap_coefficients(const GroupRows& rows, std::vector<int>& gap_counts,
                              GroupProfile& profile, bool use_mask, const std::vector<int>& mask,
                              int first, int last, int length, int base_open, int base_extend) {
  const int L = length > 0 ? length : 0;
  if (static_cast<int>(gap_counts.size()) < L + 1) gap_counts.resize(L + 1, 0);
  for (int p = 0; p < L; ++p) gap_counts[p] = 0;
  const int group_size = last - first;
  if (group_size <= 0) return;

  // A mask replaces both the residue factors and the distance rule.
  bool residue_penalties_active;
  int d;
  if (use_mask) {
    residue_penalties_active = false;
    d = 0;
  } else {
    residue_penalties_active = !user_penalties_off;
    d = gapdist;
  }
  // The file is read again on every call while it is switched on (it may have
  // been edited since); a failed read switches it off for good.
  if (!user_penalties_off && !read_residue_gap_penalties(chargapfile)) residue_penalties_active = false;

  // How many rows hold a gap in each column.
  count_column_gaps(rows, first, last, L, endgaps || end_gap_penalties, gap_counts);

  // The residue factors of the columns.
  std::vector<int> factors;
  if (residue_penalties_active) residue_gap_factors(rows, L, first, last, factors);

  // Where the gaps are, and how near the others are to them.
  const std::vector<int> gap_pos = gap_positions(gap_counts, L, d);

  if (debug > 1) {
    std::printf("gap open %d gap ext %d\n", base_open, base_extend);
    std::printf("gaps:\n");
    for (int p = 0; p < L; ++p) std::printf("%d ", gap_counts[p]);
    std::printf("\n");
    std::printf("gap_pos:\n");
    for (int p = 0; p < L; ++p) std::printf("%d ", gap_pos[p]);
    std::printf("\n");
  }

  // The coefficients of every column (profile row p+1).
  for (int p = 0; p < L; ++p) {
    int open, extend;
    if (gap_pos[p] > 0) {
      // Columns that already hold gaps are cheaper to gap again.
      float f = static_cast<float>(static_cast<double>(group_size - gap_counts[p]) / group_size * 0.3f);
      open = truncate_to_int(static_cast<double>(base_open) * static_cast<double>(f));
      extend = truncate_to_int(static_cast<double>(base_extend) * 0.5);
    } else {
      open = scaled_open_penalty(base_open, p, factors);
      extend = base_extend;
      // Columns near a gap run are dearer, most of all right next to it.
      if (gap_pos[p] < 0) open = truncate_to_int(open * ((d + gap_pos[p]) * 2.0 / d + 2.0));
    }
    if (use_mask) {
      int digit = mask_digit(mask, p);
      if (digit > 0) {
        open = clamp_to_int(static_cast<std::int64_t>(open) * digit);
        extend = clamp_to_int(static_cast<std::int64_t>(extend) * digit);
      }
    }
    if (open < 1) open = 1;
    if (extend < 1) extend = 1;
    profile[p + 1][gap_open_column] = open;
    profile[p + 1][gap_extend_column] = extend;
  }

  // The ends: free unless end gaps are penalised.
  if (end_gap_penalties) {
    profile[0][gap_open_column] = base_open;
    profile[0][gap_extend_column] = base_extend;
  } else {
    profile[0][gap_open_column] = 0;
    profile[0][gap_extend_column] = 0;
    profile[L][gap_open_column] = 0;
    profile[L][gap_extend_column] = 0;
  }

  if (debug > 1) {
    std::printf("Opening penalties:\n");
    for (int r = 0; r <= L; ++r) std::printf(" %d:%d ", r, profile[r][gap_open_column]);
    std::printf("\n");
    std::printf("Extension penalties:\n");
    for (int r = 0; r <= L; ++r) std::printf("%d:%d ", r, profile[r][gap_extend_column]);
    std::printf("\n");
  }
}
