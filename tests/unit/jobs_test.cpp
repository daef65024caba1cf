// The alignment jobs: real families aligned by the built program give back their
// sequences; the log files, gap reset and fixing, the profile 2 mask setting, and
// the driver and score details that no output file shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "core/aln_score.h"
#include "core/jobs.h"
#include "core/output_files.h"
#include "core/progressive.h"
#include "core/score_matrix.h"
#include "core/seq_input.h"
#include "core/test_hooks.h"
#include "tests/unit/tree_test_support.h"
#include "tests/unit/test_support.h"

using namespace tree_test;

namespace {

// The body is a plain function pointer, so a lambda passed here cannot capture anything; that is
// why the tests declare their tree name strings inside the body. Captures of the test library
// cannot be nested, so the body must not start one of its own.
std::string stdout_of(void (*body)()) {
  ::testing::internal::CaptureStdout();
  body();
  return ::testing::internal::GetCapturedStdout();
}

// The sequences of a file as the reader takes them: name -> residue words with
// every gap removed, and the number of positions (gaps included) of each.
struct ReadBack {
  // Keyed by name because an output may list the rows in another order than the input. Two
  // sequences of the same name would be joined in one entry, in reading order.
  std::map<std::string, std::vector<std::string>> words;
  std::set<int> lengths;
  // Kept apart from words.size(), which is smaller than the number of sequences when names repeat.
  int count = 0;
};

// Reads through the program's global tables: infile, profile_number and the loaded sequences are
// left changed, so the words are copied out before another read can replace them.
ReadBack read_back(const std::string& path) {
  ReadBack r;
  infile = path;
  profile_number = 0;
  ::testing::internal::CaptureStdout();
  int n = read_sequence_file(1, false);
  ::testing::internal::GetCapturedStdout();
  r.count = n;
  // Sequences and positions count from 1. A count of zero or less skips the loop and leaves both
  // containers empty.
  for (int s = 1; s <= n; ++s) {
    std::vector<std::string>& w = r.words[seq_names[s]];
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      int code = seq_codes[s][p];
      // Only codes that index residue_words are kept, and this test is what drops the gaps. Whole
      // words are compared, not single letters, so a residue written with several characters has
      // to survive as well.
      if (code >= 0 && code < residue_word_count) w.push_back(word_text(residue_words[code]));
    }
    r.lengths.insert(seq_lengths[s]);
  }
  return r;
}

// ---------------------------------------------------------------------------
// Real families, aligned by the built program in every format it can read back
// ---------------------------------------------------------------------------

struct FamilyCase {
  const char* file;    // under the shared data folder
  const char* output;  // /output= value, or "" for the aln format
  const char* extension;
};

class JobRealFamilies : public ::testing::TestWithParam<FamilyCase> {};

// Runs the whole program through the shell, then compares its output with its input using the same
// reader for both. Nothing is said about where the gaps go, only that residues, names and row
// lengths are right.
TEST_P(JobRealFamilies, AlignmentWithoutItsGapsGivesBackEveryInputSequence) {
  const FamilyCase& c = GetParam();
  const std::string source = shared_data_file(c.file);
  SKIP_WITHOUT_SHARED_FILE(source);
  ScratchDir dir;
  // The bare file name makes both the copy and the program's outputs land in the current folder,
  // leaving the shared data untouched.
  std::string base = source.substr(source.rfind('/') + 1);
  std::string copy = "cp '" + source + "' '" + base + "'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  // Read first: an output may take the input's name (an MSF file written as MSF).
  ReadBack input = read_back(base);
  ASSERT_GE(input.count, 2);
  std::string command = std::string("'") + QUENLORA_PROGRAM + "' '" + base + "' /batch";
  // An empty output value adds no option, so the aln case also covers the format the program picks
  // by default.
  if (*c.output) command += std::string(" /output=") + c.output;
  command += " > run.txt";
  int status = std::system(command.c_str());
  // The value from system is a wait status, and WEXITSTATUS has a meaning only after WIFEXITED has
  // been found true.
  ASSERT_TRUE(WIFEXITED(status)) << command;
  ASSERT_EQ(WEXITSTATUS(status), 0) << read_file("run.txt");

  // The cut keeps the dot: globins.fasta becomes "globins." and then globins.aln.
  std::string output = base.substr(0, base.rfind('.') + 1) + c.extension;
  ASSERT_TRUE(file_exists(output)) << read_file("run.txt");
  ReadBack aligned = read_back(output);
  ASSERT_EQ(aligned.count, input.count);
  // The set holds each length once, so a size of one means that all rows, gaps included, are
  // equally long.
  EXPECT_EQ(aligned.lengths.size(), 1u) << "rows of different lengths in " << output;
  // Looking up each input name, together with the equal counts above, finds a lost or renamed
  // sequence whatever order the rows were written in.
  for (const auto& entry : input.words) {
    auto it = aligned.words.find(entry.first);
    ASSERT_NE(it, aligned.words.end()) << entry.first << " missing from " << output;
    EXPECT_EQ(it->second, entry.second) << entry.first << " changed in " << output;
  }
}

