// The Edit menu's store edits without a display: cut and paste through the cut
// buffer in every display, the row and range selections, the merge of the
// profiles, Remove All Gaps, the buffer's gap codes across an appended file,
// and the bad cases (nothing loaded, nothing selected, every row cut, a paste
// after a word-length change), each checked for a consistent store.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/cut_buffer.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/store_edits.h"
#include "tests/unit/store_text.h"

namespace {

// ---------------------------------------------------------------------------
// The window, as far as the edits see it
// ---------------------------------------------------------------------------

struct Box {
  // A plain notice arrives with key 1, a yes/no question with MESSAGE_KEY_QUESTION. The tests
  // check the key as well as the text to tell the two apart.
  int key;
  std::string text;
};
// The boxes and the lists after it are globals because the hooks are plain functions that cannot
// reach the fixture. They outlive a test, so SetUp clears them.
std::vector<Box> boxes;            // every box shown, in order
std::vector<std::string> infos;    // every information line
std::vector<int> answers;          // answers for the next questions (front first); Yes when empty

// One call of the refresh hook. first and last are sequence indexes counted from 0 with both ends
// included, so an empty display has last one below first, as in 0, -1. reset is 1 when the display
// is to scroll back to its first row. The comparison lets EXPECT_EQ check a whole list of calls,
// their order included.
struct Refresh {
  int pair, first, last, reset;
  bool operator==(const Refresh& o) const {
    return pair == o.pair && first == o.first && last == o.last && reset == o.reset;
  }
};
std::vector<Refresh> refreshes;
std::vector<std::pair<int, int>> panels_drawn;  // (pair, kind)
std::vector<int> names_drawn;
std::vector<std::vector<int>> ranges_drawn;     // pair, first, last, selected

// Plays the user at a message box. Notices return 1 and leave the answer queue alone; only a
// question takes the front answer, so a test that queues one No gets Yes from the question after
// it.
int capture_box(int key, const char* text) {
  boxes.push_back({key, text});
  if (key != MESSAGE_KEY_QUESTION) return 1;
  if (answers.empty()) return MESSAGE_ANSWER_YES;
  const int answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

void capture_info(const char* text) { infos.push_back(text); }

// What a fill does to the two records of a pair: rows and first sequence from
// the store, nothing selected, no range.
void fill_records(int pair, int first, int last) {
  // The clamp gives 0 rows for an empty display: first 6, last 5 is 0, and so is first 0, last -1.
  // Row r of the panel stands for sequence first + r + 1, because panel rows count from 0 and the
  // store from 1. With first 3, row 0 is sequence 4.
  const int rows = std::max(0, last - first + 1);
  PanelRecord& names = panel_record(pair, NAMES_PANEL);
  names.row_count = rows;
  names.first_sequence = first;
  names.names.assign(rows, std::string());
  names.row_selected.assign(rows, 0);
  for (int r = 0; r < rows; ++r) names.names[r] = seq_names[first + r + 1];
  PanelRecord& sequences = panel_record(pair, SEQUENCE_PANEL);
  sequences.row_count = rows;
  sequences.first_sequence = first;
  sequences.length = 0;
  for (int r = 0; r < rows; ++r) sequences.length = std::max(sequences.length, seq_lengths[first + r + 1]);
  sequences.range_first = sequences.range_last = -1;
}

// Refilling the records wipes the selection, as the rebuilt rows start unselected. A row found
// selected after a cut was therefore selected by the command after its refresh, not left over from
// before.
void fake_refresh(int pair, int first, int last, int reset) {
  refreshes.push_back({pair, first, last, reset});
  fill_records(pair, first, last);
}
void fake_draw_panel(int pair, int kind) { panels_drawn.push_back({pair, kind}); }
void fake_draw_names(int pair) { names_drawn.push_back(pair); }
void fake_draw_range(int pair, int first, int last, int selected) { ranges_drawn.push_back({pair, first, last, selected}); }

// Distinct stand-ins for the six panels, so the displays can be told apart.
char panel_stand_ins[6];
PanelHandle stand_in(int k) { return reinterpret_cast<PanelHandle>(&panel_stand_ins[k]); }

// ---------------------------------------------------------------------------
// The store from text: one letter per word, '-' an input gap, '+' a new gap
// ---------------------------------------------------------------------------

void load_rows(const std::vector<std::pair<std::string, std::string>>& rows) {
  // The old store is freed with the count it was made for, so this must run before seq_count takes
  // the new value. Resetting the alphabet makes the word codes depend on these rows alone.
  free_sequence_store(seq_count);
  reset_alphabet();
  // Gap marks are left out of the letters so that they never become alphabet words; they get codes
  // of their own from set_gap_codes.
  std::string letters;
  for (const auto& row : rows) {
    for (char c : row.second) {
      if (c != '-' && c != '+') letters += c;
    }
  }
  // A fatal assertion returns from this helper only, not from the test that called it, and it
  // needs the helper to return void.
  ASSERT_EQ(collect_alphabet_words(letters.c_str(), 0), 1);
  // The gap codes depend on the number of words, so they are set after the alphabet is collected
  // and before any '-' or '+' is written as a code.
  set_gap_codes();
  const int n = static_cast<int>(rows.size());
  alloc_sequence_store(n);
  seq_count = n;
  int longest = 0;
  for (int i = 1; i <= n; ++i) {
    seq_names[i] = rows[i - 1].first;
    const std::string& text = rows[i - 1].second;
    const int len = static_cast<int>(text.size());
    alloc_sequence(i, len);
    // Codes start at position 1 and the text at 0. "AC-G" fills positions 1 to 4, and the end code
    // below goes to position 5; an empty row has its end code at position 1.
    for (int p = 1; p <= len; ++p) {
      const char c = text[p - 1];
      if (c == '-') {
        seq_codes[i][p] = static_cast<ResidueCode>(input_gap_code);
      } else if (c == '+') {
        seq_codes[i][p] = static_cast<ResidueCode>(new_gap_code);
      } else {
        seq_codes[i][p] = static_cast<ResidueCode>(find_alphabet_word(residue_words, word_from_text(&c)));
      }
    }
    seq_codes[i][len + 1] = SEQ_END_CODE;
    seq_lengths[i] = len;
    // Output order starts equal to store order. expect_consistent_store requires the edits to keep
    // it that way, also for rows added by a paste.
    output_index[i] = i;
    longest = std::max(longest, len);
  }
  max_aln_length = 2 * longest;
  no_sequences = n == 0;
}

// Five sequences S1..S5 as one alignment, shown in the alignment display.
void load_alignment_of_five() {
  load_rows({{"S1", "AC-G"}, {"S2", "ACTG"}, {"S3", "A+TG"}, {"S4", "GCTA"}, {"S5", "TT-A"}});
  profile1_count = 0;
  fill_records(ALIGNMENT_PAIR, 0, seq_count - 1);
}

// Profile 1 of p1 rows and profile 2 of the rest, shown in the two profile displays.
void load_profiles(const std::vector<std::pair<std::string, std::string>>& rows, int p1) {
  // The store holds both profiles in one run, with profile1_count as the border. With six rows and
  // p1 = 3 the records cover 0 to 2 and 3 to 5; with p1 = 6 profile 2 gets 6 to 5, which is no
  // rows, and profile2_empty is set.
  load_rows(rows);
  profile1_count = p1;
  profile1_empty = p1 <= 0;
  profile2_empty = seq_count - p1 <= 0;
  profile_number = 2;
  fill_records(PROFILE1_PAIR, 0, p1 - 1);
  fill_records(PROFILE2_PAIR, p1, seq_count - 1);
}

// Every row valid, and the store in output order.
void expect_consistent_store() {
  // Called after an edit, this catches rows whose codes, lengths or output places were not moved
  // together.
  expect_valid_store_rows();
  for (int s = 1; s <= seq_count; ++s) EXPECT_EQ(output_index[s], s);
}

// Adds to the selection and clears nothing. Rows that a cut has selected again stay selected,
// which several tests rely on and others undo with row_selected.assign first. The rows must exist
// in the record, as there is no bounds check.
void select_rows(int pair, const std::vector<int>& rows) {
  PanelRecord& names = panel_record(pair, NAMES_PANEL);
  for (int r : rows) names.row_selected[r] = 1;
}

std::vector<int> selected_rows(int pair) {
  std::vector<int> rows;
  const PanelRecord& names = panel_record(pair, NAMES_PANEL);
  for (int r = 0; r < names.row_count; ++r) {
    if (names.row_selected[r] == 1) rows.push_back(r);
  }
  return rows;
}

// Puts recorders in place of the message, status and drawing hooks, so the edits run without a
// window. The store, the cut buffer, the displays and the panel records are globals shared by all
// tests, so both SetUp and TearDown bring them to a known state.
class StoreEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_interactive = interactive;
    interactive = true;
    message_box_handler = capture_box;
    status_line_handler = capture_info;
    refresh_display_hook = fake_refresh;
    draw_panel_hook = fake_draw_panel;
    draw_names_hook = fake_draw_names;
    draw_column_range_hook = fake_draw_range;
    boxes.clear();
    infos.clear();
    answers.clear();
    refreshes.clear();
    panels_drawn.clear();
    names_drawn.clear();
    ranges_drawn.clear();
    // load_rows treats each letter as one word, which holds only for word length 1.
    word_length = 1;
    empty_cut_buffer();
    // Each display gets its own pair of handles, which is how display_pair can name the display
    // that current_display holds. current_display is a copy, not a reference, so its modified flag
    // is separate from the one in alignment_display.
    alignment_display = {stand_in(0), stand_in(1), 0};
    profile1_display = {stand_in(2), stand_in(3), 0};
    profile2_display = {stand_in(4), stand_in(5), 0};
    current_display = alignment_display;
    for (int pair = 0; pair < 3; ++pair) {
      for (int kind = 0; kind < 2; ++kind) {
        PanelRecord fresh;
        fresh.kind = kind;
        fresh.pair_number = pair;
        // Twenty visible rows are more than any store here has, so whatever is left after a cut
        // fits in the panel. Profile2Cut lowers the number to reach the other case.
        fresh.visible_rows = 20;
        panel_record(pair, kind) = fresh;
      }
    }
    init_program_state();
    profile_number = 0;
    profile1_count = 0;
  }

