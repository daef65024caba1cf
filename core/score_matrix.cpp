// Score matrices: reading matrix files and expanding a matrix onto the alphabet.
//
// 1. Line helpers
// 2. Square letter matrices
// 3. "$matrix" rule files
// 4. Reading and loading a matrix file
// 5. Expansion onto the residue-word alphabet

#include "core/score_matrix.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/data_files.h"
#include "core/messages.h"
#include "core/settings.h"

int mat_avscore = 0;

namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Every matrix value, in either format, must fit the 16-bit values a square
// matrix keeps, so that a score times the largest scale stays far inside int.
constexpr double MATRIX_VALUE_LIMIT = 32767.0;

}  // namespace

// ===========================================================================
// 1. Line helpers
// ===========================================================================

int split_tokens(const std::string& line, std::vector<std::string>& tokens, int max) {
  tokens.clear();
  std::size_t p = 0;
  const std::size_t end = line.size();
  while (static_cast<int>(tokens.size()) <= max) {
    while (p < end && (line[p] == ' ' || line[p] == '\t' || line[p] == '\n')) ++p;
    if (p >= end) break;
    std::size_t start = p;
    while (p < end && line[p] != ' ' && line[p] != '\t' && line[p] != '\n') ++p;
    tokens.push_back(line.substr(start, p - start));
  }
  return static_cast<int>(tokens.size());
}

bool is_comment_line(const std::string& line) {
  if (!line.empty() && line[0] == '#') return true;
  for (char c : line) {
    if (c == '\n') break;
    if (!is_space(c)) return false;
  }
  return true;
}

namespace {

// ===========================================================================
// 2. Square letter matrices
// ===========================================================================

// Converts one matrix value token (a decimal number) times factor, truncated
// toward zero. False when the token holds no number or the value leaves the
// 16-bit range.
bool square_value(const std::string& token, int factor, std::int16_t& value) {
  const char* text = token.c_str();
  char* stop = nullptr;
  double v = std::strtod(text, &stop);
  if (stop == text || !std::isfinite(v)) return false;
  double scaled = std::trunc(v * factor);
  if (scaled < -MATRIX_VALUE_LIMIT - 1.0 || scaled > MATRIX_VALUE_LIMIT) return false;
  value = static_cast<std::int16_t>(scaled);
  return true;
}

// Reads the header (lines[header_line], the first line that is no comment) and
// rows of a square matrix from lines (the whole file). False on a malformed file;
// the caller reports it.
bool parse_square_matrix(const std::vector<std::string>& lines, std::size_t header_line, UserMatrix& um) {
  std::size_t k = header_line;
  if (k >= lines.size()) return false;

  // Header: a letter is taken and the character after it is passed over unseen,
  // so letters written together ("ARN") give every other letter. Any other
  // character is ignored.
  const std::string& header = lines[k];
  std::size_t p = 0;
  while (p < header.size()) {
    if (is_letter(header[p])) {
      if (um.matrix_size == MAX_MATRIX_LETTERS) return false;
      ResidueWord w;
      std::memset(w.c, 0, sizeof w.c);
      w.c[0] = header[p];
      um.matrix_words.push_back(w);
      ++um.matrix_size;
      p += 2;
    } else {
      ++p;
    }
  }
  const int size = um.matrix_size;
  if (size == 0) return false;
  um.matrix_triangle.assign(static_cast<std::size_t>(size) * (size + 1) / 2, 0);

  // Rows until the end or a line starting with '#' or '!'; blank lines are rows
  // here (and too short). Row r gives its first r+1 values; values right of the
  // diagonal are not read. A row whose first value has a '.' is read times 10.
  std::vector<std::string> tokens;
  int r = 0;
  for (++k; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (!line.empty() && (line[0] == '#' || line[0] == '!')) break;
    int count = split_tokens(line, tokens, size + 1);
    if (count < size) return false;
    if (r >= size) {
      // The NCBI layout ends with a row for '*', a symbol the header passed over:
      // it has no letter to belong to. Any other row past the letters is an error.
      char label = tokens[0][0];
      if (!is_letter(label) && header.find(label) != std::string::npos) continue;
      return false;
    }
    int first = is_letter(tokens[0][0]) ? 1 : 0;
    if (count - first < r + 1) return false;
    int factor = tokens[first].find('.') != std::string::npos ? 10 : 1;
    std::size_t base = static_cast<std::size_t>(r) * (r + 1) / 2;
    for (int c = 0; c <= r; ++c) {
      if (!square_value(tokens[first + c], factor, um.matrix_triangle[base + c])) return false;
    }
    ++r;
  }
  // Rows the file does not give (it may end early, or stop at a '#' line) keep 0.
  return true;
}

// ===========================================================================
// 3. "$matrix" rule files
// ===========================================================================

// Splits the inside of a class ("Ab:Cd") into its alternatives.
std::vector<std::string> class_alternatives(const std::string& element) {
  std::vector<std::string> alts;
  std::string body = element.substr(1, element.size() - 2);
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = body.find(':', start);
    if (colon == std::string::npos) {
      alts.push_back(body.substr(start));
      break;
    }
    alts.push_back(body.substr(start, colon - start));
    start = colon + 1;
  }
  return alts;
}

