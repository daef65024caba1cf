// Realigning selections without a display: which rows form the profile and
// which are realigned, the refusals, the cut of a column range into segments,
// the splice arithmetic and the spliced rows, and both commands end to end on
// the real jobs (the selected rows against the batch sequences-to-profile job on
// the same split of the rows).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/range_splice.h"
#include "gui/logic/store_edits.h"
#include "tests/unit/store_text.h"
#include "tests/unit/tree_test_support.h"

using tree_test::file_exists;
using tree_test::load_alignment;
using tree_test::read_file;
using tree_test::ScratchDir;

namespace {

// One captured message box. The text is copied into a string, so the record does not depend on the
// caller's pointer once the handler has returned.
struct Box {
  int key;
  std::string text;
};
std::vector<Box> boxes;
std::vector<int> names_drawn;
// Each entry holds the four arguments of one draw call in order: pair, first column, last column,
// selected flag. A redraw of columns 10 to 21 as selected reads {ALIGNMENT_PAIR, 10, 21, 1}.
std::vector<std::vector<int>> ranges_drawn;

// Stands in for the dialog: the box is recorded and answered at once. A question gets Yes, so a
// command that asks before it goes on is not stopped; the other keys get 1.
int capture_box(int key, const char* text) {
  boxes.push_back({key, text});
  return key == MESSAGE_KEY_QUESTION ? MESSAGE_ANSWER_YES : 1;
}
void capture_info(const char*) {}
void fake_draw_names(int pair) { names_drawn.push_back(pair); }
void fake_draw_range(int pair, int first, int last, int selected) { ranges_drawn.push_back({pair, first, last, selected}); }

// The alignment display's records as a fill leaves them.
void show_alignment() {
  // Tests that select rows must do so after this call, because assign() clears every flag and
  // sizes the vector to the rows now in the store.
  PanelRecord& names = panel_record(ALIGNMENT_PAIR, NAMES_PANEL);
  names.row_count = seq_count;
  names.first_sequence = 0;
  names.row_selected.assign(static_cast<std::size_t>(seq_count), 0);
  PanelRecord& sequences = panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL);
  sequences.row_count = seq_count;
  // Sequences are numbered from 1 in the store, while panel rows and columns count from 0. The
  // panel's length is that of the longest row, so shorter rows end before the panel does.
  sequences.length = 0;
  for (int s = 1; s <= seq_count; ++s) sequences.length = std::max(sequences.length, seq_lengths[s]);
  sequences.range_first = sequences.range_last = -1;
}

// Loads the rows as one plain alignment in input order, with no profile split. show_alignment()
// comes last because it reads seq_count and seq_lengths. max_aln_length becomes twice the longest
// row, which gives 20 for the ten-column rows of kFive; the refusal tests rely on that number.
void load(const std::vector<std::pair<std::string, std::string>>& rows) {
  load_alignment(rows);
  for (int i = 1; i <= seq_count; ++i) output_index[i] = i;
  int longest = 0;
  for (int i = 1; i <= seq_count; ++i) longest = std::max(longest, seq_lengths[i]);
  max_aln_length = 2 * longest;
  profile1_count = 0;
  profile1_empty = profile2_empty = true;
  clear_profile_masks();
  show_alignment();
}

// Columns count from 0 and both ends belong to the range: 10 and 19 select ten columns, which are
// positions 11 to 20 of the stored rows.
void select_range(int first, int last) {
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_first = first;
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_last = last;
}

// Drops both kinds of gap, '-' for one from the input and '+' for one added by an alignment, so
// two rows compare equal when they hold the same residues in the same order.
std::string without_gaps(const std::string& text) {
  std::string letters;
  for (char c : text) {
    if (c != '-' && c != '+') letters += c;
  }
  return letters;
}

void expect_consistent_store() { expect_valid_store_rows(); }

