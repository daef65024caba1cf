// Loading sequences and profiles, and the gap penalty masks that profile files
// carry: found, asked about, cut into columns, kept, and written back.

#include <gtest/gtest.h>

#include "core/aln_output.h"
#include "core/format_writers.h"
#include "core/load_files.h"
#include "core/test_hooks.h"
#include "tests/unit/formats_fixture.h"

namespace {

// Answers the Yes/No boxes from a list (yes when it runs out) and keeps every
// text shown.
std::vector<int> box_answers;
std::vector<std::string> box_texts;
// Stands in for the message box through message_box_handler. Only a question uses up an answer;
// other boxes are recorded, get yes and leave the list alone.
int scripted_box(int key, const char* text) {
  box_texts.push_back(text);
  if (key != MESSAGE_KEY_QUESTION || box_answers.empty()) return MESSAGE_ANSWER_YES;
  int answer = box_answers.front();
  box_answers.erase(box_answers.begin());
  return answer;
}

class ProfileTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    // Both lists live outside the fixture and would otherwise carry over from one test to the
    // next.
    box_answers.clear();
    box_texts.clear();
  }
  // Writes the text to a file and loads it as profile 1 or 2. The path and the number are handed
  // over through globals, so both must be set before the call. The result is the total number of
  // sequences, so a second profile of 2 gives 4.
  int load_profile_text(int number, const std::string& text, const std::string& name) {
    infile = write_file(name, text);
    profile_number = number;
    return load_profile();
  }
  static std::string mask_text(const std::vector<int>& mask, std::size_t count) {
    std::string text;
    // Stops at the end of a short mask, so a missing column shows up as a shorter string instead
    // of a read out of range.
    for (std::size_t c = 0; c < count && c < mask.size(); ++c) text += mask_char(mask[c]);
    return text;
  }
};

// Blocks of 7 and 2 columns, so the mask has to be joined from 1111--5 and 9- to cover the 9
// columns.
const char* const two_block_profile =
    "TAMBRIL R (1.2) multiple sequence alignment\n\n\n"
    "!GM_my_mask  1111--5\n"
    "seq_a        ACDEFGH\n"
    "seq_b        ACD--GH\n"
    "             ***  **\n\n"
    "!GM_my_mask  9-\n"
    "seq_a        IK\n"
    "seq_b        IK\n"
    "             **\n";

TEST_F(ProfileTest, ProfileOneTakesTheMaskOfEveryBlock) {
  std::string out = stdout_of([&] { EXPECT_EQ(load_profile_text(1, two_block_profile, "p1.aln"), 2); });
  EXPECT_EQ(profile1_mask_type, 2);
  EXPECT_EQ(profile1_mask_name, "my_mask");
  // The mask is as long as max_aln_length, here twice the 9 columns, so the last 9 places are
  // filler.
  EXPECT_EQ(profile1_gap_mask.size(), static_cast<std::size_t>(max_aln_length));
  EXPECT_EQ(max_aln_length, 18);
  // Columns after the mask text keep the factor 1.
  EXPECT_EQ(mask_text(profile1_gap_mask, 18), "1111--59-111111111");
  EXPECT_EQ(profile1_count, 2);
  EXPECT_FALSE(profile1_empty);
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(out,
            "Sequence format is Tambril\nNo. of seqs=2\n"
            "Sequence 1: seq_a             9\nSequence 2: seq_b             9\n");
  EXPECT_TRUE(read_gap_mask.empty());  // the reader's copy never outlives the load
}

// Refusing the first name moves the question to the next. The accepted name then has to be found
// again in the later block, giving 2222 and 4444 and nothing of the other mask.
TEST_F(ProfileTest, DecliningTheFirstMaskTakesTheSecondInEveryBlock) {
  const std::string text =
      "TAMBRIL\n\n"
      "!GM_first   1111\n!GM_second  2222\nx   ACDE\ny   ACDE\n    ****\n\n"
      "!GM_first   3333\n!GM_second  4444\nx   FGHI\ny   FGHI\n    ****\n";
  interactive = true;
  message_box_handler = scripted_box;
  box_answers = {MESSAGE_ANSWER_NO, MESSAGE_ANSWER_YES};
  ASSERT_EQ(load_profile_text(1, text, "two.aln"), 2);
  EXPECT_EQ(profile1_mask_name, "second");
  EXPECT_EQ(mask_text(profile1_gap_mask, 8), "22224444");
  // Four mask lines but two questions: the second block does not ask again.
  ASSERT_EQ(box_texts.size(), 2u);
  EXPECT_EQ(box_texts[0], "Found gap penalty mask in alignment file: first.\nUse it to set local gap penalties ?");
}