  void TearDown() override {
    interactive = saved_interactive;
    message_box_handler = nullptr;
    status_line_handler = nullptr;
    refresh_display_hook = nullptr;
    draw_panel_hook = nullptr;
    draw_names_hook = nullptr;
    draw_column_range_hook = nullptr;
    empty_cut_buffer();
    // The store is freed by count, so seq_count may drop to 0 only after this call.
    free_sequence_store(seq_count);
    seq_count = 0;
    profile1_count = 0;
    profile_number = 0;
    init_program_state();
    alignment_display = profile1_display = profile2_display = current_display = DisplayRecord{};
    for (int pair = 0; pair < 3; ++pair) {
      for (int kind = 0; kind < 2; ++kind) panel_record(pair, kind) = PanelRecord{};
    }
    word_length = 1;
  }

  // Clears what the last command showed and drew.
  void forget_shown() {
    // Clears the recorders only. Queued answers, the selection, the cut buffer and the store stay
    // as the last command left them.
    boxes.clear();
    infos.clear();
    refreshes.clear();
    panels_drawn.clear();
    names_drawn.clear();
    ranges_drawn.clear();
  }

  bool saved_interactive = false;
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Cut and paste in the alignment
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, CutRowsTwoAndFourThenPasteAfterRowOne) {
  // Panel rows 1 and 3 are S2 and S4. The cut pushes S4 first and S2 last, so S2 is on top of the
  // stack, and a paste that pops from the top puts the rows back in their old order.
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {1, 3});
  EXPECT_EQ(cut_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"S1", "S3", "S5"}));
  EXPECT_EQ(seq_count, 3);
  EXPECT_FALSE(no_sequences);
  // The row now where the first cut row stood (S3) is selected again.
  EXPECT_EQ(selected_rows(ALIGNMENT_PAIR), (std::vector<int>{1}));
  EXPECT_EQ(infos, (Names{"Cut 2 sequences."}));
  EXPECT_TRUE(boxes.empty());
  // Three rows fit in the panel: the rebuild scrolls back to the start.
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{ALIGNMENT_PAIR, 0, 2, 1}}));
  EXPECT_EQ(panels_drawn, (std::vector<std::pair<int, int>>{{ALIGNMENT_PAIR, NAMES_PANEL}}));
  // Cut from the last row up: the top of the stack is the first cut row.
  ASSERT_EQ(cut_count, 2);
  EXPECT_EQ(cut_names[1], "S2");
  EXPECT_EQ(cut_names[0], "S4");
  EXPECT_EQ(alignment_display.modified, 1);
  // Both flags are checked because the current display is a copy: an edit that marked only one of
  // them would leave the other out of date.
  EXPECT_EQ(current_display.modified, 1);
  expect_consistent_store();

  forget_shown();
  // The cut left S3 selected in row 1. Without this reset the paste would go after S3, since the
  // last selected row decides the place.
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected.assign(3, 0);
  select_rows(ALIGNMENT_PAIR, {0});
  EXPECT_EQ(paste_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"S1", "S2", "S4", "S3", "S5"}));
  EXPECT_EQ(row_text(2), "ACTG");
  EXPECT_EQ(row_text(3), "GCTA");
  EXPECT_EQ(row_text(4), "A+TG");
  EXPECT_EQ(cut_count, 0);
  EXPECT_EQ(infos, (Names{"Pasted 2 sequences."}));
  // A paste rebuilds with reset 0, so the view is not scrolled back, unlike the cut above.
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{ALIGNMENT_PAIR, 0, 4, 0}}));
  expect_consistent_store();
}

