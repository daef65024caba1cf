// Neighbour-joining: the joining against its literal steps, the report, guide
// trees and the tree job's files.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "core/nj_tree.h"
#include "core/output_files.h"
#include "core/tree_files.h"
#include "core/tree_jobs.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// Copying the bytes gives an exact comparison: unlike ==, it tells -0.0 from 0.0, and no rounding
// difference passes.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Runs the joining on the current range and checks every result against the
// literal steps: rows, branch lengths and heights to the bit, the report text and
// the status lines in their order.
void expect_same_as_literal(bool verbose, const std::string& label) {
  const int n = tree_size();
  // The expected tree is worked out before neighbour_joining runs, because that call writes to the
  // diagonal of tmat.
  LiteralTree expected = literal_join(range_matrix(), n, verbose);
  TreeRows rows;
  alloc_tree_rows(rows, n);
  std::vector<std::string> status;
  std::string report;
  {
    StatusCapture capture;
    // Without verbose the joining gets a null report file, so the captured text must be empty, as
    // the literal report is then. The status lines are read inside this block, while their capture
    // is still in place.
    report = capture_file([&](std::FILE* f) { neighbour_joining(rows, verbose ? f : nullptr); });
    status = StatusCapture::lines();
  }
  EXPECT_EQ(report, expected.report) << label;
  // The number of cycles must agree before the loop, which uses the position of a status line as
  // an index into the literal counts.
  ASSERT_EQ(status.size(), expected.counts.size()) << label;
  for (std::size_t c = 0; c < status.size(); ++c) {
    int cycle = static_cast<int>(c) + 1;
    EXPECT_EQ(status[c], "Building tree, cycle " + std::to_string(cycle) + " joined " +
                             std::to_string(expected.counts[c]) + " sequences...")
        << label;
  }
  // A range of two has no trichotomy and no rows or heights to compare here; its report and status
  // lines have been checked by now.
  if (n < 3) return;
  EXPECT_EQ(rows, expected.rows) << label;
  // Branches and heights live in shared arrays that the latest joining filled, so they have to be
  // compared before another one runs. Their indices start at 1 and count within the range.
  for (int k = 1; k <= n; ++k) {
    EXPECT_EQ(bits(left_branch[k]), bits(expected.left[k])) << label << " left " << k;
    EXPECT_EQ(bits(right_branch[k]), bits(expected.right[k])) << label << " right " << k;
    EXPECT_EQ(bits(node_height[k]), bits(expected.height[k])) << label << " height " << k;
  }
}

// Joins the current range without a report and returns the tree as text. It overwrites the shared
// branch and height arrays, so a test that wants the values of an earlier joining must read them
// first.
std::string newick_of_range(int label_type = 0) {
  const int n = tree_size();
  TreeRows rows;
  alloc_tree_rows(rows, n);
  neighbour_joining(rows, nullptr);
  return capture_file([&](std::FILE* f) { write_newick_tree(rows, f, label_type); });
}

// Both ends are inclusive: first 3 and n 4 select sequences 3 to 6.
void set_range(int first, int n) {
  tree_first = first;
  tree_last = first + n - 1;
}

// The four sequences with distances 0.1 (1,2), 0.2 (3,4) and 0.4 otherwise.
const std::vector<double> FOUR = {0.1, 0.4, 0.4, 0.4, 0.4, 0.2};

// ---------------------------------------------------------------------------

