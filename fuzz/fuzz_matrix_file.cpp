// Fuzzes score matrix files, square letter matrices and "$matrix" rule files,
// through load_matrix_file and then build_score_matrix onto a small alphabet.
//
// The first byte chooses: bits 0-1 the word length (1, 2, 3 or the largest),
// bit 2 whether negative values are kept, bit 3 the scale (10 or 100), bit 4 the
// alphabet (protein-like or DNA-like words). The rest is the matrix file.

#include <string>

#include "core/score_matrix.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = end_program_is_a_finding;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  reset_loaded_state();
  word_length = choose_word_length(choice);
  const bool keep_negative = (choice & 4) != 0;
  const int scale = (choice & 8) != 0 ? 100 : 10;
  reset_alphabet();
  FUZZ_CHECK(collect_alphabet_words(alphabet_line((choice & 16) == 0 ? "ARNDCQEGHILKMFPSTWYVBZX" : "ACGTUN", word_length).c_str(), 0) == 1);
  set_gap_codes();
  const int n = residue_word_count;

  std::string path = write_fuzz_file("matrix.txt", data + 1, size - 1);
  UserMatrix* um = load_matrix_file(path);
  if (um != nullptr) {
    if (um->matrix_kind == SQUARE_MATRIX) {
      FUZZ_CHECK(um->matrix_size >= 1 && um->matrix_size <= MAX_MATRIX_LETTERS);
      FUZZ_CHECK(static_cast<int>(um->matrix_words.size()) == um->matrix_size);
      FUZZ_CHECK(um->matrix_triangle.size() == static_cast<std::size_t>(um->matrix_size) * (um->matrix_size + 1) / 2);
    } else {
      FUZZ_CHECK(um->rule_count <= MAX_MATRIX_RULES);
      FUZZ_CHECK(static_cast<int>(um->matrix_rules.size()) == um->rule_count);
      for (const MatrixRule& rule : um->matrix_rules) {
        FUZZ_CHECK(rule.width == word_length);
        FUZZ_CHECK(static_cast<int>(rule.elements.size()) == rule.width);
      }
    }
    ScoreTable table;
    const int symbols = build_score_matrix(um, table, keep_negative, scale);
    FUZZ_CHECK(static_cast<int>(table.size()) == n + 3);
    for (const std::vector<int>& row : table) FUZZ_CHECK(static_cast<int>(row.size()) == n + 4);
    if (symbols > 0) {
      // Gap codes score 0 against words and 1 among themselves.
      for (int i = 0; i < n; ++i) FUZZ_CHECK(table[i][n] == 0 && table[n + 1][i] == 0);
      FUZZ_CHECK(table[n][n] == 1 && table[n + 1][n + 1] == 1);
      if (!keep_negative) {
        // Column 0 below the diagonal takes no part in the minimum, so it may stay negative.
        FUZZ_CHECK(table[0][0] >= 0);
        for (int i = 1; i < n; ++i) {
          for (int j = 1; j < n; ++j) FUZZ_CHECK(table[i][j] >= 0);
        }
      }
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) FUZZ_CHECK(table[i][j] == table[j][i]);
      }
    }
    free_user_matrix(um);
  }
  // The identity expands onto any alphabet.
  ScoreTable identity;
  FUZZ_CHECK(build_score_matrix(nullptr, identity, keep_negative, scale) == n);
  reset_loaded_state();
  return 0;
}
