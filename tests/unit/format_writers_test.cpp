// The alignment writers: checksums, blocks, ranges of columns and positions,
// PHYLIP names, words per line, and the selected outputs with failing writes.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/aln_output.h"
#include "core/format_writers.h"
#include "core/output_files.h"
#include "core/output_words.h"
#include "core/test_hooks.h"
#include "tests/unit/formats_fixture.h"

namespace {

using WriterFn = bool (*)(std::FILE*, int, int, int, int);

// Tests load the store with read_text, run a writer on it through write_with, and compare the
// file's text or its separate lines. The clean settings and the scratch directory come from the
// fixture's SetUp, so a test may change globals such as word_length or outlen without putting them
// back.
class WriterTest : public FormatsTest {
 protected:
  // Columns and sequence positions are 1-based, and first and last are both included. The writer's
  // bool result is dropped, so a refused output is judged by its text. Mode "w" empties out.txt at
  // each call, which lets one test write several times; the file then stays in the scratch
  // directory and would show up in files_in_dir.
  std::string write_with(WriterFn writer, int first_column, int count, int first, int last) {
    std::string path = dir + "/out.txt";
    std::FILE* fp = std::fopen(path.c_str(), "w");
    writer(fp, first_column, count, first, last);
    std::fclose(fp);
    return read_file(path);
  }
  // A line end at the very end of the text adds no empty entry, so "a\n\n" gives two lines, "a"
  // and "". The line counts asserted below rely on this.
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
  }
  // readdir gives names in no fixed order, so they are sorted before being compared with a literal
  // list. Directories are listed too, not just plain files.
  std::vector<std::string> files_in_dir() {
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") found.push_back(name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Makes one word per character, with '-' becoming a gap word.
std::vector<ResidueWord> one_letter_words(const std::string& text) {
  std::vector<ResidueWord> words;
  for (char c : text) words.push_back(word_from_text(std::string(1, c).c_str()));
  return words;
}

TEST(WordChecksum, WeightsCyclePer57Words) {
  // The sum is 65 + 132 + 204 = 401, the value that the lower-case letters below must give as
  // well.
  EXPECT_EQ(word_checksum(one_letter_words("ABD"), 3), 1 * 65 + 2 * 66 + 3 * 68);
  // Word 57 (0-based) has the factor 1 again; gaps count as '-'.
  std::string text(58, 'A');
  // Index 57 is the 58th word, where the factor has gone from 57 back to 1. The factors 1 to 57
  // add up to 1653, so the sum is 1653 * 65 + 45 = 107490, which is 7490 modulo 10000.
  text[57] = '-';
  int expected = 0;
  for (int i = 0; i < 57; ++i) expected += (i + 1) * 65;
  expected = (expected + 1 * 45) % 10000;
  EXPECT_EQ(word_checksum(one_letter_words(text), 58), expected);
  EXPECT_EQ(word_checksum(one_letter_words("abd"), 3), 401);  // upper case counts
}

TEST(WordChecksum, EveryLetterOfAWordCounts) {
  // This is a plain TEST without the fixture's reset, so the global word length is saved here and
  // put back at the end.
  int saved = word_length;
  word_length = 3;
  std::vector<ResidueWord> words = {word_from_text("Atg"), word_from_text("---")};
  // A word adds the sum of its letters in upper case times one factor: 1 * 220 for "Atg" and 2 *
  // 135 for the gap word, 490 together.
  EXPECT_EQ(word_checksum(words, 2), 1 * ('A' + 'T' + 'G') + 2 * (3 * '-'));
  word_length = saved;
}

// 120 columns make blocks of 50, 50 and 20. The sequence lines therefore stand at 13 and 14, 17
// and 18, and 21 and 22, with two blank lines between blocks, which gives 24 lines in all.
TEST_F(WriterTest, MsfBlocksOfFiftyWithABlankEveryTenColumns) {
  std::string a(120, 'A'), b(100, 'C');
  ASSERT_EQ(read_text(">first\n" + a + "\n>second\n" + b + "\n"), 2);
  std::vector<std::string> lines = lines_of(write_with(write_msf_file, 1, 120, 1, 2));
  std::string block_a = "AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA ";
  std::string tail_c = "CCCCCCCCCC CCCCCCCCCC CCCCCCCCCC CCCCCCCCCC CCCCCCCCCC ";
  // The second sequence has 100 residues, so its last 20 columns are written as gaps.
  std::string gaps = "---------- ---------- ";
  // The file's check is the sum of the sequence checks modulo 10000. A short sequence is checked
  // as if padded with '-' to the written width, so its missing columns count too.
  const int total = (word_checksum(one_letter_words(a), 120) +
                     word_checksum(one_letter_words(b + std::string(20, '-')), 120)) % 10000;
  char msf_line[64];
  std::snprintf(msf_line, sizeof msf_line, "   MSF:  120  Type: P    Check:%6d   .. ", total);
  std::vector<std::string> expected = {"PileUp", "", "", "", msf_line, ""};
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expected);
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "//");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 13), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(lines[13], "first           " + block_a);
  EXPECT_EQ(lines[14], "second          " + tail_c);
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "first           " + block_a);
  EXPECT_EQ(lines[21], "first           AAAAAAAAAA AAAAAAAAAA ");
  EXPECT_EQ(lines[22], "second          " + gaps);
  EXPECT_EQ(lines[23], "");
}

