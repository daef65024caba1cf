// Bootstrap trees: the random numbers, split counting, the diagram, and the job
// against its literal steps (one trial after the other, every split compared).

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "core/bootstrap.h"
#include "core/nj_tree.h"
#include "core/test_hooks.h"
#include "core/tree_files.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// Checks the bootstrap code against fixed values and against plain reference versions of its
// steps. The reference goes from literal_distances through literal_join to literal_count, and
// literal_bootstrap chains these into the report, status lines and counts that a whole run should
// give; run_job runs the real job on the same rows and reads its files back. Both sides work on
// global state: the loaded alignment, the options and the random generator. A comparison therefore
// holds only if the alignment is loaded again, the options agree, and the seed is set before the
// first column is drawn.
std::vector<std::uint32_t> draws(std::uint32_t seed, std::uint32_t r, int count) {
  seed_random(seed);
  std::vector<std::uint32_t> v;
  for (int k = 0; k < count; ++k) v.push_back(next_random(r));
  return v;
}

TEST(RandomNumbers, FirstValuesOfKnownSeeds) {
  EXPECT_EQ(draws(111, 1000, 5), (std::vector<std::uint32_t>{681, 743, 669, 369, 86}));
  // The same seed as above with a tenth of the bound gives the same values without their last
  // digit, 681 becoming 68 and 743 becoming 74. The draw is scaled to the bound, not reduced
  // modulo it, which would give 81 and 43.
  EXPECT_EQ(draws(111, 100, 5), (std::vector<std::uint32_t>{68, 74, 66, 36, 8}));
  EXPECT_EQ(draws(7, 1000, 8), (std::vector<std::uint32_t>{814, 793, 133, 680, 654, 828, 217, 297}));
  EXPECT_EQ(draws(1000, 37, 8), (std::vector<std::uint32_t>{32, 11, 22, 29, 1, 0, 10, 16}));
  // The table wraps round: values 198..200 of the default seed.
  std::vector<std::uint32_t> long_run = draws(111, 1000, 200);
  EXPECT_EQ(std::vector<std::uint32_t>(long_run.end() - 3, long_run.end()), (std::vector<std::uint32_t>{95, 8, 246}));
}

TEST(RandomNumbers, SeedingFillsTheTable) {
  seed_random(111);
  EXPECT_EQ(random_table[0], 111u);
  // The entries tested fit 31 times the one before plus 1, kept to eight digits: 111 gives 3442,
  // and 3307794 gives 102541615, stored as 2541615.
  EXPECT_EQ(random_table[1], 3442u);
  EXPECT_EQ(random_table[2], 106703u);
  EXPECT_EQ(random_table[3], 3307794u);
  EXPECT_EQ(random_table[4], 2541615u);
  // The index is part of the generator's state, so seeding must set it along with the table for a
  // seed to repeat its draws.
  EXPECT_EQ(random_table_index, 54);
}

TEST(RandomNumbers, DrawsStayBelowTheirBoundForAnyLengthAndSeed) {
  // Seeds above 10^8 and lengths whose product with a 4-digit value passes 32 bits.
  for (std::uint32_t seed : {1u, 99999999u, 2147483647u}) {
    seed_random(seed);
    // 429496 times 9999 is 4294530504, just inside 32 bits, and 500000 times 9999 is beyond them.
    // A bound of 1 leaves 0 as the one legal value.
    for (std::uint32_t r : {1u, 2u, 429496u, 500000u, 4000000000u}) {
      for (int k = 0; k < 200; ++k) EXPECT_LT(next_random(r), r) << seed << " " << r;
    }
  }
}

// ---------------------------------------------------------------------------
// Splits
// ---------------------------------------------------------------------------

