// Score matrices (not built yet).

#include "core/score_matrix.h"

#include "core/messages.h"

int mat_avscore = 0;

UserMatrix* load_matrix_file(const std::string&) {
  show_error("Matrix files are not built yet\n");
  return nullptr;
}

UserMatrix* free_user_matrix(UserMatrix*) { return nullptr; }

int build_score_matrix(const UserMatrix*, ScoreTable&, bool, int) {
  show_error("Score matrices are not built yet\n");
  return -1;
}