TEST_F(StoreEdits, PasteGoesAfterTheLastSelectedRow) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {0});
  cut_sequences_menu();
  // S1 was cut; S2 is selected again. Select S3 and S5 too: the paste goes after S5.
  select_rows(ALIGNMENT_PAIR, {1, 3});
  EXPECT_EQ(paste_sequences_menu(), 1);
  EXPECT_EQ(names_now(), (Names{"S2", "S3", "S4", "S5", "S1"}));
  expect_consistent_store();
}

TEST_F(StoreEdits, CuttingTheLastRowSelectsTheNewLastRow) {
  load_alignment_of_five();
  // After the cut, row 4 no longer exists, so the row to select again is limited to the last one
  // left, row 3.
  select_rows(ALIGNMENT_PAIR, {4});
  cut_sequences_menu();
  EXPECT_EQ(names_now(), (Names{"S1", "S2", "S3", "S4"}));
  EXPECT_EQ(selected_rows(ALIGNMENT_PAIR), (std::vector<int>{3}));
}

// With no row left the refresh gets the empty range 0 to -1, and there is nothing to select. The
// cut rows stay in the buffer, and the paste must work without a selected row because an empty
// display has none to offer.
TEST_F(StoreEdits, CuttingEveryRowEmptiesTheDisplayAndPasteRefillsItFromTheStart) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {0, 1, 2, 3, 4});
  EXPECT_EQ(cut_sequences_menu(), 5);
  EXPECT_EQ(seq_count, 0);
  EXPECT_TRUE(no_sequences);
  EXPECT_EQ(panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_count, 0);
  EXPECT_TRUE(selected_rows(ALIGNMENT_PAIR).empty());
  EXPECT_TRUE(panels_drawn.empty());  // no row to select again
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{ALIGNMENT_PAIR, 0, -1, 1}}));

  // Nothing is loaded now: the other edits stop at their notice.
  forget_shown();
  // Five rows are waiting in the buffer, yet no question about losing them appears: the check for
  // a loaded file comes first and leaves the buffer alone.
  EXPECT_EQ(cut_sequences_menu(), 0);
  EXPECT_EQ(remove_gaps_selected_menu(), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "No file loaded.");
  EXPECT_EQ(boxes[0].key, 1);
  EXPECT_EQ(boxes[1].text, "No file loaded.");
  EXPECT_EQ(cut_count, 5);

  // The empty display takes the rows at its start, in their order.
  forget_shown();
  // Paste is the one edit here that goes on with an empty store. Asking for a loaded file first
  // would make rows cut from a whole alignment impossible to bring back.
  EXPECT_EQ(paste_sequences_menu(), 5);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(names_now(), (Names{"S1", "S2", "S3", "S4", "S5"}));
  EXPECT_FALSE(no_sequences);
  EXPECT_EQ(row_text(5), "TT-A");
  expect_consistent_store();
}

TEST_F(StoreEdits, ASecondCutAsksAndNoKeepsTheWaitingRows) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {1});
  cut_sequences_menu();
  forget_shown();
  // The first cut took S2 and selected S3 in its place at row 1. Adding row 0 makes two selected
  // rows, S1 and S3, which is why the cut answered with Yes below returns 2.
  select_rows(ALIGNMENT_PAIR, {0});
  answers = {MESSAGE_ANSWER_NO};
  EXPECT_EQ(cut_sequences_menu(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].key, MESSAGE_KEY_QUESTION);
  EXPECT_EQ(boxes[0].text, "The previously cut sequences will be lost.\nDo you want to continue?");
  // The question is asked before the buffer or the store is touched, so No leaves both as they
  // were and keeps the selection for the next try.
  EXPECT_EQ(cut_count, 1);
  EXPECT_EQ(cut_names[0], "S2");
  EXPECT_EQ(names_now(), (Names{"S1", "S3", "S4", "S5"}));
  EXPECT_TRUE(infos.empty());

  // Yes replaces them.
  answers = {MESSAGE_ANSWER_YES};
  EXPECT_EQ(cut_sequences_menu(), 2);
  EXPECT_EQ(cut_count, 2);
  // The waiting S2 is gone. The buffer holds S3 below and S1 on top, and nothing is added to the
  // earlier rows.
  EXPECT_EQ(cut_names[1], "S1");
  EXPECT_EQ(names_now(), (Names{"S4", "S5"}));
  expect_consistent_store();
}

