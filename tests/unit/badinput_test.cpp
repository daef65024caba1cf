// Bad input that the fuzzers and the bad-input table met: deep and foreign trees,
// a mask line without its name, NUL bytes, very large sets of sequences and the
// distance matrix they do not reserve, and the hook that lets a harness take over
// the end of the process.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/guide_tree.h"
#include "core/load_files.h"
#include "tests/unit/formats_fixture.h"

namespace {

// Feeds the tree, sequence and option readers malformed or oversized input and checks the return
// value, the exact message and the global state left behind. The tests share the program's
// globals: most either fill the sequence store directly or write text to a file, run a reader with
// stdout captured, then look at the store, the guide tree or the distance matrix. Because those
// globals outlive a test, the fixture drops the tree and the end hook before the base class cleans
// up.
class HostileInput : public FormatsTest {
 protected:
  void TearDown() override {
    free_guide_tree(nullptr);
    // A hook left in place would throw into a later test that reaches the end of the program.
    end_program_hook = nullptr;
    FormatsTest::TearDown();
  }

  // Names s1..sn in a store of n sequences of one residue.
  void load_names(int n) {
    alloc_sequence_store(n);
    seq_count = n;
    for (int i = 1; i <= n; ++i) {
      seq_names[i] = "s" + std::to_string(i);
      seq_lengths[i] = 1;
      // Positions count from 1: slot 0 is filler, slot 1 the residue, and the end code stands at
      // length + 1.
      seq_codes[i] = {0, 0, SEQ_END_CODE};
    }
  }

