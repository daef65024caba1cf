// Score matrices: the identity, square letter matrices and "$matrix" rule files,
// expanded onto the residue-word alphabet.
#pragma once

#include <string>
#include <vector>

struct UserMatrix;

// The expanded matrix, indexed [row code][column code] over codes 0..n+1.
using ScoreTable = std::vector<std::vector<int>>;

// Minus the average mismatch score of the matrix last expanded (0 for the identity).
extern int mat_avscore;

// Checks that the file opens and reads it; null after the error was reported.
UserMatrix* load_matrix_file(const std::string& file_name);
// Releases a matrix from load_matrix_file; returns null for the caller to store.
UserMatrix* free_user_matrix(UserMatrix* matrix);
// Expands matrix (null: the identity) onto the alphabet into table, which it sizes
// and zero-fills itself. The number of symbols; 0 when a residue word is missing
// from a square matrix; -1 for the other errors.
int build_score_matrix(const UserMatrix* matrix, ScoreTable& table, bool keep_negative, int scale);
