// What the jobs report and what they leave: a job that fails says so and leaves
// the store and every output as it found them (gaps, output order, weights,
// masks; old files untouched, no file made); a job that succeeds says so; the
// outputs a caller opened are the ones written, whatever the selection says
// by then; an opened output that is never written leaves nothing.

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/aln_output.h"
#include "core/jobs.h"
#include "core/output_files.h"
#include "core/score_matrix.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// The parts of the store a job may change.
struct StoreState {
  std::vector<int> lengths;
  std::vector<std::vector<ResidueCode>> codes;
  std::vector<int> order;
  std::vector<int> weights;
  int count;
  std::vector<int> mask1;
  int mask1_type;
  bool operator==(const StoreState& o) const {
    return lengths == o.lengths && codes == o.codes && order == o.order && weights == o.weights &&
           count == o.count && mask1 == o.mask1 && mask1_type == o.mask1_type;
  }
};

StoreState store_state() {
  return {seq_lengths, seq_codes, output_index, seq_weights, seq_count, profile1_gap_mask, profile1_mask_type};
}

std::set<std::string> folder_names() {
  std::set<std::string> found;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") found.insert(name);
  }
  closedir(dir);
  return found;
}

void write_text(const char* name, const char* text) {
  std::FILE* f = std::fopen(name, "w");
  std::fputs(text, f);
  std::fclose(f);
}

// Three sequences with input gaps, one of them also with gaps of an earlier
// alignment (new gaps), as the window holds them after an alignment.
void load_gapped() {
  load_alignment({{"alpha", "KLM-NPQRST"}, {"beta", "KLM--PQRST"}, {"gamma", "KLMNPQ--ST"}});
  seq_codes[2][4] = static_cast<ResidueCode>(new_gap_code);
  profile1_count = 0;
  profile1_empty = profile2_empty = true;
  clear_profile_masks();
  infile = "three.fa";
}

void load_profiles() {
  load_alignment({{"p1a", "ACDEFGHIKL"}, {"p1b", "ACDEFGHIKM"}, {"p2c", "ACDYGHIK"}, {"p2d", "ACEYGHIK"}});
  seq_codes[1][10] = static_cast<ResidueCode>(new_gap_code);
  profile1_count = 2;
  profile1_empty = profile2_empty = false;
  clear_profile_masks();
  profile1_mask_type = 2;
  profile1_gap_mask.assign(10, '1');
  profile1_gap_mask[9] = MASK_NEW_GAP;
  profile1 = "prof1.aln";
  profile2 = infile = "prof2.aln";
}

