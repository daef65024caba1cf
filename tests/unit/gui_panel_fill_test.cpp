// Filling the panel records: the ruler, the conservation line, the gap-mask
// line, a pair filled from the store, and the removal of gap-only columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/panel_fill.h"
#include "letter_store.h"

namespace {

// Fills panel records and single header or footer lines, turns their cells back into text and
// compares that with literals. A cell holds word_length letters, and this global also decides how
// the test texts are cut into cells, so a test sets it before it builds anything. Input comes from
// records built by record_of_rows or from the sequence store loaded by fill_store, with seq_count
// set by hand afterwards. The scope structs and TearDown functions put back the globals they
// cover, because the tests share one process.
struct WordLengthScope {
  explicit WordLengthScope(int n) : saved(word_length) { word_length = n; }
  ~WordLengthScope() { word_length = saved; }
  int saved;
};

// The cells of a line as one text, word_length letters each (NULs as '_').
std::string line_text(const CellLine& line, int cells) {
  std::string text;
  for (int i = 0; i < cells; ++i) {
    // NULs are made visible as '_' so that an empty cell can be told from a blank one in the
    // expected texts.
    for (int k = 0; k < word_length; ++k) text.push_back(line[i].c[k] == '\0' ? '_' : line[i].c[k]);
  }
  return text;
}

// A title's letters, one per cell, up to its NUL.
std::string title_text(const CellLine& title) {
  std::string text;
  for (const ResidueWord& cell : title) {
    // A title without a NUL cell is read up to the end of its line.
    if (cell.c[0] == '\0') break;
    text.push_back(cell.c[0]);
  }
  return text;
}

// ---- Ruler ----------------------------------------------------------------

struct RulerCase {
  int word_length;
  int length;
  int from;  // first cell compared
  // Holds word_length letters for each cell compared, so its size also decides how many cells are
  // looked at.
  std::string expected;
};

class Ruler : public ::testing::TestWithParam<RulerCase> {};

TEST_P(Ruler, NumbersEveryTenColumnsRightAligned) {
  const RulerCase& c = GetParam();
  WordLengthScope scope(c.word_length);
  CellLine title;
  CellLine line;
  make_ruler(c.length, title, line);
  EXPECT_EQ(title_text(title), "ruler");
  // The line has one cell more than it has columns; the extra one is the NUL terminator checked at
  // the end of the test.
  ASSERT_EQ(line.size(), static_cast<std::size_t>(c.length) + 1);
  // For example, 12 expected letters at word length 3 are 4 cells, so with from 997 the cells 997
  // to 1000 are compared.
  const int cells = static_cast<int>(c.expected.size()) / c.word_length;
  std::string got;
  for (int i = c.from; i < c.from + cells; ++i) {
    for (int k = 0; k < c.word_length; ++k) got.push_back(line[i].c[k]);
  }
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(line[c.length].c[0], '\0');
}

// A number ends in the cell of its own column and spreads to the left. At word length 1 the 100
// fills cells 97 to 99, counted from 0. At word length 3 the 1000 is one letter too long for cell
// 999, so its '1' becomes the last letter of cell 998, which then reads "  1". Column 1 is
// numbered too, although it is no multiple of ten.
INSTANTIATE_TEST_SUITE_P(
    WordLengths, Ruler,
    ::testing::Values(RulerCase{1, 25, 0, "1.......10........20....."},
                      RulerCase{1, 101, 85, "...90.......100."},
                      RulerCase{2, 25, 0, " 1 . . . . . . . .10 . . . . . . . . .20 . . . . ."},
                      RulerCase{3, 12, 0, "  1  .  .  .  .  .  .  .  . 10  .  ."},
                      RulerCase{3, 1001, 997, "  .  1000  ."},
                      RulerCase{1, 1, 0, "1"}));

// An empty line still has its terminator, so code that looks for the NUL cell finds it at index 0.
TEST(RulerEdges, EmptyLengthGivesTerminatorOnly) {
  CellLine title;
  CellLine line;
  make_ruler(0, title, line);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].c[0], '\0');
}

// ---- Conservation line ------------------------------------------------------