  // read_guide_tree on text, with what it printed.
  int read_tree(const std::string& text, int first, int end, std::string& out) {
    std::string path = write_file("tree.dnd", text);
    testing::internal::CaptureStdout();
    // The sequences a tree must name are first + 1 to end: 0 and 3 mean s1 to s3, 2 and 4 mean s3
    // and s4.
    int result = read_guide_tree(path, first, end);
    out = testing::internal::GetCapturedStdout();
    return result;
  }
};

// (((s1,s2),s3),...,sL): valid, nested leaves - 1 deep.
std::string caterpillar(int leaves) {
  // Four leaves open three brackets; the loop closes two and the last line the third:
  // (((s1:0.1,s2:0.1):0.1,s3:0.1):0.1,s4:0.1); so leaves must be at least 2.
  std::string text = std::string(static_cast<std::size_t>(leaves - 1), '(') + "s1:0.1,s2:0.1";
  for (int k = 3; k <= leaves; ++k) text += "):0.1,s" + std::to_string(k) + ":0.1";
  return text + ");";
}

// ---- Trees -------------------------------------------------------------------

TEST_F(HostileInput, TenThousandNestedBracketsAreRejectedNotRecursedInto) {
  load_names(3);
  std::string text = std::string(10000, '(') + "s1,s2" + std::string(10000, ')') + ";";
  std::string out;
  EXPECT_EQ(read_tree(text, 0, 3, out), 0);
  EXPECT_EQ(out, "ERROR: Wrong format in tree file " + dir + "/tree.dnd");
  EXPECT_EQ(guide_tree_root, nullptr);
}

TEST_F(HostileInput, TreeTenThousandDeepOverAsManySequencesIsRead) {
  // A legal tree that deep: read without recursion, weights from its lengths.
  const int n = 10001;
  load_names(n);
  std::string out;
  ASSERT_EQ(read_tree(caterpillar(n), 0, n, out), 1) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(guide_tree_root->leaf_count, n);
  std::vector<int> weights;
  compute_sequence_weights(0, n, weights);
  ASSERT_EQ(static_cast<int>(weights.size()), n);
  for (int w : weights) EXPECT_GE(w, 1);
}

TEST_F(HostileInput, TreeNamingSequencesThatAreNotLoaded) {
  load_names(4);
  // The first two trees have the right number of leaves, 3 for s2 to s4 and 2 for s3 and s4, so
  // they fail on a name. The third holds both names wanted but one leaf too many, and fails on the
  // count.
  struct Case {
    const char* text;
    int first;
    const char* message;
  } cases[] = {
      {"(x:0.1,(y:0.2,z:0.3):0.1);", 1, "ERROR: tree not compatible with alignment:\ns2 not found"},
      // Profile 2 is s3 and s4: a tree of profile 1's names does not fit it.
      {"(s1:0.1,s2:0.1);", 2, "ERROR: tree not compatible with alignment:\ns3 not found"},
      {"(s3:0.1,s4:0.1,s5:0.1);", 2,
       "ERROR: tree not compatible with alignment\n(2 sequences in alignment and 3 in tree"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(read_tree(c.text, c.first, 4, out), 0) << c.text;
    EXPECT_EQ(out, c.message) << c.text;
    EXPECT_EQ(guide_tree_root, nullptr);
    // A rejected tree must leave neither a root nor entries in the leaf table.
    EXPECT_TRUE(leaf_of_sequence.empty());
  }
}

// ---- Sequence files ------------------------------------------------------------

TEST_F(HostileInput, TokenSearchFromPastTheLineEndFindsNothing) {
  // The line has 3 characters and the search starts at 4. Starting next at 99 shows that it is
  // really written, and brought back to the line's end.
  std::size_t next = 99;
  EXPECT_EQ(first_token("!GM", 4, &next), "");
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(first_token("", 1), "");
}

TEST_F(HostileInput, MaskLineWithoutItsNameGivesAnUnnamedMask) {
  // "!GM" alone once made the mask reader cut the line past its end.
  infile = write_file("p1.aln", "TAMBRIL R (1.2) multiple sequence alignment\n\n!GM\none   ACDEF\ntwo   AC-EF\n");
  profile_number = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(load_profile(), 2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(profile1_mask_type, 2);
  EXPECT_EQ(profile1_mask_name, "");
  // Asserted first, since the loop below would pass on an empty mask. The entries are the
  // character '1', not the number.
  ASSERT_FALSE(profile1_gap_mask.empty());
  for (int entry : profile1_gap_mask) EXPECT_EQ(entry, '1');
}

TEST_F(HostileInput, NulByteRejectsTheFileAndKeepsWhatWasLoaded) {
  ASSERT_EQ(read_text(">a\nACDEF\n>b\nACD\n"), 2);
  // Copies of the codes and the word count, to show after each rejected file that the two
  // sequences loaded first are untouched.
  const std::vector<std::vector<ResidueCode>> codes = seq_codes;
  const int words = residue_word_count;
  // Kept as arrays so that sizeof gives the full length; a string built from the bare pointer
  // would stop at the first NUL and the test would lose its point.
  static const char in_sequence[] = ">c\nAC\0DE\n>d\nAC\n";
  static const char only_nul[] = "\0\0\0";
  static const char in_name[] = ">c\0x\nAC\n>d\nAC\n";
  for (const std::string& text : {std::string(in_sequence, sizeof in_sequence - 1),
                                  std::string(only_nul, sizeof only_nul - 1),
                                  std::string(in_name, sizeof in_name - 1)}) {
    infile = write_file("nul.fa", text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_sequence_file(1, false), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The line holds a NUL byte: not a text file"), std::string::npos) << out;
    EXPECT_EQ(seq_codes, codes);
    EXPECT_EQ(residue_word_count, words);
  }
}

TEST_F(HostileInput, InterleavedBlocksFoundOnceStillNameTheFailingLine) {
  // With two characters to a residue, AbCd is two residues, while the gap in Ab-d splits a pair.
  // The bad row is in the second block, and the line expected counts blank and header lines too.
  word_length = 2;
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"TAMBRIL\n\n\na AbCd\nb AbCd\n\na AbCd\nb Ab-d\n", "8"},
      {"PileUp\n\n MSF: 4 Type: P Check: 1 ..\n\n Name: a\n Name: b\n//\n\na AbCd\nb AbCd\n\na Ab-d\nb AbCd\n",
       "12"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_text(c.text), -1) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("ERROR: Wrong format in line number: ") + c.line +
                  "\nSequences are not compatible with alphabet size\n");
  }
}

TEST_F(HostileInput, DuplicateNameReportedIsTheFirstThatALaterOneRepeats) {
  testing::internal::CaptureStdout();
  // Reading in order, the second a is the first repeat met, but b is reported, because b comes
  // earliest among the names that recur.
  EXPECT_EQ(read_text(">b\nA\n>a\nA\n>c\nA\n>a\nA\n>b\nA\n"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Sequence format is Pearson\n"
            "ERROR: Multiple sequences found with same name, b (first 30 chars are significant)");
}

TEST_F(HostileInput, HundredThousandSequencesReadWithoutTheirDistanceMatrix) {
  std::string text;
  for (int i = 1; i <= 100000; ++i) text += ">s" + std::to_string(i) + "\nA\n";
  testing::internal::CaptureStdout();
  ASSERT_EQ(read_text(text), 100000);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(tmat.empty());  // 10^10 cells are not reserved for a conversion
  EXPECT_EQ(seq_names[100000], "s100000");

  // The last name repeating the first is found among them all.
  text += ">s1\nA\n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_text(text), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Sequence format is Pearson\n"
            "ERROR: Multiple sequences found with same name, s1 (first 30 chars are significant)");
  // The failed read of 100001 entries leaves the count of the earlier, successful one.
  EXPECT_EQ(seq_count, 100000);
}

// ---- The distance matrix ------------------------------------------------------------

TEST_F(HostileInput, DistanceMatrixFollowsTheStoreUpToItsLimitAndIsSizedOnDemand) {
  alloc_sequence_store(3);
  // Indices run from 1, so 3 sequences need 4 rows of 4 cells.
  ASSERT_EQ(tmat.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(tmat[i], std::vector<double>(4, 0.0));
  tmat[2][1] = 0.5;
  size_distance_matrix(3);  // already sized: kept
  EXPECT_EQ(tmat[2][1], 0.5);

  alloc_sequence_store(DISTANCE_MATRIX_EAGER_LIMIT + 1);
  EXPECT_TRUE(tmat.empty());
  // Once the store is past the limit, a caller that needs distances has to ask for the matrix. Row
  // 0 is then left without cells, so it must not be indexed.
  size_distance_matrix(5);
  ASSERT_EQ(tmat.size(), 6u);
  EXPECT_TRUE(tmat[0].empty());
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(tmat[i], std::vector<double>(6, 0.0));

  // Growing past the limit drops the matrix rather than reserving it.
  alloc_sequence_store(DISTANCE_MATRIX_EAGER_LIMIT - 1);
  EXPECT_EQ(static_cast<int>(tmat.size()), DISTANCE_MATRIX_EAGER_LIMIT);
  // The store held one sequence less than the limit; two more take it to the limit plus one, which
  // is also the count freed below.
  grow_sequence_store(DISTANCE_MATRIX_EAGER_LIMIT, 2);
  EXPECT_TRUE(tmat.empty());
  free_sequence_store(DISTANCE_MATRIX_EAGER_LIMIT + 1);
}

TEST_F(HostileInput, DistanceMatrixLargerThanTheMachineIsOutOfMemoryNotAKill) {
  // The threadsafe style starts the test binary afresh for the child instead of going on from a
  // fork of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 2^22 sequences need about 2^44 cells of 8 bytes, some 128 TiB. The child has to exit with
  // status 3 by itself; ending by a signal would fail the test.
  EXPECT_EXIT(size_distance_matrix(1 << 22), testing::ExitedWithCode(3), "");
}

// ---- The end of the process -------------------------------------------------------

struct ProgramEnd {
  int status;
};

// Leaves by exception, so control comes back to the test instead of running on behind the call
// that ends the program.
[[noreturn]] void throw_end(int status) { throw ProgramEnd{status}; }

TEST_F(HostileInput, HarnessTakesOverTheEndOfTheProcess) {
  end_program_hook = throw_end;
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> values;
  // No exit status expected here is -1, so a call that returns without reaching the hook fails the
  // check below.
  int status = -1;
  testing::internal::CaptureStdout();
  try {
    split_command_args({"a.fa", "/nosuchoption"}, names, values);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: unknown option /nosuchoption\n");
  EXPECT_EQ(status, 1);
  infile.clear();
}

}  // namespace