TEST_F(WriterTest, MsfLinesShowEachSequencesCheck) {
  ASSERT_EQ(read_text(">x\nABD\n>y\nA-D\n"), 2);
  std::string text = write_with(write_msf_file, 1, 3, 1, 2);
  EXPECT_NE(text.find(" Name: x oo  Len:    3  Check:   401  Weight:  100.0\n"), std::string::npos) << text;
  // 65 + 90 + 204 = 359, and with 401 for x the file's check is 760. The padding built by hand
  // below stands for a number right-aligned in six places.
  int check_y = 1 * 'A' + 2 * '-' + 3 * 'D';
  EXPECT_NE(text.find(" Name: y oo  Len:    3  Check:" + std::string(6 - std::to_string(check_y).size(), ' ') +
                      std::to_string(check_y) + "  Weight:  100.0\n"),
            std::string::npos);
  EXPECT_NE(text.find("Check:" + std::string(6 - std::to_string((401 + check_y) % 10000).size(), ' ') +
                      std::to_string((401 + check_y) % 10000) + "   .. \n"),
            std::string::npos);
}

// The length fields keep a blank after "MSF:" and "Len:" at every width, and
// keep their width of 5 below 10,000 columns.
TEST_F(WriterTest, MsfLengthFieldsKeepABlankAfterTheColonAtEveryWidth) {
  // The two strings are the beginnings of the MSF line and of the first name line, compared up to
  // their own length so that the checksums after them do not matter.
  struct Case {
    int columns;
    const char* msf;
    const char* len;
  };
  // 9999 is the last length that leaves a blank inside a field of five. 10000 fills all five
  // places, so from there on the blank has to come on top of the number.
  const Case cases[] = {
      {1, "   MSF:    1  Type: P", " Name: x oo  Len:    1  Check:"},
      {9999, "   MSF: 9999  Type: P", " Name: x oo  Len: 9999  Check:"},
      {10000, "   MSF: 10000  Type: P", " Name: x oo  Len: 10000  Check:"},
      {123456, "   MSF: 123456  Type: P", " Name: x oo  Len: 123456  Check:"},
  };
  for (const Case& c : cases) {
    // The one-residue second sequence shows that the length fields follow the number of columns
    // asked for and not each sequence's own length.
    ASSERT_EQ(read_text(">x\n" + std::string(c.columns, 'A') + "\n>y\nC\n"), 2);
    std::vector<std::string> lines = lines_of(write_with(write_msf_file, 1, c.columns, 1, 2));
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[4].substr(0, std::string(c.msf).size()), c.msf) << c.columns;
    EXPECT_EQ(lines[6].substr(0, std::string(c.len).size()), c.len) << c.columns;
  }
}

struct PhylipCase {
  const char* label;
  std::vector<std::string> names;
  // Compared whole, so an empty string demands that nothing is printed.
  const char* warning;  // expected standard output
};