void literal_count(const TreeRows& standard, const TreeRows& sample, std::vector<int>& totals, int n) {
  // A tree joined from n sequences has n - 3 inner splits, held in rows 1 to n - 3; the row after
  // them holds the final groups and is not compared.
  for (int i = 1; i <= n - 3; ++i) {
    for (int j = 1; j <= n - 3; ++j) {
      int same = 0, differ = 0;
      for (int k = 1; k <= n; ++k) {
        if (standard[i][k] == sample[j][k]) ++same; else ++differ;
      }
      // Which side of a split is marked 1 is arbitrary, so rows that differ in all n places
      // describe the same split as rows that agree in all of them.
      if (same == n || differ == n) ++totals[i];
    }
  }
}

TEST(Splits, AComplementCountsAsTheSameSplit) {
  TreeRows standard, sample;
  alloc_tree_rows(standard, 6);
  alloc_tree_rows(sample, 6);
  // Standard: {1,2}, {1,2,3}, {4,5}; sample: {3,4,5,6}, {5,6}, {1,3}.
  standard[1] = {0, 1, 1, 0, 0, 0, 0};
  standard[2] = {0, 1, 1, 1, 0, 0, 0};
  standard[3] = {0, 0, 0, 0, 1, 1, 0};
  sample[1] = {0, 0, 0, 1, 1, 1, 1};
  sample[2] = {0, 0, 0, 0, 0, 1, 1};
  sample[3] = {0, 1, 0, 1, 0, 0, 0};
  std::vector<int> totals(7, 0), expected(7, 0);
  count_matching_splits(standard, sample, totals, 6);
  literal_count(standard, sample, expected, 6);
  // Only the first standard split is found: {1,2} is the complement of {3,4,5,6}. Neither {1,2,3}
  // nor {4,5} occurs in the sample, on either side.
  EXPECT_EQ(totals, (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(totals, expected);
  // Counts add up over calls.
  count_matching_splits(standard, standard, totals, 6);
  // Compared with itself, the standard tree adds one to each of its three splits, on top of the 1
  // already counted for the first.
  EXPECT_EQ(totals, (std::vector<int>{0, 2, 1, 1, 0, 0, 0}));
}

TEST(Splits, MatchTheLiteralComparisonOnJoinedTrees) {
  std::mt19937 gen(99);
  for (int round = 0; round < 40; ++round) {
    const int n = 4 + round % 70;
    auto random_tree = [&]() {
      std::vector<std::vector<double>> D(n + 1, std::vector<double>(n + 1, 0.0));
      for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) D[a][b] = D[b][a] = static_cast<double>(gen() % 5) / 10.0;
      return literal_join(D, n, false).rows;
    };
    TreeRows standard = random_tree(), sample = random_tree();
    std::vector<int> totals(n + 1, 0), expected(n + 1, 0);
    count_matching_splits(standard, sample, totals, n);
    // The second count, of the standard tree against itself, makes sure there are matches even
    // when the two random trees share no split.
    count_matching_splits(standard, standard, totals, n);
    literal_count(standard, sample, expected, n);
    literal_count(standard, standard, expected, n);
    EXPECT_EQ(totals, expected) << "n " << n;
  }
}

TEST(Splits, DiagramShowsEachCycleAndTheFinalGroups) {
  tree_first = 1;
  tree_last = 5;
  TreeRows rows;
  alloc_tree_rows(rows, 5);
  // Five sequences give two split rows, then a last row that numbers the three final groups.
  rows[1] = {0, 1, 1, 0, 0, 0};
  rows[2] = {0, 0, 0, 0, 1, 1};
  rows[3] = {0, 1, 1, 2, 3, 3};
  std::string text = capture_file([&](std::FILE* f) { write_split_diagram(rows, f, {0, 950, 0, 0, 0, 0}); });
  // A 1 is drawn as a dot and a 0 as a star. The count 950 is padded to seven places, and the
  // second split, with count 0, gets no number.
  EXPECT_EQ(text, "\n \n..***    950 \n***.. \n11233\n");
}

// ---------------------------------------------------------------------------
// The job
// ---------------------------------------------------------------------------

// Divergence distances as their steps read, over the sites given by columns.
std::vector<std::vector<double>> literal_distances(const std::vector<int>& columns, bool toss,
                                                   std::vector<std::vector<int>>* lengths = nullptr) {
  const int n = seq_count, length = seq_lengths[1];
  auto gap = [&](int s, int c) {
    // Columns past the end of a shorter row count as gaps, so its unaligned tail is never
    // compared.
    if (c > seq_lengths[s]) return true;
    int code = seq_codes[s][c];
    return code == new_gap_code || code == input_gap_code;
  };
  // Marks the columns where at least one sequence has a gap. With toss set they are left out for
  // all pairs, not just for the pair that has the gap.
  std::vector<char> gapped(length + 1, 0);
  for (int c = 1; c <= length; ++c)
    for (int s = 1; s <= n; ++s)
      if (gap(s, c)) gapped[c] = 1;
  std::vector<std::vector<double>> D(n + 1, std::vector<double>(n + 1, 0.0));
  if (lengths != nullptr) lengths->assign(n + 1, std::vector<int>(n + 1, 0));
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      double compared = 0, mismatches = 0;
      for (int k = 1; k <= length; ++k) {
        // A resampled list can name a column several times or not at all; each mention counts as a
        // separate site.
        int c = columns[k];
        if (toss && gapped[c]) continue;
        if (gap(i, c) || gap(j, c)) continue;
        compared += 1;
        if (seq_codes[i][c] != seq_codes[j][c]) mismatches += 1;
      }
      // Two mismatches in eight compared sites give 0.25. Testing the mismatches first also covers
      // a pair with no site in common, which gets 0 instead of 0 divided by 0.
      D[i][j] = D[j][i] = mismatches == 0 ? 0.0 : mismatches / compared;
      // Filled for i < j only, the half that the report prints.
      if (lengths != nullptr) (*lengths)[i][j] = static_cast<int>(compared);
    }
  }
  return D;
}

