// The sequence file reader: format detection, records of every format, names,
// failed reads that leave everything as it was, appended words, real files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "core/load_files.h"
#include "tests/unit/formats_fixture.h"
#include "tests/unit/test_support.h"

namespace {

// ---------------------------------------------------------------------------
// Format detection
// ---------------------------------------------------------------------------

struct DetectCase {
  // Serves as the last part of the generated test name, so it must be unique within the table and
  // hold just letters, digits and underscores, as googletest requires.
  const char* label;
  const char* text;
  // Compared only when result is above 0.
  int format;  // input_format after the read
  int result;  // what read_sequence_file returns
};

// FormatsTest supplies the fixture and WithParamInterface the row; deriving from both lets the
// parameterized tests share helpers such as read_text with the plain TEST_F tests.
class DetectTest : public FormatsTest, public ::testing::WithParamInterface<DetectCase> {};

// Reads one row's text as a fresh set and checks the returned count. The format is looked at after
// a successful read alone, so in rows with result 0 the format column is not asserted.
TEST_P(DetectTest, FirstLineDecides) {
  const DetectCase& c = GetParam();
  EXPECT_EQ(read_text(c.text), c.result);
  if (c.result > 0) {
    EXPECT_EQ(input_format, c.format);
  }
}

// Several rows come in pairs that mark the edge of a rule. In ">XY;Z" the semicolon is the fourth
// character, counting '>', which selects PIR; in ">X;YZ" it is the third, which leaves the file
// Pearson. "TAMBRIL" matches in any case, while "msf:" and "multiple_alignment" in lower case are
// not recognized. In the GDE row four entries are present, but the '#' and '"' ones are not
// counted, which gives 2.
INSTANTIATE_TEST_SUITE_P(
    Formats, DetectTest,
    ::testing::Values(
        DetectCase{"blank_digit_and_dot_lines_skipped", "\n  123 456\n....\n>a\nACD\n>b\nACD\n", FORMAT_PEARSON, 2},
        DetectCase{"tambril_in_any_case", "tAmBrIl R (1.2)\n\nx ACD\ny ACD\n", FORMAT_ALN, 2},
        DetectCase{"pileup", "PileUp\n\n MSF: 3 Type: P Check: 1 ..\n//\nx ACD\ny ACD\n", FORMAT_MSF, 2},
        DetectCase{"msf_keyword_and_two_dots", " a.msf  MSF: 3  Type: P  Check: 1 ..\n//\nx ACD\ny ACD\n", FORMAT_MSF, 2},
        DetectCase{"multiple_alignment_lower_case_is_unknown", "!!aa_multiple_alignment 1.0\n//\nx ACD\ny ACD\n",
                   FORMAT_UNKNOWN, 0},
        DetectCase{"msf_in_lower_case_is_unknown", "  sequence.txt  msf: 3 ..\n//\nx ACD\ny ACD\n", FORMAT_UNKNOWN, 0},
        DetectCase{"p1_semicolon_is_pir", ">P1;XYZ\ntitle\nACD*\n>P1;UVW\ntitle\nACD*\n", FORMAT_PIR, 2},
        DetectCase{"semicolon_elsewhere_is_pearson", ">X;YZ\nACD\n>XYZ;\nACD\n", FORMAT_PEARSON, 2},
        DetectCase{"any_fourth_semicolon_is_pir", ">XY;Z\ntitle\nACD*\n>AB;C\ntitle\nACD*\n", FORMAT_PIR, 2},
        DetectCase{"rsf", "!!RICH_SEQUENCE 1.0\n..\n{\nname a\nsequence\nACD\n}\n{\nname b\nsequence\nAC\n}\n",
                   FORMAT_RSF, 2},
        DetectCase{"gde_counts_percent_entries_only", "#notes\nACDEF\n\"mask\n111\n%one\nACD\n%two\nACD\n", FORMAT_GDE, 2},
        DetectCase{"embl_id_line", "ID   one\nSQ   x\nACD\n//\nID   two\nSQ   x\nACD\n//\n", FORMAT_EMBL, 2},
        DetectCase{"anything_else_is_unknown", "hello\n>a\nACD\n", FORMAT_UNKNOWN, 0},
        DetectCase{"empty_file", "", FORMAT_UNKNOWN, 0},
        DetectCase{"only_blank_lines", "\n   \n\n", FORMAT_UNKNOWN, 0},
        DetectCase{"records_without_any_word", ">a\n123\n>b\n456\n", FORMAT_PEARSON, 0}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.label); });