TEST_F(StoreEdits, NothingSelectedOrNothingCutEndsAtTheNotice) {
  load_alignment_of_five();
  EXPECT_EQ(cut_sequences_menu(), 0);
  EXPECT_EQ(paste_sequences_menu(), 0);
  select_rows(ALIGNMENT_PAIR, {2});
  cut_sequences_menu();
  // The cut selected a row again, which would give the paste a place to go. Clearing the four rows
  // left brings out the notice about selecting a sequence.
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL).row_selected.assign(4, 0);
  forget_shown();
  EXPECT_EQ(paste_sequences_menu(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Select a sequence by clicking on the name.\n Cut sequences will be pasted after this one.");
  // A paste refused for want of a selected row keeps the buffer, so the user can select a name and
  // paste again.
  EXPECT_EQ(cut_count, 1);
  EXPECT_EQ(names_now(), (Names{"S1", "S2", "S4", "S5"}));
  EXPECT_TRUE(refreshes.empty());
}

TEST_F(StoreEdits, NoticesOfTheEmptyCases) {
  load_alignment_of_five();
  cut_sequences_menu();
  paste_sequences_menu();
  remove_gaps_selected_menu();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Select sequences to be cut by clicking on the names.");
  // Nothing is cut and nothing is selected here, and the notice is about the buffer: paste checks
  // for cut rows before it looks for a selected one.
  EXPECT_EQ(boxes[1].text, "No sequences available for pasting.\n Cut selected sequences first.");
  EXPECT_EQ(boxes[2].text, "Select sequences by clicking on the names.");
  for (const Box& b : boxes) EXPECT_EQ(b.key, 1);
  EXPECT_EQ(alignment_display.modified, 0);
}

TEST_F(StoreEdits, PastingPastTheStoreGrowsItWithOutputPlaces) {
  load_rows({{"A", "AC"}, {"B", "GT"}});
  fill_records(ALIGNMENT_PAIR, 0, 1);
  // Rows cut elsewhere, then pasted twice: the second paste needs more room than
  // the store was made with.
  select_rows(ALIGNMENT_PAIR, {0, 1});
  cut_sequences_menu();
  paste_sequences_menu();
  select_rows(ALIGNMENT_PAIR, {1});
  // Pushing directly copies the rows without taking them out of the store, so the paste raises the
  // count from 2 to 4. B is pushed last and comes off first, hence A, B, B, A.
  push_cut_row(1);
  push_cut_row(2);
  EXPECT_EQ(paste_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"A", "B", "B", "A"}));
  EXPECT_EQ(seq_count, 4);
  // Sequences count from 1, so four of them need five entries. The arrays kept for each sequence
  // have to grow along with the rows.
  EXPECT_GE(seq_weights.size(), 5u);
  expect_consistent_store();
}

// ---------------------------------------------------------------------------
// Cut and paste in the profiles
// ---------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>> kProfiles = {
    {"P1a", "AC-G"}, {"P1b", "ACTG"}, {"P1c", "A-TG"}, {"P2a", "GCTA"}, {"P2b", "TT-A"}, {"P2c", "TTGA"}};

TEST_F(StoreEdits, CutFromProfile1MovesProfile2UpAndRebuildsBoth) {
  // Cutting P1a and P1c leaves P1b, and profile 2 moves from 3 to 5 down to 1 to 3. Its rows are
  // the same, but its record holds store positions, so it must be rebuilt too or it would point at
  // the wrong sequences.
  load_profiles(kProfiles, 3);
  current_display = profile1_display;
  select_rows(PROFILE1_PAIR, {0, 2});
  EXPECT_EQ(cut_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"P1b", "P2a", "P2b", "P2c"}));
  EXPECT_EQ(profile1_count, 1);
  EXPECT_EQ(seq_count, 4);
  EXPECT_FALSE(profile1_empty);
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE1_PAIR, 0, 0, 1}, {PROFILE2_PAIR, 1, 3, 0}}));
  EXPECT_EQ(panel_record(PROFILE2_PAIR, NAMES_PANEL).row_count, 3);
  EXPECT_EQ(selected_rows(PROFILE1_PAIR), (std::vector<int>{0}));
  EXPECT_EQ(profile1_display.modified, 1);
  // Profile 2 only changed its place in the store, so it is not marked as modified.
  EXPECT_EQ(profile2_display.modified, 0);
  EXPECT_EQ(alignment_display.modified, 0);
  expect_consistent_store();
}

TEST_F(StoreEdits, CuttingAllOfProfile1LeavesProfile2Whole) {
  load_profiles(kProfiles, 3);
  current_display = profile1_display;
  select_rows(PROFILE1_PAIR, {0, 1, 2});
  cut_sequences_menu();
  // The emptiness flags are separate: profile 1 is empty, while no_sequences stays false because
  // three sequences of profile 2 remain in the store.
  EXPECT_EQ(profile1_count, 0);
  EXPECT_TRUE(profile1_empty);
  EXPECT_FALSE(no_sequences);
  EXPECT_EQ(names_now(), (Names{"P2a", "P2b", "P2c"}));
  EXPECT_EQ(row_text(3), "TTGA");
}

// Cutting from profile 2: the display goes back to its first row only when what
// is left fits in it.
struct Profile2CutCase {
  // The expected reset is 1 when the rows left are no more than visible_rows. Cutting one of three
  // leaves 2: with 2 visible the view goes back to the start, with 1 visible it stays. Cutting all
  // leaves 0, which fits even in a panel of 0 rows.
  int visible_rows;
  std::vector<int> selected;
  Names left;
  int reset;
  bool empty_after;
};

// Joins the shared set-up of StoreEdits with a parameter, so each case starts from a fresh store
// and fresh records.
class Profile2Cut : public StoreEdits, public ::testing::WithParamInterface<Profile2CutCase> {};

