// Residue words, the alphabet and the store.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/test_hooks.h"

namespace {

// Checks how text becomes residue words, how words are collected into an alphabet, found and
// encoded, and how the sequence store grows and is released. The word functions depend on the
// global word_length, so a test that needs a certain length first builds a WordLength, which puts
// the old value back on leaving scope. The alphabet is global as well: reset_alphabet comes before
// collect_alphabet_words, and set_gap_codes follows before anything is encoded. Sequence positions
// count from 1, while word codes count from 0.
struct WordLength {
  explicit WordLength(int n) : saved(word_length) { word_length = n; }
  ~WordLength() { word_length = saved; }
  int saved;
};

// Copies the first residue_word_count entries as text, in code order, so that a comparison checks
// the order of the words as well as their presence.
std::vector<std::string> alphabet() {
  std::vector<std::string> words;
  for (int k = 0; k < residue_word_count; ++k) words.push_back(word_text(residue_words[k]));
  return words;
}

TEST(ResidueWords, CanonicalFormAndMatching) {
  WordLength wl(3);
  EXPECT_EQ(word_text(capitalize_word(word_from_text("aBc"))), "Abc");
  // The gap sign is kept as it stands and still takes up the first place, so the C after it goes
  // to lower case.
  EXPECT_EQ(word_text(capitalize_word(word_from_text("a-C"))), "A-c");
  EXPECT_TRUE(words_match(word_from_text("abc"), word_from_text("ABC")));
  EXPECT_TRUE(words_match(word_from_text("a?c"), word_from_text("Axc")));
  EXPECT_FALSE(words_match(word_from_text("abd"), word_from_text("abc")));
  EXPECT_EQ(word_text(make_gap_word()), "---");
}

TEST(ResidueWords, FullLengthWordsHaveNoTerminator) {
  WordLength wl(MAX_WORD_LENGTH);
  std::string text(MAX_WORD_LENGTH, 'q');
  text[0] = 'Q';
  // A word of the full length fills its array to the last character, so the text must be taken
  // with an explicit length; reading up to a terminator would run past the end.
  ResidueWord w = capitalize_word(word_from_text(std::string(MAX_WORD_LENGTH, 'Q').c_str()));
  EXPECT_EQ(std::string(w.c, MAX_WORD_LENGTH), text);
  EXPECT_EQ(word_text(make_gap_word()), std::string(MAX_WORD_LENGTH, '-'));
}

// One input line and what it must leave behind: the words in order of first appearance, and the
// result. At length 2, "ABD" gives Ab and drops the lone D with result 1, but "A1" never completes
// a word and gives -1.
struct CollectCase {
  int length;
  const char* line;
  std::vector<std::string> words;
  int result;
};

class CollectTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(CollectTest, Collects) {
  const CollectCase& c = GetParam();
  WordLength wl(c.length);
  reset_alphabet();
  EXPECT_EQ(collect_alphabet_words(c.line, 0), c.result);
  EXPECT_EQ(alphabet(), c.words);
  // The entry after the last word is always empty.
  EXPECT_EQ(residue_words[residue_word_count].c[0], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CollectTest,
    ::testing::Values(CollectCase{1, "ac gT*12 a\n", {"A", "C", "G", "T"}, 1},
                      CollectCase{2, "Ab c D 12 ef", {"Ab", "Cd", "Ef"}, 1},
                      CollectCase{2, "-- ab", {"Ab"}, 1},
                      CollectCase{2, "ABD", {"Ab"}, 1},
                      CollectCase{2, "aB Ab AB", {"Ab"}, 1},
                      CollectCase{2, "A1", {}, -1},
                      CollectCase{3, "atg aaa ATG", {"Atg", "Aaa"}, 1}));

TEST(ResidueWords, FindOnEmptyTable) {
  reset_alphabet();
  EXPECT_EQ(find_alphabet_word(residue_words, word_from_text("A")), -1);
}

// One-letter words are found where words_match first holds: case does not
// matter, '?' on either side matches anything, and the table ends at its first
// empty word.
TEST(ResidueWords, OneLetterFindIsTheFirstMatch) {
  WordLength wl(1);
  const char* tables[] = {"ACGT", "acgt", "AC?T", "?A", "", "ZYXWVUTSRQPONMLKJIHGFEDCBA", "A\0C"};
  for (const char* letters : tables) {
    std::vector<ResidueWord> table;
    // At most seven letters are taken, so the long table ends without an empty word and the search
    // must also stop at the table's size. "A\0C" stops at its empty word, leaving C out, and the
    // empty string still yields one empty entry.
    for (int k = 0; k < 7 && (letters[0] != '\0' || k == 0); ++k) {
      char text[2] = {letters[k], '\0'};
      table.push_back(word_from_text(text));
      if (letters[k] == '\0') break;
    }
    for (int c = 1; c < 128; ++c) {
      char text[2] = {static_cast<char>(c), '\0'};
      const ResidueWord word = word_from_text(text);
      int expected = -1;
      // The plain search is the reference: in "AC?T" the letter T is expected at 2, since '?'
      // comes before it.
      for (std::size_t k = 0; k < table.size() && table[k].c[0] != '\0'; ++k) {
        if (words_match(table[k], word)) {
          expected = static_cast<int>(k);
          break;
        }
      }
      EXPECT_EQ(find_alphabet_word(table, word), expected) << "table " << letters << " letter " << c;
    }
  }
}

TEST(ResidueWords, EncodeGapsAndWords) {
  WordLength wl(1);
  reset_alphabet();
  collect_alphabet_words("ACG", 0);
  set_gap_codes();
  std::vector<ResidueWord> words(5);
  words[1] = word_from_text("a");
  words[2] = word_from_text("-");
  words[3] = word_from_text("G");
  // Three words need five cells: index 0 is unused, 1 to 3 hold the codes and 4 takes the end
  // mark.
  std::vector<ResidueCode> codes(5);
  EXPECT_TRUE(encode_words(words, codes, 3));
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(codes[2], input_gap_code);
  EXPECT_EQ(codes[3], 2);
  EXPECT_EQ(codes[4], SEQ_END_CODE);
  words[1] = word_from_text("T");
  EXPECT_FALSE(encode_words(words, codes, 3));
}

TEST(SequenceStore, GrowKeepsOldCellsAndZeroesNewOnes) {
  alloc_sequence_store(3);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 0; j <= 3; ++j) tmat[i][j] = 1.0;
  }
  // Adds two sequences starting at number 4, so rows and columns 4 and 5 are new.
  grow_sequence_store(4, 2);
  ASSERT_GE(tmat.size(), 6u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(tmat[i][3], 1.0);
    EXPECT_EQ(tmat[i][4], 0.0);
    EXPECT_EQ(tmat[i][5], 0.0);
  }
  for (int i = 4; i <= 5; ++i) {
    for (int j = 0; j <= 5; ++j) EXPECT_EQ(tmat[i][j], 0.0);
    EXPECT_EQ(seq_weights[i], 100);
    EXPECT_TRUE(seq_codes[i].empty());
  }
  // Freeing with 0 must leave the store in place; the call with 5 empties it.
  free_sequence_store(0);
  EXPECT_FALSE(tmat.empty());
  free_sequence_store(5);
  EXPECT_TRUE(tmat.empty());
}

}  // namespace