// Cuts a pattern into its elements, one per word position. False for a class
// without its ']', longer than MAX_WORD_LENGTH characters, with more than
// MAX_CLASS_ALTERNATIVES alternatives, or with alternatives that are empty or
// not all of one width.
bool parse_pattern(const std::string& pattern, MatrixRule& rule) {
  rule.elements.clear();
  std::size_t p = 0;
  while (p < pattern.size()) {
    if (pattern[p] != '[') {
      rule.elements.push_back(std::string(1, pattern[p]));
      ++p;
      continue;
    }
    std::size_t close = pattern.find(']', p);
    if (close == std::string::npos) return false;
    std::string element = pattern.substr(p, close - p + 1);
    if (static_cast<int>(element.size()) > MAX_WORD_LENGTH) return false;
    std::vector<std::string> alts = class_alternatives(element);
    if (static_cast<int>(alts.size()) > MAX_CLASS_ALTERNATIVES) return false;
    // The width of a class is that of its last alternative.
    std::size_t w = alts.back().size();
    if (w == 0) return false;
    for (const std::string& a : alts) {
      if (a.size() != w) return false;
    }
    rule.elements.push_back(element);
    for (std::size_t k = 1; k < w; ++k) rule.elements.push_back(std::string());
    p = close + 1;
  }
  rule.width = static_cast<int>(rule.elements.size());
  return true;
}

// Reads a pattern token and a score from a rule line, as "%s%f" would. False
// when either is missing.
bool read_rule_line(const std::string& line, std::string& pattern, float& score) {
  std::size_t p = 0;
  while (p < line.size() && is_space(line[p])) ++p;
  std::size_t start = p;
  while (p < line.size() && !is_space(line[p])) ++p;
  if (p == start) return false;
  pattern = line.substr(start, p - start);
  const char* text = line.c_str() + p;
  char* stop = nullptr;
  score = std::strtof(text, &stop);
  return stop != text;
}

// Reads the rules after the "$matrix" line (lines[dollar_line]). False after the
// error was reported.
bool read_matrix_rules(const std::vector<std::string>& lines, std::size_t dollar_line, UserMatrix& um) {
  for (std::size_t k = dollar_line + 1; k < lines.size(); ++k) {
    // Rule lines are numbered from the line after "$matrix", comments included.
    const int line_number = static_cast<int>(k - dollar_line);
    const std::string& line = lines[k];
    if (is_comment_line(line)) continue;
    MatrixRule rule;
    std::string pattern;
    if (!read_rule_line(line, pattern, rule.score) || um.rule_count == MAX_MATRIX_RULES ||
        !std::isfinite(rule.score) || std::fabs(rule.score) > MATRIX_VALUE_LIMIT ||
        !parse_pattern(pattern, rule)) {
      show_error("Wrong format in matrix rule file, line %d\n", line_number);
      return false;
    }
    if (um.rule_count == 0) {
      if (rule.width != word_length) {
        show_error("matrix patterns are not the same size as the sequence alphabet\n");
        return false;
      }
    } else if (rule.width != um.matrix_rules[0].width) {
      show_error("matrix patterns are not all the same size\n");
      return false;
    }
    um.matrix_rules.push_back(rule);
    ++um.rule_count;
  }
  return true;
}

}  // namespace

