// Score matrices (only the identity so far; matrix files are not built yet).

#include "core/score_matrix.h"

#include "core/messages.h"
#include "core/residue_words.h"

int mat_avscore = 0;

UserMatrix* load_matrix_file(const std::string&) {
  show_error("Matrix files are not built yet\n");
  return nullptr;
}

UserMatrix* free_user_matrix(UserMatrix*) { return nullptr; }

int build_score_matrix(const UserMatrix* matrix, ScoreTable& table, bool, int scale) {
  if (matrix != nullptr) {
    show_error("Matrix files are not built yet\n");
    return -1;
  }
  const int n = residue_word_count;
  table.assign(n + 3, std::vector<int>(n + 4, 0));
  for (int i = 0; i < n; ++i) table[i][i] = scale * 10;
  mat_avscore = 0;
  for (int i = n; i <= n + 1; ++i) {
    for (int j = n; j <= n + 1; ++j) table[i][j] = 1;
  }
  return n;
}