// The comparison is exact, so a successful read may print nothing besides this one line. The
// header also shows that the nucleic acid variant of the upper-case keyword leads to the MSF
// format.
TEST_F(FormatsTest, FormatIsReportedByName) {
  std::string out = stdout_of([this] { read_text("!!NA_MULTIPLE_ALIGNMENT\n//\nx AC\ny AC\n"); });
  EXPECT_EQ(out, "Sequence format is Pileup/MSF\n");
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct RecordCase {
  const char* label;
  // Number of characters that form one word; it is copied to the global of the same name before
  // the read.
  int word_length;
  const char* text;
  // Expected names in file order; their number is also the expected return value of the read.
  std::vector<std::string> names;
  // Expected sequences after normalization: each word starts with a capital and goes on in lower
  // case, and gaps appear as '-'.
  std::vector<std::string> texts;
};

class SequenceRecordTest : public FormatsTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(SequenceRecordTest, NamesAndWords) {
  const RecordCase& c = GetParam();
  // Has to be set before the read, because the reader groups characters into words while it
  // parses.
  word_length = c.word_length;
  ASSERT_EQ(read_text(c.text), static_cast<int>(c.names.size()));
  EXPECT_EQ(names(), c.names);
  EXPECT_EQ(texts(), c.texts);
}

// Traces worth knowing: "AC*D 12 ~.E" becomes "AC-D--E", since '*', '~' and '.' each turn into a
// gap while blanks and digits vanish. With word length 2, "Ab c D 12 ef" gives Ab, Cd, Ef, so a
// blank may fall inside a word. With word length 3, "ATGGCCA" gives Atg and Gcc, and the single A
// left over is dropped. In the short ALN block, z gains nothing, not gaps: AC plus FG makes
// "ACFG", two shorter than its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Formats, SequenceRecordTest,
    ::testing::Values(
        RecordCase{"pir_marker_at_line_end_or_alone", 1,
                   ">P1;one\ntitle\nKLMN*\n>P1;two\ntitle\nKLMN\n*\n", {"one", "two"}, {"KLMN", "KLMN"}},
        RecordCase{"pir_name_keeps_blanks_as_underscores", 1,
                   ">P1;  seq one(x)\ntitle\nAC*\n>P1;b\nt\nAC*\n", {"seq_one_x_", "b"}, {"AC", "AC"}},
        RecordCase{"pir_star_in_title_is_not_the_end", 1,
                   ">P1;a\n*title*\nAC\nDE*\n>P1;b\nt\nAC*\n", {"a", "b"}, {"ACDE", "AC"}},
        RecordCase{"embl_slashes_dots_and_numbers_add_no_word", 1,
                   "ID   one  standard\nXX\nSQ   Sequence 6 AA;\n     acd efg 6\n     FROM HERE ..\n//\n"
                   "ID   two\nSQ   x\nAC-E\n//\n",
                   {"one", "two"}, {"ACDEFG", "AC-E"}},
        RecordCase{"embl_entry_without_sq_stays_empty", 1,
                   "ID   one\nXX\nID   two\nSQ   x\nACD\n//\nID   three\nSQ   x\nEF\n//\n",
                   {"one", "two", "three"}, {"", "ACD", "EF"}},
        RecordCase{"pearson_names_cut_at_blank_and_30", 1,
                   ">abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789 desc\nAC\n>b;c\nA C\n",
                   {"abcdefghijklmnopqrstuvwxyz0123", "b_c"}, {"AC", "AC"}},
        RecordCase{"pearson_symbols_become_gaps_digits_dropped", 1, ">a\nAC*D 12 ~.E\n>b\nac\n", {"a", "b"},
                   {"AC-D--E", "AC"}},
        RecordCase{"gde_skips_hash_and_quote_entries", 1,
                   "#first\nXXXX\n%one two \nacd\n\"note\n1111\n%three\nEF\n", {"one_two", "three"}, {"ACD", "EF"}},
        RecordCase{"rsf_records", 1,
                   "!!RICH_SEQUENCE 1.0\n..\n{\nname  first\nsequence\n  AC.D~\n}\n{\nname second one\n"
                   "sequence\nEF\n}\n",
                   {"first", "second"}, {"AC-D-", "EF"}},
        RecordCase{"aln_blocks_with_fillers_between", 1,
                   "TAMBRIL\n\n\nx   AC-D 3\ny   ACED 4\nz   A--D 2\n    #*.#\n\n!GM_m  1111\n    1234\n"
                   "x   EF\ny   EF\nz   E-",
                   {"x", "y", "z"}, {"AC-DEF", "ACEDEF", "A--DE-"}},
        RecordCase{"aln_short_block_gives_nothing_to_missing_rows", 1,
                   "TAMBRIL\n\nx AC\ny AC\nz AC\n\nx DE\ny DE\n\nx FG\ny FG\nz FG\n",
                   {"x", "y", "z"}, {"ACDEFG", "ACDEFG", "ACFG"}},
        RecordCase{"msf_rulers_and_dot_gaps", 1,
                   "PileUp\n\n MSF: 6 Type: P Check: 1 ..\n\n Name: x\n\n//\n\n        1    6\n  x  AC.. DE\n"
                   "  y  ~~CD EF\n\n        7\n  x  G\n  y  H\n",
                   {"x", "y"}, {"AC--DEG", "--CDEFH"}},
        RecordCase{"word_length_2_groups_span_blanks", 2, ">a\nAb c D 12 ef\n>b\n-- ab\n", {"a", "b"},
                   {"AbCdEf", "--Ab"}},
        RecordCase{"word_length_3_short_last_group_dropped", 3, ">a\nATGGCCA\n>b\natg---gcc\n", {"a", "b"},
                   {"AtgGcc", "Atg---Gcc"}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.label); });