// ===========================================================================
// 4. Reading and loading a matrix file
// ===========================================================================

UserMatrix* read_score_matrix_file(const std::string& file_name) {
  if (file_name.empty()) {
    show_error("comparison matrix not specified");
    return nullptr;
  }
  std::FILE* fp = std::fopen(file_name.c_str(), "r");
  if (fp == nullptr) {
    show_error("cannot open %s", file_name.c_str());
    return nullptr;
  }
  std::vector<std::string> lines;
  std::string line;
  while (read_text_line(fp, line)) lines.push_back(line);
  std::fclose(fp);

  std::size_t first = 0;
  while (first < lines.size() && is_comment_line(lines[first])) ++first;

  UserMatrix* um = new UserMatrix;
  if (first < lines.size() && lines[first].compare(0, 7, "$matrix") == 0) {
    um->matrix_kind = RULE_MATRIX;
    if (!read_matrix_rules(lines, first, *um)) return free_user_matrix(um);
    return um;
  }
  um->matrix_kind = SQUARE_MATRIX;
  if (word_length > 1) {
    show_error("blast matrix %s is not compatible with alphabet size %d\n", file_name.c_str(), word_length);
    return free_user_matrix(um);
  }
  if (!parse_square_matrix(lines, first, *um)) {
    show_error("wrong format in matrix %s", file_name.c_str());
    return free_user_matrix(um);
  }
  return um;
}

UserMatrix* load_matrix_file(const std::string& file_name) {
  if (file_name.empty()) return nullptr;
  // A bare name that is not in the current directory may be one of the matrix
  // files shipped with the program.
  std::string path = file_name;
  if (file_name.find('/') == std::string::npos) {
    std::string shipped = locate_data_file(file_name);
    if (!shipped.empty()) path = shipped;
  }
  std::FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) {
    show_error("Cannot find matrix file [%s]", file_name.c_str());
    return nullptr;
  }
  std::fclose(fp);
  return read_score_matrix_file(path);
}

UserMatrix* free_user_matrix(UserMatrix* matrix) {
  delete matrix;
  return nullptr;
}

// ===========================================================================
// 5. Expansion onto the residue-word alphabet
// ===========================================================================

int get_matrix_entry(const ScoreTable& table, int row, int col) {
  return table[row][col];
}

