// The alignment writers' common ground: alignment positions as the words
// every writer writes.

#include "core/output_words.h"

#include <algorithm>

#include "core/sequence_store.h"
#include "core/settings.h"

const ResidueCode* column_code_row(int s, int& end) {
  if (s < 1 || s >= static_cast<int>(seq_codes.size())) {
    end = 0;
    return nullptr;
  }
  const std::vector<ResidueCode>& codes = seq_codes[s];
  // Column 0 is never counted: a length of 12 over 11 stored entries gives end 10, and an empty
  // vector's -1 is raised to 0.
  end = std::max(0, std::min(seq_lengths[s], static_cast<int>(codes.size()) - 1));
  return codes.data();
}

int column_code(int s, int column) {
  int end = 0;
  const ResidueCode* row = column_code_row(s, end);
  // A null row comes with end 0, so the range test fails before row is read.
  return column >= 1 && column <= end ? row[column] : SEQ_END_CODE;
}

ResidueWord code_word(int code) {
  // Negative codes and those past the table get the gap word.
  if (code >= 0 && code < residue_word_count) return capitalize_word(residue_words[code]);
  return make_gap_word();
}

void put_word(std::FILE* file, const ResidueWord& word) {
  // A failed write shows only in the stream's error flag, which finish_output_file tests.
  std::fwrite(word.c, 1, static_cast<std::size_t>(word_length), file);
}
