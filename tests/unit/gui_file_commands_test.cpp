// The File menu's toolkit-free parts: profile 2 kept over a new profile 1 and
// re-encoded into the new alphabet, gap codes moved when the alphabet grows,
// the save range, and a save that fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/format_writers.h"
#include "core/load_files.h"
#include "core/output_files.h"
#include "formats_fixture.h"
#include "gui/logic/file_commands.h"

namespace {

// A store row as text: its words, '-' for an input gap, '*' for a new gap, '?'
// for any other code; the end mark must follow the last position.
std::string row_text(int s) {
  std::string text;
  const std::vector<ResidueCode>& codes = seq_codes[s];
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    const int code = codes[p];
    if (is_residue_code(code)) {
      text += word_text(residue_words[code]);
    } else if (code == input_gap_code) {
      text += std::string(word_length, '-');
    } else if (code == new_gap_code) {
      text += std::string(word_length, '*');
    } else {
      text += '?';
    }
  }
  if (codes.size() != static_cast<std::size_t>(seq_lengths[s]) + 2 || codes[seq_lengths[s] + 1] != SEQ_END_CODE) {
    text += "<no end mark>";
  }
  return text;
}

class FileCommandsTest : public FormatsTest {
 protected:
  int load_as_profile(int number, const std::string& name, const std::string& text) {
    infile = write_file(name, text);
    profile_number = number;
    int result = 0;
    stdout_of([&] { result = load_profile(); });
    return result;
  }
};

struct KeepCase {
  const char* label;
  int word_length;
  const char* profile1;      // the first profile 1
  const char* profile2;
  const char* new_profile1;  // read over it
  std::vector<std::string> new_profile1_rows;  // as row_text shows them afterwards
  std::vector<std::string> profile2_rows;
};

class KeepProfile2Test : public FileCommandsTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepProfile2Test, RowsKeepTheirWordsInTheNewAlphabet) {
  const KeepCase& c = GetParam();
  word_length = c.word_length;
  ASSERT_GT(load_as_profile(1, "p1.fa", c.profile1), 0);
  ASSERT_GT(load_as_profile(2, "p2.fa", c.profile2), 0);
  const int old_profile1 = profile1_count;
  // The profile 2 rows as the old alphabet shows them: the put-back rows must read the same.
  std::vector<std::string> before;
  std::vector<int> old_entries;
  for (int s = profile1_count + 1; s <= seq_count; ++s) {
    before.push_back(row_text(s));
    old_entries.push_back(output_index[s]);
  }
  ASSERT_EQ(before, c.profile2_rows);

  const KeptProfile kept = keep_profile2_rows();
  ASSERT_TRUE(kept.held);
  ASSERT_GT(load_as_profile(1, "new.fa", c.new_profile1), 0);
  EXPECT_TRUE(profile2_empty);
  ASSERT_TRUE(restore_profile2_rows(kept));

  EXPECT_FALSE(profile2_empty);
  ASSERT_EQ(profile1_count, static_cast<int>(c.new_profile1_rows.size()));
  ASSERT_EQ(seq_count, profile1_count + static_cast<int>(c.profile2_rows.size()));
  for (int s = 1; s <= profile1_count; ++s) EXPECT_EQ(row_text(s), c.new_profile1_rows[s - 1]) << "profile 1 row " << s;
  for (int k = 0; k < static_cast<int>(before.size()); ++k) {
    const int s = profile1_count + 1 + k;
    EXPECT_EQ(row_text(s), c.profile2_rows[k]) << "profile 2 row " << k + 1;
    EXPECT_EQ(output_index[s], old_entries[k] - old_profile1 + profile1_count);
  }
  EXPECT_EQ(seq_names[profile1_count + 1], "q1");
  // Every code is a word, a gap or the end mark of the current alphabet.
  for (int s = 1; s <= seq_count; ++s) {
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      const int code = seq_codes[s][p];
      EXPECT_TRUE(is_residue_code(code) || code == input_gap_code || code == new_gap_code) << s << ":" << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileCommands, KeepProfile2Test,
    ::testing::Values(
        // The new profile 1 shares no word with profile 2: its words are added
        // and profile 1's gap codes move with the alphabet.
        KeepCase{"new_words_added", 1, ">a\nAC-A\n", ">q1\nGT-G\n>q2\nTTAG\n", ">n1\nWY-W\n>n2\nYYWW\n>n3\nW--Y\n",
                 {"WY-W", "YYWW", "W--Y"}, {"GT-G", "TTAG"}},
        // Words in another order: codes change, the text does not.
        KeepCase{"words_reordered", 1, ">a\nACGT\n", ">q1\nTG-C\n", ">n1\nTGCA\n>n2\nT-A-\n", {"TGCA", "T-A-"},
                 {"TG-C"}},
        // A larger profile 1 replaced by a smaller one moves the output entries down.
        KeepCase{"smaller_profile1", 2, ">a\nAbCd\n>b\nCdAb\n>c\nAbAb\n>d\nCdCd\n>e\nAb--\n", ">q1\nEf--Ab\n>q2\nAbEfGh\n",
                 ">n1\nGhKl\n", {"GhKl"}, {"Ef--Ab", "AbEfGh"}}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.label); });