struct FailureCase {
  const char* label;
  std::function<void()> load;
  std::function<void()> prepare;  // in the scratch folder, before the job
  std::function<bool()> job;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class JobFailure : public ::testing::TestWithParam<FailureCase> {};

// The window's way: the caller opened the output (an old file of that name
// exists), a gap reset is on, and the job fails after its gap reset.
TEST_P(JobFailure, LeavesTheStoreAndTheOutputsAsTheyWere) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  c.load();
  write_text("out.aln", "old contents\n");
  c.prepare();
  StatusCapture status;
  ::testing::internal::CaptureStdout();
  const StoreState before = store_state();
  const std::set<std::string> files_before = folder_names();
  aln_outfile = open_named_output_file("out.aln");
  ASSERT_NE(aln_outfile, nullptr);
  const bool result = c.job();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(result) << out;
  EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;
  EXPECT_TRUE(store_state() == before) << c.label;
  EXPECT_EQ(aln_outfile, nullptr);
  EXPECT_EQ(read_file("out.aln"), "old contents\n");
  EXPECT_EQ(folder_names(), files_before);
  user_matrix = free_user_matrix(user_matrix);
  matrix = "id";
  matrix_choice = 1;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, JobFailure,
    ::testing::Values(
        FailureCase{"alignment from a tree file that is no tree", load_gapped,
                    [] {
                      reset_all_gaps = true;
                      write_text("bad.dnd", "not a tree\n");
                    },
                    [] {
                      std::string tree = "bad.dnd";
                      return run_alignment_from_tree(tree);
                    }},
        FailureCase{"alignment from a tree that names other sequences", load_gapped,
                    [] {
                      reset_new_gaps = true;
                      write_text("other.dnd", "((x:0.1,y:0.1):0.1,z:0.2);\n");
                    },
                    [] {
                      std::string tree = "other.dnd";
                      return run_alignment_from_tree(tree);
                    }},
        FailureCase{"the aln output refused by its writer", load_gapped,
                    [] {
                      reset_all_gaps = true;
                      outlen = 5000;
                      write_text("three.dnd", "((alpha:0.1,gamma:0.1):0.1,beta:0.2);\n");
                    },
                    [] {
                      std::string tree = "three.dnd";
                      return run_alignment_from_tree(tree);
                    }},
        FailureCase{"sequences to a profile whose tree cannot be written", load_profiles,
                    [] {},
                    [] {
                      std::string tree = "nodir/prof.dnd";
                      return run_sequences_to_profile(tree);
                    }},
        FailureCase{"profile to profile with a tree that cannot be written", load_profiles,
                    [] { reset_all_gaps = true; },
                    [] {
                      std::string tree1 = "nodir/p1.dnd", tree2 = "p2.dnd";
                      return run_profile_to_profile(tree1, tree2);
                    }},
        FailureCase{"guide tree only into a folder that does not exist", load_gapped,
                    [] { reset_all_gaps = true; },
                    [] {
                      std::string tree = "nodir/three.dnd";
                      return run_guide_tree_only(tree);
                    }}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// A score matrix that lacks the residues fails the alignment stage after the
// guide tree was written: in the window the guide tree file goes back to what
// it was (an old one kept, a new one gone), the alignment output stays as it
// was and the store goes back. A batch run keeps the tree it reported.
TEST(JobFailure, AnAlignmentStageFailureAfterTheGuideTree) {
  for (const char* old_tree : {"", "((alpha:0.1,beta:0.1):0.1,gamma:0.2);\n"}) {
  ScratchDir dir;
  if (*old_tree != '\0') write_text("three.dnd", old_tree);
  load_gapped();
  write_text("acd.mat", "   A  C  D\nA  4  0 -2\nC  0  9 -3\nD -2 -3  6\n");
  reset_all_gaps = true;
  user_matrix = read_score_matrix_file("acd.mat");
  ASSERT_NE(user_matrix, nullptr);
  matrix = "acd.mat";
  matrix_choice = 2;
  StatusCapture status;
  ::testing::internal::CaptureStdout();
  const StoreState before = store_state();
  aln_outfile = open_named_output_file("three.aln");
  std::string tree;
  EXPECT_FALSE(run_complete_alignment(tree));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: residue K not found in user matrix"), std::string::npos) << out;
  const std::vector<std::string>& lines = status.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Guide tree        file created:   [three.dnd]"), lines.end());
  EXPECT_TRUE(store_state() == before);
  if (*old_tree != '\0') {
    EXPECT_EQ(read_file("three.dnd"), old_tree);
    EXPECT_EQ(folder_names(), (std::set<std::string>{"acd.mat", "three.dnd"}));
  } else {
    EXPECT_EQ(folder_names(), (std::set<std::string>{"acd.mat"}));
  }
  user_matrix = free_user_matrix(user_matrix);
  matrix = "id";
  matrix_choice = 1;
  }
}

TEST(JobFailure, ABatchRunKeepsTheGuideTreeItReported) {
  ScratchDir dir;
  load_gapped();
  write_text("acd.mat", "   A  C  D\nA  4  0 -2\nC  0  9 -3\nD -2 -3  6\n");
  user_matrix = read_score_matrix_file("acd.mat");
  matrix = "acd.mat";
  matrix_choice = 2;
  interactive = false;
  ::testing::internal::CaptureStdout();
  std::string tree;
  EXPECT_FALSE(run_complete_alignment(tree));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Guide tree        file created:   [three.dnd]"), std::string::npos) << out;
  EXPECT_EQ(folder_names(), (std::set<std::string>{"acd.mat", "three.dnd"}));
  user_matrix = free_user_matrix(user_matrix);
  matrix = "id";
  matrix_choice = 1;
}

TEST(JobSuccess, EveryJobSaysSoAndKeepsItsWork) {
  ScratchDir dir;
  StatusCapture status;
  ::testing::internal::CaptureStdout();
  load_gapped();
  reset_all_gaps = true;
  std::string tree = "three.dnd";
  EXPECT_TRUE(run_guide_tree_only(tree));
  EXPECT_EQ(seq_lengths[1], 9);  // the gap reset stays with the job's result
  aln_outfile = open_named_output_file("three.aln");
  tree = "three.dnd";
  EXPECT_TRUE(run_alignment_from_tree(tree));
  aln_outfile = open_named_output_file("three.aln");
  EXPECT_TRUE(run_complete_alignment(tree));
  EXPECT_TRUE(file_exists("three.aln"));

  load_profiles();
  aln_outfile = open_named_output_file("both.aln");
  std::string tree1, tree2;
  EXPECT_TRUE(run_profile_to_profile(tree1, tree2));
  load_profiles();
  aln_outfile = open_named_output_file("added.aln");
  EXPECT_TRUE(run_sequences_to_profile(tree1));
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(file_exists("both.aln"));
  EXPECT_TRUE(file_exists("added.aln"));
}

// newtree1 (given on the window's command line) makes the profile job stop
// after its guide trees: that is its result, and the alignment output the
// window opened is dropped without a trace.
TEST(JobSuccess, ProfileTreesAloneAreAResultAndTheUnwrittenOutputLeavesNothing) {
  ScratchDir dir;
  StatusCapture status;
  ::testing::internal::CaptureStdout();
  load_profiles();
  newtree1 = true;
  aln_outfile = open_named_output_file("prof2.aln");
  std::string tree1 = "p1.dnd", tree2 = "p2.dnd";
  EXPECT_TRUE(run_profile_to_profile(tree1, tree2));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(aln_outfile, nullptr);
  EXPECT_EQ(folder_names(), (std::set<std::string>{"p1.dnd", "p2.dnd"}));
}

// The outputs opened before the job are written even when their formats were
// switched off meanwhile; a format switched on meanwhile, never opened, makes
// no file.
TEST(JobOutputs, TheOpenedOutputsAreTheOnesWritten) {
  ScratchDir dir;
  StatusCapture status;
  ::testing::internal::CaptureStdout();
  load_gapped();
  output_aln = true;
  output_gde = true;
  aln_outfile = open_named_output_file("three.aln");
  gde_outfile = open_named_output_file("three.gde");
  output_aln = false;
  output_gde = false;
  output_pir = true;
  std::string tree;
  EXPECT_TRUE(run_complete_alignment(tree));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(aln_outfile, nullptr);
  EXPECT_EQ(gde_outfile, nullptr);
  EXPECT_EQ(read_file("three.aln").rfind("TAMBRIL", 0), 0u);
  EXPECT_FALSE(read_file("three.gde").empty());
  EXPECT_EQ(folder_names(), (std::set<std::string>{"three.aln", "three.dnd", "three.gde"}));
  const std::vector<std::string>& lines = status.lines();
  EXPECT_EQ(lines[lines.size() - 2], "TAMBRIL-Alignment file created  [three.aln]");
  EXPECT_EQ(lines.back(), "GDE-Alignment file created      [three.gde]");
}

// A batch opening first drops outputs left open by an opening whose job never
// ran, so their names get no file.
TEST(JobOutputs, ABatchOpeningDropsOutputsLeftOpen) {
  ScratchDir dir;
  ::testing::internal::CaptureStdout();
  load_gapped();
  interactive = false;
  pir_outfile = open_named_output_file("left.pir");
  output_aln = true;
  ASSERT_TRUE(open_selected_outputs("three."));
  EXPECT_EQ(pir_outfile, nullptr);
  EXPECT_TRUE(write_selected_outputs(1, seq_count));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(folder_names(), (std::set<std::string>{"three.aln"}));
}

// The files a job replaces, kept so that a failed job can give them back.
TEST(KeptFiles, GivenBackOrReleasedWithoutATrace) {
  ScratchDir dir;
  auto replace = [](const char* name, const char* text) {
    std::FILE* f = open_named_output_file(name);
    std::fputs(text, f);
    ASSERT_TRUE(finish_output_file(f));
  };
  // Replaced, then given back.
  write_text("a.dnd", "old\n");
  KeptFile a = keep_file_contents("a.dnd");
  replace("a.dnd", "new\n");
  restore_kept_file(a);
  EXPECT_EQ(read_file("a.dnd"), "old\n");
  // Never replaced, then given back.
  KeptFile b = keep_file_contents("a.dnd");
  restore_kept_file(b);
  EXPECT_EQ(read_file("a.dnd"), "old\n");
  // Made where there was nothing, then given back: gone.
  KeptFile c = keep_file_contents("c.dnd");
  replace("c.dnd", "new\n");
  restore_kept_file(c);
  // Replaced, and the job succeeded.
  KeptFile d = keep_file_contents("a.dnd");
  replace("a.dnd", "newer\n");
  release_kept_file(d);
  EXPECT_EQ(read_file("a.dnd"), "newer\n");
  EXPECT_EQ(folder_names(), (std::set<std::string>{"a.dnd"}));
}

}  // namespace