TEST(Joining, FourSequencesJoinTheClosePairFirst) {
  load_distances(4, FOUR);
  seq_names[1] = "alpha";
  seq_names[2] = "beta";
  seq_names[3] = "gamma";
  seq_names[4] = "delta";
  set_range(1, 4);
  TreeRows rows;
  alloc_tree_rows(rows, 4);
  std::string report = capture_file([&](std::FILE* f) { neighbour_joining(rows, f); });
  // The lengths add up to the distances given: 1 to 2 is 0.05 + 0.05 = 0.1, 3 to 4 is 0.1 + 0.1 =
  // 0.2, and 1 to 3 crosses the inner branch, 0.05 + 0.25 + 0.1 = 0.4.
  EXPECT_EQ(report,
            "\n\n\t\t\tNeighbor-joining Method\n"
            "\n Saitou, N. and Nei, M. (1987) The Neighbor-joining Method:"
            "\n A New Method for Reconstructing Phylogenetic Trees."
            "\n Mol. Biol. Evol., 4(4), 406-425\n"
            "\n\n This is an UNROOTED tree\n"
            "\n Numbers in parentheses are branch lengths\n\n"
            "\n Cycle   1     =  SEQ:   1 (  0.05000) joins  SEQ:   2 (  0.05000)\n"
            "\n Cycle   2 (Last cycle, trichotomy):\n"
            "\n\t\t Node:   1 (  0.25000) joins"
            "\n\t\t  SEQ:   3 (  0.10000) joins"
            "\n\t\t  SEQ:   4 (  0.10000) \n");
  // Entry 0 of a row is unused. Cycle 1 marks the joined pair with 1 and leaves the others 0; the
  // last row numbers the three groups of the trichotomy, so sequences 1 and 2 share group 1 while
  // 3 and 4 get 2 and 3.
  EXPECT_EQ(rows[1], (std::vector<char>{0, 1, 1, 0, 0}));
  EXPECT_EQ(rows[2], (std::vector<char>{0, 1, 1, 2, 3}));
  // The height of the new node is half the distance of the pair it joined, 0.1 / 2.
  EXPECT_DOUBLE_EQ(node_height[1], 0.05);
  std::string tree = capture_file([&](std::FILE* f) { write_newick_tree(rows, f, 0); });
  EXPECT_EQ(tree,
            "((alpha:0.05000,\n"
            "beta:0.05000)\n"
            ":0.25000,\n"
            "gamma:0.10000,\n"
            "delta:0.10000);\n");
}

TEST(Joining, TwoSequencesAreOneCycleLineAndOneLineOfTree) {
  load_distances(2, {0.3});
  set_range(1, 2);
  TreeRows rows;
  alloc_tree_rows(rows, 2);
  std::vector<std::string> status;
  std::string report;
  {
    StatusCapture capture;
    report = capture_file([&](std::FILE* f) { neighbour_joining(rows, f); });
    status = StatusCapture::lines();
  }
  // Taking the text after the last blank line leaves just the cycle line, which has no line break
  // at its end. Each of the two leaves carries the whole distance of 0.3, not half of it.
  EXPECT_EQ(report.substr(report.rfind("\n\n") + 2), "Cycle   1     =  SEQ:   1 (  0.30000) joins  SEQ:   2 (  0.30000)");
  EXPECT_TRUE(status.empty());
  std::string tree = capture_file([&](std::FILE* f) { write_newick_tree(rows, f, 0); });
  EXPECT_EQ(tree, "(s1:0.30000,s2:0.30000);");
}

TEST(Joining, ThreeSequencesAreOnlyTheTrichotomy) {
  load_distances(3, {0.3, 0.5, 0.4});
  set_range(1, 3);
  // The three values are the pairs (1,2), (1,3) and (2,3). With them the formulas below give b1 =
  // 0.2, b2 = 0.3 - 0.2 = 0.1 and b3 = 0.5 - 0.2 = 0.3.
  expect_same_as_literal(true, "three");
  // b1 = (0.3 + 0.5 - 0.4) / 2, b2 = 0.3 - b1, b3 = 0.5 - b1.
  EXPECT_EQ(newick_of_range(), "(s1:0.20000,\ns2:0.10000,\ns3:0.30000);\n");
}

TEST(Joining, EqualDistancesJoinIndexOneWithTheNextIndexEachCycle) {
  const int n = 7;
  load_distances(n, std::vector<double>(n * (n - 1) / 2, 0.25));
  set_range(1, n);
  expect_same_as_literal(true, "equal");
  TreeRows rows;
  alloc_tree_rows(rows, n);
  neighbour_joining(rows, nullptr);
  // Seven sequences need n - 3 = 4 ordinary cycles before the trichotomy, whose row is left out
  // here because it holds three group numbers. A tie goes to the lowest indices, so the group of
  // sequence 1 grows by one neighbour a cycle: cycle 3 marks 1 to 4.
  for (int c = 1; c <= n - 3; ++c) {
    for (int k = 1; k <= n; ++k) EXPECT_EQ(rows[c][k], k <= c + 1 ? 1 : 0) << "cycle " << c << " seq " << k;
  }
}