class PhylipNamesTest : public WriterTest, public ::testing::WithParamInterface<PhylipCase> {};

TEST_P(PhylipNamesTest, TruncationWarnings) {
  const PhylipCase& c = GetParam();
  std::string text;
  for (const std::string& name : c.names) text += ">" + name + "\nACDE\n";
  ASSERT_EQ(read_text(text), static_cast<int>(c.names.size()));
  std::string file;
  std::string out = stdout_of([&] { file = write_with(write_phylip_file, 1, 4, 1, seq_count); });
  EXPECT_EQ(out, c.warning);
  std::string short_name = c.names[0].substr(0, 10);
  short_name.resize(11, ' ');
  EXPECT_EQ(lines_of(file)[1].substr(0, 11), short_name);
}

// "exactly_10" has ten characters and sits on the limit without a warning. In the last case both
// names are cut to "alphabeta_", which adds the second message to the first.
INSTANTIATE_TEST_SUITE_P(
    Writers, PhylipNamesTest,
    ::testing::Values(
        PhylipCase{"short_names_no_warning", {"alpha", "exactly_10"}, ""},
        PhylipCase{"long_but_distinct", {"alphabeta_one", "beta"},
                   "WARNING: Truncating sequence names to 10 characters for PHYLIP output."},
        PhylipCase{"long_and_ambiguous", {"alphabeta_one", "alphabeta_two"},
                   "WARNING: Truncating sequence names to 10 characters for PHYLIP output.\n"
                   "Names in the PHYLIP format file are NOT unambiguous."}),
    [](const ::testing::TestParamInfo<PhylipCase>& info) { return std::string(info.param.label); });

TEST_F(WriterTest, PhylipOfSomePositions) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAD\n>c\nAE\n>d\nAF\n>e\nAG\n"), 5);
  // The header counts the sequences written, 2 to 4 making three, and not the five in the store.
  EXPECT_EQ(write_with(write_phylip_file, 1, 2, 2, 4), "     3      2\nb          AD\nc          AE\nd          AF\n");
  // Nothing to write still ends the header line.
  EXPECT_EQ(write_with(write_phylip_file, 1, 0, 1, 2), "     2      0\n");
}

TEST_F(WriterTest, WordsPerLineFollowTheLongestName) {
  std::string residues(130, 'A');
  ASSERT_EQ(read_text(">" + std::string(25, 'n') + "\n" + residues + "\n>b\nAC\n"), 2);
  std::vector<std::string> pir = lines_of(write_with(write_pir_file, 1, 130, 1, 2));
  EXPECT_EQ(pir[2].size(), 50u);
  EXPECT_EQ(pir[4].size(), 30u);
  EXPECT_EQ(pir[5], "*");
  ASSERT_EQ(read_text(">" + std::string(12, 'n') + "\n" + residues + "\n>b\nAC\n"), 2);
  pir = lines_of(write_with(write_pir_file, 1, 130, 1, 2));
  EXPECT_EQ(pir[2].size(), 60u);
  EXPECT_EQ(pir[4].size(), 10u);
  // A multiple of the line width ends with one line end, not an empty line.
  ASSERT_EQ(read_text(">a\n" + std::string(120, 'C') + "\n>b\n\n"), 2);
  // The empty second sequence still gets its title and its end mark, and is not filled up with
  // gaps to the 120 columns asked for.
  EXPECT_EQ(write_with(write_pir_file, 1, 120, 1, 2),
            ">P1;a\n\n" + std::string(60, 'C') + "\n" + std::string(60, 'C') + "\n*\n>P1;b\n\n*\n");
}

TEST_F(WriterTest, GdeWordsOfTwoLettersPerLine) {
  // Set before reading, because the reader splits the text into words of this length: the 130
  // letters become 65 words and "Cd--" becomes one word and one gap.
  word_length = 2;
  std::string words;
  for (int k = 0; k < 65; ++k) words += "Ab";
  ASSERT_EQ(read_text(">x\n" + words + "\n>y\nCd--\n"), 2);
  std::vector<std::string> gde = lines_of(write_with(write_gde_file, 1, 65, 1, 2));
  EXPECT_EQ(gde[0], "%x");
  EXPECT_EQ(gde[1].size(), 120u);  // 60 words of two letters
  EXPECT_EQ(gde[2], "AbAbAbAbAb");
  EXPECT_EQ(gde[4], "Cd--");
}