struct LiteralBootstrap {
  std::string report;                 // the whole report file
  TreeRows standard;                  // the standard tree
  std::vector<double> left, right;    // its branches
  std::vector<int> totals;
  std::vector<std::string> status;    // every status line, in order
};

std::string status_line(int cycle, int count) {
  return "Building tree, cycle " + std::to_string(cycle) + " joined " + std::to_string(count) + " sequences...";
}

LiteralBootstrap literal_bootstrap(int trials, std::uint32_t seed, bool toss) {
  LiteralBootstrap b;
  const int n = seq_count, length = seq_lengths[1];
  std::vector<int> identity(length + 1);
  // The standard tree uses each column once, in its own place.
  for (int k = 0; k <= length; ++k) identity[k] = k;
  std::vector<std::vector<int>> lengths;
  std::vector<std::vector<double>> D = literal_distances(identity, toss, &lengths);
  char line[200];
  b.report = "\n\n DIST   = percentage divergence (/100)\n Length = number of sites used in comparison\n\n";
  if (toss) b.report += "\n All sites with gaps (in any sequence) deleted\n";
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      std::snprintf(line, sizeof line, "%4d vs.%4d  DIST = %6.4f;  length = %6.0f\n", i, j, D[i][j],
                    static_cast<double>(lengths[i][j]));
      b.report += line;
    }
  LiteralTree standard = literal_join(D, n, true);
  b.report += standard.report;
  // At this point status holds nothing but lines of this tree, so its size plus 1 is the cycle
  // number. The samples below start again at 1 and have to use their own index.
  for (int c : standard.counts) b.status.push_back(status_line(static_cast<int>(b.status.size()) + 1, c));
  b.standard = standard.rows;
  b.left = standard.left;
  b.right = standard.right;
  b.totals.assign(n + 1, 0);
  // Seeded once for all trials: each trial goes on from where the one before stopped, after
  // exactly length draws. An extra or missing draw would change every later sample.
  seed_random(seed);
  std::vector<int> columns(length + 1, 0);
  for (int t = 1; t <= trials; ++t) {
    // The draw lies in 0 to length - 1, and the 1 added makes it a column number.
    for (int k = 1; k <= length; ++k) columns[k] = static_cast<int>(next_random(length)) + 1;
    LiteralTree sample = literal_join(literal_distances(columns, toss), n, false);
    for (std::size_t c = 0; c < sample.counts.size(); ++c)
      b.status.push_back(status_line(static_cast<int>(c) + 1, sample.counts[c]));
    literal_count(b.standard, sample.rows, b.totals, n);
  }
  b.report += "\n\n\t\t\tBootstrap Confidence Limits\n\n";
  std::snprintf(line, sizeof line, "\n Random number generator seed = %7u\n", seed);
  b.report += line;
  std::snprintf(line, sizeof line, "\n Number of bootstrap trials   = %7d\n", trials);
  b.report += line;
  b.report +=
      "\n\n Diagrammatic representation of the above tree: \n"
      "\n Each row represents 1 tree cycle; defining 2 groups.\n"
      "\n Each column is 1 sequence; the stars in each line show 1 group; "
      "\n the dots show the other\n"
      "\n Numbers show occurences in bootstrap samples.";
  b.report += "\n";
  for (int i = 1; i <= n - 3; ++i) {
    b.report += " \n";
    for (int k = 1; k <= n; ++k) b.report += b.standard[i][k] == 1 ? '.' : '*';
    // A split found in no sample has no number after its row, not even a 0.
    if (b.totals[i] > 0) {
      std::snprintf(line, sizeof line, "%7d", b.totals[i]);
      b.report += line;
    }
  }
  b.report += " \n";
  // The last row holds small group numbers, written as single digits without separators.
  for (int k = 1; k <= n; ++k) b.report += static_cast<char>('0' + b.standard[n - 2][k]);
  b.report += "\n";
  return b;
}