// Sequence s's positions replaced by text (the job's part in the tests that
// do not run it).
void set_row_text(int s, const std::string& text) {
  // The row is resized before anything is written, since the new text may be longer than the old.
  // Residues occupy positions 1 to len, and the end code goes to len + 1.
  const int len = static_cast<int>(text.size());
  realloc_sequence(s, len);
  for (int p = 1; p <= len; ++p) {
    const char c = text[p - 1];
    if (c == '-') {
      seq_codes[s][p] = static_cast<ResidueCode>(input_gap_code);
    } else if (c == '+') {
      seq_codes[s][p] = static_cast<ResidueCode>(new_gap_code);
    } else {
      // The word lookup takes a terminated string, so the single character is wrapped in one.
      const char letter[2] = {c, 0};
      seq_codes[s][p] = static_cast<ResidueCode>(find_alphabet_word(residue_words, word_from_text(letter)));
    }
  }
  seq_codes[s][len + 1] = SEQ_END_CODE;
  seq_lengths[s] = len;
}

// The length test must stay first: for a position past the row's end it short-circuits, and the
// codes there are not read.
bool is_gap(int s, int p) {
  return p > seq_lengths[s] || seq_codes[s][p] == new_gap_code || seq_codes[s][p] == input_gap_code;
}

// Columns that are gaps in every sequence first..last go, a position past a
// row's end counting as a gap (what the panels' gap-column removal does; the
// test keeps its own copy).
int removal_calls = 0;
// Tests and erases columns from the last to the first, so an erasure shifts only columns already
// examined. Position p is also the vector index, because index 0 is not a residue. Erasing moves
// the end code down with the rest, which keeps it right behind the shortened row.
void remove_gap_columns(int first, int last) {
  ++removal_calls;
  int longest = 0;
  for (int s = first; s <= last; ++s) longest = std::max(longest, seq_lengths[s]);
  for (int p = longest; p >= 1; --p) {
    bool all = true;
    for (int s = first; s <= last && all; ++s) all = is_gap(s, p);
    if (!all) continue;
    for (int s = first; s <= last; ++s) {
      // A row that ends before this column counted as a gap in the test above but has nothing to
      // erase, and its length must not shrink.
      if (p > seq_lengths[s]) continue;
      seq_codes[s].erase(seq_codes[s].begin() + p);
      --seq_lengths[s];
    }
  }
}

// Replaces each way to the screen (message boxes, status line, the two draw hooks) with a recorder
// or a stub, and clears the six panel records before and after a test, because they are shared by
// the whole program.
class Realign : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    interactive = true;
    message_box_handler = capture_box;
    status_line_handler = capture_info;
    draw_names_hook = fake_draw_names;
    draw_column_range_hook = fake_draw_range;
    boxes.clear();
    names_drawn.clear();
    ranges_drawn.clear();
    removal_calls = 0;
    for (int pair = 0; pair < 3; ++pair) {
      for (int kind = 0; kind < 2; ++kind) panel_record(pair, kind) = PanelRecord{};
    }
  }
  void TearDown() override {
    message_box_handler = nullptr;
    status_line_handler = nullptr;
    draw_names_hook = nullptr;
    draw_column_range_hook = nullptr;
    // The store is freed while seq_count still tells how many rows it holds; zeroing the count
    // first would lose that number.
    free_sequence_store(seq_count);
    seq_count = 0;
    profile1_count = 0;
    init_program_state();
    for (int pair = 0; pair < 3; ++pair) {
      for (int kind = 0; kind < 2; ++kind) panel_record(pair, kind) = PanelRecord{};
    }
    // Set back here because the end-gap test finishes with it false.
    realign_end_gaps = true;
    reset_settings();
  }
};

using Names = std::vector<std::string>;

// Five rows of ten columns. Gaps stand in column 5 of r2, column 9 of r3 and column 3 of r5, so no
// column is a gap in every row and a gap-column removal over all of them takes nothing out.
const std::vector<std::pair<std::string, std::string>> kFive = {
    {"r1", "ACDEFGHIKL"}, {"r2", "ACDEF-HIKL"}, {"r3", "ACDQFGHIK-"}, {"r4", "MCDEFGHIKL"}, {"r5", "ACD-FGHIKL"}};