// The number at the end of a line counts the sequence's residues up to the last column shown, gaps
// left out. At column 100 the first sequence has 100; the second, which starts with 50 gaps, has
// 50.
TEST_F(WriterTest, AlnOfAColumnRangeCountsEarlierResidues) {
  std::string a, b;
  for (int k = 0; k < 120; ++k) {
    a += static_cast<char>('A' + k % 5);
    b += k < 50 ? '-' : static_cast<char>('A' + k % 5);
  }
  b[60] = 'W';
  ASSERT_EQ(read_text(">first\n" + a + "\n>second\n" + b + "\n>third\nACDE\n"), 3);
  seqnos = true;
  outlen = 50;
  std::vector<std::string> lines = lines_of(write_with(write_aln_file, 51, 50, 1, 3));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "first           " + a.substr(50, 50) + " 100");
  EXPECT_EQ(lines[4], "second          " + b.substr(50, 50) + " 50");
  EXPECT_EQ(lines[5], "third           " + std::string(50, '-'));  // no residue in the range: no number
  // Two of three sequences share each column ('*', 67 %), except where second has W ('.').
  std::string marks(50, '*');
  // b[60] is column 61, the eleventh of a range that starts at column 51, hence index 10. No
  // letter is shared there, so the best share is one in three.
  marks[10] = '.';
  EXPECT_EQ(lines[6], std::string(16, ' ') + marks);
}

TEST_F(WriterTest, ConservationBandsAndCodeOrder) {
  // Codes by first appearance: A 0, C 1, W 2, D 3. Columns: 5 of 5, 4 of 5 (80 %),
  // 3 of 5 (60 %), 1 of 5 each, 4 of 5, A 2 of 5 before W 3 of 5 (the first code
  // decides), 2 of 5 (40 %), gaps only.
  ASSERT_EQ(read_text(">r1\nAAAACWA-\n>r2\nAAACCWA-\n>r3\nAACDCW--\n>r4\nAAA-CA--\n>r5\nAC---A--\n"), 5);
  std::vector<std::string> lines = lines_of(write_with(write_aln_file, 1, 8, 1, 5));
  ASSERT_EQ(lines.size(), 9u);
  // Gaps count in the total: column 7 has two A and three gaps and gets ':' for 2 of 5, although A
  // is its sole residue.
  EXPECT_EQ(lines[8], std::string(16, ' ') + "##*.#:: ");
}

TEST_F(WriterTest, AlnOfProfileTwoPositionsCountsOnlyThem) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n>c\nAD\n>d\nWW\n>e\nWY\n"), 5);
  std::vector<std::string> lines = lines_of(write_with(write_aln_file, 1, 2, 4, 5));
  ASSERT_EQ(lines.size(), 6u);
  // Among positions 4 and 5, W fills the first column (2 of 2, '#') and half of the second (':').
  // Counting all five sequences would make the first column 3 of 5 and give '*'.
  EXPECT_EQ(lines[5], std::string(16, ' ') + "#:");
}

TEST_F(WriterTest, AlnWithOutlenOutOfRangeHoldsOnlyTheHeader) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n"), 2);
  // The nearest values outside the range on either side; 1000 itself is accepted below. The header
  // is written before the width is refused.
  for (int bad : {0, 1001}) {
    outlen = bad;
    std::string text;
    std::string out = stdout_of([&] { text = write_with(write_aln_file, 1, 2, 1, 2); });
    EXPECT_EQ(out, "ERROR: Output line width out of range (1-1000)\n");
    EXPECT_EQ(text, "TAMBRIL R (1.2) multiple sequence alignment\n\n");
  }
  outlen = 1000;
  EXPECT_NE(write_with(write_aln_file, 1, 2, 1, 2).find("AC"), std::string::npos);
}