// A sequence record whose rows are the given texts of words (word_length
// letters each), over an alphabet given in its order.
PanelRecord record_of_rows(const std::vector<std::string>& alphabet, const std::vector<std::string>& rows) {
  // The alphabet is global and is replaced as a whole for each case, so no words of the previous
  // case remain.
  reset_alphabet();
  // One entry more than there are words is assigned, and the last one stays an empty word.
  residue_words.assign(alphabet.size() + 1, ResidueWord{});
  for (std::size_t k = 0; k < alphabet.size(); ++k) residue_words[k] = word_from_text(alphabet[k].c_str());
  residue_word_count = static_cast<int>(alphabet.size());
  set_gap_codes();
  PanelRecord record;
  record.kind = SEQUENCE_PANEL;
  record.row_count = static_cast<int>(rows.size());
  // The first row sets the length for the record. The other rows need at least as many letters,
  // because they are read at the same offsets.
  record.length = static_cast<int>(rows.empty() ? 0 : rows[0].size()) / word_length;
  // The kind, row count and length are filled in first, as this call takes the record with them
  // and returns the one whose rows are written below.
  record = make_sequence_record(record);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int i = 0; i < record.length; ++i) record.rows[r][i] = word_from_text(rows[r].c_str() + i * word_length);
  }
  return record;
}

struct ConservationCase {
  const char* what;
  int word_length;
  // The order matters: words are tested in this order, and an earlier word's mark can stand
  // against a more frequent later word.
  std::vector<std::string> alphabet;
  std::vector<std::string> column;  // one cell per row
  char mark;
};

class Conservation : public ::testing::TestWithParam<ConservationCase> {};

TEST_P(Conservation, MarkOfOneColumn) {
  const ConservationCase& c = GetParam();
  // Has to come before record_of_rows, which divides the letters of a row by word_length to get
  // the number of columns.
  WordLengthScope scope(c.word_length);
  const PanelRecord record = record_of_rows(c.alphabet, c.column);
  CellLine title;
  CellLine line;
  make_conservation_line(record, title, line);
  EXPECT_EQ(title_text(title), "");
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].c[0], c.mark) << c.what;
  // The mark takes the first letter of its cell and blanks fill the rest, so the line keeps its
  // width at longer word lengths.
  for (int k = 1; k < c.word_length; ++k) EXPECT_EQ(line[0].c[k], ' ') << c.what;
  EXPECT_EQ(line[1].c[0], '\0');
}

// Shares are taken of the number of rows, gaps included: 4 A's beside 4 gaps in 10 rows give ':',
// although they are 4 of the 6 residues. In the case with "A?" rows, Ab matches 3 of 5 rows and Ac
// matches 4 of 5, so one row counts for both words and Ac reaches '#'. In the case with "A?" in
// the alphabet, Ab covers 2 of 3 rows but "A?" covers all 3.
INSTANTIATE_TEST_SUITE_P(
    Columns, Conservation,
    ::testing::Values(
        ConservationCase{"all the same word", 1, {"A", "B"}, {"A", "A", "A"}, '#'},
        ConservationCase{"6 of A, 4 of B", 1, {"A", "B"}, {"A", "A", "A", "A", "A", "A", "B", "B", "B", "B"}, '*'},
        ConservationCase{"3 of A, 7 of B: A is tested first",
                         1,
                         {"A", "B"},
                         {"A", "A", "A", "B", "B", "B", "B", "B", "B", "B"},
                         '.'},
        ConservationCase{"8 of B after 2 of A: '#' wins over the earlier mark",
                         1,
                         {"A", "B"},
                         {"A", "A", "B", "B", "B", "B", "B", "B", "B", "B"},
                         '#'},
        ConservationCase{"4 of 10 gives ':'", 1, {"A", "B", "C"}, {"A", "A", "A", "A", "B", "C", "-", "-", "-", "-"}, ':'},
        ConservationCase{"gaps and blanks are not counted", 1, {"A"}, {"A", "-", " ", "-", "-", "-"}, ' '},
        ConservationCase{"case is ignored", 2, {"Ab"}, {"Ab", "aB", "AB"}, '#'},
        ConservationCase{"a row holding '?' counts for every word it matches",
                         2,
                         {"Ab", "Ac"},
                         {"Ab", "A?", "A?", "Ac", "Ac"},
                         '#'},
        ConservationCase{"an alphabet word with '?' matches the cells it covers",
                         2,
                         {"Ab", "A?"},
                         {"Ab", "Ab", "Ac"},
                         '#'},
        ConservationCase{"a cell starting with '?' is not a letter", 2, {"Ab"}, {"?b", "?b", "Xy"}, ' '}));

// ---- Gap-mask line -----------------------------------------------------------