// ---------------------------------------------------------------------------
// Realign Selected Sequences: the split of the rows
// ---------------------------------------------------------------------------

TEST_F(Realign, RowsTwoAndFourOfFiveGoAfterTheProfileAndEndSelected) {
  load(kFive);
  // Switched on beforehand so that the check below shows the arrangement clearing it.
  usetree = true;
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected = {0, 1, 0, 1, 0};
  ASSERT_TRUE(realign_selected_allowed());
  EXPECT_EQ(arrange_selected_for_realign(), 2);
  // Unselected rows come first and selected rows after them, each group in its old order. The
  // three unselected ones form the profile, hence profile1_count 3.
  EXPECT_EQ(names_now(), (Names{"r1", "r3", "r5", "r2", "r4"}));
  EXPECT_EQ(row_text(4), "ACDEF-HIKL");
  EXPECT_EQ(profile1_count, 3);
  EXPECT_EQ(seq_count, 5);
  EXPECT_FALSE(usetree);
  EXPECT_FALSE(no_sequences);
  EXPECT_TRUE(boxes.empty());
  expect_consistent_store();

  // The job's result is shown: the realigned rows are the selected ones.
  show_alignment();
  // show_alignment() has just cleared the flags, so the selection seen next comes from this call
  // alone: the rows from profile1_count on, here panel rows 3 and 4.
  select_realigned_rows();
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(names_drawn, (std::vector<int>{ALIGNMENT_PAIR}));
  EXPECT_EQ(profile1_count, 3);
}

TEST_F(Realign, AFailedJobGetsTheOldOrderBack) {
  load(kFive);
  // Differs from the 3 that this split of the rows gives, so the later check for 4 can pass only
  // if the undo brings the old count back.
  profile1_count = 4;
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected = {1, 0, 0, 1, 0};
  EXPECT_EQ(arrange_selected_for_realign(), 2);
  EXPECT_EQ(names_now(), (Names{"r2", "r3", "r5", "r1", "r4"}));
  undo_realign_arrangement();
  EXPECT_EQ(names_now(), (Names{"r1", "r2", "r3", "r4", "r5"}));
  EXPECT_EQ(row_text(2), "ACDEF-HIKL");
  EXPECT_EQ(profile1_count, 4);
  undo_realign_arrangement();  // nothing pending: nothing happens
  EXPECT_EQ(names_now(), (Names{"r1", "r2", "r3", "r4", "r5"}));
}

struct RefusalCase {
  const char* label;
  std::vector<int> selected;  // row flags; fewer than the rows loaded = the rest unselected
  int rows;                   // sequences loaded (0: none)
  int key;
  const char* message;
};

// Realign already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RealignRefusal : public Realign, public ::testing::WithParamInterface<RefusalCase> {};

// Both entry points must refuse on their own: the permission check and the arrangement each put up
// a box, and neither may touch the row order or profile1_count.
TEST_P(RealignRefusal, ChangesNothing) {
  const RefusalCase& c = GetParam();
  if (c.rows > 0) {
    load(std::vector<std::pair<std::string, std::string>>(kFive.begin(), kFive.begin() + c.rows));
    std::vector<int>& flags = panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected;
    // Bounded by both sizes, because the record has one flag per loaded row and a case may list
    // fewer.
    for (std::size_t r = 0; r < c.selected.size() && r < flags.size(); ++r) flags[r] = c.selected[r];
  } else {
    seq_count = 0;
    no_sequences = true;
  }
  const Names before = names_now();
  profile1_count = 0;
  EXPECT_FALSE(realign_selected_allowed());
  EXPECT_EQ(arrange_selected_for_realign(), 0);
  EXPECT_EQ(names_now(), before);
  EXPECT_EQ(profile1_count, 0);
  ASSERT_EQ(boxes.size(), 2u);  // once for each call
  EXPECT_EQ(boxes[0].key, c.key);
  EXPECT_EQ(boxes[0].text, c.message);
}

