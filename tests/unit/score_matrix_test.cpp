// Score matrices: file reading, expansion onto the alphabet, statistics and the
// line helpers.

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/settings.h"
#include "core/test_hooks.h"

namespace {

// Checks the path from a matrix file to the score table used for alignment: text is read into a
// UserMatrix, either a square letter table or a list of pattern rules, and build_score_matrix then
// expands it onto the current alphabet. Word length, alphabet, gap codes, debug level and
// mat_avscore are globals, so guards restore what the tests change, and the alphabet must be set
// before a table is built. Messages are compared as captured standard output, which needs batch
// mode. Scores are multiplied by a scale, and a negative minimum is shifted away unless the caller
// keeps negatives.
struct WordLength {
  explicit WordLength(int n) : saved(word_length) { word_length = n; }
  ~WordLength() { word_length = saved; }
  int saved;
};

// Batch mode for the length of a test, so that messages reach standard output.
struct Batch {
  // The debug level is saved too, although only interactive changes here: tests raise debug to 2
  // later on to have the statistics printed, and that level must not carry over into the next
  // test.
  Batch() : saved_interactive(interactive), saved_debug(debug) { interactive = false; }
  ~Batch() {
    interactive = saved_interactive;
    debug = saved_debug;
  }
  bool saved_interactive;
  int saved_debug;
};

// Frees the matrix when the test ends.
struct Matrix {
  explicit Matrix(UserMatrix* m) : um(m) {}
  // A failed read may be held as well, since free_user_matrix accepts null. The pointer has one
  // owner; a copy of this object would free the same matrix twice.
  ~Matrix() { free_user_matrix(um); }
  UserMatrix* um;
};

// The alphabet of the words in text, at the current word length.
void set_alphabet(const char* text) {
  // The gap codes are set last because they lie just past the words: with four words they are 4
  // and 5. A failed assertion leaves this helper but not the calling test, which then runs on.
  reset_alphabet();
  ASSERT_EQ(collect_alphabet_words(text, 0), 1);
  set_gap_codes();
}

std::string write_file(const std::string& name, const std::string& content) {
  // Binary mode keeps carriage returns and junk bytes as given. Using the same name again replaces
  // the earlier content, and the stream closes on return, so the text is complete before a reader
  // opens it.
  std::string path = temp_path("score_matrix_test_" + name);
  std::ofstream out(path, std::ios::binary);
  out << content;
  return path;
}

// Reads content as a matrix file; the matrix (or null) and what was printed.
UserMatrix* read_text(const std::string& name, const std::string& content, std::string& out) {
  std::string path = write_file(name, content);
  // The capture starts and ends in here, so a caller must not have one open already; googletest
  // allows one capture of standard output at a time.
  testing::internal::CaptureStdout();
  UserMatrix* um = read_score_matrix_file(path);
  out = testing::internal::GetCapturedStdout();
  return um;
}

// Gives the word's index into the score table. A word outside the alphabet gives -1, so ask only
// for words passed to set_alphabet.
int code_of(const char* word) { return find_alphabet_word(residue_words, word_from_text(word)); }

// ---------------------------------------------------------------------------
// Line helpers
// ---------------------------------------------------------------------------

TEST(SplitTokens, SeparatesAtBlanksTabsAndNewlinesOnly) {
  struct Case {
    const char* line;
    int max;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"A  4 -1\t0\n", 10, {"A", "4", "-1", "0"}},
      {"", 3, {}},
      {"   \t\n", 3, {}},
      {"a b c d e", 2, {"a", "b", "c"}},  // max+1 tokens at most
      {"x\r y\r\n", 5, {"x\r", "y\r"}},   // carriage returns are not separators
  };
  for (const Case& c : cases) {
    // The leftover entry shows that the list is cleared first, even for a line without tokens.
    std::vector<std::string> tokens{"stale"};
    EXPECT_EQ(split_tokens(c.line, tokens, c.max), static_cast<int>(c.tokens.size())) << c.line;
    EXPECT_EQ(tokens, c.tokens) << c.line;
  }
}