struct MaskScope {
  // The mask settings are globals. They are copied here and put back by the destructor, also when
  // a failed ASSERT leaves the test early.
  MaskScope() {
    saved_type = profile1_mask_type;
    saved_use = use_profile1_mask;
    saved_mask = profile1_gap_mask;
  }
  ~MaskScope() {
    profile1_mask_type = saved_type;
    use_profile1_mask = saved_use;
    profile1_gap_mask = saved_mask;
  }
  int saved_type;
  bool saved_use;
  std::vector<int> saved_mask;
};

TEST(GapMaskLine, ProfileMaskShowsItsCharactersAndInsertedColumnsAsGaps) {
  WordLengthScope scope(2);
  MaskScope mask;
  profile1_mask_type = 2;
  use_profile1_mask = true;
  // Four mask entries for the five columns asked for below, so the last column lies past the
  // mask's end.
  profile1_gap_mask = {'1', '9', MASK_NEW_GAP, MASK_INPUT_GAP};
  CellLine title(TITLE_CELLS);
  CellLine line;
  ASSERT_EQ(make_gap_mask_line(PROFILE1_PAIR, 5, title, line), 1);
  EXPECT_EQ(title_text(title), "Gap Mask");
  ASSERT_EQ(line.size(), 6u);
  // A column past the mask's end shows blank.
  EXPECT_EQ(line_text(line, 5), "1 9 ----  ");
  EXPECT_EQ(line[5].c[0], '\0');
}

TEST(GapMaskLine, NoLineWithoutAMaskInUse) {
  MaskScope mask;
  profile1_gap_mask = {'1', '2'};
  struct Case {
    int pair;
    int type;
    bool use;
  };
  // The cases switch off one condition at a time: a pair that is no profile, a mask type of 0, and
  // a mask that is set but not in use.
  for (const Case& c : {Case{ALIGNMENT_PAIR, 2, true}, Case{PROFILE1_PAIR, 0, true}, Case{PROFILE1_PAIR, 2, false},
                        Case{PROFILE2_PAIR, 0, true}}) {
    profile1_mask_type = c.type;
    use_profile1_mask = c.use;
    // Both lines start out filled with "x", so a NUL in the first cell shows that the call emptied
    // them and did not just return 0.
    CellLine title(TITLE_CELLS, word_from_text("x"));
    CellLine line(3, word_from_text("x"));
    EXPECT_EQ(make_gap_mask_line(c.pair, 2, title, line), 0) << c.pair << " " << c.type << " " << c.use;
    EXPECT_EQ(title[0].c[0], '\0');
    EXPECT_EQ(line[0].c[0], '\0');
  }
}

// ---- Filling a pair from the store ------------------------------------------

class FillFromStore : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_interactive = interactive;
    interactive = false;
    // The rows have lengths 5, 3 and 1, so a record over them needs padding, and its length
    // depends on which rows it covers.
    fill_store({"AC-DE", "ACD", "A"});
    seq_count = 3;
    // Names and sequences in the store count from 1, while the ranges given to fill_records count
    // from 0.
    seq_names[1] = "first";
    seq_names[2] = std::string(30, 'n');
    seq_names[3] = "third";
    max_name_length = 30;
    names = PanelRecord();
    sequences = PanelRecord();
    sequences.kind = SEQUENCE_PANEL;
    // The rows that fit in the panel, from which the header and footer lines are taken to get
    // visible_rows.
    names.fit_rows = sequences.fit_rows = 20;
  }
  void TearDown() override {
    // The count is passed to the release, so it has to be set to 0 afterwards and not before.
    free_sequence_store(seq_count);
    seq_count = 0;
    interactive = saved_interactive;
  }
  bool saved_interactive = false;
  PanelRecord names;
  PanelRecord sequences;
};