// The one_sequence case also has every row selected, yet it expects the message about the count,
// so the number of sequences has to be tested before the selection.
INSTANTIATE_TEST_SUITE_P(
    Selections, RealignRefusal,
    ::testing::Values(
        RefusalCase{"none_selected", {0, 0, 0, 0, 0}, 5, 1, "Select sequences to be realigned\nby clicking on the names."},
        RefusalCase{"all_selected",
                    {1, 1, 1, 1, 1},
                    5,
                    1,
                    "Every sequence is selected.\nLeave at least one unselected to realign the others to it."},
        RefusalCase{"nothing_loaded", {}, 0, MESSAGE_KEY_ERROR, "ERROR: No sequences loaded"},
        RefusalCase{"one_sequence", {1}, 1, MESSAGE_KEY_ERROR, "ERROR: Alignment has only 1 sequences"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Realign Selected Range: the splice arithmetic
// ---------------------------------------------------------------------------

struct SpliceCase {
  // The range is inclusive and counted from 0. `realigned` is the width of the block after the
  // job, and `length` the row length expected once the block is back in place.
  int first, last, old_length, realigned, length;
};

class SpliceLength : public ::testing::TestWithParam<SpliceCase> {};

// A row reaching past the range loses the old width and gains the new one: 21 - 10 + 12 = 23. A
// row ending in or before the range becomes first + realigned, 10 + 12 = 22, even if it had only 5
// positions. At 20, where the row ends with the range, both ways give 22.
TEST_P(SpliceLength, FollowsTheRangeAndTheRowsEnd) {
  const SpliceCase& c = GetParam();
  EXPECT_EQ(spliced_row_length(c.first, c.last, c.old_length, c.realigned), c.length);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpliceLength,
                         ::testing::Values(SpliceCase{10, 19, 50, 12, 52},  // 50 - 10 + 12
                                           SpliceCase{10, 19, 12, 12, 22},  // ended inside the range
                                           SpliceCase{10, 19, 20, 12, 22},  // ended with the range
                                           SpliceCase{10, 19, 21, 12, 23},  // one position after it
                                           SpliceCase{10, 19, 5, 12, 22},   // ended before the range
                                           SpliceCase{10, 19, 50, 8, 48},   // the block got shorter
                                           SpliceCase{0, 0, 5, 1, 5},       // one column at the start
                                           SpliceCase{4, 4, 5, 2, 6},       // the last column
                                           SpliceCase{0, 4, 5, 7, 7},       // every column
                                           SpliceCase{3, 5, 9, 0, 6}));     // nothing left of the block

// ---------------------------------------------------------------------------
// Realign Selected Range: the cut and the splice
// ---------------------------------------------------------------------------

// Five rows of 50; columns 10..19 realigned to 12 columns, one row of 12.
TEST_F(Realign, ColumnsTenToNineteenRealignedToTwelve) {
  const std::string full = "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWYACDEFGHIKL";
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back({"r" + std::to_string(i), full});
  // With 12 residues this row has just columns 10 and 11 inside the range, so its segment is M and
  // N followed by eight filled-in gaps.
  rows.push_back({"short", full.substr(0, 12)});
  load(rows);
  // A nonzero order makes both changes visible: the cut sets it to 0 for the job, and the splice
  // puts the 1 back.
  outorder = 1;
  select_range(10, 19);
  ASSERT_TRUE(realign_range_allowed());
  RangeRealignment cut = cut_range_for_realign();
  ASSERT_TRUE(cut.ok);
  // Twice the segment width of 10, since during the job the store holds the segments and not the
  // full rows.
  EXPECT_EQ(max_aln_length, 20);
  EXPECT_EQ(outorder, 0);
  EXPECT_TRUE(end_gap_penalties);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(row_text(i), full.substr(10, 10));
  EXPECT_EQ(row_text(5), "MN--------");  // input gaps past the row's end

  // The job's part: two new gap columns in the middle of the block, and a last
  // column that is a gap in every row (the removal takes it out before N is
  // measured).
  for (int i = 1; i <= 4; ++i) set_row_text(i, full.substr(10, 5) + "++" + full.substr(15, 5) + "-");
  // Thirteen positions, as in the other rows (5 + 2 + 5 + 1). The last is a gap in all five, so
  // the removal leaves 12 and the splice returns that width.
  set_row_text(5, "-----MN------");
  const int n = splice_realigned_range(cut, remove_gap_columns);
  EXPECT_EQ(removal_calls, 1);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(outorder, 1);
  EXPECT_FALSE(end_gap_penalties);
  for (int i = 1; i <= 4; ++i) {
    // 10 columns before the block, 12 in it and 30 after it.
    EXPECT_EQ(seq_lengths[i], 52);
    EXPECT_EQ(row_text(i), full.substr(0, 10) + full.substr(10, 5) + "++" + full.substr(15, 5) + full.substr(20));
  }
  // The row ended inside the range, so nothing follows the block: 10 + 12. The gaps after N are
  // kept as part of the block.
  EXPECT_EQ(seq_lengths[5], 22);
  EXPECT_EQ(row_text(5), full.substr(0, 10) + "-----MN-----");
  // Recomputed from the spliced rows as twice the longest, 2 x 52, and not put back to the 100 it
  // had before the cut.
  EXPECT_EQ(max_aln_length, 104);
  expect_consistent_store();

  // Takes the start and the new width, not the old end, so the selection covers the block as it is
  // now: last column 10 + 12 - 1 = 21.
  select_realigned_range(10, n);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_first, 10);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_last, 21);
  EXPECT_EQ(ranges_drawn, (std::vector<std::vector<int>>{{ALIGNMENT_PAIR, 10, 21, 1}}));
}

// The popup's choice holds between cut and splice. In the first pass the penalties go from false
// to true and back, in the second they stay false throughout.
TEST_F(Realign, EndGapPenaltiesFollowThePopupForTheJobOnly) {
  for (bool popup : {true, false}) {
    load(kFive);
    realign_end_gaps = popup;
    end_gap_penalties = false;
    select_range(2, 4);
    RangeRealignment cut = cut_range_for_realign();
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(end_gap_penalties, popup);
    splice_realigned_range(cut, nullptr);
    EXPECT_FALSE(end_gap_penalties);
  }
}

TEST_F(Realign, SegmentsOfUnequalLengthAreFilledUpToTheLongest) {
  load(kFive);
  select_range(3, 5);
  RangeRealignment cut = cut_range_for_realign();
  // A job that stopped after removing the gaps leaves segments of unequal length.
  set_row_text(2, "EF");
  // The longest segment is still 3 wide, so r2 is filled to "EF-" and r5 to "F--". The fill goes
  // at the segment's end, which keeps the columns after the range aligned. With no removal
  // function passed, no column is taken out.
  set_row_text(5, "F");
  const int n = splice_realigned_range(cut, nullptr);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(row_text(1), "ACDEFGHIKL");
  EXPECT_EQ(row_text(2), "ACDEF-HIKL");
  EXPECT_EQ(row_text(5), "ACDF--HIKL");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(seq_lengths[i], 10);
  expect_consistent_store();
}

TEST_F(Realign, AFailedJobGetsEveryRowBack) {
  load(kFive);
  // Not twice the row length, which would be 20, so the check for 77 shows that the saved value
  // came back and was not worked out again.
  max_aln_length = 77;
  outorder = 1;
  select_range(0, 9);
  RangeRealignment cut = cut_range_for_realign();
  set_row_text(1, "+++");
  // Undoes the cut from the rows kept in it, whatever the job left in the store, and marks it as
  // used up. A later splice then returns -1 and leaves the rows alone.
  restore_range_rows(cut);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(row_text(i), kFive[i - 1].second);
  EXPECT_EQ(max_aln_length, 77);
  EXPECT_EQ(outorder, 1);
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(splice_realigned_range(cut, nullptr), -1);  // nothing is cut any more
  EXPECT_EQ(row_text(1), kFive[0].second);
}

TEST_F(Realign, OneColumnIsRealignedAsARangeOfItsOwn) {
  load(kFive);
  select_range(5, 5);
  RangeRealignment cut = cut_range_for_realign();
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(row_text(2), "-");
  EXPECT_EQ(row_text(1), "G");
  // Column 5 is a gap in r2 alone, so the removal keeps it and the width stays 1.
  EXPECT_EQ(splice_realigned_range(cut, remove_gap_columns), 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(row_text(i), kFive[i - 1].second);
}

TEST_F(Realign, ABlockOfGapsOnlyLeavesNoRangeSelected) {
  ScratchDir dir;
  interactive = true;
  status_line_handler = capture_info;
  load({{"a", "AC--DE"}, {"b", "AC--DE"}, {"c", "A---DE"}});
  infile = "gaps.fa";
  select_range(2, 3);
  RangeRealignment cut = cut_range_for_realign();
  // The job finds segments without a residue.
  std::string tree = "gaps.dnd";
  run_complete_alignment(tree);
  // Both columns of the block are gaps in all three rows, so the removal empties it and the rows
  // close up from 6 to 4 columns. The gap in column 1 of c lies outside the range and stays.
  const int n = splice_realigned_range(cut, remove_gap_columns);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(row_text(1), "ACDE");
  EXPECT_EQ(row_text(3), "A-DE");
  // A width of 0 has no last column to select, so the old range 2 to 3 is cleared to -1 and
  // nothing is drawn.
  select_realigned_range(2, n);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_first, -1);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_last, -1);
  EXPECT_TRUE(ranges_drawn.empty());
}