TEST_F(FormatsTest, AlphabetHoldsOnlySequenceWords) {
  // The SQ line is a summary: its letters are no residues.
  ASSERT_EQ(read_text("ID   one\nSQ   Sequence 4 BP; 2 A; 2 C;\nACCA\n//\nID   two\nSQ   x\nCAAC\n//\n"), 2);
  // ACCA and CAAC contain just A and C. Letters taken from "Sequence" or "BP" on the SQ line would
  // push the count above 2.
  EXPECT_EQ(residue_word_count, 2);
  word_length = 2;
  // The same text in pairs: ACCA splits into Ac and Ca, CAAC into Ca and Ac. Stray letters from
  // the SQ line would add words here or shift the pairing.
  ASSERT_EQ(read_text("ID   one\nSQ   Sequence 4 BP; 2 A; 2 C;\nACCA\n//\nID   two\nSQ   x\nCAAC\n//\n"), 2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"AcCa", "CaAc"}));
}

TEST_F(FormatsTest, StoreBookkeepingAfterARead) {
  ASSERT_EQ(read_text(">short\nAC\n>a_much_longer_name\nACDEF\n>c\nA\n"), 3);
  // Twice the longest sequence: ACDEF has 5 residues, giving 10.
  EXPECT_EQ(max_aln_length, 10);
  EXPECT_EQ(max_name_length, 18);
  // Sequences are numbered from 1, so slot 0 is a placeholder and a fresh read leaves the output
  // order equal to the input order.
  EXPECT_EQ(output_index, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(seq_titles[1], "");
  EXPECT_EQ(seq_codes[2].back(), SEQ_END_CODE);
  // Residues start at index 1: one leading slot, the 5 residues of ACDEF and the end code make 7.
  EXPECT_EQ(seq_codes[2].size(), 7u);
  // Both gap codes are derived from the word count, new gaps first and input gaps next. They
  // therefore move whenever the alphabet grows, which matters when sequences are appended.
  EXPECT_EQ(new_gap_code, residue_word_count);
  EXPECT_EQ(input_gap_code, residue_word_count + 1);
  // A new set recomputes the maximum instead of keeping the 18 of the previous one.
  ASSERT_EQ(read_text(">a\nAC\n>b\nAC\n"), 2);
  EXPECT_EQ(max_name_length, 10);  // never below 10
}

// Guards against fixed line buffers and platform line ends: a 600-character name, a 5000-residue
// line, CR LF endings and a last line with no newline at all.
TEST_F(FormatsTest, LongLinesAreReadWhole) {
  std::string long_name(600, 'n');
  std::string residues(5000, 'A');
  // A different residue in the very last position reveals a line that was cut or split, which a
  // run of equal letters could hide.
  residues[4999] = 'C';
  ASSERT_EQ(read_text(">" + long_name + "\r\n" + residues + "\r\n>b\r\nAC"), 2);
  EXPECT_EQ(seq_names[1], std::string(30, 'n'));
  EXPECT_EQ(seq_lengths[1], 5000);
  EXPECT_EQ(seq_text(1).back(), 'C');
  EXPECT_EQ(seq_text(2), "AC");
}

// ---------------------------------------------------------------------------
// Failed reads leave everything as it was
// ---------------------------------------------------------------------------

struct Snapshot {
  // The global state that a rejected read must not touch, held by value so that later changes to
  // the globals cannot reach it.
  std::vector<std::string> names, texts;
  // Kept besides the texts because the texts alone would not show a renumbering of words and codes
  // that decodes to the same letters.
  std::vector<std::vector<ResidueCode>> codes;
  std::vector<ResidueWord> words;
  int word_count, new_gap, input_gap, count, aln_length, name_length;
};

// Call it after a successful load and before the read that is meant to fail. It uses the fixture's
// static helpers, so it can stay a free function.
Snapshot snapshot() {
  return Snapshot{FormatsTest::names(), FormatsTest::texts(), seq_codes, residue_words, residue_word_count,
                  new_gap_code, input_gap_code, seq_count, max_aln_length, max_name_length};
}

// Compares the current globals with an earlier snapshot. A fatal assertion in here ends just this
// helper, not the calling test, though the test is still marked as failed.
void expect_unchanged(const Snapshot& s) {
  EXPECT_EQ(FormatsTest::names(), s.names);
  EXPECT_EQ(FormatsTest::texts(), s.texts);
  EXPECT_EQ(seq_codes, s.codes);
  // Fatal on purpose: the loop below indexes both tables with the size of the saved one.
  ASSERT_EQ(residue_words.size(), s.words.size());
  for (std::size_t k = 0; k < s.words.size(); ++k) {
    // Compares the full MAX_WORD_LENGTH bytes, not just the first word_length, so the unused tail
    // of an entry must stay the same too.
    EXPECT_EQ(std::memcmp(residue_words[k].c, s.words[k].c, MAX_WORD_LENGTH), 0);
  }
  EXPECT_EQ(residue_word_count, s.word_count);
  EXPECT_EQ(new_gap_code, s.new_gap);
  EXPECT_EQ(input_gap_code, s.input_gap);
  EXPECT_EQ(seq_count, s.count);
  EXPECT_EQ(max_aln_length, s.aln_length);
  EXPECT_EQ(max_name_length, s.name_length);
}

struct FailCase {
  const char* label;
  // True adds to the loaded set, starting at seq_count + 1; false replaces it, starting at 1.
  bool append;
  const char* text;  // null: a file that does not exist
  // In this table, -1 stands for a read stopped by an error and 0 for one that yields no usable
  // set.
  int result;
  // Has to occur somewhere in the captured output; it need not be the whole of it.
  const char* message;
};

class FailedReadTest : public FormatsTest, public ::testing::WithParamInterface<FailCase> {};

// Loads a good set of two sequences with gaps and several words, attempts the bad read on top of
// it, then checks the return value, the message and that the globals still equal the snapshot.
TEST_P(FailedReadTest, LeavesTheLoadedSetAlone) {
  const FailCase& c = GetParam();
  word_length = 2;
  ASSERT_EQ(read_text(">first\nAbCd--\n>second\nAbEf\n", "good.fa"), 2);
  const Snapshot before = snapshot();
  infile = c.text ? write_file("bad.txt", c.text) : dir + "/missing.fa";
  int result = 0;
  // The result travels out through the captured variable, since the return value of stdout_of is
  // the printed text.
  std::string out = stdout_of([&] { result = read_sequence_file(c.append ? seq_count + 1 : 1, c.append); });
  EXPECT_EQ(result, c.result);
  EXPECT_NE(out.find(c.message), std::string::npos) << out;
  expect_unchanged(before);
}

// With word length 2, "G1hj" starts with the pair G1 and "GhI*" ends with the pair I*; a pair that
// mixes a letter with a digit or symbol is rejected. Reported line numbers start at 1 and include
// header lines, hence 4. In the set with "x y" and "x:y" both names turn into x_y, so duplicates
// are judged after the conversion, not on the raw text.
INSTANTIATE_TEST_SUITE_P(
    Formats, FailedReadTest,
    ::testing::Values(
        FailCase{"mixed_word_new_set", false, ">x\nGhIj\n>y\nG1hj\n", -1, "Wrong format in line number: 4\n"},
        FailCase{"symbol_inside_word", false, ">x\nGhIj\n>y\nGhI*\n", -1, "Wrong format in line number: 4\n"},
        FailCase{"mixed_word_appended", true, ">x\nGhIj\n>y\nG1hj\n", -1, "Wrong format in line number: 4\n"},
        FailCase{"regrouped_word_second_pass", false, ">x\nGhIjKl\n>y\n1ghijkl\n", -1,
                 "Wrong format in line number: 4\n"},
        FailCase{"duplicate_of_a_loaded_name", true, ">third\nGhIj\n>second\nAb\n", -1,
                 "Multiple sequences found with same name, second (first 30 chars are significant)"},
        FailCase{"duplicate_within_new_set", false, ">P1;x y\nt\nAb*\n>P1;x:y\nt\nAb*\n", -1,
                 "Multiple sequences found with same name, x_y"},
        FailCase{"pir_without_marker", false, ">P1;x\nt\nGhIj\n>P1;y\nt\nGh*\n", 0, "end marker"},
        FailCase{"unknown_format", true, "nothing to read\n", 0, ""},
        FailCase{"missing_file", false, nullptr, -1, "Could not open sequence file "}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.label); });