TEST_P(Profile2Cut, ScrollsBackOnlyWhenTheRestFits) {
  const Profile2CutCase& c = GetParam();
  load_profiles(kProfiles, 3);
  panel_record(PROFILE2_PAIR, NAMES_PANEL).visible_rows = c.visible_rows;
  current_display = profile2_display;
  select_rows(PROFILE2_PAIR, c.selected);
  EXPECT_EQ(cut_sequences_menu(), static_cast<int>(c.selected.size()));
  EXPECT_EQ(names_now(), c.left);
  EXPECT_EQ(profile1_count, 3);
  EXPECT_EQ(profile2_empty, c.empty_after);
  // One refresh only: the rows of profile 2 are last in the store, so cutting them does not move
  // profile 1.
  ASSERT_EQ(refreshes.size(), 1u);
  // seq_count is read after the cut. With one row cut it is 5 and the range is 3 to 4; with all
  // three cut it is 3 and the range 3 to 2 is empty.
  EXPECT_EQ(refreshes[0], (Refresh{PROFILE2_PAIR, 3, seq_count - 1, c.reset}));
  EXPECT_EQ(profile2_display.modified, 1);
  expect_consistent_store();
}

INSTANTIATE_TEST_SUITE_P(
    Profile2Rows, Profile2Cut,
    ::testing::Values(Profile2CutCase{2, {0}, {"P1a", "P1b", "P1c", "P2b", "P2c"}, 1, false},
                      Profile2CutCase{1, {0}, {"P1a", "P1b", "P1c", "P2b", "P2c"}, 0, false},
                      Profile2CutCase{1, {1, 2}, {"P1a", "P1b", "P1c", "P2a"}, 1, false},
                      Profile2CutCase{0, {0, 1, 2}, {"P1a", "P1b", "P1c"}, 1, true}));

TEST_F(StoreEdits, RowsCutFromProfile2PasteIntoProfile1) {
  load_profiles(kProfiles, 3);
  current_display = profile2_display;
  select_rows(PROFILE2_PAIR, {0, 2});
  cut_sequences_menu();
  forget_shown();
  // The buffer belongs to no display, so rows cut in one profile can be pasted in the other. The
  // paste follows current_display, whichever display the rows came from.
  current_display = profile1_display;
  select_rows(PROFILE1_PAIR, {0});
  EXPECT_EQ(paste_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"P1a", "P2a", "P2c", "P1b", "P1c", "P2b"}));
  // Profile 1 grows from 3 to 5 rows, so the border moves and P2b, the only row left in profile 2,
  // is now at index 5. Both displays are rebuilt for that reason.
  EXPECT_EQ(profile1_count, 5);
  EXPECT_EQ(seq_count, 6);
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE1_PAIR, 0, 4, 0}, {PROFILE2_PAIR, 5, 5, 0}}));
  expect_consistent_store();
}

TEST_F(StoreEdits, PasteIntoAnEmptyProfile2) {
  load_profiles(kProfiles, 3);
  current_display = profile2_display;
  select_rows(PROFILE2_PAIR, {0, 1, 2});
  cut_sequences_menu();
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(panel_record(PROFILE2_PAIR, NAMES_PANEL).row_count, 0);
  forget_shown();
  // No row can be selected in an empty profile 2, so the rows go to its start, right after the
  // three of profile 1, and the flag is cleared again.
  EXPECT_EQ(paste_sequences_menu(), 3);
  EXPECT_FALSE(profile2_empty);
  EXPECT_EQ(names_now(), (Names{"P1a", "P1b", "P1c", "P2a", "P2b", "P2c"}));
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE2_PAIR, 3, 5, 0}}));
}

TEST_F(StoreEdits, PasteIntoProfile1BeforeProfile2) {
  load_profiles(kProfiles, 3);
  current_display = profile1_display;
  select_rows(PROFILE1_PAIR, {1});
  cut_sequences_menu();
  // P1c is selected again; paste after it, in front of profile 2.
  EXPECT_EQ(paste_sequences_menu(), 1);
  EXPECT_EQ(names_now(), (Names{"P1a", "P1c", "P1b", "P2a", "P2b", "P2c"}));
  // The pasted row lands exactly on the border between the profiles. Its place alone does not say
  // which one it belongs to; the count going from 2 back to 3 makes it part of profile 1.
  EXPECT_EQ(profile1_count, 3);
}