// The test library accepts only letters, digits and underscores in these names, and they must be
// unique. The extension separates the four formats of one file: fasta/globins.fasta as aln becomes
// fasta_globins_fasta_aln.
std::string family_name(const ::testing::TestParamInfo<FamilyCase>& info) {
  std::string name = std::string(info.param.file) + "_" + info.param.extension;
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// Expands to four comma-separated cases, which Values takes as four separate arguments. The option
// value and the extension are given separately because they can differ: gcg writes a file ending
// in msf.
#define FAMILY_FORMATS(file)                                                                       \
  FamilyCase{file, "", "aln"}, FamilyCase{file, "gcg", "msf"}, FamilyCase{file, "pir", "pir"}, \
      FamilyCase{file, "gde", "gde"}

// Eleven files in four formats make 44 cases, each a separate run of the program.
INSTANTIATE_TEST_SUITE_P(SharedData, JobRealFamilies,
                         ::testing::Values(FAMILY_FORMATS("fasta/globins.fasta"), FAMILY_FORMATS("fasta/twoglob.fasta"),
                                           FAMILY_FORMATS("msf/globins.msf"), FAMILY_FORMATS("msf/dna.msf"),
                                           FAMILY_FORMATS("gde/cogent3_formattest.gde"),
                                           FAMILY_FORMATS("fasta/three_cdna.fasta"),
                                           FAMILY_FORMATS("fasta/tropomyosin.fasta"),
                                           FAMILY_FORMATS("pir/seqfile.pir"), FAMILY_FORMATS("pir/test.pir"),
                                           FAMILY_FORMATS("msf/opsd.msf"), FAMILY_FORMATS("embl/dna.m-embl")),
                         family_name);

// The guide tree a complete alignment wrote, given back with /usetree on the same
// input, gives the same alignment file: the tree alone decides the steps.
class JobOwnGuideTree : public ::testing::TestWithParam<const char*> {};

TEST_P(JobOwnGuideTree, AlignmentFromItsOwnGuideTreeIsTheSame) {
  const std::string source = shared_data_file(GetParam());
  SKIP_WITHOUT_SHARED_FILE(source);
  ScratchDir dir;
  std::string base = source.substr(source.rfind('/') + 1);
  std::string root = base.substr(0, base.rfind('.') + 1);
  std::string prog = std::string("'") + QUENLORA_PROGRAM + "' '" + base + "' /batch";
  // Both results of the first run are moved away, so a file found later under the original name
  // can only come from the second run. The && chain turns a failure of any step into a nonzero
  // status.
  std::string first = "cp '" + source + "' '" + base + "' && " + prog + " > first.txt && mv " + root + "aln first.aln && mv " +
                      root + "dnd first.dnd";
  ASSERT_EQ(std::system(first.c_str()), 0) << read_file("first.txt");
  std::string again = prog + " /usetree=first.dnd > again.txt";
  ASSERT_EQ(std::system(again.c_str()), 0) << read_file("again.txt");
  EXPECT_EQ(read_file(root + "aln"), read_file("first.aln"));
  // A run that is given its tree must not write one, and the first run's tree no longer has this
  // name.
  EXPECT_FALSE(file_exists(root + "dnd"));
}

INSTANTIATE_TEST_SUITE_P(SharedData, JobOwnGuideTree,
                         ::testing::Values("fasta/globins.fasta", "msf/globins.msf", "msf/dna.msf",
                                           "gde/cogent3_formattest.gde", "fasta/three_cdna.fasta",
                                           "fasta/tropomyosin.fasta", "pir/seqfile.pir", "msf/opsd.msf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// ---------------------------------------------------------------------------
// Log files (kept only by the window program)
// ---------------------------------------------------------------------------

// Sequences loaded as load_alignment does, with no profile and no mask left from
// an earlier test of this process.
void load(const std::vector<std::pair<std::string, std::string>>& seqs) {
  load_alignment(seqs);
  // Everything from here on clears profile state, so a test that needs profiles or masks must set
  // them after calling load, never before.
  profile1_count = 0;
  profile1_empty = profile2_empty = true;
  profile1_mask_type = profile2_mask_type = 0;
  profile1_gap_mask.clear();
  profile2_gap_mask.clear();
}

// Beta lacks alpha's N and gamma lacks its R, so both are one residue shorter than alpha but at
// different places, and the alignment has to open gaps in two rows.
const std::vector<std::pair<std::string, std::string>> THREE = {
    {"alpha", "KLMNPQRST"}, {"beta", "KLMPQRST"}, {"gamma", "KLMNPQST"}};

// A complete alignment as the Alignment menu starts it: the caller has opened the
// output, the job writes the two logs.
TEST(JobLogFiles, CompleteAlignmentKeepsOneLogPerStage) {
  ScratchDir dir;
  load(THREE);
  infile = "three.fa";
  StatusCapture status;
  keep_log_file = true;
  aln_outfile = open_named_output_file("three.aln");
  ASSERT_NE(aln_outfile, nullptr);
  // An empty name leaves the choice to the job, which takes it from infile: three.fa gives
  // three.dnd, as the first log shows. The caller's string has to stay empty.
  std::string tree;
  run_complete_alignment(tree);
  EXPECT_TRUE(tree.empty());
  // The handle must be null once the job is over, while the name still holds the log of the last
  // stage.
  EXPECT_EQ(log_file, nullptr);
  EXPECT_EQ(log_file_name, "three.lg2");
  EXPECT_EQ(read_file("three.lg1"),
            "Start of Pairwise alignments\n"
            "Aligning...\n"
            "Sequences (   1:   2) %id:   87   Score:      73   Len:       9\n"
            "Sequences (   1:   3) %id:   87   Score:      73   Len:       9\n"
            "Sequences (   2:   3) %id:   62   Score:      57   Len:       9\n"
            "Building tree, cycle 1 joined 3 sequences...\n"
            "Guide tree        file created:   [three.dnd]\n");
  // In step 1 both members are single sequences and carry 0. In step 2 alpha and gamma, already
  // joined, carry 1 and the newly added beta carries 0.
  EXPECT_EQ(read_file("three.lg2"),
            "Start of Multiple Alignment\n"
            "There are 2 groups\n"
            "Aligning...\n"
            "Step 1: Sequences:   2      Score:7\n"
            ">GROUP1 alpha\t0\n"
            ">GROUP1 gamma\t0\n"
            "Step 2: Sequences:   3      Score:6\n"
            ">GROUP2 alpha\t1\n"
            ">GROUP2 beta\t0\n"
            ">GROUP2 gamma\t1\n"
            "Alignment Score 7\n");
  EXPECT_TRUE(file_exists("three.aln"));
  EXPECT_EQ(status.lines().back(), "TAMBRIL-Alignment file created  [three.aln]");
}

// The limit applies to both sides of a join: in step 2 the pair reaches 2 but beta alone does not,
// so no group line appears. The step lines themselves are not affected.
TEST(JobLogFiles, GroupsSmallerThanTheLeastSizeWriteNoGroupLines) {
  ScratchDir dir;
  load(THREE);
  infile = "three.fa";
  StatusCapture status;
  keep_log_file = true;
  log_min_seqs = 2;  // step 1 joins two single sequences; step 2 a pair and one
  aln_outfile = open_named_output_file("three.aln");
  std::string tree;
  run_complete_alignment(tree);
  std::string lg2 = read_file("three.lg2");
  EXPECT_EQ(lg2.find(">GROUP"), std::string::npos) << lg2;
  EXPECT_NE(lg2.find("Step 2: Sequences:   3      Score:6\n"), std::string::npos) << lg2;
}

// Here the caller opens no output: the job has to create three.aln itself, and the group lines
// that would go to the second log appear on standard output.
TEST(JobLogFiles, BatchRunsWriteNoLogAndPrintTheGroupLines) {
  ScratchDir dir;
  load(THREE);
  infile = "three.fa";
  interactive = false;
  keep_log_file = false;
  std::string out = stdout_of([] {
    std::string tree;
    run_complete_alignment(tree);
  });
  EXPECT_NE(out.find(">GROUP2 beta\t0\n"), std::string::npos) << out;
  EXPECT_FALSE(file_exists("three.lg1"));
  EXPECT_FALSE(file_exists("three.lg2"));
  EXPECT_TRUE(file_exists("three.aln"));
}

TEST(JobLogFiles, ProfileToProfileWritesOneGroupLinePerSequence) {
  ScratchDir dir;
  load({{"p1a", "ACDEFGHIKL"}, {"p1b", "ACDEFGHIKM"}, {"p2c", "ACDYGHIK"}, {"p2d", "ACEYGHIK"}});
  // Splits the loaded list: sequences 1 and 2 form the first profile, 3 and 4 the second.
  profile1_count = 2;
  profile1_empty = profile2_empty = false;
  profile1 = "prof1.aln";
  // The logs take their name from infile, here the second profile, while the alignment goes to the
  // name the caller opened, prof1.aln.
  profile2 = infile = "prof2.gde";
  StatusCapture status;
  keep_log_file = true;
  aln_outfile = open_named_output_file("prof1.aln");
  std::string tree1, tree2;
  run_profile_to_profile(tree1, tree2);
  // Both trees are reported before the initial alignment starts, and with empty tree names each is
  // named after its own profile.
  EXPECT_EQ(read_file("prof2.lg1"),
            "Guide tree        file created:   [prof1.dnd]\n"
            "Guide tree        file created:   [prof2.dnd]\n"
            "Start of Initial Alignment\n"
            "Sequences:4      Score:6\n");
  EXPECT_EQ(read_file("prof2.lg2"),
            "Start of Multiple Alignment\n"
            "Aligning...\n"
            "Sequences:4      Score:6\n"
            ">GROUP1 p1a\n>GROUP1 p1b\n>GROUP1 p2c\n>GROUP1 p2d\n");
  EXPECT_TRUE(tree1.empty());
  EXPECT_TRUE(tree2.empty());
}

TEST(JobLogFiles, ALogThatCannotBeOpenedIsReportedAndTheJobGoesOn) {
  ScratchDir dir;
  load(THREE);
  // The folder does not exist, so both logs fail to open, one error for each stage.
  infile = "nodir/three.fa";
  StatusCapture status;
  keep_log_file = true;
  aln_outfile = open_named_output_file("three.aln");
  std::string out = stdout_of([] {
    // The tree needs a name of its own, because one derived from infile would lie in the missing
    // folder too and stop the job.
    std::string name = "three.dnd";
    run_complete_alignment(name);
  });
  EXPECT_NE(out.find("ERROR: Cannot open log file nodir/three.lg1"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR: Cannot open log file nodir/three.lg2"), std::string::npos) << out;
  EXPECT_TRUE(file_exists("three.aln"));
  EXPECT_TRUE(file_exists("three.dnd"));
}

// A stopped job leaves the alignment output it was given unwritten, and an
// existing file of that name as it was.
TEST(JobLogFiles, AStoppedJobDropsTheOutputsItsCallerOpened) {
  ScratchDir dir;
  load(THREE);
  infile = "three.fa";
  {
    std::FILE* f = std::fopen("three.aln", "w");
    std::fputs("old contents\n", f);
    std::fclose(f);
  }
  StatusCapture status;
  // Opening the output must not destroy a file already there; the old text is checked after the
  // job has failed.
  aln_outfile = open_named_output_file("three.aln");
  std::string out = stdout_of([] {
    // No such tree exists, which stops the job after its caller has already opened the alignment
    // output.
    std::string tree = "nothere.dnd";
    run_alignment_from_tree(tree);
  });
  // The job gives up the caller's handle even when it fails, so that nobody goes on using it.
  EXPECT_EQ(aln_outfile, nullptr);
  EXPECT_EQ(read_file("three.aln"), "old contents\n");
}

// The parameter file records the settings a job starts with, named after the
// current file: the sequence file, or the last profile read.
TEST(JobParameterFile, WrittenAtTheStartOfEachJob) {
  ScratchDir dir;
  load(THREE);
  infile = "three.fa";
  StatusCapture status;
  save_parameters = true;
  std::string tree = "guide.dnd";
  run_guide_tree_only(tree);
  EXPECT_EQ(read_file("three.par"),
            "brenquil \\\n/infile=three.fa \\\n/pwmatrix=id \\\n/pwgapopen=1.00 \\\n/pwgapext=0.10 \\\n"
            "/matrix=id \\\n/gapopen=1.00 \\\n/gapext=0.05 \\\n/maxdiv=40 \\\n/endgaps \\\n/gapdist=8 \\\n"
            "/outorder=aligned \\\n/interactive\n");

  load({{"p1a", "ACDEFGHIKL"}, {"p1b", "ACDEFGHIKM"}, {"p2c", "ACDYGHIK"}, {"p2d", "ACEYGHIK"}});
  profile1_count = 2;
  profile1_empty = profile2_empty = false;
  profile1 = "prof1.aln";
  profile2 = infile = "prof2.gde";
  newtree1 = true;  // the trees are the result; the file is written before them
  std::string tree1 = "p1.dnd", tree2 = "p2.dnd";
  run_profile_to_profile(tree1, tree2);
  std::string par = read_file("prof2.par");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
  // remaining settings are compared in full above.
  EXPECT_EQ(par.rfind("brenquil \\\n/profile1=prof1.aln\\\n/profile2=prof2.gde \\\n/pwmatrix=id", 0), 0u) << par;
  EXPECT_TRUE(file_exists("p1.dnd"));
}

// ---------------------------------------------------------------------------
// Gap reset and gap fixing
// ---------------------------------------------------------------------------

std::string row_text(int s) {
  // Draws a row with '+' for a gap of the last alignment, '-' for a gap from the input and the
  // first letter of each residue word, so tests can tell the two kinds of gap apart.
  std::string t;
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    int code = seq_codes[s][p];
    t += code == new_gap_code ? '+' : code == input_gap_code ? '-' : word_text(residue_words[code])[0];
  }
  // Every row read this way is also checked for its end code just after the last position, so code
  // that shortens a row must move the end code along with the length.
  EXPECT_EQ(seq_codes[s][seq_lengths[s] + 1], SEQ_END_CODE);
  return t;
}

// Marks the positions of sequence s given as '+' as gaps of the last alignment.
void mark_new(int s, const std::string& pattern) {
  // The pattern counts from 0 and the row from 1, and the pattern must be at least as long as the
  // row. Characters other than '+' change nothing.
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    if (pattern[p - 1] == '+') seq_codes[s][p] = static_cast<ResidueCode>(new_gap_code);
  }
}

struct ResetCase {
  const char* label;
  bool new_gaps, all_gaps;
  // The expected rows are in the notation of row_text, where '+' and '-' are different gaps.
  const char* row1;
  const char* row2;
};

class JobGapReset : public ::testing::TestWithParam<ResetCase> {};

// The start is AC-GT+ over A+CGTT. Each row is stripped by itself, not column by column, so the
// rows may end with different lengths: new gaps alone leaves AC-GT and ACGTT.
TEST_P(JobGapReset, RemovesTheGapsTheSettingsName) {
  ScratchDir dir;
  load({{"a", "AC-GT-"}, {"b", "A-CGTT"}});
  mark_new(1, "     +");
  mark_new(2, " +    ");
  reset_new_gaps = GetParam().new_gaps;
  reset_all_gaps = GetParam().all_gaps;
  strip_gaps_all();
  EXPECT_EQ(row_text(1), GetParam().row1);
  EXPECT_EQ(row_text(2), GetParam().row2);
}

INSTANTIATE_TEST_SUITE_P(Settings, JobGapReset,
                         ::testing::Values(ResetCase{"none", false, false, "AC-GT+", "A+CGTT"},
                                           ResetCase{"new_gaps", true, false, "AC-GT", "ACGTT"},
                                           ResetCase{"all_gaps", false, true, "ACGT", "ACGTT"},
                                           ResetCase{"both", true, true, "ACGT", "ACGTT"}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.label); });

TEST(JobGapFixing, ProfileMasksFollowTheirSequences) {
  ScratchDir dir;
  load({{"a", "AC-G"}, {"b", "A-CG"}, {"c", "ACG-"}});
  profile1_count = 2;
  mark_new(1, "  + ");
  mark_new(2, " +  ");
  mark_new(3, "   +");
  profile1_mask_type = profile2_mask_type = 2;
  // The masks have five entries for rows of four positions; the fifth shows that nothing beyond
  // the row's length is touched.
  profile1_gap_mask = {'1', MASK_INPUT_GAP, MASK_NEW_GAP, '5', '7'};
  profile2_gap_mask = {'2', '3', '4', MASK_NEW_GAP, '9'};

  mark_new_gaps_as_old();
  EXPECT_EQ(row_text(1), "AC-G");
  EXPECT_EQ(row_text(2), "A-CG");
  EXPECT_EQ(row_text(3), "ACG-");
  EXPECT_EQ(profile1_gap_mask, (std::vector<int>{'1', MASK_INPUT_GAP, MASK_INPUT_GAP, '5', '7'}));
  // Profile 2's mask is left alone.
  EXPECT_EQ(profile2_gap_mask, (std::vector<int>{'2', '3', '4', MASK_NEW_GAP, '9'}));

  // Removing all gaps compacts each profile's mask over its first sequence's
  // length; the entries after the kept ones stay as they were.
  reset_all_gaps = true;
  // Of the first four mask entries '1' and '5' are no gaps; they move to the first two places, and
  // the old third and fourth entries remain behind them.
  strip_gaps_profile1();
  EXPECT_EQ(row_text(1), "ACG");
  EXPECT_EQ(row_text(2), "ACG");
  EXPECT_EQ(row_text(3), "ACG-");
  EXPECT_EQ(profile1_gap_mask, (std::vector<int>{'1', '5', MASK_INPUT_GAP, '5', '7'}));
  reset_all_gaps = false;
  reset_new_gaps = true;
  // The gap has to be marked again, since it was turned into an input gap above and the setting
  // for new gaps would leave it in place.
  mark_new(3, "   +");
  strip_gaps_profile2();
  EXPECT_EQ(row_text(3), "ACG");
  // The mask does not visibly change because its only gap entry within the row is the last: the
  // three kept entries are already in their places.
  EXPECT_EQ(profile2_gap_mask, (std::vector<int>{'2', '3', '4', MASK_NEW_GAP, '9'}));
}

// ---------------------------------------------------------------------------
// Sequences to a profile: the setting for profile 2's mask
// ---------------------------------------------------------------------------

void load_mask_profiles() {
  load({{"p1a", "ACDEFGHIKL"}, {"p1b", "ACDEFGHIKM"}, {"s3", "ACDYGHIK"}, {"s4", "ACEYGHIK"}});
  profile1_count = 2;
  profile1_empty = profile2_empty = false;
  profile1 = "prof1.aln";
  profile2 = infile = "list.gde";
  profile2_mask_type = 2;
  // One entry for each of the eight positions of s3, the first sequence of the second profile.
  profile2_gap_mask.assign(8, '9');
  interactive = false;
}

TEST(JobProfileMaskSetting, IgnoredForAListAndRestoredAfterTheJob) {
  ScratchDir dir;
  load_mask_profiles();
  std::string out = stdout_of([] {
    std::string tree;
    run_sequences_to_profile(tree);
  });
  EXPECT_EQ(out.rfind("WARNING: Warning: ignoring gap penalty mask for a list of sequences", 0), 0u) << out;
  // The setting is global, so if the job left it off, a later profile alignment would run without
  // its mask.
  EXPECT_TRUE(use_profile2_mask);
  EXPECT_TRUE(file_exists("list.aln"));
}

// The missing folder makes the job end early, before any alignment, and this exit has to restore
// the setting as well.
TEST(JobProfileMaskSetting, RestoredWhenTheGuideTreeCannotBeWritten) {
  ScratchDir dir;
  load_mask_profiles();
  std::string out = stdout_of([] {
    std::string tree = "nodir/list.dnd";
    run_sequences_to_profile(tree);
  });
  EXPECT_NE(out.find("ERROR: Cannot open output file [nodir/list.dnd]"), std::string::npos) << out;
  EXPECT_TRUE(use_profile2_mask);
  EXPECT_FALSE(file_exists("list.aln"));
}

TEST(JobProfileMaskSetting, RestoredWhenTheGuideTreeIsTheResult) {
  ScratchDir dir;
  load_mask_profiles();
  // With this set the job ends after writing the tree, a third way out that must restore the
  // setting.
  newtree = true;
  std::string out = stdout_of([] {
    std::string tree = "list.dnd";
    run_sequences_to_profile(tree);
  });
  // Put back by hand, since the flag is global and would make later jobs stop at their tree.
  newtree = false;
  EXPECT_NE(out.find("file created:   [list.dnd]"), std::string::npos) << out;
  EXPECT_TRUE(use_profile2_mask);
  EXPECT_TRUE(file_exists("list.dnd"));
  EXPECT_FALSE(file_exists("list.aln"));
}

// ---------------------------------------------------------------------------
// Drivers: percent identity, and where the score table fails
// ---------------------------------------------------------------------------

TEST(JobPercentIdentity, CountsTheFirstSequencesResiduesOnly) {
  ScratchDir dir;
  load({{"a", "AC-GT"}, {"b", "ACCG-"}, {"g", "-----"}, {"s", "AC"}});
  EXPECT_FLOAT_EQ(compute_percent_identity(1, 2), 75.0f);          // 3 of a's 4 residues
  EXPECT_FLOAT_EQ(compute_percent_identity(2, 1), 75.0f);          // 3 of b's 4
  EXPECT_FLOAT_EQ(compute_percent_identity(1, 4), 100.0f);         // only the common positions
  // A first row without residues must give 0 and not a division by zero.
  EXPECT_FLOAT_EQ(compute_percent_identity(3, 1), 0.0f);           // nothing counted
  EXPECT_FLOAT_EQ(compute_percent_identity(2, 3), 0.0f);
  load({{"a", "ACG"}, {"b", "ACT"}});
  // Compared exactly, not approximately: the result must equal this double expression narrowed to
  // float, so a change in the order of the arithmetic can show up here.
  EXPECT_EQ(compute_percent_identity(1, 2), static_cast<float>(2 * 100.0 / 3));
}

// A matrix that lacks a residue cannot score a step: the driver stops with -1
// and the sequences stay as they were, whether the failure comes in a tree step
// or, with every step delayed, in the phase that adds sequences one at a time.
TEST(JobScoreTableFailure, StopsTheDriverAndLeavesTheSequences) {
  // With 40 the failure arises in a tree step; with 100 every step is delayed and it arises when
  // sequences are added singly.
  for (int delay : {40, 100}) {
    ScratchDir dir;
    {
      std::FILE* f = std::fopen("acd.mat", "w");
      std::fputs("   A  C  D\nA  4  0 -2\nC  0  9 -3\nD -2 -3  6\n", f);
      std::fclose(f);
      f = std::fopen("three.dnd", "w");
      std::fputs("((alpha:0.1,gamma:0.1):0.1,beta:0.2);\n", f);
      std::fclose(f);
    }
    load(THREE);
    interactive = false;
    maxdiv = delay;
    user_matrix = read_score_matrix_file("acd.mat");
    ASSERT_NE(user_matrix, nullptr);
    // The name has to go with the loaded table, and both are put back at the end of the pass so
    // that later tests do not score with a freed matrix.
    matrix = "acd.mat";
    ::testing::internal::CaptureStdout();
    int result = align_progressively(0, "three.dnd");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1) << out;
    EXPECT_NE(out.find("ERROR: residue K not found in user matrix"), std::string::npos) << out;
    // The failure value must not be printed as though it were a step's score.
    EXPECT_EQ(out.find("Score:-"), std::string::npos) << out;
    EXPECT_EQ(out.find("Alignment Score"), std::string::npos) << out;
    EXPECT_EQ(row_text(1), "KLMNPQRST");
    EXPECT_EQ(row_text(2), "KLMPQRST");
    EXPECT_EQ(row_text(3), "KLMNPQST");
    user_matrix = free_user_matrix(user_matrix);
    matrix = "id";
  }
}

// ---------------------------------------------------------------------------
// The alignment score
// ---------------------------------------------------------------------------

struct OpeningCase {
  const char* label;
  const char* row1;
  const char* row2;
  int openings;
};

class JobGapOpenings : public ::testing::TestWithParam<OpeningCase> {};

// A run counts once however long it is: AC---GHIKL against a full row gives 1. Columns where both
// rows have a gap open nothing, so A---E over A--DE gives 1, from the fourth position alone.
TEST_P(JobGapOpenings, CountsAGapAgainstAResidueUnlessThatRowsRunIsLonger) {
  ScratchDir dir;
  load({{"r1", GetParam().row1}, {"r2", GetParam().row2}});
  EXPECT_EQ(count_gap_openings(1, 2, seq_lengths[1]), GetParam().openings);
}

INSTANTIATE_TEST_SUITE_P(Rows, JobGapOpenings,
                         ::testing::Values(OpeningCase{"one_run", "AC---GHIKL", "ACDEFGHIKL", 1},
                                           OpeningCase{"equal_runs_end_together", "A--DE", "A--DE", 0},
                                           // row 2's run ends first: row 1 opens at the next position
                                           OpeningCase{"longer_run_in_row1", "A---E", "A--DE", 1},
                                           OpeningCase{"one_gap_in_each_row", "A-CDE", "AC-DE", 2},
                                           OpeningCase{"last_position_not_looked_at", "ACDE-", "ACDEF", 0}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.label); });