TEST(Joining, IdenticalSequencesGetZeroBranchesAndBecomeANode) {
  // s1 and s2 identical, both 0.3 from the others.
  load_distances(5, {0.0, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.2, 0.5, 0.4});
  set_range(1, 5);
  expect_same_as_literal(true, "identical");
  TreeRows rows;
  alloc_tree_rows(rows, 5);
  std::string report = capture_file([&](std::FILE* f) { neighbour_joining(rows, f); });
  // The identical pair is not joined first. With distance sums 0.9, 0.9, 1.3, 1.2 and 1.5, the
  // joining criterion 3d - ri - rj is 0.6 - 2.5 = -1.9 for (3,4) but only 0 - 1.8 = -1.8 for
  // (1,2), which therefore waits until cycle 2.
  EXPECT_NE(report.find(" Cycle   2     =  SEQ:   1 (  0.00000) joins  SEQ:   2 (  0.00000)\n"), std::string::npos)
      << report;
  // A zero distance counts as 0.000001 for the height, so the joined pair gets a height above
  // zero. The next check needs the pair to be reported as a node in the last cycle, although its
  // branches print as zero.
  EXPECT_EQ(node_height[1], 0.000001 * 0.5);
  EXPECT_NE(report.find("Node:   1 ("), std::string::npos) << report;
}

TEST(Joining, BranchesBelowOneTenThousandthBecomeZero) {
  // Sequences 1 and 2 are equally far from the rest, so each gets half of 0.00015, which is
  // 0.000075 and below the limit of 0.0001. The comparison by bits also demands a positive zero.
  load_distances(4, {0.00015, 0.4, 0.4, 0.4, 0.4, 0.2});
  set_range(1, 4);
  expect_same_as_literal(false, "small");
  EXPECT_EQ(bits(left_branch[1]), bits(0.0));
  EXPECT_EQ(bits(right_branch[1]), bits(0.0));
}

// Matrices full of ties (few distinct values, many equal pairs) and plain random
// ones, from fixed seeds: the fast joining must match the literal steps exactly.
TEST(Joining, MatchesTheLiteralStepsOnTiedAndRandomMatrices) {
  const double levels[] = {0.0, 0.1, 0.2, 0.25, 0.3, 0.5, 1.0};
  std::mt19937 gen(20240611);
  for (int round = 0; round < 120; ++round) {
    // Sizes run from 3 to 40 and the four kinds take turns: seven levels, two levels, thousandths,
    // and continuous values. The first two make ties frequent, where a different search order
    // would pick another pair.
    const int n = 3 + round % 38;
    std::vector<double> upper(n * (n - 1) / 2);
    const int kind = round % 4;
    for (double& d : upper) {
      if (kind == 0) d = levels[gen() % 7];
      else if (kind == 1) d = levels[1 + gen() % 2];
      else if (kind == 2) d = static_cast<double>(gen() % 1000) / 1000.0;
      else d = std::uniform_real_distribution<double>(0.0, 1.0)(gen);
    }
    // Some pairs of identical sequences: equal rows and a zero distance.
    if (kind == 0 && n > 4) {
      // Here a stops at n - 1 so that b = a + 1 is still a sequence. The copying below goes to
      // both triangles and leaves out the cells of a and b themselves, which are set to zero
      // afterwards.
      int a = 1 + static_cast<int>(gen() % (n - 1)), b = a + 1;
      load_distances(n, upper);
      for (int k = 1; k <= n; ++k) {
        if (k != a && k != b) tmat[b][k] = tmat[k][b] = tmat[a][k];
      }
      tmat[a][b] = tmat[b][a] = 0.0;
    } else {
      load_distances(n, upper);
    }
    set_range(1, n);
    // Both vector widths of the joining loops, whichever the processor has.
    const bool saved = tree_wide_vectors;
    // One round in three forces the narrow loops. The others keep the saved setting instead of
    // true, since the wide loops must not be switched on where the processor lacks them.
    tree_wide_vectors = round % 3 == 0 ? false : saved;
    expect_same_as_literal(round % 2 == 0, "round " + std::to_string(round) + " n " + std::to_string(n));
    tree_wide_vectors = saved;
  }
}