// The annotation line before each mask line must be passed over without being taken for a mask, a
// sequence or the start of a new block.
TEST_F(ProfileTest, OtherAnnotationLinesKeepTheBlocksInStep) {
  const std::string text =
      "TAMBRIL\n\n!SS_struct  HHHH\n!GM_m  1234\nx   ACDE\ny   ACDE\n\n!SS_struct  EEEE\n!GM_m  5678\nx   FGHI\ny   FGHI\n";
  ASSERT_EQ(load_profile_text(1, text, "ss.aln"), 2);
  EXPECT_EQ(profile1_mask_type, 2);
  EXPECT_EQ(mask_text(profile1_gap_mask, 8), "12345678");
}

// A mask that covers only part of the alignment is dropped as a whole instead of being filled up,
// and the sequences of both blocks are still loaded.
TEST_F(ProfileTest, BlockWithoutTheMaskLineDropsTheMask) {
  const std::string text =
      "TAMBRIL\n\n!GM_m  1111\nx   ACDE\ny   ACDE\n    ****\n\nx   FGHI\ny   FGHI\n    ****\n";
  std::string out = stdout_of([&] { EXPECT_EQ(load_profile_text(1, text, "bad.aln"), 2); });
  EXPECT_NE(out.find("ERROR: bad gap penalty mask format"), std::string::npos) << out;
  EXPECT_EQ(profile1_mask_type, 0);
  EXPECT_TRUE(profile1_gap_mask.empty());
  EXPECT_EQ(seq_text(1), "ACDEFGHI");  // the read itself succeeds
}

TEST_F(ProfileTest, GdeMaskColumnOffset) {
  const std::string body = "%x\nACDEFG\n%y\nACDEFG\n";
  // The (5) after the name is an offset: five characters are skipped on every mask line, leaving
  // 12-3 and 45, and it does not become part of the name. The seventh column is filler.
  ASSERT_EQ(load_profile_text(1, body + "\"GM_mymask(5)\nxxxxx12-3\nxxxxx45\n", "off.gde"), 2);
  EXPECT_EQ(profile1_mask_name, "mymask");
  EXPECT_EQ(mask_text(profile1_gap_mask, 7), "12-3451");
  // Without an offset the lines are taken from their first character. The inner blank of the name
  // becomes an underscore, the trailing one goes, and the next sequence header ends the mask.
  ASSERT_EQ(load_profile_text(1, body + "\"GM_plain name \n12-3\n45\n%z\nAC\n", "plain.gde"), 3);
  EXPECT_EQ(profile1_mask_name, "plain_name");
  EXPECT_EQ(mask_text(profile1_gap_mask, 7), "12-3451");
}

TEST_F(ProfileTest, MaskTextCutLikeWords) {
  read_gap_mask.assign(10, 0);
  int position = 0;
  word_length = 1;
  parse_mask_line("1111--5", position, 10);
  // The position counts mask columns and is passed by reference, so the next block's line
  // continues where this one stopped.
  EXPECT_EQ(position, 7);
  EXPECT_EQ(mask_text(read_gap_mask, 7), "1111--5");
  word_length = 3;
  read_gap_mask.assign(4, 0);
  position = 0;
  // Blanks are removed before cutting, so the groups are 111, -x- and 555, with 99 left over. Each
  // full group gives its first character.
  parse_mask_line("111 -x- 5 55 99", position, 4);  // the short last group is dropped
  EXPECT_EQ(mask_text(read_gap_mask, 3), "1-5");
  EXPECT_EQ(position, 3);
  read_gap_mask.assign(2, 0);
  position = 0;
  // Three groups for two places: 1 and 4 are kept, and the 7 has nowhere to go.
  parse_mask_line("123456789", position, 2);  // beyond max_len: dropped, never written
  // Restored before the check so that a failure cannot leave the longer words set.
  word_length = 1;
  EXPECT_EQ(read_gap_mask, (std::vector<int>{'1', '4'}));
  read_gap_mask.clear();
}