struct RangeRefusalCase {
  const char* label;
  int first, last;
  const char* message;
};

class RangeRefusal : public Realign, public ::testing::WithParamInterface<RangeRefusalCase> {};

// load() left max_aln_length at 20, and a refused cut must not have changed it. The two boxes come
// from the permission check and from the cut, which tests the range again by itself.
TEST_P(RangeRefusal, ChangesNothing) {
  const RangeRefusalCase& c = GetParam();
  load(kFive);
  select_range(c.first, c.last);
  EXPECT_FALSE(realign_range_allowed());
  RangeRealignment cut = cut_range_for_realign();
  EXPECT_FALSE(cut.ok);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(row_text(i), kFive[i - 1].second);
  EXPECT_EQ(max_aln_length, 20);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].key, 1);
  EXPECT_EQ(boxes[0].text, c.message);
}

// The last column of kFive is 9. The range 8 to 10 is refused as a whole and not trimmed to 9, and
// a reversed range is treated as no range.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeRefusal,
    ::testing::Values(
        RangeRefusalCase{"no_range", -1, -1, "Select range to be realigned\nby clicking in the sequence display area."},
        RangeRefusalCase{"reversed", 5, 3, "Select range to be realigned\nby clicking in the sequence display area."},
        RangeRefusalCase{"past_the_end", 8, 10,
                         "The selected range goes past the end of the alignment.\nSelect the range again."},
        RangeRefusalCase{"after_the_end", 12, 14,
                         "The selected range goes past the end of the alignment.\nSelect the range again."}),
    [](const ::testing::TestParamInfo<RangeRefusalCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Both commands on the real jobs
// ---------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>> kFamily = {
    {"alpha", "ACDEFGHIKLMNPQRSTVWY"}, {"beta", "ACDEFGHKLMNPQRSTVWY-"}, {"gamma", "ACDEGHIKLMNPQRSTVWY-"},
    {"delta", "ACDFGHIKLMNPQRTVWY--"}, {"eps", "CDEFGHIKLMNPQRSTVW--"}};