namespace {

// A rule with its classes split once, for matching many word pairs.
struct CompiledElement {
  char kind = 0;  // 0 none, '?' any, '$' same, 'c' literal character, '[' class
  char ch = 0;
  std::vector<std::string> alternatives;
  std::size_t width = 1;
};

std::vector<CompiledElement> compile_rule(const MatrixRule& rule) {
  std::vector<CompiledElement> out(rule.elements.size());
  for (std::size_t pos = 0; pos < rule.elements.size(); ++pos) {
    const std::string& el = rule.elements[pos];
    CompiledElement& ce = out[pos];
    if (el.empty()) continue;
    if (el.size() > 1 && el[0] == '[') {
      ce.kind = '[';
      ce.alternatives = class_alternatives(el);
      ce.width = ce.alternatives.back().size();
    } else if (el[0] == '?' || el[0] == '$') {
      ce.kind = el[0];
    } else {
      ce.kind = 'c';
      ce.ch = el[0];
    }
  }
  return out;
}

bool word_in_class(const ResidueWord& w, std::size_t pos, const CompiledElement& ce) {
  for (const std::string& alt : ce.alternatives) {
    if (std::memcmp(w.c + pos, alt.data(), ce.width) == 0) return true;
  }
  return false;
}

// True when the rule's pattern matches the pair of words. Matching is
// case-sensitive: the words are in canonical form. The empty word (all zero
// bytes) stands for the new-gap code and only meets '?' (and '$' against itself).
bool pattern_matches_pair(const std::vector<CompiledElement>& rule, const ResidueWord& a, const ResidueWord& b) {
  for (std::size_t pos = 0; pos < rule.size(); ++pos) {
    const CompiledElement& ce = rule[pos];
    switch (ce.kind) {
      case 0:
      case '?':
        break;
      case '$':
        if (a.c[pos] != b.c[pos]) return false;
        break;
      case 'c':
        if (a.c[pos] != ce.ch || b.c[pos] != ce.ch) return false;
        break;
      default:
        if (!word_in_class(a, pos, ce) || !word_in_class(b, pos, ce)) return false;
        break;
    }
  }
  return true;
}

// Fills codes 0..n of table from the rules (code n is the empty word): the first
// rule in file order that matches a pair gives its score times scale.
void rules_to_matrix(const UserMatrix& um, ScoreTable& table, int scale) {
  const int n = residue_word_count;
  std::vector<std::vector<CompiledElement>> rules;
  for (const MatrixRule& r : um.matrix_rules) rules.push_back(compile_rule(r));
  ResidueWord empty;
  std::memset(empty.c, 0, sizeof empty.c);
  for (int i = 0; i <= n; ++i) {
    const ResidueWord& a = i < n ? residue_words[i] : empty;
    for (int j = i; j <= n; ++j) {
      const ResidueWord& b = j < n ? residue_words[j] : empty;
      for (std::size_t k = 0; k < rules.size(); ++k) {
        if (!pattern_matches_pair(rules[k], a, b)) continue;
        // A float score times an int scale below 2^29 is exact in double, so
        // this is the extended-precision product, truncated toward zero.
        int v = static_cast<int>(std::trunc(static_cast<double>(scale) * static_cast<double>(um.matrix_rules[k].score)));
        table[i][j] = v;
        table[j][i] = v;
        break;
      }
    }
  }
  if (debug > 0) {
    std::printf("alphabet\n");
    for (int i = 0; i <= n; ++i) std::printf("%s ", i < n ? word_text(residue_words[i]).c_str() : "");
    std::printf("\n");
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) std::printf("%4d ", table[i][j]);
      std::printf("\n");
    }
  }
}

// Fills the table from a square matrix. The number of header letters, or 0 after
// naming the first residue word that no header letter matches.
int square_to_matrix(const UserMatrix& um, ScoreTable& table, int scale) {
  const int n = residue_word_count;
  for (int i = 0; i < n; ++i) {
    ResidueWord w = capitalize_word(residue_words[i]);
    bool found = false;
    for (int r = 0; r < um.matrix_size && !found; ++r) found = words_match(w, capitalize_word(um.matrix_words[r]));
    if (!found) {
      show_error("residue %s not found in user matrix", word_text(residue_words[i]).c_str());
      return 0;
    }
  }
  // Each header letter goes to the first code whose word it matches, or nowhere.
  std::vector<int> code_of(um.matrix_size, -1);
  for (int r = 0; r < um.matrix_size; ++r) {
    ResidueWord h = capitalize_word(um.matrix_words[r]);
    for (int i = 0; i < n; ++i) {
      if (words_match(capitalize_word(residue_words[i]), h)) {
        code_of[r] = i;
        break;
      }
    }
  }
  // Row by row, so that of two letters on one code the later letter's values win.
  for (int r = 0; r < um.matrix_size; ++r) {
    if (code_of[r] < 0) continue;
    const std::size_t base = static_cast<std::size_t>(r) * (r + 1) / 2;
    for (int c = 0; c <= r; ++c) {
      if (code_of[c] < 0) continue;
      int v = um.matrix_triangle[base + c] * scale;
      table[code_of[r]][code_of[c]] = v;
      table[code_of[c]][code_of[r]] = v;
    }
  }
  return um.matrix_size;
}