TEST_F(FillFromStore, RowsNamesAndLinesOfAllSequences) {
  // The range 0 to 2 includes both ends and so covers three sequences; the last argument 1 asks
  // for the scroll position to be reset.
  fill_records(names, sequences, 0, 2, 1);
  EXPECT_EQ(names.row_count, 3);
  EXPECT_EQ(sequences.row_count, 3);
  EXPECT_EQ(names.length, 30);
  EXPECT_EQ(sequences.length, 5);
  EXPECT_EQ(sequences.first_sequence, 0);
  ASSERT_EQ(names.names.size(), 3u);
  EXPECT_EQ(names.names[0], "first");
  EXPECT_EQ(names.names[1], std::string(30, 'n'));
  ASSERT_EQ(sequences.rows.size(), 3u);
  EXPECT_EQ(line_text(sequences.rows[0], 5), "AC-DE");
  // Columns past the end of a shorter sequence are filled with blanks up to the longest length,
  // and the terminator follows in cell 5.
  EXPECT_EQ(line_text(sequences.rows[1], 5), "ACD  ");
  EXPECT_EQ(line_text(sequences.rows[2], 5), "A    ");
  EXPECT_EQ(sequences.rows[2][5].c[0], '\0');
  EXPECT_EQ(names.header_count, 1);
  EXPECT_EQ(sequences.header_count, 1);
  EXPECT_EQ(sequences.footer_count, 1);
  // 20 rows fit, less 1 header line and 1 footer line, which leaves 18.
  EXPECT_EQ(sequences.visible_rows, 18);
  // Column 1 has A in 3 of 3 rows and gives '#', column 2 has C in 2 of 3 and gives '*', and the
  // other columns have one residue in 3 rows and give '.'.
  EXPECT_EQ(line_text(sequences.header_lines[0], 5), "#*...");
  EXPECT_EQ(line_text(sequences.footer_lines[0], 5), "1....");
  EXPECT_EQ(title_text(names.footer_lines[0]), "ruler");
  ASSERT_EQ(sequences.colour_rows.size(), 3u);
  for (const auto& colours : sequences.colour_rows) {
    for (std::uint8_t c : colours) EXPECT_EQ(c, PLAIN_COLOUR_INDEX);
  }
  // Like the rows, the scores have one entry more than there are columns.
  ASSERT_EQ(sequences.column_scores.size(), 6u);
  for (int score : sequences.column_scores) {
    EXPECT_GE(score, 0);
    EXPECT_LE(score, 100);
  }
  for (int selected : names.row_selected) EXPECT_EQ(selected, 0);
  EXPECT_EQ(sequences.range_first, -1);
}

TEST_F(FillFromStore, PartOfTheStoreKeepsScrollWithoutReset) {
  names.first_row = sequences.first_row = 1;
  sequences.first_column = 4;
  // Sequences 1 and 2 are "ACD" and "A", so the length drops to 3. Without a reset the first
  // column stays at 4, which is past that length.
  fill_records(names, sequences, 1, 2, 0);
  EXPECT_EQ(sequences.row_count, 2);
  EXPECT_EQ(sequences.first_sequence, 1);
  EXPECT_EQ(sequences.length, 3);
  EXPECT_EQ(line_text(sequences.rows[0], 3), "ACD");
  EXPECT_EQ(sequences.first_row, 1);
  EXPECT_EQ(sequences.first_column, 4);
  fill_records(names, sequences, 1, 2, 1);
  EXPECT_EQ(sequences.first_row, 0);
  EXPECT_EQ(sequences.first_column, 0);
}

TEST_F(FillFromStore, EmptyRangeKeepsNoArraysAndItsCounts) {
  fill_records(names, sequences, 0, 2, 1);
  sequences.range_first = 2;
  sequences.range_last = 3;
  // A first index above the last one makes the range empty. The arrays are dropped, but
  // header_count and the selected range keep the values of the previous fill, even with a reset
  // asked for.
  fill_records(names, sequences, 3, 2, 1);
  EXPECT_EQ(sequences.row_count, 0);
  EXPECT_EQ(sequences.length, 0);
  EXPECT_EQ(names.length, 0);
  EXPECT_TRUE(sequences.rows.empty());
  EXPECT_TRUE(names.names.empty());
  EXPECT_TRUE(sequences.header_lines.empty());
  EXPECT_EQ(sequences.header_count, 1);
  EXPECT_EQ(sequences.range_first, 2);
}

TEST_F(FillFromStore, CodesEndingEarlyLeaveTheirCellsEmpty) {
  // Positions count from 1, so this ends the codes at the third letter while the stored length
  // stays 5. The cells from there on are NUL, unlike the blanks used past a sequence's length.
  seq_codes[1][3] = SEQ_END_CODE;
  fill_records(names, sequences, 0, 0, 1);
  EXPECT_EQ(line_text(sequences.rows[0], 5), "AC___");
}

TEST_F(FillFromStore, ProfileWithMaskHasTwoHeaderLines) {
  MaskScope mask;
  profile1_mask_type = 2;
  use_profile1_mask = true;
  profile1_gap_mask = {'5', '5', '5', '5', '5'};
  // The pair number decides whether the mask of profile 1 applies, so it is set before the fill.
  sequences.pair_number = names.pair_number = PROFILE1_PAIR;
  fill_records(names, sequences, 0, 2, 1);
  EXPECT_EQ(sequences.header_count, 2);
  EXPECT_EQ(names.header_count, 2);
  // 20 rows less 2 header lines and 1 footer line.
  EXPECT_EQ(sequences.visible_rows, 17);
  EXPECT_EQ(title_text(names.header_lines[1]), "Gap Mask");
  EXPECT_EQ(line_text(sequences.header_lines[1], 5), "55555");
}