// Larger trees drop the slots of merged indices on the way; still the same tree.
TEST(Joining, MatchesTheLiteralStepsOnLargerTrees) {
  std::mt19937 gen(31);
  for (int n : {97, 130}) {
    std::vector<double> upper(n * (n - 1) / 2);
    // Eight multiples of 1/16 give thousands of equal pairs, so the rule for ties is still put to
    // the test after slots have been dropped and the remaining ones have moved.
    for (double& d : upper) d = static_cast<double>(gen() % 8) / 16.0;
    load_distances(n, upper);
    set_range(1, n);
    expect_same_as_literal(true, "n " + std::to_string(n));
  }
}

TEST(Joining, ReadsTheUpperTriangleOnly) {
  load_distances(5, {0.1, 0.4, 0.4, 0.5, 0.4, 0.4, 0.5, 0.2, 0.5, 0.5});
  set_range(1, 5);
  const std::string clean = newick_of_range();
  // The matrix is loaded afresh so that both runs start from the same upper triangle; after that,
  // only the lower triangle and one diagonal cell differ from the first run.
  load_distances(5, {0.1, 0.4, 0.4, 0.5, 0.4, 0.4, 0.5, 0.2, 0.5, 0.5});
  for (int a = 1; a <= 5; ++a)
    for (int b = 1; b < a; ++b) tmat[a][b] = 9.0;
  tmat[3][3] = 7.0;
  EXPECT_EQ(newick_of_range(), clean);
  // The joining clears the diagonal in tmat itself, so the 7.0 is gone afterwards and could not
  // enter a distance sum.
  EXPECT_EQ(tmat[3][3], 0.0);
  EXPECT_EQ(tmat[1][2], 0.1);  // the distances themselves are left as they were
}

// ---------------------------------------------------------------------------
// Guide trees
// ---------------------------------------------------------------------------

TEST(GuideTreeWriter, UsesOnlyTheCellsAndNamesOfItsRange) {
  ScratchDir dir;
  // Sequences 3..6 of 7 hold the four-sequence example; the others are far off.
  load_distances(4, FOUR, 3, 7);
  // These cells lie outside the range 3 to 6. If the writer read one of them, the lengths would no
  // longer be those of the four-sequence example.
  for (int k = 1; k <= 7; ++k) {
    tmat[1][k] = tmat[k][1] = tmat[7][k] = tmat[k][7] = 0.9;
  }
  std::string name = "g.dnd";
  std::FILE* f = open_named_output_file(name);
  ASSERT_NE(f, nullptr);
  // The arguments are the first sequence and the number of sequences, not the last one: 3 and 4
  // mean 3 to 6. The call finishes with the file and sets the caller's pointer to null, so the
  // text can be read back at once.
  EXPECT_TRUE(write_guide_tree(f, 3, 4));
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(read_file("g.dnd"),
            "((s3:0.05000,\n"
            "s4:0.05000)\n"
            ":0.25000,\n"
            "s5:0.10000,\n"
            "s6:0.10000);\n");
}

TEST(GuideTreeWriter, TwoSequencesHaveNoLineEnd) {
  ScratchDir dir;
  load_distances(2, {0.125});
  std::FILE* f = open_named_output_file("two.dnd");
  ASSERT_NE(f, nullptr);
  // Both leaves get the full 0.125, as in the report for two sequences, and the text ends at the
  // semicolon, whereas larger trees end with a line break.
  EXPECT_TRUE(write_guide_tree(f, 1, 2));
  EXPECT_EQ(read_file("two.dnd"), "(s1:0.12500,s2:0.12500);");
}

TEST(GuideTreeWriter, ARangeOutsideTheStoreIsRefusedAndNothingIsWritten) {
  ScratchDir dir;
  load_distances(3, {0.1, 0.2, 0.3});
  int errors = reported_error_count;
  std::FILE* f = open_named_output_file("bad.dnd");
  testing::internal::CaptureStdout();
  interactive = false;
  // Three sequences from number 2 on would need a fourth, but the store holds three. The refusal
  // is reported once, and although a file had been opened for the tree, neither the pointer nor a
  // file named bad.dnd remains.
  EXPECT_FALSE(write_guide_tree(f, 2, 3));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR: Cannot build a tree of 3 sequences");
  EXPECT_EQ(reported_error_count, errors + 1);
  EXPECT_EQ(f, nullptr);
  EXPECT_FALSE(file_exists("bad.dnd"));
}