TEST_F(WriterTest, WordsBeyondCode253AreWrittenLikeAnyOther) {
  word_length = 2;
  std::string all;
  for (char x = 'A'; x <= 'Z'; ++x) {
    for (char y = 'a'; y <= 'l'; ++y) all += std::string(1, x) + y;  // 312 distinct words
  }
  ASSERT_EQ(read_text(">a\n" + all + "\n>b\nAa\n"), 2);
  // Makes sure that codes well above 253 are really in use; with a smaller alphabet the checks
  // below would prove nothing.
  ASSERT_GT(residue_word_count, 300);
  std::string pir = write_with(write_pir_file, 1, 312, 1, 1);
  std::string joined;
  for (const std::string& line : lines_of(pir)) {
    // The empty line after the title passes this test and adds nothing, since line[0] of an empty
    // string is the null character.
    if (line[0] != '>' && line != "*") joined += line;
  }
  EXPECT_EQ(joined, all);
  // Code 253 must stand for its own word in the table, like any other code below
  // residue_word_count.
  EXPECT_EQ(word_text(code_word(253)), word_text(residue_words[253]));
}

TEST_F(WriterTest, SelectedOutputsOpenedTogetherOrNotAtAll) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n", "in.fa"), 2);
  output_aln = output_pir = output_gcg = output_phylip = output_gde = false;
  std::string out = stdout_of([&] { EXPECT_FALSE(open_selected_outputs(dir + "/in.")); });
  EXPECT_EQ(out, "ERROR: You must select an alignment output format");

  // The third output cannot be opened: the two opened before are dropped.
  output_aln = output_pir = output_gcg = true;
  // A directory of that name cannot be opened for writing, so the third open fails after two have
  // succeeded.
  mkdir((dir + "/in.msf").c_str(), 0755);
  out = stdout_of([&] { EXPECT_FALSE(open_selected_outputs(dir + "/in.")); });
  EXPECT_EQ(out, "ERROR: Cannot open output file [" + dir + "/in.msf]");
  EXPECT_EQ(aln_outfile, nullptr);
  EXPECT_EQ(pir_outfile, nullptr);
  // Null handles are not enough: the failed attempt must leave no new file in the directory
  // either.
  EXPECT_EQ(files_in_dir(), (std::vector<std::string>{"in.fa", "in.msf"}));

  // With the directory gone, the same selection opens, which also shows that the failed attempt
  // left nothing behind that blocks the next one.
  rmdir((dir + "/in.msf").c_str());
  ASSERT_TRUE(open_selected_outputs(dir + "/in."));
  out = stdout_of([] { EXPECT_TRUE(write_selected_outputs(1, 2)); });
  EXPECT_EQ(out, "TAMBRIL-Alignment file created  [" + dir + "/in.aln]\nNBRF/PIR-Alignment file created [" + dir +
                     "/in.pir]\nGCG-Alignment file created      [" + dir + "/in.msf]\n");
  EXPECT_EQ(files_in_dir(), (std::vector<std::string>{"in.aln", "in.fa", "in.msf", "in.pir"}));
}

TEST_F(WriterTest, FailedWriteIsAnErrorNotCreated) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n", "in.fa"), 2);
  output_aln = false;
  output_pir = true;
  // /dev/full opens normally but fails each write with "no space left". Output this short stays in
  // the stdio buffer, so the error appears at the flush or close, and the writer has to check
  // there before it reports a created file. A set outfile replaces the name built from the prefix.
  outfile = "/dev/full";
  ASSERT_TRUE(open_selected_outputs(dir + "/in."));
  std::string out = stdout_of([] { EXPECT_FALSE(write_selected_outputs(1, 2)); });
  EXPECT_EQ(out, "ERROR: Cannot write output file [/dev/full]");
  outfile.clear();
}