// The numbering of the listing goes on from profile 1, while the mask of profile 2 starts at
// column 0 of its own.
TEST_F(ProfileTest, ProfileTwoAppendsAndListsOnlyItsSequences) {
  ASSERT_EQ(load_profile_text(1, ">a\nACD\n>b\nACE\n", "p1.fa"), 2);
  std::string out = stdout_of([&] { EXPECT_EQ(load_profile_text(2, two_block_profile, "p2.aln"), 4); });
  EXPECT_EQ(out,
            "Sequence format is Tambril\nNo. of seqs in profile=2\nTotal no. of seqs     =4\n"
            "Sequence 3: seq_a             9\nSequence 4: seq_b             9\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "seq_a", "seq_b"}));
  EXPECT_EQ(profile1_mask_type, 0);
  EXPECT_EQ(profile2_mask_type, 2);
  EXPECT_EQ(mask_text(profile2_gap_mask, 9), "1111--59-");
  EXPECT_FALSE(profile2_empty);
  EXPECT_FALSE(no_sequences);
  // Loading profile 1 again drops profile 2.
  ASSERT_EQ(load_profile_text(1, ">c\nAC\n>d\nAC\n", "p1b.fa"), 2);
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(seq_count, 2);
}

TEST_F(ProfileTest, ProfileTwoNeedsProfileOne) {
  std::string out = stdout_of([&] { EXPECT_EQ(load_profile_text(2, ">a\nAC\n>b\nAC\n", "p2.fa"), 0); });
  EXPECT_EQ(out, "ERROR: You must read in profile number 1 first");
  EXPECT_EQ(seq_count, 0);
}

TEST_F(ProfileTest, FailedProfileLoadKeepsTheLoadedProfile) {
  ASSERT_EQ(load_profile_text(1, two_block_profile, "p1.aln"), 2);
  // A copy, not a reference, so that a change made by the failing load would show.
  const std::vector<int> mask = profile1_gap_mask;
  std::string out = stdout_of([&] { EXPECT_EQ(load_profile_text(1, "not a sequence file\n", "bad.txt"), 0); });
  EXPECT_EQ(out, "ERROR: No sequences in file!  Bad format?");
  EXPECT_EQ(profile1_gap_mask, mask);
  EXPECT_EQ(profile1_mask_type, 2);
  EXPECT_EQ(seq_count, 2);
  EXPECT_EQ(seq_text(1), "ACDEFGHIK");
}

// Unlike load_profile, load_sequences returns only the number just read: 1, with 3 in the store.
// An empty file returns 0 and must leave those 3 in place.
TEST_F(ProfileTest, LoadingSequencesDropsTheMasks) {
  ASSERT_EQ(load_profile_text(1, two_block_profile, "p1.aln"), 2);
  infile = write_file("more.fa", ">c\nACDEFGHIK\n");
  ASSERT_EQ(load_sequences(true), 1);
  EXPECT_EQ(seq_count, 3);
  EXPECT_EQ(profile1_mask_type, 0);
  EXPECT_TRUE(profile1_gap_mask.empty());
  EXPECT_TRUE(profile1_mask_name.empty());
  infile = write_file("none.txt", "");
  std::string out = stdout_of([] { EXPECT_EQ(load_sequences(false), 0); });
  EXPECT_EQ(out, "ERROR: No sequences in file!  Bad format?");
  EXPECT_EQ(seq_count, 3);
}

TEST_F(ProfileTest, SequenceFilesLookForNoMask) {
  profile_number = 1;  // even when a caller leaves a profile number behind
  ASSERT_EQ(load_profile_text(1, ">a\nAC\n>b\nAC\n", "p1.fa"), 2);
  // This file has mask lines in both blocks, so an empty read_gap_mask shows that they were not
  // collected.
  infile = write_file("seqs.aln", two_block_profile);
  profile_number = 0;
  ASSERT_EQ(load_sequences(false), 2);
  EXPECT_EQ(profile1_mask_type, 0);
  EXPECT_TRUE(read_gap_mask.empty());
}

TEST_F(ProfileTest, DebugPrintsTheMaskOfTheFirstSequence) {
  debug = 1;
  std::string out = stdout_of([&] { load_profile_text(1, two_block_profile, "p1.aln"); });
  debug = 0;
  // The newline after the ninth character shows that the print ends with the sequence and leaves
  // out the filler.
  EXPECT_NE(out.find("\n1111--59-\n"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Writing masks back
// ---------------------------------------------------------------------------

std::string written(const std::string& path, bool (*writer)(std::FILE*, int, int, int, int), int count) {
  std::FILE* fp = std::fopen(path.c_str(), "w");
  writer(fp, 1, count, 1, seq_count);
  std::fclose(fp);
  return FormatsTest::read_file(path);
}

TEST_F(ProfileTest, MasksAreWrittenOnlyWhenAskedFor) {
  ASSERT_EQ(load_profile_text(1, two_block_profile, "p1.aln"), 2);
  // Replaces the 9 of the second block, so the expected mask is 1111--5-- from here on.
  profile1_gap_mask[7] = MASK_NEW_GAP;  // a column an alignment inserted
  gap_mask_output = 0;
  EXPECT_EQ(written(dir + "/none.aln", write_aln_file, 9).find("!GM_"), std::string::npos);
  EXPECT_EQ(written(dir + "/none.gde", write_gde_file, 9).find("\"GM_"), std::string::npos);
  // 0 and 3 leave the mask out of the GDE file, while 1 and 2 write it, with identical text.
  gap_mask_output = 3;
  EXPECT_EQ(written(dir + "/none3.gde", write_gde_file, 9).find("\"GM_"), std::string::npos);
  // Switching the mask off also keeps it out of the output, even with a setting that would write
  // it.
  use_profile1_mask = false;
  gap_mask_output = 1;
  EXPECT_EQ(written(dir + "/off.aln", write_aln_file, 9).find("!GM_"), std::string::npos);
  use_profile1_mask = true;

  // Five columns per block split the 9 into 5 and 4, so the mask has to be cut at the same place
  // as the sequences: 1111- and -5--.
  outlen = 5;
  std::string aln = written(dir + "/mask.aln", write_aln_file, 9);
  EXPECT_EQ(aln,
            "TAMBRIL R (1.2) multiple sequence alignment\n\n"
            "\n!GM_my_mask     1111-\nseq_a           ACDEF\nseq_b           ACD--\n                ###::\n"
            "\n!GM_my_mask     -5--\nseq_a           GHIK\nseq_b           GHIK\n                ####\n");
  std::string gde = written(dir + "/mask.gde", write_gde_file, 9);
  EXPECT_EQ(gde, "%seq_a\nACDEFGHIK\n%seq_b\nACD--GHIK\n\"GM_my_mask   \n1111--5--\n");
  gap_mask_output = 2;
  EXPECT_EQ(written(dir + "/both.gde", write_gde_file, 9), gde);
  EXPECT_NE(written(dir + "/both.aln", write_aln_file, 9).find("!GM_"), std::string::npos);

  // Both files read back as profiles give the mask that was written.
  ASSERT_EQ(load_profile_text(1, aln, "again.aln"), 2);
  EXPECT_EQ(mask_text(profile1_gap_mask, 9), "1111--5--");
  ASSERT_EQ(load_profile_text(1, gde, "again.gde"), 2);
  EXPECT_EQ(mask_text(profile1_gap_mask, 9), "1111--5--");
}

TEST_F(ProfileTest, MasksOfLongerWordsReadBackThroughTheAlnFormat) {
  // Set before loading, because three characters of text make one column, in the mask as in the
  // sequences.
  word_length = 3;
  const std::string text =
      "TAMBRIL\n\n!GM_codon  111---999\nx   AtgGccTaa\ny   Atg---Taa\n    #  .  #  \n";
  ASSERT_EQ(load_profile_text(1, text, "codons.aln"), 2);
  EXPECT_EQ(mask_text(profile1_gap_mask, 3), "1-9");
  gap_mask_output = 1;
  // The last column is 3 because columns are words here. Each mask value is written three times,
  // so 1-9 becomes 111---999 and lines up with the residues.
  std::string aln = written(dir + "/out.aln", write_aln_file, 3);
  EXPECT_NE(aln.find("!GM_codon       111---999\nx               AtgGccTaa\n"), std::string::npos) << aln;
  ASSERT_EQ(load_profile_text(1, aln, "again.aln"), 2);
  EXPECT_EQ(mask_text(profile1_gap_mask, 3), "1-9");
}

}  // namespace