// The stream closes when the function returns, so the file is complete before the batch program is
// started on it.
void write_fasta(const std::string& path, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::ofstream out(path);
  for (const auto& row : rows) out << '>' << row.first << '\n' << row.second << '\n';
}

TEST_F(Realign, SelectedRowsAlignAsTheBatchSequencesToProfileJob) {
  ScratchDir dir;
  interactive = true;
  status_line_handler = capture_info;
  // The batch job on the same split: the unselected rows as profile 1, the
  // selected ones (rows 2 and 4) as profile 2.
  write_fasta("prof1.fa", {kFamily[0], kFamily[2], kFamily[4]});
  write_fasta("seqs.fa", {kFamily[1], kFamily[3]});
  // The quotes keep a program path with spaces in one piece for the shell.
  const std::string command = std::string("'") + QUENLORA_PROGRAM +
                              "' /profile1=prof1.fa /profile2=seqs.fa /sequences /batch > batch.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(file_exists("seqs.aln"));

  load(kFamily);
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected = {0, 1, 0, 1, 0};
  // Leaves alpha, gamma, eps, then beta, delta: the same rows in the same order as the two files
  // given to the batch job, without which the outputs could not match.
  ASSERT_EQ(arrange_selected_for_realign(), 2);
  // What the window does around the job: the output opened under the batch
  // job's name, profile 2's file name for the job's files.
  profile2 = infile = "seqs.fa";
  aln_outfile = open_named_output_file("window.aln");
  ASSERT_NE(aln_outfile, nullptr);
  std::string tree;
  run_sequences_to_profile(tree);
  // Guards the comparison that follows, which two empty files would pass as well.
  EXPECT_NE(read_file("seqs.aln").find("delta"), std::string::npos);
  EXPECT_EQ(read_file("window.aln"), read_file("seqs.aln"));
  EXPECT_EQ(profile1_count, 3);
  expect_consistent_store();
}