TEST_F(FillFromStore, StoredPairRecordIsReplacedWhole) {
  // fill_pair_records works on the globally stored records and takes no record as an argument, so
  // the fixture's two are copied there first.
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL) = sequences;
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL) = names;
  fill_pair_records(ALIGNMENT_PAIR, 0, 2, 1);
  const PanelRecord& stored = panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL);
  EXPECT_EQ(stored.row_count, 3);
  EXPECT_EQ(stored.kind, SEQUENCE_PANEL);
  EXPECT_EQ(stored.rows.size(), 3u);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, NAMES_PANEL).names.size(), 3u);
  // The stored records outlast the test, so they are put back to empty ones for the tests that
  // follow.
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL) = PanelRecord();
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL) = PanelRecord();
}

// ---- Gap-only columns ----------------------------------------------------------

// The store's sequences as texts ('-' for both gap codes), checking the end mark
// and the array size of each.
std::vector<std::string> store_texts() {
  std::vector<std::string> texts;
  for (int s = 1; s <= seq_count; ++s) {
    std::string text;
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      const int c = seq_codes[s][p];
      // Codes that are no residue become '-', so the expected texts do not tell the two gap codes
      // apart.
      text += is_residue_code(c) ? word_text(residue_words[c]) : std::string("-");
    }
    // The array has two entries beyond the length: index 0, as positions start at 1, and the end
    // mark. Removing columns has to shrink the array as well as the length.
    EXPECT_EQ(seq_codes[s].size(), static_cast<std::size_t>(seq_lengths[s]) + 2) << s;
    EXPECT_EQ(seq_codes[s][seq_lengths[s] + 1], SEQ_END_CODE) << s;
    texts.push_back(text);
  }
  return texts;
}

struct GapColumnsCase {
  const char* what;
  std::vector<std::string> sequences;
  // First and last sequence count from 1 and are both included, unlike the ranges of fill_records.
  int first;
  int last;
  std::vector<std::string> expected;
};

class GapOnlyColumns : public ::testing::TestWithParam<GapColumnsCase> {
 protected:
  void TearDown() override {
    // The sequences are released by their count, which is why the count is cleared second.
    free_sequence_store(seq_count);
    seq_count = 0;
  }
};

TEST_P(GapOnlyColumns, RemovesColumnsOfGapsOnly) {
  const GapColumnsCase& c = GetParam();
  fill_store(c.sequences);
  seq_count = static_cast<int>(c.sequences.size());
  remove_gap_only_columns(c.first, c.last);
  EXPECT_EQ(store_texts(), c.expected) << c.what;
}

// The first row of the range sets which columns are tested. For {"A--C", "A-", "A"} these are 1 to
// 4; columns 2 and 3 hold gaps or lie past the end in all three rows, so they go and "AC", "A",
// "A" remain. For {"A-", "ACDE", "A-"} the C keeps column 2, and D and E stay because columns 3
// and 4 are not tested. In the last case the store has 2 sequences, so the range 2 to 3 is refused
// whole, not cut down to sequence 2.
INSTANTIATE_TEST_SUITE_P(
    Stores, GapOnlyColumns,
    ::testing::Values(
        GapColumnsCase{"columns 2 and 3 gaps in all three", {"A--CD", "C--DE", "D--EA"}, 1, 3, {"ACD", "CDE", "DEA"}},
        GapColumnsCase{"gaps in only some rows stay", {"A-C", "AC-", "-AC"}, 1, 3, {"A-C", "AC-", "-AC"}},
        GapColumnsCase{"past a row's end counts as a gap", {"A--C", "A-", "A"}, 1, 3, {"AC", "A", "A"}},
        GapColumnsCase{"a longer later row keeps its residues", {"A-", "ACDE", "A-"}, 1, 3, {"A-", "ACDE", "A-"}},
        GapColumnsCase{"columns beyond the first row are not tested", {"A", "A--"}, 1, 2, {"A", "A--"}},
        GapColumnsCase{"only the rows asked for", {"A-C", "A-C", "ADC"}, 1, 2, {"AC", "AC", "ADC"}},
        GapColumnsCase{"a row of gaps only empties", {"--", "--"}, 1, 2, {"", ""}},
        GapColumnsCase{"a range outside the store changes nothing", {"A-", "A-"}, 2, 3, {"A-", "A-"}}));

}  // namespace
