// The alignment writers' common ground: alignment positions as the words
// every writer writes.

#include "core/output_words.h"

#include "core/sequence_store.h"
#include "core/settings.h"

int column_code(int s, int column) {
  if (s < 1 || s >= static_cast<int>(seq_codes.size()) || column < 1 || column > seq_lengths[s]) {
    return SEQ_END_CODE;
  }
  const std::vector<ResidueCode>& codes = seq_codes[s];
  if (column >= static_cast<int>(codes.size())) return SEQ_END_CODE;
  return codes[column];
}

ResidueWord code_word(int code) {
  if (code >= 0 && code < residue_word_count) return capitalize_word(residue_words[code]);
  return make_gap_word();
}

void put_word(std::FILE* file, const ResidueWord& word) {
  std::fwrite(word.c, 1, static_cast<std::size_t>(word_length), file);
}
