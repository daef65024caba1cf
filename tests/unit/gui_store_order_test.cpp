// The store as the window changes it: output order after an alignment, the new
// sequences of a growing store, the two display modes and a new word length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/store_order.h"
#include "letter_store.h"

namespace {

// Spells row s as letters, with "+" for a new gap and "-" for any other code that is not a
// residue, so a test can tell new gaps from old ones. It also checks that the end code sits right
// after the last column, so each use tests the row's terminator too.
std::string text_of(int s) {
  std::string text;
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    const int c = seq_codes[s][p];
    text += is_residue_code(c) ? word_text(residue_words[c]) : (c == new_gap_code ? "+" : "-");
  }
  EXPECT_EQ(seq_codes[s][seq_lengths[s] + 1], SEQ_END_CODE);
  return text;
}

// The store, the output order and the word length are globals, so each test loads its own rows and
// TearDown puts back what the next test relies on.
class StoreScope : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_outorder = outorder;
    saved_word_length = word_length;
  }
  void TearDown() override {
    // The count is passed here and so is zeroed only afterwards.
    free_sequence_store(seq_count);
    seq_count = 0;
    profile1_count = 0;
    clear_profile_masks();
    outorder = saved_outorder;
    word_length = saved_word_length;
  }
  void load(const std::vector<std::string>& texts) {
    fill_store(texts);
    seq_count = static_cast<int>(texts.size());
    for (int s = 1; s <= seq_count; ++s) {
      seq_names[s] = "seq" + std::to_string(s);
      seq_titles[s] = "title" + std::to_string(s);
      output_index[s] = s;
      // Weights count from 0 while names and rows count from 1. The distinct values 10, 20, 30
      // would show a weight that moved.
      seq_weights[s - 1] = 10 * s;
    }
  }
  int saved_outorder = 0;
  int saved_word_length = 1;
};

TEST_F(StoreScope, ReorderPutsTheStoreIntoOutputOrder) {
  load({"AC", "DEFG", "H"});
  outorder = 1;
  // Entry i names the sequence that goes to position i. The cycle 3, 1, 2 gives H, AC, DEFG; read
  // the other way round it would give DEFG, H, AC, so the direction is tested.
  output_index[1] = 3;
  output_index[2] = 1;
  output_index[3] = 2;
  reorder_to_output_order();
  EXPECT_EQ(seq_names[1], "seq3");
  EXPECT_EQ(seq_titles[1], "title3");
  EXPECT_EQ(text_of(1), "H");
  EXPECT_EQ(seq_names[2], "seq1");
  EXPECT_EQ(text_of(2), "AC");
  EXPECT_EQ(seq_names[3], "seq2");
  EXPECT_EQ(text_of(3), "DEFG");
  // Four residues, plus slot 0 and the end code.
  EXPECT_EQ(seq_codes[3].size(), 6u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(output_index[i], i);
  // Weights stay by position.
  EXPECT_EQ(seq_weights[0], 10);
  EXPECT_EQ(seq_weights[2], 30);
}

TEST_F(StoreScope, ReorderLeavesTheStoreInInputOrderOrWithoutAnOrder) {
  load({"AC", "DE"});
  output_index[1] = 2;
  output_index[2] = 1;
  // The index is a valid swap here, so only outorder holds the rows in place.
  outorder = 0;
  reorder_to_output_order();
  EXPECT_EQ(seq_names[1], "seq1");
  EXPECT_EQ(output_index[1], 2);
  // An order that names a sequence twice, or none, is no order: nothing moves.
  outorder = 1;
  output_index[1] = 2;
  output_index[2] = 2;
  reorder_to_output_order();
  EXPECT_EQ(seq_names[1], "seq1");
  output_index[1] = 0;
  reorder_to_output_order();
  EXPECT_EQ(seq_names[1], "seq1");
  EXPECT_EQ(text_of(2), "DE");
}

TEST_F(StoreScope, GrowingGivesNewSequencesTheirOwnOutputPosition) {
  load({"AC", "DE"});
  output_index[1] = 2;
  output_index[2] = 1;
  grow_sequence_store(3, 2);
  // Slot 0 plus sequences 1 to 4.
  ASSERT_GE(output_index.size(), 5u);
  EXPECT_EQ(output_index[1], 2);
  EXPECT_EQ(output_index[2], 1);
  EXPECT_EQ(output_index[3], 3);
  EXPECT_EQ(output_index[4], 4);
}

TEST_F(StoreScope, ModeSwitchesMoveTheProfilesAndTheMasks) {
  load({"A-C", "AD-"});
  seq_codes[1][2] = static_cast<ResidueCode>(new_gap_code);
  profile1_mask_type = 2;
  // The mask counts columns from 0, so its middle entry belongs to the new gap in column 2.
  profile1_gap_mask = {'1', MASK_NEW_GAP, '1'};
  profile1_mask_name = "mask";
  store_to_profile_mode();
  EXPECT_EQ(profile_number, 1);
  // The whole store becomes profile 1.
  EXPECT_EQ(profile1_count, 2);
  EXPECT_FALSE(profile1_empty);
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(text_of(1), "A-C");  // the new gap is an old one now
  EXPECT_EQ(profile1_gap_mask[1], MASK_INPUT_GAP);
  EXPECT_EQ(profile1_mask_type, 2);

  // Unlike the first switch, this one drops the mask as well as turning the new gap into an old
  // one.
  seq_codes[2][3] = static_cast<ResidueCode>(new_gap_code);
  store_to_multiple_mode();
  EXPECT_EQ(profile_number, 0);
  EXPECT_EQ(text_of(2), "AD-");
  EXPECT_EQ(profile1_mask_type, 0);
  EXPECT_TRUE(profile1_gap_mask.empty());
  EXPECT_TRUE(profile1_mask_name.empty());
}

TEST_F(StoreScope, NewWordLengthUnloadsEverything) {
  load({"AC", "DE"});
  infile = "a.fa";
  profile1 = "p1.fa";
  profile2 = "p2.fa";
  profile1_count = 1;
  // The flags start opposite to the values expected below, so the checks cannot pass on leftovers.
  no_sequences = profile1_empty = profile2_empty = false;
  unload_for_word_length(3);
  EXPECT_EQ(word_length, 3);
  EXPECT_EQ(seq_count, 0);
  EXPECT_EQ(profile1_count, 0);
  EXPECT_TRUE(no_sequences);
  EXPECT_TRUE(profile1_empty);
  EXPECT_TRUE(profile2_empty);
  EXPECT_TRUE(infile.empty());
  EXPECT_TRUE(profile1.empty());
  EXPECT_TRUE(profile2.empty());
  EXPECT_TRUE(seq_lengths.empty());
}

}  // namespace