// ---------------------------------------------------------------------------
// The buffer's codes: word length and appended alphabets
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, AWordLengthChangeEmptiesTheBuffer) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {1});
  cut_sequences_menu();
  // Codes stand for words of a given length, so rows cut under the old length mean nothing under
  // the new one and are dropped.
  edits_word_length_changed();
  EXPECT_EQ(cut_count, 0);
  forget_shown();
  select_rows(ALIGNMENT_PAIR, {0});
  EXPECT_EQ(paste_sequences_menu(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No sequences available for pasting.\n Cut selected sequences first.");
}

TEST_F(StoreEdits, RowsCutInAnotherWordLengthAreNeverPasted) {
  // Rows cut while the word length was 2, a display of word length 1 now (the
  // buffer was not emptied): the paste refuses and nothing of the store changes.
  load_alignment_of_five();
  // push_cut_row must note the word length in force at the push; this is what the paste compares
  // with the present one. A mismatch empties the buffer and ends at the same notice as a buffer
  // with no rows.
  word_length = 2;
  push_cut_row(2);
  word_length = 1;
  select_rows(ALIGNMENT_PAIR, {0});
  EXPECT_EQ(paste_sequences_menu(), 0);
  EXPECT_EQ(cut_count, 0);
  EXPECT_EQ(seq_count, 5);
  EXPECT_EQ(names_now(), (Names{"S1", "S2", "S3", "S4", "S5"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No sequences available for pasting.\n Cut selected sequences first.");
}

TEST_F(StoreEdits, AnAppendedFileMovesTheBuffersGapCodes) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {0, 2});
  cut_sequences_menu();  // S1 "AC-G" and S3 "A+TG"
  // The old codes must be saved before set_gap_codes replaces them; they are needed both to recode
  // the store and to tell the buffer what to look for.
  const int old_new = new_gap_code;
  const int old_input = input_gap_code;
  // The appended file brings one new word: both gap codes move up by one, and
  // the old input-gap code is the new new-gap code.
  residue_words[residue_word_count] = word_from_text("W");
  ++residue_word_count;
  // A blank entry is kept after the last word, so that index residue_word_count is always there
  // for the next word to be written to.
  residue_words.push_back(ResidueWord{});
  set_gap_codes();
  for (int s = 1; s <= seq_count; ++s) {
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      // Each position is read once and changed at most once. If the old codes are n and n + 1, the
      // new ones are n + 1 and n + 2. Two separate passes, new gaps first, would turn n into n + 1
      // and then into n + 2, and every new gap would end as an input gap.
      if (seq_codes[s][p] == old_input) {
        seq_codes[s][p] = static_cast<ResidueCode>(input_gap_code);
      } else if (seq_codes[s][p] == old_new) {
        seq_codes[s][p] = static_cast<ResidueCode>(new_gap_code);
      }
    }
  }
  move_cut_gap_codes(old_new, old_input, new_gap_code, input_gap_code);
  select_rows(ALIGNMENT_PAIR, {0});
  EXPECT_EQ(paste_sequences_menu(), 2);
  EXPECT_EQ(names_now(), (Names{"S2", "S1", "S3", "S4", "S5"}));
  // '-' and '+' still read back as different gaps, which fails if the overlapping codes were
  // merged in the buffer.
  EXPECT_EQ(row_text(2), "AC-G");
  EXPECT_EQ(row_text(3), "A+TG");
  expect_consistent_store();
}

TEST_F(StoreEdits, APasteMovesGapCodesTheAppendDidNotReport) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {0, 2});
  cut_sequences_menu();
  // Two words appended; nobody told the buffer.
  for (const char* w : {"W", "Y"}) {
    residue_words[residue_word_count] = word_from_text(w);
    ++residue_word_count;
    residue_words.push_back(ResidueWord{});
  }
  // Both gap codes have moved up by two, while the buffer still remembers those from the cut. The
  // paste has to notice the difference and move the codes itself. Only the pasted rows are
  // checked, since this test does not recode the rows in the store.
  set_gap_codes();
  select_rows(ALIGNMENT_PAIR, {2});
  EXPECT_EQ(paste_sequences_menu(), 2);
  EXPECT_EQ(row_text(4), "AC-G");
  EXPECT_EQ(row_text(5), "A+TG");
}

TEST_F(StoreEdits, MovingGapCodesTouchesOnlyGaps) {
  load_rows({{"A", "A+C-G"}});
  const int old_new = new_gap_code;
  const int old_input = input_gap_code;
  push_cut_row(1);
  // Here the new gap's target is the old input gap's code, the overlap where a position could be
  // moved twice.
  move_cut_gap_codes(old_new, old_input, old_new + 1, old_input + 1);
  ASSERT_EQ(cut_count, 1);
  const std::vector<ResidueCode>& codes = cut_codes[0];
  EXPECT_EQ(codes[1], seq_codes[1][1]);
  EXPECT_EQ(codes[2], old_new + 1);  // the new gap moved onto the old input code's value
  EXPECT_EQ(codes[3], seq_codes[1][3]);
  EXPECT_EQ(codes[4], old_input + 1);
  // The row has five codes, so the end code is at position 6; it is no gap and must stay as it is.
  EXPECT_EQ(codes[6], SEQ_END_CODE);
  // The buffer also updates its record of the gap codes. With the old values kept, a later paste
  // would take the codes for unmoved and shift them again.
  EXPECT_EQ(cut_new_gap_code, old_new + 1);
  EXPECT_EQ(cut_input_gap_code, old_input + 1);
}

TEST_F(StoreEdits, ASmallerAlphabetThanTheCutOneIsRefused) {
  load_alignment_of_five();
  select_rows(ALIGNMENT_PAIR, {4});
  cut_sequences_menu();
  // A replacing load with fewer words that forgot to empty the buffer.
  residue_word_count = 2;
  set_gap_codes();
  EXPECT_EQ(paste_sequences_menu(), 0);
  EXPECT_EQ(cut_count, 0);
  EXPECT_EQ(seq_count, 4);
}

// ---------------------------------------------------------------------------
// The buffer's own operations
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, PushPopAndCopyKeepEveryPartOfARow) {
  load_rows({{"A", "AC-G"}, {"B", "T"}});
  seq_titles[1] = "first title";
  EXPECT_TRUE(push_cut_row(1));
  // The store has two sequences counted from 1, so 3 and 0 are both outside it. A refused push
  // returns false and adds no row to the buffer.
  EXPECT_FALSE(push_cut_row(3));
  EXPECT_FALSE(push_cut_row(0));
  EXPECT_EQ(cut_count, 1);
  EXPECT_EQ(cut_lengths[0], 4);
  EXPECT_EQ(cut_titles[0], "first title");
  // The popped row replaces B. It has four codes where B had one, so the row's storage must follow
  // the new length.
  EXPECT_TRUE(pop_cut_row(2));
  EXPECT_FALSE(pop_cut_row(2));  // empty now: nothing happens
  EXPECT_EQ(seq_names[2], "A");
  EXPECT_EQ(seq_titles[2], "first title");
  EXPECT_EQ(row_text(2), "AC-G");
  copy_sequence_row(1, 2);
  // Changing one row after the copy shows that the two do not share their data.
  seq_names[2] = "changed";
  EXPECT_EQ(seq_names[1], "A");
  EXPECT_EQ(row_text(1), "AC-G");
  expect_consistent_store();
}