// The averages over symbols 0..S of the unshifted table; sets mat_avscore.
// A divisor of 0 (fewer than two symbols) gives an average of 0.
void matrix_statistics(const ScoreTable& table, int symbols) {
  const long long s = symbols;
  long long total = 0;
  long long diagonal = 0;
  long long off_diagonal = 0;
  for (long long i = 0; i <= s; ++i) {
    if (i >= static_cast<long long>(table.size())) break;
    const std::vector<int>& row = table[static_cast<std::size_t>(i)];
    for (long long j = 0; j <= i; ++j) {
      if (j >= static_cast<long long>(row.size())) break;
      long long v = row[static_cast<std::size_t>(j)];
      total += v;
      if (i == j) {
        diagonal += v;
      } else {
        off_diagonal += v;
      }
    }
  }
  const long long pairs = (s * s) / 2;
  const double mismatch_pairs = static_cast<double>(s * s - s) / 2.0;
  int av_score = pairs != 0 ? static_cast<int>(total / pairs) : 0;
  int av_match = s != 0 ? static_cast<int>(diagonal / s) : 0;
  int av_mismatch = mismatch_pairs != 0.0 ? static_cast<int>(static_cast<double>(off_diagonal) / mismatch_pairs) : 0;
  if (debug > 1) {
    std::printf("average mismatch score %d\n", av_mismatch);
    std::printf("average match score %d\n", av_match);
    std::printf("average score %d\n", av_score);
  }
  mat_avscore = -av_mismatch;
}

// Gap codes score 0 against words and 1 among themselves.
void fill_gap_entries(ScoreTable& table) {
  const int n = residue_word_count;
  for (int i = 0; i < n; ++i) {
    table[i][n] = table[n][i] = 0;
    table[i][n + 1] = table[n + 1][i] = 0;
  }
  table[n][n] = table[n][n + 1] = table[n + 1][n] = table[n + 1][n + 1] = 1;
}

}  // namespace

int build_score_matrix(const UserMatrix* matrix, ScoreTable& table, bool keep_negative, int scale) {
  const int n = residue_word_count;
  table.assign(n + 3, std::vector<int>(n + 4, 0));

  if (matrix == nullptr) {
    for (int i = 0; i < n; ++i) table[i][i] = scale * 10;
    mat_avscore = 0;
    fill_gap_entries(table);
    return n;
  }

  int symbols;
  if (matrix->matrix_kind == RULE_MATRIX) {
    // The word length may have changed since the file was read.
    if (matrix->rule_count > 0 && matrix->matrix_rules[0].width != word_length) {
      show_error("matrix patterns are not the same size as the sequence alphabet\n");
      return -1;
    }
    rules_to_matrix(*matrix, table, scale);
    symbols = n;
  } else {
    if (word_length > 1) {
      show_error("Cannot read blast matrix for alphabet length = %d\n", word_length);
      return -1;
    }
    symbols = square_to_matrix(*matrix, table, scale);
    if (symbols == 0) return 0;
  }

  matrix_statistics(table, symbols);

  // Column 0 below the diagonal takes no part in the minimum and maximum.
  int minimum = table[0][0];
  int maximum = table[0][0];
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      if (table[i][j] < minimum) minimum = table[i][j];
      if (table[i][j] > maximum) maximum = table[i][j];
    }
  }
  if (!keep_negative) {
    if (debug > 1) std::printf("min %d max %d\n", minimum, maximum);
    if (minimum < 0) {
      for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) table[i][j] -= minimum;
      }
    }
  }

  fill_gap_entries(table);
  return symbols;
}