TEST_F(FileCommandsTest, NothingKeptWithoutProfile2) {
  ASSERT_GT(load_as_profile(1, "p1.fa", ">a\nAC\n"), 0);
  const KeptProfile kept = keep_profile2_rows();
  EXPECT_FALSE(kept.held);
  ASSERT_GT(load_as_profile(1, "new.fa", ">n\nGT\n>m\nTT\n"), 0);
  EXPECT_TRUE(restore_profile2_rows(kept));
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(seq_count, 2);
}

TEST_F(FileCommandsTest, NewGapsOfAnAlignmentStayNewGaps) {
  ASSERT_GT(load_as_profile(1, "p1.fa", ">a\nAC\n"), 0);
  ASSERT_GT(load_as_profile(2, "p2.fa", ">q1\nGT-G\n"), 0);
  const int s = profile1_count + 1;
  seq_codes[s][3] = static_cast<ResidueCode>(new_gap_code);  // as an alignment leaves it
  const KeptProfile kept = keep_profile2_rows();
  ASSERT_GT(load_as_profile(1, "new.fa", ">n\nWWYY\n"), 0);
  ASSERT_TRUE(restore_profile2_rows(kept));
  EXPECT_EQ(row_text(2), "GT*G");
}

TEST_F(FileCommandsTest, RowsOfAnotherWordLengthAreNotPutBack) {
  ASSERT_GT(load_as_profile(1, "p1.fa", ">a\nAC\n"), 0);
  ASSERT_GT(load_as_profile(2, "p2.fa", ">q1\nGT\n"), 0);
  const KeptProfile kept = keep_profile2_rows();
  word_length = 2;
  ASSERT_GT(load_as_profile(1, "new.fa", ">n\nAbCd\n"), 0);
  std::string out = stdout_of([&] { EXPECT_FALSE(restore_profile2_rows(kept)); });
  EXPECT_NE(out.find("another word length"), std::string::npos) << out;
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(seq_count, 1);
  EXPECT_EQ(row_text(1), "AbCd");
}

// ---------------------------------------------------------------------------
// The alphabet's word codes and gap-code moves
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, WordCodesAddNewWordsAndGapCodesMove) {
  word_length = 2;
  EXPECT_EQ(alphabet_word_code(word_from_text("Ab")), 0);
  EXPECT_EQ(alphabet_word_code(word_from_text("cD")), 1);
  EXPECT_EQ(alphabet_word_code(word_from_text("AB")), 0);  // case does not make another word
  EXPECT_EQ(word_text(residue_words[1]), "Cd");             // kept in canonical form
  set_gap_codes();
  const int old_new = new_gap_code;
  const int old_input = input_gap_code;
  std::vector<ResidueCode> codes = {0, 1, static_cast<ResidueCode>(old_new), static_cast<ResidueCode>(old_input),
                                    0, SEQ_END_CODE};
  EXPECT_EQ(alphabet_word_code(word_from_text("Ef")), 2);
  set_gap_codes();
  move_gap_codes(codes, old_new, old_input);
  // The old input gap (3) equals the new new-gap code: each code moves once.
  const std::vector<ResidueCode> moved = {0, 1, 3, 4, 0, SEQ_END_CODE};
  EXPECT_EQ(codes, moved);
}