// The score is only printed, not returned, so the tests compare the printed line.
std::string score_line() {
  StatusCapture status;
  interactive = false;
  return stdout_of([] { compute_alignment_score(); });
}

TEST(JobAlignmentScore, IdenticalRowsAndGapOpenings) {
  ScratchDir dir;
  // 9 scored positions of 1000 each, no opening: 9000 / (2 * 100 * 10) = 4.
  load({{"a", "ACDEFGHIKL"}, {"b", "ACDEFGHIKL"}});
  // The quotient is 4.5 and the fraction is dropped, not rounded.
  EXPECT_EQ(score_line(), "Alignment Score 4\n");
  // 6 scored identities less one opening: (6000 - 100) / 2000 = 2.
  load({{"a", "AC---GHIKL"}, {"b", "ACDEFGHIKL"}});
  // The gapped row has seven residues, but the last position is not scored, which leaves six. The
  // quotient is 2.95, so rounding would print 3.
  EXPECT_EQ(score_line(), "Alignment Score 2\n");
  // Three openings and no identity: (0 - 3 * 100 * 3.5) / (2 * 100 * 4) = -1.3, truncated
  // toward zero.
  gapopen = 3.5f;
  load({{"a", "A-C-"}, {"b", "-D-E"}});
  // The openings are at positions 1, 2 and 3, in alternating rows; the gap at position 4 is not
  // looked at. Rounding down instead of truncating would print -2.
  EXPECT_EQ(score_line(), "Alignment Score -1\n");
}

}  // namespace
