// The Alignment menu's rules: the refusals of its commands, the names its
// dialogs propose, the opening of the outputs a dialog names, and the two
// gap-reset settings.

#include "gui/logic/alignment_commands.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// Calls the functions behind the Alignment menu directly and checks what they return, print and
// leave in the program's global state. A test sets globals such as seq_count, infile or
// reset_new_gaps, makes its call and reads the globals back. Tests that open outputs work in a
// ScratchDir and list the current folder with folder_names to see whether a file was left behind.
// Globals outlive a test, so several tests end by putting back the flags they changed.
std::set<std::string> folder_names() {
  std::set<std::string> found;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // readdir lists these two even in an empty folder; leaving them out lets empty() mean that no
    // file is there.
    if (name != "." && name != "..") found.insert(name);
  }
  closedir(dir);
  return found;
}

// The first two fields go into globals before the call, file_message is its argument, and an empty
// expected text means that the command may run.
struct RefusalCase {
  bool nothing_loaded;
  int count;
  bool file_message;
  const char* expected;
};

TEST(AlignmentRefusals, LoadedSequencesAndTheirCount) {
  // file_message chooses the wording only while nothing is loaded: the fourth row passes true and
  // still gets the count text. Two sequences are the fewest that pass.
  const RefusalCase cases[] = {
      {true, 0, false, "No sequences loaded"},
      {true, 0, true, "No file loaded"},
      {false, 0, false, "Alignment has only 0 sequences"},
      {false, 1, true, "Alignment has only 1 sequences"},
      {false, 2, false, ""},
  };
  for (const RefusalCase& c : cases) {
    no_sequences = c.nothing_loaded;
    seq_count = c.count;
    EXPECT_EQ(multiple_alignment_refusal(c.file_message), c.expected) << c.count;
  }
  // With both profiles empty the message names profile 1, so that one takes precedence.
  for (auto [p1, p2, expected] : {std::make_tuple(true, true, "Profile 1 not loaded"),
                                  std::make_tuple(true, false, "Profile 1 not loaded"),
                                  std::make_tuple(false, true, "Profile 2 not loaded"),
                                  std::make_tuple(false, false, "")}) {
    profile1_empty = p1;
    profile2_empty = p2;
    EXPECT_EQ(profile_alignment_refusal(), expected);
  }
  // Leaves the globals as they are with nothing loaded, for tests that run later in the same
  // process.
  profile1_empty = profile2_empty = no_sequences = true;
  seq_count = 0;
}

TEST(AlignmentNames, ProposedFromTheFilesRoot) {
  EXPECT_EQ(proposed_file_name("data/seqs.fa", "dnd"), "data/seqs.dnd");
  EXPECT_EQ(proposed_file_name("data/seqs.fa", "pir"), "data/seqs.pir");
  EXPECT_EQ(proposed_file_name("seqs", "dnd"), "seqs.dnd");
  // The dot belongs to the folder, so the extension is appended and my.data stays whole. The next
  // line expects the same with a backslash as the separator.
  EXPECT_EQ(proposed_file_name("my.data/seqs", "aln"), "my.data/seqs.aln");
  EXPECT_EQ(proposed_file_name("my.data\\seqs", "aln"), "my.data\\seqs.aln");
  EXPECT_EQ(proposed_file_name("", "dnd"), ".dnd");
  // Both arrays are in format number order, 0 for aln up to 4 for gde. The loop runs to
  // ALIGNMENT_FORMAT_COUNT, so a new format needs an entry in each, or the loop reads past their
  // ends.
  const char* extensions[] = {"aln", "pir", "msf", "phy", "gde"};
  const char* labels[] = {"Tambril: ", "NBRF/PIR: ", "GCG/MSF: ", "Phylip: ", "GDE: "};
  for (int k = 0; k < ALIGNMENT_FORMAT_COUNT; ++k) {
    EXPECT_STREQ(alignment_format_extension(k), extensions[k]);
    EXPECT_STREQ(alignment_format_label(k), labels[k]);
  }
}

TEST(AlignmentNames, SelectedFormatsInTheDialogsOrder) {
  reset_settings();
  EXPECT_EQ(selected_alignment_formats(), (std::vector<int>{0}));
  output_aln = false;
  output_gde = output_gcg = true;
  // The numbers come out ascending, 2 for GCG before 4 for GDE, whatever order the flags were set
  // in.
  EXPECT_EQ(selected_alignment_formats(), (std::vector<int>{2, 4}));
  output_gcg = output_gde = false;
  EXPECT_TRUE(selected_alignment_formats().empty());
  reset_settings();
}