TEST_F(FileCommandsTest, StoreGapCodesMoveOnlyInTheRowsGiven) {
  ASSERT_EQ(read_text(">a\nA-C\n>b\nC-A\n"), 2);
  const int old_new = new_gap_code;
  const int old_input = input_gap_code;
  alphabet_word_code(word_from_text("W"));
  set_gap_codes();
  move_store_gap_codes(2, 5, old_new, old_input);  // rows past the store are skipped
  EXPECT_EQ(seq_codes[1][2], old_input);
  EXPECT_EQ(seq_codes[2][2], input_gap_code);
  EXPECT_EQ(row_text(2), "C-A");
}

// ---------------------------------------------------------------------------
// The columns of a save
// ---------------------------------------------------------------------------

struct RangeCase {
  int save_from, save_to, first, last;
  int from, count;
};

TEST_F(FileCommandsTest, SaveRangeFollowsTheLongestSavedSequence) {
  ASSERT_EQ(read_text(">a\nACGTACGTAC\n>b\nACG\n>c\nACGTA\n"), 3);
  const RangeCase cases[] = {
      {0, 0, 1, 3, 1, 10},       // the whole alignment
      {0, 100000, 1, 3, 1, 10},  // past the end: to the longest
      {3, 7, 1, 3, 3, 5},
      {-4, 2, 1, 3, 1, 2},       // below 1: column 1
      {50, 40, 1, 3, 50, -39},   // from past to: no columns
      {8, 6, 1, 3, 8, -1},
      {0, 0, 2, 3, 1, 5},        // only the saved rows count
      {2, 9, 2, 3, 2, 4},
      {0, 4, 2, 2, 1, 3},        // a "to" past that row's length
  };
  for (const RangeCase& c : cases) {
    const SaveColumns columns = save_columns(c.save_from, c.save_to, c.first, c.last);
    EXPECT_EQ(columns.from, c.from) << c.save_from << ".." << c.save_to << " of " << c.first << ".." << c.last;
    EXPECT_EQ(columns.count, c.count) << c.save_from << ".." << c.save_to << " of " << c.first << ".." << c.last;
  }
}

// ---------------------------------------------------------------------------
// Writing one format file
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, FormatFileReportsWhatHappened) {
  ASSERT_EQ(read_text(">a\nACGT\n>b\nAC-T\n"), 2);
  stdout_of([] {});  // flush what the read printed
  // Written: the file holds exactly what the writer writes.
  const std::string path = dir + "/out.pir";
  std::string out = stdout_of([&] {
    std::FILE* file = open_named_output_file(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_format_file(2, file, 2, 2, 1, 2));
    EXPECT_EQ(file, nullptr);
  });
  const std::string direct_path = dir + "/direct.pir";
  std::FILE* direct = std::fopen(direct_path.c_str(), "w");
  ASSERT_NE(direct, nullptr);
  write_pir_file(direct, 2, 2, 1, 2);
  std::fclose(direct);
  EXPECT_EQ(read_file(path), read_file(direct_path));

  // A writer that refuses leaves no file.
  const std::string refused = dir + "/refused.aln";
  outlen = 0;
  out = stdout_of([&] {
    std::FILE* file = open_named_output_file(refused);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(write_format_file(5, file, 1, 4, 1, 2));
  });
  EXPECT_NE(out.find("Output line width out of range"), std::string::npos) << out;
  EXPECT_EQ(std::fopen(refused.c_str(), "r"), nullptr);
  outlen = 50;

  // Data that cannot be written is an error, never a success.
  out = stdout_of([&] {
    std::FILE* file = open_named_output_file("/dev/full");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(write_format_file(6, file, 1, 4, 1, 2));
  });
  EXPECT_NE(out.find("Cannot write output file [/dev/full]"), std::string::npos) << out;

  // An unknown format writes nothing.
  const std::string unknown = dir + "/unknown.txt";
  out = stdout_of([&] {
    std::FILE* file = open_named_output_file(unknown);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(write_format_file(3, file, 1, 4, 1, 2));
  });
  EXPECT_EQ(std::fopen(unknown.c_str(), "r"), nullptr);
}

}  // namespace