TEST_F(WriterTest, RefusedAlnLeavesNoFileAndKeepsAnOldOne) {
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n", "in.fa"), 2);
  write_file("in.aln", "old contents\n");
  // Opening still succeeds with this width; the refusal comes when the alignment is written. The
  // PIR file is written all the same, but the overall result is false.
  outlen = 5000;
  output_pir = true;
  ASSERT_TRUE(open_selected_outputs(dir + "/in."));
  std::string out = stdout_of([] { EXPECT_FALSE(write_selected_outputs(1, 2)); });
  EXPECT_EQ(out, "ERROR: Output line width out of range (1-1000)\nNBRF/PIR-Alignment file created [" + dir + "/in.pir]\n");
  // The old file must survive both the opening and the refused write, so its contents may not be
  // cut off when the outputs are opened. The exact listing below also rules out leftover temporary
  // files.
  EXPECT_EQ(read_file(dir + "/in.aln"), "old contents\n");
  EXPECT_EQ(files_in_dir(), (std::vector<std::string>{"in.aln", "in.fa", "in.pir"}));
}

// ---------------------------------------------------------------------------
// Round trips in memory: what a writer writes reads back to the same store
// ---------------------------------------------------------------------------

struct RoundTripCase {
  const char* label;
  // Also selects the input text: 1 takes the one-letter sequences, any other value the
  // three-letter words.
  int word_length;
  WriterFn writer;
  // Becomes the ending of the file that is read back, "again.aln" for example.
  const char* extension;
};

class RoundTripTest : public WriterTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Loads three sequences, pads them to one length, writes them, reads the result into the store and
// compares names and texts. The rows hold gaps at the start, inside and at the end, places where a
// reader or writer could lose columns.
TEST_P(RoundTripTest, ReadsBackTheSameSequences) {
  const RoundTripCase& c = GetParam();
  word_length = c.word_length;
  std::string text = c.word_length == 1
                         ? ">first_one\nMVLS-PADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHFDLSHGSAQVKGHGKKV\n"
                           ">second\nMV-HLTPEEKSAVTALWGKVNVDEVGGEAL--LLVVYPWTQRFFESFGDLSTPDAVMGNPKVKA--\n"
                           ">P3\nM---------------------------------------------------------------\n"
                         : ">first_one\nAtgGcc---TtaGggAaaCccTtt\n>second\n---GccAtgTtaGgg---CccTtt\n>P3\nAtg\n";
  ASSERT_EQ(read_text(text), 3);
  // Rows end together after an alignment; pad the short one as the aligner would.
  int length = std::max({seq_lengths[1], seq_lengths[2], seq_lengths[3]});
  for (int i = 1; i <= 3; ++i) {
    // The row needs its new room before the loop writes past the old end, and seq_lengths is
    // raised last because the loop starts from the old length. The padding is input_gap_code,
    // shown as '-' by seq_text; new_gap_code would show as '+' and could not match the gaps read
    // back from a file.
    realloc_sequence(i, length);
    for (int col = seq_lengths[i] + 1; col <= length; ++col) seq_codes[i][col] = static_cast<ResidueCode>(input_gap_code);
    // The end mark moves along to the cell just after the new last column.
    seq_codes[i][length + 1] = SEQ_END_CODE;
    seq_lengths[i] = length;
  }
  // Copied now because reading the written file replaces the store.
  const std::vector<std::string> before_names = names(), before_texts = texts();
  std::string written = write_with(c.writer, 1, length, 1, 3);
  ASSERT_EQ(read_text(written, std::string("again.") + c.extension), 3);
  EXPECT_EQ(names(), before_names);
  EXPECT_EQ(texts(), before_texts);
  // Written again, the file is the same.
  EXPECT_EQ(write_with(c.writer, 1, length, 1, 3), written);
}

// Each format runs with one-letter and with three-letter words, so both the line splitting and the
// reading of words are covered.
INSTANTIATE_TEST_SUITE_P(
    Writers, RoundTripTest,
    ::testing::Values(RoundTripCase{"aln", 1, write_aln_file, "aln"}, RoundTripCase{"msf", 1, write_msf_file, "msf"},
                      RoundTripCase{"pir", 1, write_pir_file, "pir"}, RoundTripCase{"gde", 1, write_gde_file, "gde"},
                      RoundTripCase{"aln_codons", 3, write_aln_file, "aln"},
                      RoundTripCase{"msf_codons", 3, write_msf_file, "msf"},
                      RoundTripCase{"pir_codons", 3, write_pir_file, "pir"},
                      RoundTripCase{"gde_codons", 3, write_gde_file, "gde"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

}  // namespace