// On Linux, opening a directory for reading can succeed and fail only at the first read, so
// checking the open call alone would not catch this case. The message is compared exactly,
// including the absence of a final newline.
TEST_F(FormatsTest, DirectoryIsNotReadable) {
  infile = dir;
  std::string out = stdout_of([] { EXPECT_EQ(read_sequence_file(1, false), -1); });
  EXPECT_EQ(out, "ERROR: Could not open sequence file " + dir);
}

// Fills the word table one entry past its limit and expects the read to stop at the word that no
// longer fits, with the earlier set intact.
TEST_F(FormatsTest, MoreWordsThanCodesRejectNamingTheLine) {
  word_length = 4;
  ASSERT_EQ(read_text(">a\nAbcd\n>b\nAbcd\n"), 2);
  const Snapshot before = snapshot();
  // 32,767 distinct words: one more than 16-bit codes can hold with the two gap codes.
  std::string text = ">many\n";
  // The bound is inclusive, which yields MAX_RESIDUE_WORDS + 1 words.
  for (int k = 0; k <= MAX_RESIDUE_WORDS; ++k) {
    int v = k;
    std::string w(4, 'a');
    // Writes k as a four-digit base-26 number with the lowest digit on the right: k = 27 gives
    // "aabb". Four letters allow 456,976 values, so no word repeats within the loop.
    for (int p = 3; p >= 0; --p, v /= 26) w[p] = static_cast<char>('a' + v % 26);
    // One word per line, so the reported line number identifies the word that overflowed.
    text += w + "\n";
  }
  text += ">other\nabcd\n";
  infile = write_file("many.fa", text);
  std::string out = stdout_of([] { EXPECT_EQ(read_sequence_file(1, false), -1); });
  EXPECT_NE(out.find("Wrong format in line number: " + std::to_string(MAX_RESIDUE_WORDS + 2)), std::string::npos)
      << out;
  expect_unchanged(before);
}