// ---------------------------------------------------------------------------
// Selections
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, SelectProfile2MakesItTheDisplayTheEditsActOn) {
  load_profiles(kProfiles, 3);
  // Select commands also change current_display, so the cut that follows acts on profile 2
  // although the fixture began with the alignment display.
  select_profile2_menu();
  EXPECT_EQ(selected_rows(PROFILE2_PAIR), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(display_pair(current_display), PROFILE2_PAIR);
  EXPECT_EQ(names_drawn, (std::vector<int>{PROFILE2_PAIR}));
  EXPECT_EQ(cut_sequences_menu(), 3);
  EXPECT_EQ(names_now(), (Names{"P1a", "P1b", "P1c"}));

  select_profile1_menu();
  EXPECT_EQ(display_pair(current_display), PROFILE1_PAIR);
  EXPECT_EQ(selected_rows(PROFILE1_PAIR), (std::vector<int>{0, 1, 2}));
}

TEST_F(StoreEdits, SelectingAnEmptyDisplayChangesNothing) {
  load_profiles(kProfiles, 6);  // profile 2 empty
  current_display = profile1_display;
  select_profile2_menu();
  // An empty display must not become the current one, or the next edit would act on a display with
  // no rows.
  EXPECT_EQ(display_pair(current_display), PROFILE1_PAIR);
  EXPECT_TRUE(names_drawn.empty());
}

TEST_F(StoreEdits, ClearSequenceSelectionInProfileModeClearsBothAndKeepsTheCurrentDisplay) {
  load_profiles(kProfiles, 3);
  select_profile1_menu();
  select_profile2_menu();
  names_drawn.clear();
  // The argument is the mode: 2 handles both profile displays, 1 the alignment. Unlike the select
  // commands, clearing leaves the current display as it was.
  clear_sequence_selection_menu(2);
  EXPECT_TRUE(selected_rows(PROFILE1_PAIR).empty());
  EXPECT_TRUE(selected_rows(PROFILE2_PAIR).empty());
  EXPECT_EQ(names_drawn, (std::vector<int>{PROFILE2_PAIR, PROFILE1_PAIR}));
  EXPECT_EQ(display_pair(current_display), PROFILE2_PAIR);
}

TEST_F(StoreEdits, SelectAllAndClearInTheAlignment) {
  load_alignment_of_five();
  select_all_menu();
  EXPECT_EQ(selected_rows(ALIGNMENT_PAIR), (std::vector<int>{0, 1, 2, 3, 4}));
  clear_sequence_selection_menu(1);
  EXPECT_TRUE(selected_rows(ALIGNMENT_PAIR).empty());
}

TEST_F(StoreEdits, ClearRangeRedrawsTheOldRangeUnselected) {
  load_profiles(kProfiles, 3);
  panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).range_first = 1;
  panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).range_last = 2;
  clear_range_selection_menu(2);
  // A value of -1 at both ends means no range. The old ends must be saved before they are cleared,
  // as the redraw needs them to paint columns 1 to 2 as unselected.
  EXPECT_EQ(panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).range_first, -1);
  EXPECT_EQ(panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).range_last, -1);
  // Profile 2 had no range: nothing to redraw there.
  EXPECT_EQ(ranges_drawn, (std::vector<std::vector<int>>{{PROFILE1_PAIR, 1, 2, 0}}));

  ranges_drawn.clear();
  load_alignment_of_five();
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_first = 0;
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL).range_last = 3;
  clear_range_selection_menu(1);
  EXPECT_EQ(ranges_drawn, (std::vector<std::vector<int>>{{ALIGNMENT_PAIR, 0, 3, 0}}));
}

// ---------------------------------------------------------------------------
// Merge
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, AddProfile2ToProfile1) {
  load_profiles(kProfiles, 3);
  current_display = profile2_display;
  EXPECT_EQ(merge_profiles_menu(), 1);
  // Merging moves no sequence: profile 1's count grows from 3 to 6 and takes in the rows behind
  // it. Profile 2 then covers 6 to 5, which is empty, and the current display changes to profile 1
  // because profile 2 has no rows left.
  EXPECT_EQ(profile1_count, 6);
  EXPECT_EQ(profile_number, 1);
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(names_now(), (Names{"P1a", "P1b", "P1c", "P2a", "P2b", "P2c"}));
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE1_PAIR, 0, 5, 0}, {PROFILE2_PAIR, 6, 5, 0}}));
  EXPECT_EQ(display_pair(current_display), PROFILE1_PAIR);
  EXPECT_EQ(infos, (Names{"Added Profile 2 to Profile 1."}));
  EXPECT_EQ(profile1_display.modified, 0);

  forget_shown();
  // After the merge profile 2 counts as not loaded, so a second merge stops at its notice and
  // draws nothing.
  EXPECT_EQ(merge_profiles_menu(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ERROR: Profile 2 not loaded");
  EXPECT_TRUE(refreshes.empty());
}

TEST_F(StoreEdits, MergeIntoAProfile1CutEmptyLoadsProfile1Again) {
  load_profiles(kProfiles, 3);
  current_display = profile1_display;
  select_rows(PROFILE1_PAIR, {0, 1, 2});
  cut_sequences_menu();
  ASSERT_TRUE(profile1_empty);
  merge_profiles_menu();
  // Profile 1 had 0 rows, so the merge makes it the three rows of profile 2. The empty flag has to
  // be cleared along with the new count, or profile 1 would still pass for not loaded.
  EXPECT_FALSE(profile1_empty);
  EXPECT_EQ(profile1_count, 3);
}

// ---------------------------------------------------------------------------
// Remove All Gaps
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, RemoveAllGapsFromTheSelectedRowsOnly) {
  // The rows cover mixed gaps, gaps at both ends, an unselected row, and "+-+", which is gaps
  // only. That last one shrinks to length 0 but stays in the store as a valid row.
  load_rows({{"A", "A+C-G"}, {"B", "--T+-"}, {"C", "G-A"}, {"D", "+-+"}});
  fill_records(ALIGNMENT_PAIR, 0, 3);
  select_rows(ALIGNMENT_PAIR, {0, 1, 3});
  EXPECT_EQ(remove_gaps_selected_menu(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].key, MESSAGE_KEY_QUESTION);
  EXPECT_EQ(boxes[0].text, "Remove gaps from selected sequences ?");
  EXPECT_EQ(row_text(1), "ACG");
  EXPECT_EQ(seq_lengths[1], 3);
  EXPECT_EQ(row_text(2), "T");
  EXPECT_EQ(row_text(3), "G-A");  // not selected: keeps its gap
  EXPECT_EQ(seq_lengths[4], 0);
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{ALIGNMENT_PAIR, 0, 3, 0}}));
  EXPECT_EQ(infos, (Names{"Gaps in selected sequences removed."}));
  EXPECT_EQ(alignment_display.modified, 1);
  expect_consistent_store();
}