TEST_F(Realign, ARangeRealignedByTheCompleteAlignmentJob) {
  ScratchDir dir;
  interactive = true;
  status_line_handler = capture_info;
  load({{"a", "MKVLAAGIL--WWPP"}, {"b", "MKVL-AAGILWWPP-"}, {"c", "MKV-LAGIL-WWPP-"}, {"d", "MKVLAG--ILWWP--"}});
  std::vector<std::string> before;
  for (int i = 1; i <= 4; ++i) before.push_back(row_text(i));
  infile = "range.fa";
  const int order = outorder;
  // Nine columns, with three on either side (0 to 2 and 12 to 14) that must come through
  // unchanged.
  select_range(3, 11);
  RangeRealignment cut = cut_range_for_realign();
  ASSERT_TRUE(cut.ok);
  std::string tree = "range.dnd";
  run_complete_alignment(tree);
  EXPECT_TRUE(file_exists("range.dnd"));
  const int n = splice_realigned_range(cut, remove_gap_columns);
  // Stops the test on a failed or empty splice, since the offsets below are built on n.
  ASSERT_GT(n, 0);
  for (int i = 1; i <= 4; ++i) {
    const std::string now = row_text(i);
    // The new width depends on the job, so the expected length is derived from n: six columns
    // outside the block plus the block itself.
    EXPECT_EQ(seq_lengths[i], 15 - 9 + n) << now;
    // The columns around the block are the old ones; the block holds the same residues.
    EXPECT_EQ(now.substr(0, 3), before[i - 1].substr(0, 3));
    EXPECT_EQ(now.substr(3 + n), before[i - 1].substr(12));
    EXPECT_EQ(without_gaps(now), without_gaps(before[i - 1]));
  }
  EXPECT_FALSE(end_gap_penalties);
  EXPECT_EQ(outorder, order);
  expect_consistent_store();
}

}  // namespace
