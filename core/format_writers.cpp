// The five alignment writers: the own alignment format, GCG/MSF, PHYLIP,
// NBRF/PIR and GDE.
//
// 1. Shared helpers
// 2. The own alignment format
// 3. GCG/MSF
// 4. PHYLIP
// 5. NBRF/PIR and GDE
// 6. A writer by its format code

#include "core/format_writers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/output_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Shared helpers
// ===========================================================================

namespace {

constexpr int BLOCK_COLUMNS = 50;  // columns per block of GCG/MSF and PHYLIP

// Words per line of NBRF/PIR and GDE: 80 less the name width, in tens, at most 60.
int words_per_line() {
  int w = (80 - max_name_length) / 10 * 10;
  if (w > 60) w = 60;
  if (w < 10) w = 10;
  return w;
}

// The word of sequence s at output column j (1-based) when the first column
// written is first_column; the gap word after the end of the sequence.
ResidueWord output_word(int s, int first_column, int j) {
  int code = column_code(s, first_column + j - 1);
  return code == SEQ_END_CODE ? make_gap_word() : code_word(code);
}

// How many of the count columns sequence s fills before it ends.
int columns_filled(int s, int first_column, int count) {
  int j = 0;
  while (j < count && column_code(s, first_column + j) != SEQ_END_CODE) ++j;
  return j;
}

// Writes the words of columns start+1..stop of sequence s, a blank after every
// tenth column (the blocks of GCG/MSF and PHYLIP).
void write_block_words(std::FILE* file, int s, int first_column, int start, int stop) {
  for (int j = start + 1; j <= stop; ++j) {
    put_word(file, output_word(s, first_column, j));
    if (j % 10 == 0) std::fputs(" ", file);
  }
}

// Writes the words of columns 1..filled of sequence s, w per line.
void write_wrapped_words(std::FILE* file, int s, int first_column, int filled, int w) {
  for (int j = 1; j <= filled; ++j) {
    put_word(file, output_word(s, first_column, j));
    if (j % w == 0 || j == filled) std::fputs("\n", file);
  }
}

}  // namespace

int word_checksum(const std::vector<ResidueWord>& words, int count) {
  std::int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < word_length; ++k) {
      unsigned char ch = static_cast<unsigned char>(words[i].c[k]);
      sum += static_cast<std::int64_t>(i % 57 + 1) * std::toupper(ch);
    }
    sum %= 10000;
  }
  return static_cast<int>(sum % 10000);
}

// ===========================================================================
// 2. The own alignment format
// ===========================================================================

namespace {

// The conservation mark of one column from the residue codes found in it
// (gaps and ended sequences left out) and the number of sequences written.
// '#' wins whenever a word reaches 80 %; below that the first word in code
// order that reaches a band decides.
// The mark under a column of residue codes (each 0..residue_word_count-1): the
// codes are taken by ascending value, each with its number of rows. tally holds
// residue_word_count zeros and is left so; distinct is working room.
char conservation_mark(const std::vector<int>& codes, int n_written, std::vector<int>& tally,
                       std::vector<int>& distinct) {
  distinct.clear();
  for (int code : codes) {
    if (tally[static_cast<std::size_t>(code)]++ == 0) distinct.push_back(code);
  }
  std::sort(distinct.begin(), distinct.end());
  const double n = n_written;
  char mark = ' ';
  for (int code : distinct) {
    const double count = static_cast<double>(tally[static_cast<std::size_t>(code)]);
    tally[static_cast<std::size_t>(code)] = 0;
    if (count >= 0.8 * n) {
      mark = '#';
    } else if (mark == ' ') {
      if (count >= 0.6 * n) {
        mark = '*';
      } else if (count >= 0.4 * n) {
        mark = ':';
      } else if (count >= 0.2 * n) {
        mark = '.';
      }
    }
  }
  return mark;
}

// Mask lines are written for the mask settings ("mask" and "both") as the GDE
// writer does; one character per column, repeated to the column's width so the
// line stays in step with the sequence lines and reads back the same.
void write_aln_mask_line(std::FILE* file, const std::vector<int>& mask, const std::string& name, int from_column,
                         int width) {
  std::string text;
  for (int j = 0; j < width; ++j) {
    std::size_t index = static_cast<std::size_t>(from_column + j - 1);
    char c = index < mask.size() ? mask_char(mask[index]) : '-';
    text.append(static_cast<std::size_t>(word_length), c);
  }
  std::fprintf(file, "!GM_%-*s  %s\n", max_name_length, name.c_str(), text.c_str());
}

}  // namespace