// ---------------------------------------------------------------------------
// Appending
// ---------------------------------------------------------------------------

TEST_F(FormatsTest, AppendedWordsMoveTheGapCodesOfLoadedSequences) {
  // Three words, A, C and D, put the new gap at code 3 and the input gap at code 4.
  ASSERT_EQ(read_text(">a\nAC-D\n>b\nAC\n"), 2);
  const int old_input_gap = input_gap_code;
  seq_codes[2][2] = static_cast<ResidueCode>(new_gap_code);  // as an alignment would leave it
  seq_codes[2][1] = static_cast<ResidueCode>(new_gap_code);
  // W and Y are new to the alphabet, so the count rises from 3 to 5 and the gap codes move to 5
  // and 6. The '-' checks that an appended gap gets the moved code as well.
  infile = write_file("more.fa", ">c\nWY-A\n");
  ASSERT_EQ(load_sequences(true), 1);
  EXPECT_EQ(seq_count, 3);
  EXPECT_GT(input_gap_code, old_input_gap);
  // Stored gap codes have to be rewritten along with the globals; left at 3 and 4 they would no
  // longer denote gaps. Input gaps are shown as '-' and new gaps as '+', so the two kinds must
  // also stay distinct.
  EXPECT_EQ(seq_text(1), "AC-D");
  EXPECT_EQ(seq_text(2), "++");
  EXPECT_EQ(seq_text(3), "WY-A");
  // Index 3 is the '-' of "AC-D", as residues start at index 1.
  EXPECT_EQ(seq_codes[1][3], input_gap_code);
}