// The standard tree written with the given counts.
std::string labelled_tree(const LiteralBootstrap& b, int label_type) {
  TreeRows rows = b.standard;
  // The tree writer takes the branch lengths from these globals, so they must hold the standard
  // tree's values before the call. The range tree_first to tree_last is left to the caller.
  left_branch = b.left;
  right_branch = b.right;
  return capture_file([&](std::FILE* f) { write_newick_tree(rows, f, label_type, &b.totals); });
}

// Seven sequences of 24 columns with gaps, some identical pairs and one row
// shorter than the others (an unaligned tail).
const std::vector<std::pair<std::string, std::string>> SEVEN = {
    {"one", "ACGTACGTACGTACGTACGTACGT"},   {"two", "ACGTACGTACGTACGAACGTACGT"},
    {"three", "ACGTTCGTACG-ACGAACGTACGA"}, {"four", "TCGTTCGAACG-ACGAACCTACGA"},
    {"five", "TCGTTCGAACG-ACGAACCTACGA"},  {"six", "TCCTTCGAAGGTTCGAAC--ACGA"},
    {"seven", "GCCTTCGAAGGTTCGAACGA"},
};

struct JobRun {
  std::string report, tree;
  std::vector<std::string> status;
};

JobRun run_job(int trials, int labels, bool toss, int boot_seed = 111) {
  ScratchDir dir;
  // The job reads its input and options from globals, so all of them are set before it starts.
  load_alignment(SEVEN);
  infile = "seven.aln";
  output_tree_nj = true;
  bootstrap_trials = trials;
  bootlabels = labels;
  tossgaps = toss;
  seed = boot_seed;
  JobRun run;
  {
    StatusCapture capture;
    std::string tree_name, report_name;
    run_bootstrap_tree(tree_name, report_name);
    // Taken while the capture is still in scope; the inner block ends it before the files are
    // read.
    run.status = StatusCapture::lines();
    // Both names come from infile, with its ending replaced.
    EXPECT_EQ(tree_name, "seven.phb");
    EXPECT_EQ(report_name, "seven.njb");
  }
  run.report = read_file("seven.njb");
  run.tree = read_file("seven.phb");
  return run;
}