TEST(CommentLines, HashFirstOrWhiteSpaceOnly) {
  EXPECT_TRUE(is_comment_line("# BLOSUM"));
  EXPECT_TRUE(is_comment_line(""));
  EXPECT_TRUE(is_comment_line(" \t\r"));
  EXPECT_TRUE(is_comment_line("  \n A"));  // only what comes before the newline counts
  // The hash counts only as the very first character; after a blank it is ordinary text.
  EXPECT_FALSE(is_comment_line(" #x"));
  EXPECT_FALSE(is_comment_line("$matrix"));
}

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------

TEST(IdentityMatrix, DiagonalFromScaleGapsZeroAndOne) {
  WordLength wl(1);
  set_alphabet("ACGT");
  // A user matrix expanded first leaves mat_avscore set; the identity clears it.
  std::string out;
  // The 9s above the diagonal are decoys: the lower triangle alone is read, so every mismatch is
  // -3.
  Matrix m(read_text("id_first.mat", "A C G T\n1 9 9 9\n-3 1 9 9\n-3 -3 1 9\n-3 -3 -3 1\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  ScoreTable table;
  ASSERT_EQ(build_score_matrix(m.um, table, true, 100), 4);
  // Without a non-zero value at this point, the later check for 0 could not show that the identity
  // build clears it.
  ASSERT_NE(mat_avscore, 0);

  // A null matrix asks for the identity table. There is no file header to count, so the result is
  // the number of alphabet words, 4.
  ASSERT_EQ(build_score_matrix(nullptr, table, false, 10), 4);
  EXPECT_EQ(mat_avscore, 0);
  const int n = residue_word_count;
  ASSERT_EQ(table.size(), static_cast<std::size_t>(n + 3));
  ASSERT_EQ(table[0].size(), static_cast<std::size_t>(n + 4));
  // With four words the codes 4 and 5 are gaps: two gaps score 1, a gap against a word 0, equal
  // words 100 at scale 10, and different words 0.
  for (int i = 0; i <= n + 1; ++i) {
    for (int j = 0; j <= n + 1; ++j) {
      int expected = 0;
      if (i >= n && j >= n) {
        expected = 1;
      } else if (i == j) {
        expected = 100;
      }
      EXPECT_EQ(get_matrix_entry(table, i, j), expected) << i << "," << j;
    }
  }
}

// ---------------------------------------------------------------------------
// Square letter matrices
// ---------------------------------------------------------------------------

TEST(SquareMatrix, HeaderLettersNeedSeparators) {
  WordLength wl(1);
  std::string out;
  Matrix spaced(read_text("hdr1.mat", "A R N\n1 0 0\n0 1 0\n0 0 1\n", out));
  ASSERT_NE(spaced.um, nullptr) << out;
  ASSERT_EQ(spaced.um->matrix_size, 3);
  EXPECT_EQ(spaced.um->matrix_words[1].c[0], 'R');
  // The character after a letter is skipped unseen: "ARN" holds A and N.
  Matrix packed(read_text("hdr2.mat", "ARN\n1 0\n0 1\n", out));
  ASSERT_NE(packed.um, nullptr) << out;
  ASSERT_EQ(packed.um->matrix_size, 2);
  EXPECT_EQ(packed.um->matrix_words[0].c[0], 'A');
  EXPECT_EQ(packed.um->matrix_words[1].c[0], 'N');
  // Symbols in the header are ignored; comment lines before it are skipped.
  Matrix starred(read_text("hdr3.mat", "# c\n\n  * A , R\n1 0\n0 1\n", out));
  ASSERT_NE(starred.um, nullptr) << out;
  EXPECT_EQ(starred.um->matrix_size, 2);
}

TEST(SquareMatrix, RowWithDotInFirstValueIsReadTimesTen) {
  WordLength wl(1);
  struct Case {
    const char* row;
    int v0, v1;
  };
  const Case cases[] = {
      {"R -1.5 5.0", -15, 50},
      {"R -1 5.5", -1, 5},  // no '.' in the first value: taken at face value, truncated
      {"-1.5 5", -15, 50},  // unlabelled row
      {"R 0.29 1", 2, 10},  // 0.29 * 10 in double is 2.9
  };
  for (const Case& c : cases) {
    std::string out;
    // Row A may stop after its diagonal value, since the line still has as many tokens as the
    // header has letters.
    Matrix m(read_text("dot.mat", std::string("A R\nA 4\n") + c.row + "\n", out));
    ASSERT_NE(m.um, nullptr) << c.row << out;
    // The lower triangle is stored row by row, so A/A is entry 0 and the second row fills entries
    // 1 (R/A) and 2 (R/R).
    EXPECT_EQ(m.um->matrix_triangle[1], c.v0) << c.row;
    EXPECT_EQ(m.um->matrix_triangle[2], c.v1) << c.row;
  }
}

TEST(SquareMatrix, LettersMissingFromSequencesAreIgnoredAndColumnZeroIsNotSearched) {
  WordLength wl(1);
  Batch batch;
  std::string out;
  Matrix m(read_text("arn.mat", "   A  R  N\nA  4  9  9\nR -1  5  9\nN -2  0  6\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("ANNA");  // R never occurs
  // Codes follow the order of appearance, so A is 0 and N is 1. The pair's score, -2 * 100,
  // therefore lies in column 0 when seen from row N.
  const int a = code_of("A");
  const int n_code = code_of("N");
  ScoreTable table;
  // At this level build_score_matrix prints its averages and the range it looks at for the shift;
  // the Batch object resets the level afterwards.
  debug = 2;
  testing::internal::CaptureStdout();
  int symbols = build_score_matrix(m.um, table, false, 100);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(symbols, 3);  // the header's letters, not the alphabet's words
  // Sums over codes 0..3 with divisors from 3 symbols: total 800 / 4, diagonal
  // 1000 / 3, off-diagonal -200 / 3.0.
  EXPECT_EQ(out,
            "average mismatch score -66\naverage match score 333\naverage score 200\n"
            "min 0 max 600\n");
  EXPECT_EQ(mat_avscore, 66);
  // The only negative value sits in column 0, which the minimum does not see:
  // no shift although keep-negative is off.
  EXPECT_EQ(table[a][a], 400);
  EXPECT_EQ(table[n_code][n_code], 600);
  EXPECT_EQ(table[a][n_code], -200);
  EXPECT_EQ(table[n_code][a], -200);
  // R is no alphabet word, so the new gap code is 2 and the input gap code 3; the gap entries hold
  // their fixed 0 and 1.
  EXPECT_EQ(table[a][new_gap_code], 0);
  EXPECT_EQ(table[input_gap_code][new_gap_code], 1);
}

TEST(SquareMatrix, NegativeMinimumShiftsCodesUpToNewGapUnlessKept) {
  WordLength wl(1);
  std::string out;
  Matrix m(read_text("shift.mat", "A R N\nA 4 9 9\nR -1 5 9\nN -2 -4 6\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("ARN");
  ScoreTable kept;
  // With the third argument true, negative scores stay as they are. This table is the reference
  // for the shifted one below.
  ASSERT_EQ(build_score_matrix(m.um, kept, true, 100), 3);
  EXPECT_EQ(mat_avscore, 233);  // -(-700 / 3.0)
  EXPECT_EQ(kept[1][2], -400);
  EXPECT_EQ(kept[0][0], 400);

  ScoreTable shifted;
  ASSERT_EQ(build_score_matrix(m.um, shifted, false, 100), 3);
  EXPECT_EQ(mat_avscore, 233);  // statistics come before the shift
  const int n = residue_word_count;
  for (int i = 0; i < n; ++i) {
    // The lowest score is R/N with -400, so 400 is added to each pair of words: R/N becomes 0 and
    // A/N goes from -200 to 200. Entries with a gap do not carry the shift and stay 0, or 1 for
    // two gaps.
    for (int j = 0; j < n; ++j) EXPECT_EQ(shifted[i][j], kept[i][j] + 400) << i << "," << j;
    EXPECT_EQ(shifted[i][n], 0);
    EXPECT_EQ(shifted[n + 1][i], 0);
  }
  EXPECT_EQ(shifted[n][n], 1);
}

TEST(SquareMatrix, CaseIsIgnoredAndLaterLetterWins) {
  WordLength wl(1);
  std::string out;
  // 'a' and 'A' both map to the code of A; the later letter's values win.
  Matrix m(read_text("case.mat", "A C a\n1 9 9\n2 3 9\n4 5 6\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("ac");
  ScoreTable table;
  // Three header letters fall on two codes, yet the result is still 3. A/A is written from A/A
  // (1), a/A (4) and a/a (6), so 6 * 10 stays; A/C is written from 2 and then 5.
  ASSERT_EQ(build_score_matrix(m.um, table, true, 10), 3);
  EXPECT_EQ(table[code_of("A")][code_of("A")], 60);
  EXPECT_EQ(table[code_of("A")][code_of("C")], 50);
  EXPECT_EQ(table[code_of("C")][code_of("C")], 30);
}

TEST(SquareMatrix, MissingResidueWordAndWrongWordLength) {
  Batch batch;
  std::string out;
  std::string path = write_file("an.mat", "A N\n1 0\n0 1\n");
  // A plain pointer, because the matrix is read in the first block and used again in the second at
  // another word length; it is freed at the end.
  UserMatrix* um = nullptr;
  {
    WordLength wl(1);
    um = read_score_matrix_file(path);
    ASSERT_NE(um, nullptr);
    // D is in the alphabet but not in the file, which gives 0 and names the word. That differs
    // from the -1 for a matrix that does not fit the word length at all.
    set_alphabet("ANDA");
    ScoreTable table;
    testing::internal::CaptureStdout();
    EXPECT_EQ(build_score_matrix(um, table, true, 100), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: residue D not found in user matrix");
  }
  {
    WordLength wl(2);
    set_alphabet("AbCd");
    ScoreTable table;
    testing::internal::CaptureStdout();
    // The matrix was read at word length 1 and is still refused now: the length is checked when
    // the table is built as well as when the file is read.
    EXPECT_EQ(build_score_matrix(um, table, true, 100), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot read blast matrix for alphabet length = 2\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_score_matrix_file(path), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: blast matrix " + path + " is not compatible with alphabet size 2\n");
  }
  free_user_matrix(um);
}

TEST(SquareMatrix, LongLinesAndWindowsLineEnds) {
  WordLength wl(1);
  std::string out;
  // The padding puts more than 3000 characters on one line. The header must be read whole, or its
  // second letter would be lost and the size would not be 2.
  const std::string pad(3000, ' ');
  Matrix lf(read_text("lf.mat", "A" + pad + "C\nA 4\nC 1 5" + pad + "\n", out));
  ASSERT_NE(lf.um, nullptr) << out;
  // The carriage return stands once directly after a value and once alone behind the padding;
  // neither may change the numbers.
  Matrix crlf(read_text("crlf.mat", "# c\r\nA" + pad + "C\r\nA 4\r\nC 1 5" + pad + "\r\n", out));
  ASSERT_NE(crlf.um, nullptr) << out;
  EXPECT_EQ(crlf.um->matrix_size, 2);
  EXPECT_EQ(lf.um->matrix_triangle, crlf.um->matrix_triangle);
  EXPECT_EQ(lf.um->matrix_triangle, (std::vector<std::int16_t>{4, 1, 5}));
}

// Malformed square files: every one is refused with the format message.
TEST(SquareMatrix, MalformedFilesAreRefused) {
  WordLength wl(1);
  Batch batch;
  std::string many_letters;
  // All 26 capitals; the case that uses them adds a small 'a' as the 27th letter.
  for (char c = 'A'; c <= 'Z'; ++c) many_letters += std::string(1, c) + " ";
  struct Case {
    const char* what;
    std::string content;
  };
  // Two length rules differ here. "A 4" under three letters has too few tokens for the header,
  // while "R 5" under two letters has enough tokens but lacks its diagonal value. The range is
  // checked after scaling: 3276.8 is read as 32768, one above the 16-bit limit. The binary case
  // gives its length explicitly because it contains zero bytes.
  const Case cases[] = {
      {"empty file", ""},
      {"comments only", "# x\n\n"},
      {"header without letters", "1 2 3\n1\n"},
      {"27 header letters", many_letters + "a\n1\n"},
      {"row with fewer tokens than letters", "A R N\nA 4\n"},
      {"row with fewer values than its position", "A R\nA 4 0\nR 5\n"},
      {"blank line between rows", "A R\nA 4 0\n\nR 1 5\n"},
      {"letter row past the header", "A R\nA 4 0\nR 1 5\nN 1 2\n"},
      {"unlabelled row past the header", "A R\nA 4 0\nR 1 5\n1 2 3\n"},
      {"symbol row the header lacks", "A R\nA 4 0\nR 1 5\n* 1 2\n"},
      {"value above 16 bits", "A R\nA 32768 0\nR 1 5\n"},
      {"value below 16 bits", "A R\nA -32769 0\nR 1 5\n"},
      {"scaled value above 16 bits", "A R\nA 3276.8 0\nR 1 5\n"},
      {"value that is no number", "A R\nA x 0\nR 1 5\n"},
      {"infinite value", "A R\nA inf 0\nR 1 5\n"},
      {"binary junk", std::string("\x01\x02\0\xff\n\0\0", 7)},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string path = write_file("bad.mat", c.content);
    testing::internal::CaptureStdout();
    UserMatrix* um = read_score_matrix_file(path);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(um, nullptr) << c.what;
    // Frees a matrix that was accepted against expectation; for the expected null this does
    // nothing.
    free_user_matrix(um);
    EXPECT_EQ(out, "ERROR: wrong format in matrix " + path) << c.what;
  }
}

TEST(SquareMatrix, SixteenBitLimitsAndTrailingStarRowAreAccepted) {
  WordLength wl(1);
  std::string out;
  // The star row passes because the header has a star too, but it adds no letter, so the size
  // stays 2. The 0 in row A lies above the diagonal and is not stored.
  Matrix m(read_text("limits.mat", "A R *\nA -32768 0 -4\nR 1 32767 -4\n* -4 -4 1\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  EXPECT_EQ(m.um->matrix_size, 2);
  EXPECT_EQ(m.um->matrix_triangle, (std::vector<std::int16_t>{-32768, 1, 32767}));
  // Rows may stop early at a '#' or '!' line; the rows not given stay 0.
  Matrix early(read_text("early.mat", "A R N\nA 4 0 0\n! end\nR 1 5\n", out));
  ASSERT_NE(early.um, nullptr) << out;
  EXPECT_EQ(early.um->matrix_triangle, (std::vector<std::int16_t>{4, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Real matrix files
// ---------------------------------------------------------------------------

struct RealMatrix {
  // The file name alone; each test puts its own directory in front.
  const char* file;
  // The alphabet to expand onto. The first residue gets code 0, which the recorded range leaves
  // out.
  const char* residues;
  // Letters in the file's header, which can exceed the residues used: 24 against 20 for BLOSUM62.
  // build_score_matrix returns this count and takes its divisors from it.
  int size;
  // The average mismatch score at scale 100 with its sign turned, so a positive figure stands for
  // a negative average.
  int mat_avscore;
  int minimum, maximum;  // over codes 1..n, as the shift sees them (scale 100)
};

// Loads the file and checks its size, its average mismatch score and the range
// the shift sees on the given residues.
void expect_matrix_statistics(const std::string& path, const RealMatrix& c) {
  WordLength wl(1);
  Batch batch;
  testing::internal::CaptureStdout();
  // Loading must succeed without printing anything, which the empty capture checks below.
  Matrix m(load_matrix_file(path));
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(m.um, nullptr) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(m.um->matrix_kind, SQUARE_MATRIX);
  EXPECT_EQ(m.um->matrix_size, c.size);

  set_alphabet(c.residues);
  ScoreTable table;
  debug = 2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(build_score_matrix(m.um, table, false, 100), c.size);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(mat_avscore, c.mat_avscore);
  char line[64];
  // The range is found only in the debug output, so the expected line is built as text and
  // searched for among the other statistics.
  std::snprintf(line, sizeof line, "min %d max %d\n", c.minimum, c.maximum);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  // Shifted by the minimum: nothing among the words is negative any more.
  for (int i = 0; i < residue_word_count; ++i) {
    // This includes code 0, which the minimum does not cover. It holds because the first residue,
    // A, has no score below the minimum of the others: its lowest in BLOSUM62 is -300, which
    // becomes 100 after adding 400.
    for (int j = 0; j < residue_word_count; ++j) EXPECT_GE(table[i][j], 0);
  }
}

class RealMatrixTest : public ::testing::TestWithParam<RealMatrix> {};

TEST_P(RealMatrixTest, LoadsWithStatisticsOfTheFile) {
  const RealMatrix& c = GetParam();
  std::string path = shared_data_file(std::string("matrices/") + c.file);
  SKIP_WITHOUT_SHARED_FILE(path);
  expect_matrix_statistics(path, c);
}

// The matrix files shipped with the program hold the same figures.
class ShippedMatrixTest : public ::testing::TestWithParam<RealMatrix> {};

TEST_P(ShippedMatrixTest, LoadsWithStatisticsOfThePublishedTable) {
  // These files must be present: a missing one loads as null and fails the test.
  expect_matrix_statistics(std::string(QUENLORA_SHIPPED_DATA) + "/" + GetParam().file, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedMatrixTest,
                         ::testing::Values(RealMatrix{"BLOSUM62", "ARNDCQEGHILKMFPSTWYV", 24, 98, -400, 1100},
                                           RealMatrix{"PAM250", "ARNDCQEGHILKMFPSTWYV", 24, 103, -800, 1700},
                                           RealMatrix{"NUC.4.4", "ACGT", 16, 20, -400, 500}),
                         [](const ::testing::TestParamInfo<RealMatrix>& info) {
                           // Test names may hold only letters, digits and underscores, so NUC.4.4
                           // becomes NUC_4_4.
                           std::string name = info.param.file;
                           for (char& ch : name) if (ch == '.') ch = '_';
                           return name;
                         });

// Expected values computed from the files by hand (sums over the residues given,
// divisors from the header's letter count).
INSTANTIATE_TEST_SUITE_P(SharedData, RealMatrixTest,
                         ::testing::Values(RealMatrix{"ncbi_BLOSUM62", "ARNDCQEGHILKMFPSTWYV", 24, 98, -400, 1100},
                                           RealMatrix{"ncbi_PAM250", "ARNDCQEGHILKMFPSTWYV", 24, 103, -800, 1700},
                                           RealMatrix{"EDNAFULL", "ACGT", 16, 20, -400, 500}),
                         [](const ::testing::TestParamInfo<RealMatrix>& info) { return std::string(info.param.file); });

TEST(RealMatrix, Blosum62Values) {
  std::string path = shared_data_file("matrices/ncbi_BLOSUM62");
  SKIP_WITHOUT_SHARED_FILE(path);
  WordLength wl(1);
  Matrix m(load_matrix_file(path));
  ASSERT_NE(m.um, nullptr);
  set_alphabet("WACY");
  ScoreTable table;
  // Negatives are kept, so the entries are the file's own values times 100 and W/C stays at -200.
  ASSERT_EQ(build_score_matrix(m.um, table, true, 100), 24);
  EXPECT_EQ(table[code_of("W")][code_of("W")], 1100);
  EXPECT_EQ(table[code_of("W")][code_of("C")], -200);
  EXPECT_EQ(table[code_of("Y")][code_of("W")], 200);
  EXPECT_EQ(table[code_of("A")][code_of("A")], 400);
}

// ---------------------------------------------------------------------------
// "$matrix" rule files
// ---------------------------------------------------------------------------

TEST(RuleMatrix, FirstMatchingRuleWinsAndEmptyWordTakesPart) {
  WordLength wl(2);
  Batch batch;
  std::string out;
  Matrix m(read_text("rules.mat", "# codons\n$matrix anything\n$$ 2\n\n# c\nA? 1\n?? -1\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  EXPECT_EQ(m.um->matrix_kind, RULE_MATRIX);
  // The comment, the blank line and the text after "$matrix" do not count as rules.
  ASSERT_EQ(m.um->rule_count, 3);
  set_alphabet("AbAcCd");
  const int ab = code_of("Ab");
  const int ac = code_of("Ac");
  const int cd = code_of("Cd");
  const int n = residue_word_count;
  ASSERT_EQ(n, 3);

  ScoreTable table;
  debug = 2;
  testing::internal::CaptureStdout();
  ASSERT_EQ(build_score_matrix(m.um, table, true, 100), 3);
  out = testing::internal::GetCapturedStdout();
  // The expansion shows the empty word as an empty name, and n/n scores 2 ('$$')
  // before the gap entries overwrite it.
  EXPECT_EQ(out.substr(0, 22), "alphabet\nAb Ac Cd  \n 2");
  EXPECT_NE(out.find(" 200 \n"), std::string::npos);
  // Code 3 (the empty word) is in the sums: off-diagonal -400 / 3.0.
  EXPECT_NE(out.find("average mismatch score -133\naverage match score 266\naverage score 100\n"),
            std::string::npos)
      << out;
  // The pairs add up to -400: Ab/Ac gives 100, Cd against Ab and against Ac -100 each, and the
  // empty word -100 against each of the three words. Divided by 3 that is -133, stored with its
  // sign turned. The diagonal holds 200 four times, the empty word included, and 800 / 3 gives
  // 266.
  EXPECT_EQ(mat_avscore, 133);
  // Ab against itself fits "$$" as well as "A?"; the earlier rule decides, giving 2 * 100.
  EXPECT_EQ(table[ab][ab], 200);
  EXPECT_EQ(table[cd][cd], 200);
  // The words differ, so "$$" does not apply; both begin with A, so "A?" gives 1.
  EXPECT_EQ(table[ab][ac], 100);
  EXPECT_EQ(table[ac][ab], 100);
  EXPECT_EQ(table[ab][cd], -100);
  EXPECT_EQ(table[ab][n], 0);
  EXPECT_EQ(table[n][n], 1);

  // The minimum (-100 from the empty word and the mismatches) shifts codes 0..n.
  ScoreTable shifted;
  debug = 0;
  ASSERT_EQ(build_score_matrix(m.um, shifted, false, 100), 3);
  // Each pair of words rises by 100: 200 becomes 300, 100 becomes 200 and -100 becomes 0. The gap
  // entries checked below keep 0 and 1.
  EXPECT_EQ(shifted[ab][ab], 300);
  EXPECT_EQ(shifted[ab][ac], 200);
  EXPECT_EQ(shifted[ab][cd], 0);
  EXPECT_EQ(shifted[cd][n], 0);
  EXPECT_EQ(shifted[n][n + 1], 1);
}

TEST(RuleMatrix, ClassesMatchEitherAlternativeInEachWord) {
  WordLength wl(2);
  std::string out;
  Matrix m(read_text("class.mat", "$matrix\nA[b:c] 3\n?? 0\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("AbAcAdBb");
  ScoreTable table;
  ASSERT_EQ(build_score_matrix(m.um, table, true, 10), 4);
  EXPECT_EQ(table[code_of("Ab")][code_of("Ac")], 30);
  EXPECT_EQ(table[code_of("Ac")][code_of("Ac")], 30);
  EXPECT_EQ(table[code_of("Ab")][code_of("Ad")], 0);
  EXPECT_EQ(table[code_of("Bb")][code_of("Ab")], 0);
}

TEST(RuleMatrix, WholeWordClassNeedsRoomInAWordRecord) {
  WordLength wl(2);
  Batch batch;
  std::string out;
  // "[Ab:Cd]" is 7 characters: a class fits only when its text fits a word record.
  Matrix m(read_text("wclass.mat", "$matrix\n[Ab:Cd] 5\n?? -1\n", out));
  // The outcome depends on the constant the program is built with, so both are covered: refusal
  // with a message, or a working rule.
  if (MAX_WORD_LENGTH < 7) {
    EXPECT_EQ(m.um, nullptr);
    EXPECT_EQ(out, "ERROR: Wrong format in matrix rule file, line 1\n");
    return;
  }
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("AbCdAc");
  ScoreTable table;
  ASSERT_EQ(build_score_matrix(m.um, table, true, 100), 3);
  EXPECT_EQ(table[code_of("Ab")][code_of("Cd")], 500);
  EXPECT_EQ(table[code_of("Cd")][code_of("Cd")], 500);
  EXPECT_EQ(table[code_of("Ab")][code_of("Ac")], -100);
}

TEST(RuleMatrix, ScoresAreMultipliedInDoublePrecision) {
  WordLength wl(1);
  std::string out;
  // 0.29f is 0.28999999165...: times 100 in double truncates to 28 (in single
  // precision the product would round to 29.0).
  Matrix m(read_text("prec.mat", "$matrix\nA 0.29\n? -0.29\n", out));
  ASSERT_NE(m.um, nullptr) << out;
  set_alphabet("AC");
  ScoreTable table;
  ASSERT_EQ(build_score_matrix(m.um, table, true, 100), 2);
  EXPECT_EQ(table[code_of("A")][code_of("A")], 28);
  // A/C fails the first rule because C does not match A, so "?" decides. The negative product is
  // also cut towards zero, to -28 and not -29.
  EXPECT_EQ(table[code_of("A")][code_of("C")], -28);
}

TEST(RuleMatrix, WordLengthChangedAfterReading) {
  Batch batch;
  std::string out;
  UserMatrix* um;
  {
    // This inner guard ends before the table is built, so the rules keep width 2 while the
    // alphabet below is made of three-letter words.
    WordLength wl(2);
    um = read_text("wl.mat", "$matrix\n?? 1\n", out);
    ASSERT_NE(um, nullptr) << out;
  }
  WordLength wl(3);
  set_alphabet("AbcDef");
  ScoreTable table;
  testing::internal::CaptureStdout();
  EXPECT_EQ(build_score_matrix(um, table, true, 100), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: matrix patterns are not the same size as the sequence alphabet\n");
  free_user_matrix(um);
}

TEST(RuleMatrix, MalformedFilesNameTheLine) {
  WordLength wl(2);
  Batch batch;
  std::string hundred_one = "$matrix\n";
  // One rule more than the 100 a file may hold; the message names the line of the first one too
  // many.
  for (int k = 0; k < 101; ++k) hundred_one += "?? 1\n";
  struct Case {
    const char* what;
    std::string content;
    std::string message;
  };
  const std::string rule_line = "ERROR: Wrong format in matrix rule file, line ";
  const Case cases[] = {
      {"pattern without score", "$matrix\nAb\n", rule_line + "1\n"},
      {"third line after $matrix", "$matrix\n# c\n\nAb x\n", rule_line + "3\n"},
      {"class without ']'", "$matrix\n[Ab:Cd 1\n", rule_line + "1\n"},
      {"class alternatives of two widths", "$matrix\nA[b:cd] 1\n", rule_line + "1\n"},
      {"empty class", "$matrix\nA[] 1\n", rule_line + "1\n"},
      {"class longer than a word record", "$matrix\nA[b:c:d:e:f:g:h:i:j:k:l] 1\n", rule_line + "1\n"},
      {"101 rules", hundred_one, rule_line + "101\n"},
      {"score beyond 16 bits", "$matrix\n?? 40000\n", rule_line + "1\n"},
      {"score that is no number", "$matrix\n?? nan\n", rule_line + "1\n"},
      {"first width differs from the word length", "$matrix\nAbc 1\n",
       "ERROR: matrix patterns are not the same size as the sequence alphabet\n"},
      {"later width differs", "$matrix\nAb 1\n? 2\n", "ERROR: matrix patterns are not all the same size\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    UserMatrix* um = read_text("badrules.mat", c.content, out);
    EXPECT_EQ(um, nullptr) << c.what;
    free_user_matrix(um);
    EXPECT_EQ(out, c.message) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TEST(LoadMatrixFile, NamesAndMissingFiles) {
  WordLength wl(1);
  Batch batch;
  testing::internal::CaptureStdout();
  // Four calls give three messages: an empty name returns null silently from load_matrix_file,
  // while read_score_matrix_file reports it. The messages have no newline, so they run together in
  // the order of the calls.
  EXPECT_EQ(load_matrix_file(""), nullptr);
  EXPECT_EQ(load_matrix_file("no/such/matrix"), nullptr);
  EXPECT_EQ(read_score_matrix_file(""), nullptr);
  EXPECT_EQ(read_score_matrix_file("no/such/matrix"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Cannot find matrix file [no/such/matrix]"
            "ERROR: comparison matrix not specified"
            "ERROR: cannot open no/such/matrix");
  EXPECT_EQ(free_user_matrix(nullptr), nullptr);

  // A directory opens for reading here but yields no lines.
  const std::string dir = ::testing::TempDir();
  testing::internal::CaptureStdout();
  EXPECT_EQ(load_matrix_file(dir), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: wrong format in matrix " + dir);
}

}  // namespace