TEST_F(StoreEdits, RemoveAllGapsAnsweredNoChangesNothing) {
  load_rows({{"A", "A+C-G"}, {"B", "--T+-"}});
  fill_records(ALIGNMENT_PAIR, 0, 1);
  select_rows(ALIGNMENT_PAIR, {0});
  answers = {MESSAGE_ANSWER_NO};
  EXPECT_EQ(remove_gaps_selected_menu(), 0);
  EXPECT_EQ(row_text(1), "A+C-G");
  EXPECT_TRUE(refreshes.empty());
  EXPECT_EQ(alignment_display.modified, 0);
}

TEST_F(StoreEdits, RemoveAllGapsInProfile2ActsOnProfile2Rows) {
  load_profiles({{"P1a", "A-C"}, {"P2a", "G-T"}, {"P2b", "-A-"}}, 1);
  current_display = profile2_display;
  select_rows(PROFILE2_PAIR, {1});
  // Row 1 of profile 2 is sequence 3, as its first index is 1 and the store counts from 1. Using
  // the panel row without that offset would change sequences of the wrong profile.
  remove_gaps_selected_menu();
  EXPECT_EQ(row_text(1), "A-C");
  EXPECT_EQ(row_text(2), "G-T");
  EXPECT_EQ(row_text(3), "A");
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE2_PAIR, 1, 2, 0}}));
  EXPECT_EQ(profile2_display.modified, 1);
}

TEST_F(StoreEdits, OneSequenceLosesItsGapsOnly) {
  load_rows({{"A", "-A+C-"}});
  // The result is the new length: "-A+C-" keeps A and C, which gives 2, and the end code moves up
  // to position 3. A sequence number outside 1 to seq_count gives -1, so 0 can still mean a row of
  // gaps only.
  EXPECT_EQ(remove_all_gaps(1), 2);
  EXPECT_EQ(row_text(1), "AC");
  EXPECT_EQ(seq_codes[1][3], SEQ_END_CODE);
  EXPECT_EQ(remove_all_gaps(2), -1);
  EXPECT_EQ(remove_all_gaps(0), -1);
}

// ---------------------------------------------------------------------------
// Remove Gap-Only Columns: the command around the panels' removal
// ---------------------------------------------------------------------------

std::vector<std::pair<int, int>> removals;
// Passed to the command in place of the real column removal, so the tests see which sequences it
// would work on while the store stays unchanged.
void record_removal(int first, int last) { removals.push_back({first, last}); }

TEST_F(StoreEdits, GapOnlyColumnsGoFromEachProfileByItself) {
  // SetUp does not clear this list, so each test that uses it starts by doing so.
  removals.clear();
  load_profiles(kProfiles, 3);
  EXPECT_EQ(remove_gap_only_columns_menu(2, record_removal), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].key, MESSAGE_KEY_QUESTION);
  EXPECT_EQ(boxes[0].text, "Remove positions that contain gaps in all sequences ?");
  // Removal ranges count sequences from 1, refresh ranges from 0: profile 2 is 4 to 6 here and 3
  // to 5 below. Each profile gets its own call, so a column goes when it is all gaps within that
  // profile, whatever the other one holds.
  EXPECT_EQ(removals, (std::vector<std::pair<int, int>>{{1, 3}, {4, 6}}));
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{PROFILE1_PAIR, 0, 2, 0}, {PROFILE2_PAIR, 3, 5, 0}}));
  EXPECT_EQ(infos, (Names{"Gap positions removed."}));
  // The command itself leaves the modified flags alone, unlike Remove All Gaps, which sets the
  // flag of its display.
  EXPECT_EQ(profile1_display.modified + profile2_display.modified, 0);

  // An empty profile 2 is not looked at.
  removals.clear();
  load_profiles(kProfiles, 6);
  remove_gap_only_columns_menu(2, record_removal);
  EXPECT_EQ(removals, (std::vector<std::pair<int, int>>{{1, 6}}));
}

TEST_F(StoreEdits, GapOnlyColumnsInTheAlignmentAndTheStopsBeforeIt) {
  removals.clear();
  load_alignment_of_five();
  answers = {MESSAGE_ANSWER_NO};
  EXPECT_EQ(remove_gap_only_columns_menu(1, record_removal), 0);
  EXPECT_TRUE(removals.empty());
  EXPECT_TRUE(refreshes.empty());
  // The queued No was used up by the first call, so this question gets the default Yes.
  EXPECT_EQ(remove_gap_only_columns_menu(1, record_removal), 1);
  EXPECT_EQ(removals, (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(refreshes, (std::vector<Refresh>{{ALIGNMENT_PAIR, 0, 4, 0}}));

  forget_shown();
  removals.clear();
  free_sequence_store(seq_count);
  seq_count = 0;
  EXPECT_EQ(remove_gap_only_columns_menu(1, record_removal), 0);
  // The single box is the notice: with nothing loaded the command stops before it asks its
  // question.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No file loaded.");
  EXPECT_TRUE(removals.empty());
}

// ---------------------------------------------------------------------------
// A record that shows more rows than the store holds never leads an edit past it
// ---------------------------------------------------------------------------

TEST_F(StoreEdits, AStaleRecordNeverReachesPastTheStore) {
  load_alignment_of_five();
  // The store lost two sequences, the record still shows five rows.
  seq_count = 3;
  select_rows(ALIGNMENT_PAIR, {3, 4});
  // Rows 3 and 4 would be sequences 4 and 5, past the count of 3. Selected rows are checked
  // against the store and not only against the record, so nothing is cut.
  EXPECT_EQ(cut_sequences_menu(), 0);
  EXPECT_EQ(seq_count, 3);
  // Row 2 is sequence 3, the last one still in the store, so the limit lets it through and exactly
  // one row is cut.
  select_rows(ALIGNMENT_PAIR, {2});
  EXPECT_EQ(cut_sequences_menu(), 1);
  EXPECT_EQ(names_now(), (Names{"S1", "S2"}));
  expect_consistent_store();
}

}  // namespace