bool write_aln_file(std::FILE* file, int first_column, int count, int first, int last) {
  std::fprintf(file, "TAMBRIL %s multiple sequence alignment\n\n", revision);
  if (outlen < 1 || outlen > 1000) {
    show_error("Output line width out of range (1-1000)\n");
    return false;
  }
  const int n_written = last - first + 1;
  const bool masks = gap_mask_output == 1 || gap_mask_output == 2;
  std::vector<int> residues(n_written > 0 ? n_written : 0, 0);  // residues so far, per position
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    for (int c = 1; c < first_column; ++c) {
      int code = column_code(s, c);
      if (code >= 0 && code < residue_word_count) ++residues[p - first];
    }
  }
  const std::string gap_word = word_text(make_gap_word());
  // The text of every residue code, made once.
  std::vector<std::string> code_texts(static_cast<std::size_t>(std::max(residue_word_count, 0)));
  for (int code = 0; code < residue_word_count; ++code) code_texts[code] = word_text(code_word(code));
  std::vector<std::vector<int>> column_codes;
  std::vector<int> tally(code_texts.size(), 0), distinct;
  for (int start = 0; start < count; start += outlen) {
    const int width = std::min(outlen, count - start);
    const int from = first_column + start;
    std::fputs("\n", file);
    if (masks) {
      if (profile1_mask_type != 0 && use_profile1_mask) {
        write_aln_mask_line(file, profile1_gap_mask, profile1_mask_name, from, width);
      }
      if (profile2_mask_type != 0 && use_profile2_mask) {
        write_aln_mask_line(file, profile2_gap_mask, profile2_mask_name, from, width);
      }
    }
    // The residues of each column of the block, taken from the rows as they are written.
    if (column_codes.size() < static_cast<std::size_t>(width)) column_codes.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) column_codes[static_cast<std::size_t>(j)].clear();
    std::string text;
    for (int p = first; p <= last; ++p) {
      const int s = output_index[p];
      // The row's codes as column_code gives them: the end code past its end.
      int row_end = 0;
      const ResidueCode* row = column_code_row(s, row_end);
      text.clear();
      bool has_residue = false;
      for (int j = 0; j < width; ++j) {
        const int c = from + j;
        const int code = c >= 1 && c <= row_end ? row[c] : SEQ_END_CODE;
        if (code >= 0 && code < residue_word_count) {
          ++residues[p - first];
          has_residue = true;
          text += code_texts[static_cast<std::size_t>(code)];
          column_codes[static_cast<std::size_t>(j)].push_back(code);
        } else {
          text += gap_word;  // a gap, or past the end of the sequence
        }
      }
      std::fprintf(file, "%-*s %s", max_name_length + 5, seq_names[s].c_str(), text.c_str());
      if (seqnos && has_residue) std::fprintf(file, " %d", residues[p - first]);
      std::fputs("\n", file);
    }
    std::string marks(static_cast<std::size_t>(max_name_length + 6), ' ');
    for (int j = 0; j < width; ++j) {
      marks += conservation_mark(column_codes[static_cast<std::size_t>(j)], n_written, tally, distinct);
      marks.append(static_cast<std::size_t>(word_length - 1), ' ');
    }
    std::fprintf(file, "%s\n", marks.c_str());
  }
  return true;
}

// ===========================================================================
// 3. GCG/MSF
// ===========================================================================

bool write_msf_file(std::FILE* file, int first_column, int count, int first, int last) {
  std::vector<int> checks;
  std::vector<ResidueWord> words(static_cast<std::size_t>(count > 0 ? count : 0));
  int total = 0;
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    for (int j = 1; j <= count; ++j) words[j - 1] = output_word(s, first_column, j);
    checks.push_back(word_checksum(words, count));
    total = (total + checks.back()) % 10000;
  }
  std::fputs("PileUp\n\n", file);
  // At least one blank after "MSF:" and "Len:" at every width: readers of GCG
  // files look for "MSF: " and "Len: ". Below 10,000 columns this is "%5d".
  std::fprintf(file, "\n\n   MSF: %4d  Type: ", count);
  std::fputs("P", file);
  std::fprintf(file, "    Check:%6d   .. \n\n", total);
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    // The weight of sequence s is kept at index s-1 (where the aligner writes it;
    // a fresh store holds 100 at every index).
    const double weight = s - 1 < static_cast<int>(seq_weights.size()) ? seq_weights[s - 1] : 0;
    std::fprintf(file, " Name: %s oo  Len: %4d  Check:%6d  Weight:  %.1f\n", seq_names[s].c_str(), count,
                 checks[p - first], weight);
  }
  std::fputs("\n//\n", file);
  for (int start = 0; start < count; start += BLOCK_COLUMNS) {
    const int stop = std::min(start + BLOCK_COLUMNS, count);
    std::fputs("\n\n", file);
    for (int p = first; p <= last; ++p) {
      const int s = output_index[p];
      std::fprintf(file, "\n%-*s ", max_name_length + 5, seq_names[s].c_str());
      write_block_words(file, s, first_column, start, stop);
    }
  }
  std::fputs("\n\n", file);
  return true;
}