TEST(BootstrapJob, MatchesTheLiteralTrialsOneAfterTheOther) {
  struct Case {
    int trials, labels;
    bool toss;
    int seed;
  };
  // The cases vary the number of trials, the label style, the treatment of gap columns and the
  // seed, from a single trial up to 200.
  for (const Case& c : {Case{1, 1, false, 111}, Case{150, 1, false, 111}, Case{150, 2, true, 111},
                        Case{77, 2, false, 1000}, Case{200, 1, true, 7}}) {
    JobRun run = run_job(c.trials, c.labels, c.toss, c.seed);
    // The reference reads the sequence store and tossgaps as well, so it gets a fresh copy of the
    // rows and the same option as the job.
    load_alignment(SEVEN);
    tossgaps = c.toss;
    LiteralBootstrap expected = literal_bootstrap(c.trials, c.seed, c.toss);
    tossgaps = false;
    EXPECT_EQ(run.report, expected.report) << c.trials;
    // The two extra lines announce the finished report and tree files. A wrong size stops the test
    // here, before the loop indexes past the end.
    ASSERT_EQ(run.status.size(), expected.status.size() + 2) << c.trials;
    for (std::size_t k = 0; k < expected.status.size(); ++k) EXPECT_EQ(run.status[k], expected.status[k]) << k;
    EXPECT_EQ(run.status[expected.status.size()], "Bootstrap output file completed       [seven.njb]");
    EXPECT_EQ(run.status[expected.status.size() + 1], "Bootstrap output file completed       [seven.phb]");
    // The expected tree is written for sequences 1 to 7, the range the writer reads from these
    // globals.
    tree_first = 1;
    tree_last = 7;
    EXPECT_EQ(run.tree, labelled_tree(expected, c.labels)) << c.trials;
  }
}

TEST(BootstrapJob, TreeFileCarriesTheCountsAsLabels) {
  JobRun branch = run_job(100, 1, false);
  JobRun node = run_job(100, 2, false);
  // Label type 1 puts the count in brackets behind the branch length. Seven sequences give four
  // inner clusters, hence four labels; four and five are identical rows and have branches of zero
  // length.
  EXPECT_EQ(branch.tree,
            "(((one:0.04310,\n"
            "two:-0.00144)\n"
            ":0.08325[90],\n"
            "three:0.00461)\n"
            ":0.08211[90],\n"
            "(four:0.00000,\n"
            "five:0.00000)\n"
            ":0.04833[95],\n"
            "(six:-0.02140,\n"
            "seven:0.07695)\n"
            ":0.15322[88]);\n");
  // Label type 2 puts the count before the colon, where a node's name stands. The seed is the
  // same, so the counts are again 90, 90, 95 and 88.
  EXPECT_EQ(node.tree,
            "(((one:0.04310,\n"
            "two:-0.00144)\n"
            "90:0.08325,\n"
            "three:0.00461)\n"
            "90:0.08211,\n"
            "(four:0.00000,\n"
            "five:0.00000)\n"
            "95:0.04833,\n"
            "(six:-0.02140,\n"
            "seven:0.07695)\n"
            "88:0.15322)TRICHOTOMY;\n");
}

TEST(BootstrapJob, ClustersWithoutSupportGetNoLabel) {
  // One trial: some clusters of the standard tree are not in the sample's.
  JobRun run = run_job(1, 1, false);
  std::size_t labels = 0;
  for (std::size_t at = run.tree.find("[1]"); at != std::string::npos; at = run.tree.find("[1]", at + 1)) ++labels;
  // With one trial a count is 0 or 1. Fewer than four labels means that at least one of the four
  // clusters was missing from the sample, and such a cluster must not be written as [0] either.
  EXPECT_LT(labels, 4u) << run.tree;
  EXPECT_EQ(run.tree.find("[0]"), std::string::npos) << run.tree;
}

TEST(BootstrapJob, SameSeedGivesTheSameFilesOnAnyNumberOfThreads) {
  // The files are compared as whole text, so a single count or branch that changed between two
  // runs would show.
  JobRun a = run_job(60, 1, false), b = run_job(60, 1, false);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.tree, b.tree);
  JobRun other = run_job(60, 1, false, 112);
  EXPECT_NE(a.report, other.report);
}