TEST(GuideTreeWriter, TwoThousandSequencesAreJoinedInSeconds) {
#if defined(__SANITIZE_ADDRESS__)
  const int n = 600;  // the checked build is many times slower; the speed is measured in the plain one
#else
  const int n = 2000;
#endif
  std::mt19937 gen(7);
  alloc_sequence_store(n);
  for (int i = 1; i <= n; ++i) seq_names[i] = "q" + std::to_string(i);
  seq_count = n;
  // Distances along a random ultrametric-like tree plus noise, in a few levels
  // so that ties occur too.
  for (int a = 1; a <= n; ++a)
    for (int b = a + 1; b <= n; ++b) tmat[a][b] = tmat[b][a] = static_cast<double>(1 + gen() % 200) / 400.0;
  set_range(1, n);
  TreeRows rows;
  alloc_tree_rows(rows, n);
  // The clock covers the joining alone, not the filling of the matrix or the writing of the tree.
  auto start = std::chrono::steady_clock::now();
  neighbour_joining(rows, nullptr);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string tree = capture_file([&](std::FILE* f) { write_newick_tree(rows, f, 0); });
  // Every sequence appears once in the tree.
  for (int i = 1; i <= n; i += 97) {
    // A sample of the leaves is looked up, q1, q98, q195 and so on. A leaf follows a line break or
    // an opening parenthesis, and with the colon behind it q1 cannot be mistaken for q10.
    std::string leaf = "q" + std::to_string(i) + ":";
    std::size_t at = tree.find("\n" + leaf);
    if (at == std::string::npos) at = tree.find("(" + leaf);
    EXPECT_NE(at, std::string::npos) << leaf;
  }
  std::printf("joining of %d sequences: %.2f s\n", n, seconds);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(seconds, 60.0);
#endif
  release_tree_storage();
}

// ---------------------------------------------------------------------------
// Divergence distances
// ---------------------------------------------------------------------------