// ===========================================================================
// 4. PHYLIP
// ===========================================================================

// Rows that end before the last column are padded with gap words, so that
// every row has the length the header gives.
bool write_phylip_file(std::FILE* file, int first_column, int count, int first, int last) {
  std::vector<std::string> short_names;
  bool truncated = false;
  for (int p = first; p <= last; ++p) {
    const std::string& name = seq_names[output_index[p]];
    if (name.size() > 10) truncated = true;
    short_names.push_back(name.substr(0, 10));
  }
  if (truncated) {
    // A table of the names seen, not every pair compared: sets may hold 100,000.
    bool ambiguous = false;
    std::unordered_set<std::string> seen;
    for (const std::string& name : short_names) {
      if (!seen.insert(name).second) {
        ambiguous = true;
        break;
      }
    }
    if (ambiguous) {
      show_warning("Truncating sequence names to 10 characters for PHYLIP output.\n"
                   "Names in the PHYLIP format file are NOT unambiguous.");
    } else {
      show_warning("Truncating sequence names to 10 characters for PHYLIP output.");
    }
  }
  std::fprintf(file, "%6d %6d", last - first + 1, count);
  for (int start = 0; start < count; start += BLOCK_COLUMNS) {
    const int stop = std::min(start + BLOCK_COLUMNS, count);
    for (int p = first; p <= last; ++p) {
      const int s = output_index[p];
      if (start == 0) {
        std::fprintf(file, "\n%-10s ", short_names[p - first].c_str());
      } else {
        std::fputs("\n           ", file);
      }
      write_block_words(file, s, first_column, start, stop);
    }
    std::fputs("\n", file);
  }
  if (count <= 0) std::fputs("\n", file);  // the header line still ends
  return true;
}

// ===========================================================================
// 5. NBRF/PIR and GDE
// ===========================================================================

bool write_pir_file(std::FILE* file, int first_column, int count, int first, int last) {
  const int w = words_per_line();
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    std::fputs(">P1;", file);
    std::fprintf(file, "%s\n%s\n", seq_names[s].c_str(), seq_titles[s].c_str());
    write_wrapped_words(file, s, first_column, columns_filled(s, first_column, count), w);
    std::fputs("*\n", file);
  }
  return true;
}

namespace {

// A profile's mask as a "\"GM_" entry: one character per column, w per line.
void write_gde_mask(std::FILE* file, const std::vector<int>& mask, const std::string& name, int first_column,
                    int count, int w) {
  std::fprintf(file, "\"GM_%-*s\n", max_name_length, name.c_str());
  for (int j = 1; j <= count; ++j) {
    std::size_t index = static_cast<std::size_t>(first_column + j - 2);
    std::fputc(index < mask.size() ? mask_char(mask[index]) : '-', file);
    if (j % w == 0 || j == count) std::fputs("\n", file);
  }
}

}  // namespace

bool write_gde_file(std::FILE* file, int first_column, int count, int first, int last) {
  const int w = words_per_line();
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    std::fputs("%", file);
    std::fprintf(file, "%s\n", seq_names[s].c_str());
    write_wrapped_words(file, s, first_column, columns_filled(s, first_column, count), w);
  }
  if (gap_mask_output == 1 || gap_mask_output == 2) {
    if (profile1_mask_type != 0 && use_profile1_mask) {
      write_gde_mask(file, profile1_gap_mask, profile1_mask_name, first_column, count, w);
    }
    if (profile2_mask_type != 0 && use_profile2_mask) {
      write_gde_mask(file, profile2_gap_mask, profile2_mask_name, first_column, count, w);
    }
  }
  return true;
}

// ===========================================================================
// 6. A writer by its format code
// ===========================================================================

AlignmentWriter alignment_writer(int format) {
  switch (format) {
    case 5: return write_aln_file;
    case 2: return write_pir_file;
    case 6: return write_msf_file;
    case 9: return write_phylip_file;
    case 4: return write_gde_file;
    default: return nullptr;
  }
}

bool write_format_file(int format, std::FILE*& file, int first_column, int count, int first, int last) {
  if (file == nullptr) return false;
  const AlignmentWriter writer = alignment_writer(format);
  if (writer == nullptr) {
    show_error("Unknown output format %d", format);
    discard_output_file(file);
    return false;
  }
  if (!writer(file, first_column, count, first, last)) {
    // A refused output is not kept as a file that holds only its header.
    discard_output_file(file);
    return false;
  }
  return finish_output_file(file);
}