// The appended names and sequences are shorter than the loaded ones, so totals computed from the
// new records alone would come out too small.
TEST_F(FormatsTest, AppendingKeepsOldNamesAndLengthsInTheTotals) {
  ASSERT_EQ(read_text(">a_long_loaded_name\nACDEFGHIK\n>b\nAC\n"), 2);
  infile = write_file("more.fa", ">c\nA\n>d\nAC\n");
  ASSERT_EQ(load_sequences(true), 2);
  EXPECT_EQ(max_name_length, 18);
  // Twice the 9 residues of the first sequence; that the name length is also 18 is a coincidence.
  EXPECT_EQ(max_aln_length, 18);
  EXPECT_EQ(names(), (std::vector<std::string>{"a_long_loaded_name", "b", "c", "d"}));
  EXPECT_EQ(output_index[4], 4);
}

// ---------------------------------------------------------------------------
// Real files
// ---------------------------------------------------------------------------

struct RealCase {
  // Relative to the shared data directory; it also supplies the test name.
  const char* path;
  int format;
  int count;
  std::string first_name;
  int first_length;
  // Length of the sequence numbered count; in rows with a single sequence it equals first_length.
  int last_length;
};

class RealFileTest : public FormatsTest, public ::testing::WithParamInterface<RealCase> {};