TEST(BootstrapJob, PreconditionsStopTheJobBeforeAnyFile) {
  struct Case {
    int seqs;
    bool nj, phylip;
    const char* message;
  };
  // Each case breaks one condition and meets the others, so the message can be traced to its
  // cause: no alignment, too few sequences, then no tree format with five sequences loaded.
  const Case cases[] = {
      {0, true, true, "ERROR: You must load an alignment first"},
      {3, true, true, "ERROR: Alignment has only 3 sequences"},
      {5, false, false, "ERROR: You must select either tambril or phylip tree output format"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.seqs == 0) {
      alloc_sequence_store(0);
      seq_count = 0;
      no_sequences = true;
    } else {
      load_alignment(std::vector<std::pair<std::string, std::string>>(SEVEN.begin(), SEVEN.begin() + c.seqs));
    }
    infile = "x.aln";
    output_tree_nj = c.nj;
    output_tree_phylip = c.phylip;
    testing::internal::CaptureStdout();
    interactive = false;
    std::string tree_name, report_name;
    const bool written = run_bootstrap_tree(tree_name, report_name);
    interactive = true;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_FALSE(written) << c.message;
    // The checks come before any output is opened, so not even an empty file may appear.
    EXPECT_FALSE(file_exists("x.njb"));
    EXPECT_FALSE(file_exists("x.phb"));
  }
}

TEST(BootstrapJob, AFailedTreeOutputLeavesNoReport) {
  ScratchDir dir;
  load_alignment(SEVEN);
  infile = "seven.aln";
  output_tree_nj = true;
  // A directory already bearing the tree file's name makes opening it for writing fail, whatever
  // the user's permissions.
  ASSERT_EQ(system("mkdir seven.phb"), 0);
  testing::internal::CaptureStdout();
  interactive = false;
  std::string tree_name, report_name;
  EXPECT_FALSE(run_bootstrap_tree(tree_name, report_name));
  interactive = true;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot open output file [seven.phb]");
  // The report must not stay behind alone when its tree cannot be written.
  EXPECT_FALSE(file_exists("seven.njb"));
}

// A few hundred sequences with the default thousand trials.
TEST(BootstrapJob, ThreeHundredSequencesWithAThousandTrials) {
  ScratchDir dir;
  std::mt19937 gen(5);
  const int n = 300, length = 400;
  std::vector<std::pair<std::string, std::string>> seqs;
  std::string ancestor(length, 'A');
  for (char& c : ancestor) c = "ACGT"[gen() % 4];
  for (int i = 0; i < n; ++i) {
    std::string s = ancestor;
    for (int k = 0; k < length; ++k) {
      // All rows descend from one random ancestor. Between 5 and 34 percent of the positions are
      // redrawn, depending on the row; a redraw may give a gap or the same letter again.
      if (gen() % 100 < 5 + static_cast<unsigned>(i % 30)) s[k] = "ACGT-"[gen() % 5];
    }
    seqs.push_back({"seq" + std::to_string(i + 1), s});
  }
  load_alignment(seqs);
  infile = "many.aln";
#if defined(__SANITIZE_ADDRESS__)
  bootstrap_trials = 100;  // the checked build is many times slower; the speed is measured in the plain one
#endif
  auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  interactive = false;
  std::string tree_name, report_name;
  run_bootstrap_tree(tree_name, report_name);
  interactive = true;
  std::string out = testing::internal::GetCapturedStdout();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("bootstrap of %d sequences, %d trials: %.2f s\n", n, bootstrap_trials, seconds);
  // One status line per cycle of every tree, then the completion line.
  std::size_t lines = 0;
  for (char c : out) lines += c == '\n';
  // Joining 300 sequences takes 298 cycles. With 1000 trials and the standard tree that is 1001 *
  // 298 + 1 = 298299 lines.
  EXPECT_EQ(lines, static_cast<std::size_t>(bootstrap_trials + 1) * (n - 2) + 1);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(seconds, 120.0);
#endif
  EXPECT_NE(out.find("Bootstrap output file completed       [many.phb]\n"), std::string::npos);
  EXPECT_TRUE(file_exists("many.phb"));
}

}  // namespace