TEST(Divergence, CountsMismatchesOverComparedSitesAndReportsEachPair) {
  // Sequences a and b differ in the last of 10 columns, giving 0.1. The two gaps of c leave 8
  // columns for its pairs: it differs from a in columns 7 and 10, 2/8 = 0.25, and from b in column
  // 7, 1/8 = 0.125.
  load_alignment({{"a", "ACGTACGTAC"}, {"b", "ACGTACGTAA"}, {"c", "AC--ACTTAA"}});
  set_range(1, 3);
  // Entry 0 is unused and the map is the identity, so each alignment column is counted once; a
  // resampling would put repeated column numbers here.
  column_index.assign(11, 0);
  for (int k = 1; k <= 10; ++k) column_index[k] = k;
  std::string report = capture_file([&](std::FILE* f) { compute_divergence_distances(f); });
  EXPECT_EQ(report,
            "\n\n DIST   = percentage divergence (/100)\n Length = number of sites used in comparison\n\n"
            "   1 vs.   2  DIST = 0.1000;  length =     10\n"
            "   1 vs.   3  DIST = 0.2500;  length =      8\n"
            "   2 vs.   3  DIST = 0.1250;  length =      8\n");
  EXPECT_DOUBLE_EQ(tmat[3][1], 0.25);
  // A column is marked as soon as one sequence has a gap in it, here columns 3 and 4 because of c.
  // Without tossgaps the mark does not keep those columns out of the comparison of a with b.
  EXPECT_EQ(gap_columns, (std::vector<char>{0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(Divergence, ManyThreadsGiveEveryCellAndCountOfOneThread) {
  // Large enough to be shared among threads: few codes and many gaps, so that
  // equal distances and empty comparisons are common; a resampling draws some
  // columns twice, and one sequence is all gaps.
  std::mt19937 random(23);
  const int n = 330, length = 120;
  AlignmentCodes codes(n + 1, std::vector<std::int16_t>(length + 1, -1));
  for (int s = 1; s <= n; ++s) {
    for (int c = 1; c <= length; ++c) {
      const int r = static_cast<int>(random() % 6);
      // A code of -1 is a gap. One draw in six gives a gap and the others fall on codes 0 to 2;
      // sequence 7 is gaps throughout, so its pairs have no site to compare.
      codes[s][c] = static_cast<std::int16_t>(s == 7 || r == 5 ? -1 : r % 3);
    }
  }
  std::vector<int> columns(length + 1, 0);
  for (int k = 1; k <= length; ++k) columns[k] = 1 + static_cast<int>(random() % length);
  std::vector<char> skip(length + 1, 0);
  for (int c = 1; c <= length; c += 9) skip[c] = 1;
  // The null pointer stands for no skipping, so both ways of calling are compared; the other entry
  // leaves out columns 1, 10, 19 and so on.
  const std::vector<const std::vector<char>*> skips = {nullptr, &skip};
  for (const std::vector<char>* skipping : skips) {
    JoinWorkspace one, many;
    prepare_join_workspace(one, n);
    prepare_join_workspace(many, n);
    std::vector<std::vector<std::int16_t>> scratch_one, scratch_many;
    std::vector<int> compared_one, compared_many;
    // Both calls get the same input but their own workspace and scratch rows, so agreement cannot
    // come from shared results. The last argument is the number of threads, 1 against 8.
    divergence_workspace(codes, columns, skipping, one, scratch_one, &compared_one, 1);
    divergence_workspace(codes, columns, skipping, many, scratch_many, &compared_many, 8);
    ASSERT_EQ(one.lower.size(), many.lower.size());
    for (std::size_t cell = 0; cell < one.lower.size(); ++cell) {
      ASSERT_EQ(bits(one.lower[cell]), bits(many.lower[cell])) << "cell " << cell;
    }
    EXPECT_EQ(compared_one, compared_many);
  }
}

TEST(Divergence, TossgapsDropsEveryGappedColumn) {
  load_alignment({{"a", "ACGTACGTAC"}, {"b", "ACGTACGTAA"}, {"c", "AC--ACTTAA"}});
  set_range(1, 3);
  column_index.assign(11, 0);
  for (int k = 1; k <= 10; ++k) column_index[k] = k;
  // With tossgaps on, columns 3 and 4 are dropped for the pair a and b too, though only c has gaps
  // there: their one difference now counts over 8 columns, 0.125 instead of 0.1. The flag is
  // global and is put back right after the call.
  tossgaps = true;
  std::string report = capture_file([&](std::FILE* f) { compute_divergence_distances(f); });
  tossgaps = false;
  EXPECT_NE(report.find("\n\n\n All sites with gaps (in any sequence) deleted\n   1 vs.   2  DIST = 0.1250;  length =      8\n"),
            std::string::npos)
      << report;
}

TEST(Divergence, NoComparedSiteGivesZero) {
  // With tossgaps on, every column is gapped somewhere.
  load_alignment({{"a", "-CG"}, {"b", "A-G"}, {"c", "AC-"}});
  set_range(1, 3);
  column_index = {0, 1, 2, 3};
  tossgaps = true;
  compute_divergence_distances(nullptr);
  tossgaps = false;
  // With no column left to compare, the distance is defined as 0 and not the result of dividing
  // zero by zero. The null file in the call above means that no report is written.
  EXPECT_EQ(tmat[1][2], 0.0);
  EXPECT_EQ(tmat[1][3], 0.0);
  EXPECT_EQ(tmat[2][3], 0.0);
}

TEST(Divergence, ColumnsPastTheEndOfAShorterSequenceAreGaps) {
  // Unaligned input: b stops after 4 columns, c is longer than a.
  load_alignment({{"a", "ACGTAC"}, {"b", "ACGA"}, {"c", "ACGTACGTTT"}});
  set_range(1, 3);
  // The map covers the six columns of a, so the extra letters of c are never looked at. Columns 5
  // and 6 lie past the end of b, which is why they are marked as gaps below.
  column_index = {0, 1, 2, 3, 4, 5, 6};
  compute_divergence_distances(nullptr);
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.25);  // 4 columns compared, 1 differs
  EXPECT_EQ(tmat[1][3], 0.0);          // columns past a's end are not sites
  EXPECT_EQ(gap_columns, (std::vector<char>{0, 0, 0, 0, 0, 1, 1}));
}

// ---------------------------------------------------------------------------
// The tree job
// ---------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>> FOUR_SEQS = {
    {"alpha", "ACGTACGTAC"}, {"beta", "ACGTACGTAA"}, {"gamma", "TCGAACGAAC"}, {"delta", "TCGAACCAAC"}};

// The names are taken by value because run_nj_tree fills in those left empty, deriving them from
// infile. Batch mode sends the messages to standard output, where they can be captured, and
// interactive mode is set again afterwards.
std::string run_tree_job_quietly(std::string phylip = "", std::string nj = "", std::string dist = "") {
  testing::internal::CaptureStdout();
  interactive = false;
  run_nj_tree(phylip, nj, dist);
  interactive = true;
  return testing::internal::GetCapturedStdout();
}

// Whether the tree job says its files were written: the window's "created"
// line depends on it.
TEST(TreeJob, ReportsWhetherEveryFileWasWritten) {
  ScratchDir dir;
  load_alignment(FOUR_SEQS);
  infile = "four.aln";
  output_tree_nj = output_tree_dist = true;
  interactive = false;
  testing::internal::CaptureStdout();
  std::string phylip, nj, dist;
  EXPECT_TRUE(run_nj_tree(phylip, nj, dist));
  EXPECT_EQ(phylip, "four.ph");
  // A directory of that name makes opening the file fail, whatever the permissions of the user
  // running the test.
  ASSERT_EQ(system("mkdir blocked.dst"), 0);
  std::string phylip2, nj2, dist2 = "blocked.dst";
  EXPECT_FALSE(run_nj_tree(phylip2, nj2, dist2));  // a name that cannot be opened
  load_alignment({{"alone", "ACGT"}});
  std::string phylip3, nj3, dist3;
  EXPECT_FALSE(run_nj_tree(phylip3, nj3, dist3));  // one sequence
  const std::string out = testing::internal::GetCapturedStdout();
  interactive = true;
  output_tree_nj = output_tree_dist = false;
  EXPECT_NE(out.find("Cannot open output file [blocked.dst]"), std::string::npos) << out;
  EXPECT_NE(out.find("Alignment has only 1 sequences"), std::string::npos) << out;
}

TEST(TreeJob, WritesTheReportTheTreeAndTheMatrix) {
  ScratchDir dir;
  load_alignment(FOUR_SEQS);
  infile = "four.aln";
  output_tree_nj = output_tree_dist = true;
  std::string out = run_tree_job_quietly();
  // The second cycle is the trichotomy, which takes in all four sequences. Files are announced in
  // the order report, tree, matrix, and only after the joining is done.
  EXPECT_EQ(out,
            "Building tree, cycle 1 joined 2 sequences...\n"
            "Building tree, cycle 2 joined 4 sequences...\n"
            "Phylogenetic tree file created:   [four.nj]\n"
            "Phylogenetic tree file created:   [four.ph]\n"
            "Distance matrix  file  created:   [four.dst]\n");
  // d(1,2) = 0.1, d(3,4) = 0.1, d(1,3) = 0.3, d(1,4) = 0.4, d(2,3) = 0.4, d(2,4) = 0.5.
  EXPECT_EQ(read_file("four.nj"),
            "\n\n DIST   = percentage divergence (/100)\n Length = number of sites used in comparison\n\n"
            "   1 vs.   2  DIST = 0.1000;  length =     10\n"
            "   1 vs.   3  DIST = 0.3000;  length =     10\n"
            "   1 vs.   4  DIST = 0.4000;  length =     10\n"
            "   2 vs.   3  DIST = 0.4000;  length =     10\n"
            "   2 vs.   4  DIST = 0.5000;  length =     10\n"
            "   3 vs.   4  DIST = 0.1000;  length =     10\n"
            "\n\n\t\t\tNeighbor-joining Method\n"
            "\n Saitou, N. and Nei, M. (1987) The Neighbor-joining Method:"
            "\n A New Method for Reconstructing Phylogenetic Trees."
            "\n Mol. Biol. Evol., 4(4), 406-425\n"
            "\n\n This is an UNROOTED tree\n"
            "\n Numbers in parentheses are branch lengths\n\n"
            "\n Cycle   1     =  SEQ:   1 (  0.00000) joins  SEQ:   2 (  0.10000)\n"
            "\n Cycle   2 (Last cycle, trichotomy):\n"
            "\n\t\t Node:   1 (  0.30000) joins"
            "\n\t\t  SEQ:   3 (  0.00000) joins"
            "\n\t\t  SEQ:   4 (  0.10000) \n");
  // Sequence 1 has distance sum 0.8 and sequence 2 has 1.0, so the first branch is (0.1 + (0.8 -
  // 1.0) / 2) / 2 = 0 and the second takes the whole 0.1. The path from beta to delta is 0.1 + 0.3
  // + 0.1 = 0.5, as in the matrix.
  EXPECT_EQ(read_file("four.ph"),
            "((alpha:0.00000,\n"
            "beta:0.10000)\n"
            ":0.30000,\n"
            "gamma:0.00000,\n"
            "delta:0.10000);\n");
  // The matrix file starts with the number of sequences. A line break comes before each row, not
  // after it, so the file ends with the blank that follows the last number.
  EXPECT_EQ(read_file("four.dst"),
            "     4"
            "\nalpha       0.000  0.100  0.300  0.400 "
            "\nbeta        0.100  0.000  0.400  0.500 "
            "\ngamma       0.300  0.400  0.000  0.100 "
            "\ndelta       0.400  0.500  0.100  0.000 ");
}

TEST(TreeJob, GivenNamesAreUsed) {
  ScratchDir dir;
  load_alignment(FOUR_SEQS);
  infile = "four.aln";
  std::string out = run_tree_job_quietly("my.tree");
  EXPECT_NE(out.find("Phylogenetic tree file created:   [my.tree]\n"), std::string::npos) << out;
  EXPECT_TRUE(file_exists("my.tree"));
  EXPECT_FALSE(file_exists("four.ph"));
}

TEST(TreeJob, PreconditionsStopTheJobBeforeAnyFile) {
  struct Case {
    int seqs;
    const char* message;
  };
  const Case cases[] = {{0, "ERROR: You must load an alignment first"}, {1, "ERROR: Alignment has only 1 sequences"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.seqs == 0) {
      alloc_sequence_store(0);
      seq_count = 0;
      no_sequences = true;
    } else {
      load_alignment({{"a", "ACGT"}});
    }
    infile = "x.aln";
    // The optional outputs are switched on so that the missing files below show the job stopping
    // early, not merely leaving out what nobody asked for.
    output_tree_nj = output_tree_dist = true;
    EXPECT_EQ(run_tree_job_quietly(), c.message);
    EXPECT_FALSE(file_exists("x.nj"));
    EXPECT_FALSE(file_exists("x.ph"));
    EXPECT_FALSE(file_exists("x.dst"));
  }
}

TEST(TreeJob, AnOutputThatCannotBeOpenedLeavesTheOthersUnwritten) {
  ScratchDir dir;
  load_alignment(FOUR_SEQS);
  infile = "four.aln";
  output_tree_nj = output_tree_dist = true;
  // The directory blocks the matrix file, and the old report is there to show whether it gets
  // overwritten.
  ASSERT_EQ(system("mkdir four.dst && echo old > four.nj"), 0);
  std::string out = run_tree_job_quietly();
  // The error is the whole output: no cycle line comes before it, so the outputs are opened ahead
  // of the joining. The old report must survive, as one output that cannot be opened cancels them
  // all.
  EXPECT_EQ(out, "ERROR: Cannot open output file [four.dst]");
  EXPECT_EQ(read_file("four.nj"), "old\n");
  EXPECT_FALSE(file_exists("four.ph"));
}

TEST(TreeJob, AFailedWriteIsAnErrorNotACreatedFile) {
  ScratchDir dir;
  // This device can be opened but refuses the data written to it, as a full disk would; systems
  // without it skip the test.
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  load_alignment(FOUR_SEQS);
  infile = "four.aln";
  int errors = reported_error_count;
  std::string out = run_tree_job_quietly("/dev/full");
  // The cycle lines appear because opening succeeded and the failure shows only when the tree is
  // written. The error then takes the place of the created line and is counted once.
  EXPECT_EQ(out,
            "Building tree, cycle 1 joined 2 sequences...\n"
            "Building tree, cycle 2 joined 4 sequences...\n"
            "ERROR: Cannot write output file [/dev/full]");
  EXPECT_EQ(reported_error_count, errors + 1);
}

TEST(TreeJob, TwoSequencesWriteTheTwoLeafTree) {
  ScratchDir dir;
  load_alignment({{"x", "AAAA"}, {"y", "AAAC"}});
  infile = "two.aln";
  std::string out = run_tree_job_quietly();
  // Two sequences have no joining cycles to announce, so the created line stands alone. One
  // difference in four columns gives 0.25, which both leaves carry in full.
  EXPECT_EQ(out, "Phylogenetic tree file created:   [two.ph]\n");
  EXPECT_EQ(read_file("two.ph"), "(x:0.25000,y:0.25000);");
}

}  // namespace