// Checks the count, the format, the first name and the two outer lengths, which exposes records
// that were merged, split or cut short without spelling out whole sequences.
TEST_P(RealFileTest, ReadsWithSensibleCountsAndLengths) {
  const RealCase& c = GetParam();
  std::string path = shared_data_file(c.path);
  // Has to come before the read, so that a file that is not installed leads to a skip instead of a
  // failure.
  SKIP_WITHOUT_SHARED_FILE(path);
  infile = path;
  int n = read_sequence_file(1, false);
  // Fatal because n is used as an index below, and a failed read can return -1.
  ASSERT_EQ(n, c.count);
  // The reader is called directly here, so the test stores the count itself.
  seq_count = n;
  EXPECT_EQ(input_format, c.format);
  EXPECT_EQ(seq_names[1], c.first_name);
  EXPECT_EQ(seq_lengths[1], c.first_length);
  EXPECT_EQ(seq_lengths[n], c.last_length);
}

// The EMBL reader also covers the Swiss-Prot files, which share the ID and SQ line layout; those
// rows therefore expect FORMAT_EMBL. Files with several sequences of different length, such as
// spaced_fasta.fa with 343 and 321, show that the last record is read to its own end.
INSTANTIATE_TEST_SUITE_P(
    SharedData, RealFileTest,
    ::testing::Values(RealCase{"embl/BN000066-tpa.embl", FORMAT_EMBL, 1, "AGA000066", 5195, 5195},
                      RealCase{"embl/U87107.embl", FORMAT_EMBL, 1, "U87107", 8840, 8840},
                      RealCase{"embl/dna.embl", FORMAT_EMBL, 1, "EMBL", 100, 100},
                      RealCase{"embl/dna.m-embl", FORMAT_EMBL, 3, "FASTAM1", 120, 120},
                      RealCase{"swissprot/Q8GBD3.swiss", FORMAT_EMBL, 1, "CH10_ACEAC", 97, 97},
                      RealCase{"swissprot/SwissProt.dat", FORMAT_EMBL, 1, "1433_CANAL", 264, 264},
                      RealCase{"fasta/dna.fasta", FORMAT_PEARSON, 1, "FASTA", 100, 100},
                      RealCase{"fasta/dna.nonewline", FORMAT_PEARSON, 1, "", 48, 48},
                      RealCase{"fasta/prot.fasta", FORMAT_PEARSON, 1, "FASTA", 100, 100},
                      RealCase{"fasta/spaced_fasta.fa", FORMAT_PEARSON, 37, "CEESC12R", 343, 321},
                      RealCase{"fasta/tropomyosin.fasta", FORMAT_PEARSON, 13, "embl_BF056441", 675, 853},
                      RealCase{"fasta/twoglob.fasta", FORMAT_PEARSON, 2, "HBA_HUMAN", 142, 129},
                      RealCase{"pir/dna.nbrf", FORMAT_PIR, 1, "GENBANK", 100, 100},
                      RealCase{"pir/prot.nbrf", FORMAT_PIR, 1, "pir", 90, 90},
                      RealCase{"pir/test.pir", FORMAT_PIR, 2, "roa1_drome", 358, 358},
                      RealCase{"msf/opsd.msf", FORMAT_MSF, 2, "OPSD_HUMAN", 354, 354},
                      RealCase{"msf/globins.msf", FORMAT_MSF, 7, "HBB_HUMAN", 164, 164},
                      RealCase{"gde/cogent3_formattest.gde", FORMAT_GDE, 10, "Rhesus", 297, 297},
                      RealCase{"rsf/gcg_manual_Hs70_Plafa.rsf", FORMAT_RSF, 1, "Hs70_Plafa", 718, 718}),
    [](const ::testing::TestParamInfo<RealCase>& info) {
      // Builds a legal test name from the path: "embl/dna.m-embl" becomes "embl_dna_m_embl". Paths
      // that differ in punctuation alone would collide, and googletest rejects duplicate names.
      std::string name = info.param.path;
      for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative values other than EOF, and
        // plain char may be signed.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