// ---------------------------------------------------------------------------
// Opening the outputs a dialog names
// ---------------------------------------------------------------------------

TEST(AlignmentOutputs, OpenedUnderTheTypedNamesAndInfileTakesTheLast) {
  ScratchDir dir;
  infile = "seqs.fa";
  ASSERT_TRUE(open_named_alignment_outputs({{0, "a.aln"}, {4, "b.gde"}}));
  EXPECT_NE(aln_outfile, nullptr);
  EXPECT_NE(gde_outfile, nullptr);
  EXPECT_EQ(pir_outfile, nullptr);
  EXPECT_EQ(aln_outname, "a.aln");
  EXPECT_EQ(gde_outname, "b.gde");
  EXPECT_EQ(infile, "b.gde");
  // Open, not yet written: no file under either name.
  EXPECT_EQ(folder_names().count("a.aln"), 0u);
  // The outputs are still open here; discarding them must not create the files either.
  discard_alignment_outputs();
  EXPECT_TRUE(folder_names().empty());
}

TEST(AlignmentOutputs, ARefusedNameLeavesNothingOpenAndNoFile) {
  ScratchDir dir;
  struct Case {
    std::vector<NamedAlignmentOutput> outputs;
    std::string message;
  };
  // The third case has a good first output and a bad second one, so it checks that a late failure
  // also undoes what came before it.
  const Case cases[] = {
      {{}, "ERROR: You must select an alignment output format"},
      {{{0, "nodir/a.aln"}}, "ERROR: Cannot open output file [nodir/a.aln]"},
      {{{0, "a.aln"}, {2, "nodir/a.msf"}}, "ERROR: Cannot open output file [nodir/a.msf]"},
      {{{0, "a.aln"}, {1, ""}}, "ERROR: Bad output file []"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that a case that changed infile could not spoil the next one.
    infile = "seqs.fa";
    // Non-interactive messages are printed to standard output, where the capture picks them up.
    interactive = false;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(open_named_alignment_outputs(c.outputs));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    for (std::FILE* f : {aln_outfile, pir_outfile, gcg_outfile, phylip_outfile, gde_outfile}) EXPECT_EQ(f, nullptr);
    EXPECT_EQ(infile, "seqs.fa");
    EXPECT_TRUE(folder_names().empty());
  }
}

// An output named like the loaded file is opened after the warning.
TEST(AlignmentOutputs, AnOutputNamedLikeTheInputWarns) {
  ScratchDir dir;
  infile = "seqs.aln";
  interactive = false;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(open_named_alignment_outputs({{0, "seqs.aln"}}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WARNING: Output file name is the same as input file.");
  discard_alignment_outputs();
}

// ---------------------------------------------------------------------------
// Gap reset settings
// ---------------------------------------------------------------------------

TEST(AlignmentGapResets, AtMostOneIsOn) {
  // One toggle and the state it must leave. The steps share the two globals, so the state after
  // one row is the starting point of the next.
  struct Step {
    bool all_item;  // the toggled item: "Reset All Gaps" or "Reset New Gaps"
    bool on;
    bool clear_other;
    bool new_after, all_after;
  };
  // The returned value equals the new state of the toggled item in each row. The first row expects
  // true although the other setting was already off.
  const Step steps[] = {
      {true, true, true, false, true},    // all on
      {false, true, true, true, false},   // new on: all goes off
      {true, true, true, false, true},    // all on: new goes off
      {true, false, false, false, false}, // all off
      {false, true, true, true, false},   // new on
      {false, false, false, false, false},
  };
  reset_new_gaps = reset_all_gaps = false;
  for (const Step& step : steps) {
    const bool clear = step.all_item ? toggle_reset_all_gaps(step.on) : toggle_reset_new_gaps(step.on);
    EXPECT_EQ(clear, step.clear_other);
    EXPECT_EQ(reset_new_gaps, step.new_after);
    EXPECT_EQ(reset_all_gaps, step.all_after);
  }
  // Switching one off leaves the other as it is.
  reset_new_gaps = true;
  reset_all_gaps = false;
  EXPECT_FALSE(toggle_reset_all_gaps(false));
  EXPECT_TRUE(reset_new_gaps);
  reset_new_gaps = false;
}

}  // namespace
