// Score matrices: the identity, square letter matrices and "$matrix" rule files,
// expanded onto the residue-word alphabet; and the two line helpers that the
// matrix and colour file readers share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/residue_words.h"

// Limits of a matrix file. Input beyond them is rejected, never written past.
constexpr int MAX_MATRIX_LETTERS = 26;      // header letters of a square matrix
constexpr int MAX_MATRIX_RULES = 100;       // rules of a "$matrix" file
constexpr int MAX_CLASS_ALTERNATIVES = 10;  // alternatives of one [..:..] class

enum MatrixKind { SQUARE_MATRIX, RULE_MATRIX };

// One rule of a "$matrix" file: a pattern over the letters of two residue words.
struct MatrixRule {
  int width = 0;  // word positions the pattern covers (equals word_length)
  // The element that starts at each position (0-based): one character ("A", "?",
  // "$", ...) or a class with its brackets ("[Ab:Cd]"); empty for the positions
  // that the rest of a class covers.
  std::vector<std::string> elements;
  float score = 0.0f;  // score of every word pair the pattern matches
};

// A matrix loaded from a file; each keeps its own kind.
struct UserMatrix {
  MatrixKind matrix_kind = SQUARE_MATRIX;
  // Square kind
  std::vector<ResidueWord> matrix_words;      // header letters as one-letter words, in header order
  int matrix_size = 0;                        // number of header letters, 1..26
  std::vector<std::int16_t> matrix_triangle;  // lower triangle with diagonal; row r (0-based) starts at r*(r+1)/2
  // Rule kind
  std::vector<MatrixRule> matrix_rules;  // in file order
  int rule_count = 0;
};

// The expanded matrix, indexed [row code][column code] over codes 0..n+1
// (n+3 rows of n+4 entries; the rest stays 0).
using ScoreTable = std::vector<std::vector<int>>;

// Minus the average mismatch score of the matrix last expanded (0 for the identity).
extern int mat_avscore;

// Reads a square letter matrix or a "$matrix" rule file. A new matrix, or null
// after the error was reported (nothing is kept of a failed read).
UserMatrix* read_score_matrix_file(const std::string& file_name);
// Checks that the file opens ("Cannot find matrix file [%s]") and reads it.
// Null for an empty name or after the error was reported.
UserMatrix* load_matrix_file(const std::string& file_name);
// Releases a matrix from load_matrix_file; returns null for the caller to store.
UserMatrix* free_user_matrix(UserMatrix* matrix);

// Expands matrix (null: the identity) onto the alphabet into table, which it sizes
// and zero-fills itself; every score is multiplied by scale. Unless keep_negative
// is set, a user matrix with a negative minimum is shifted to non-negative values.
// Returns the number of symbols expanded (residue_word_count for the identity and
// rule files, matrix_size for a square matrix); 0 when a residue word is missing
// from a square matrix; -1 for the other errors. A result of 0 or less leaves the
// table unusable and mat_avscore unchanged.
int build_score_matrix(const UserMatrix* matrix, ScoreTable& table, bool keep_negative, int scale);

// Splits line at blanks, tabs and newlines (not carriage returns) into at most
// max+1 tokens, stored in tokens in order (tokens holds exactly the tokens found).
// Returns the number found, max+1 when the line holds more.
int split_tokens(const std::string& line, std::vector<std::string>& tokens, int max);

// True when the line starts with '#', or when everything before its first newline
// (or its end) is white space, an empty line included.
bool is_comment_line(const std::string& line);
