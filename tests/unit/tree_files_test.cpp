// The Newick writer's label forms and the distance-matrix layout.

#include <gtest/gtest.h>

#include "core/nj_tree.h"
#include "core/tree_files.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// The four-sequence tree of the writer's example: alpha and beta joined in
// cycle 1, the trichotomy ({alpha, beta}, gamma, delta).
TreeRows example_tree() {
  alloc_sequence_store(4);
  // The whole list is assigned, so it needs the empty first entry: sequences are numbered from 1,
  // and without it alpha would sit at index 0.
  seq_names = {"", "alpha", "beta", "gamma", "delta"};
  max_name_length = 10;
  seq_count = 4;
  tree_first = 1;
  tree_last = 4;
  TreeRows rows;
  alloc_tree_rows(rows, 4);
  // Row c has one mark for each sequence, with index 0 unused. Cycle 1 marks its two members with
  // 1; the last row instead numbers the three branches, so alpha and beta share 1.
  rows[1] = {0, 1, 1, 0, 0};
  rows[2] = {0, 1, 1, 2, 3};
  // In cycle 1 left is alpha's length and right is beta's. Entries 2 to 4 of left_branch are the
  // three trichotomy branches, which have no right part.
  left_branch = {0, 0.12345, 0.34567, 0.45678, 0.56789};
  right_branch = {0, 0.23456, 0, 0, 0};
  return rows;
}

TEST(NewickWriter, LabelsOnBranchesAndOnNodes) {
  struct Case {
    int label_type;
    int count;
    const char* text;
  };
  // Type 1 puts the count in brackets behind the length, type 2 puts it before the colon and ends
  // with TRICHOTOMY. A count of 0 drops the label, but type 2 keeps the closing word.
  const Case cases[] = {
      {0, 950, "((alpha:0.12345,\nbeta:0.23456)\n:0.34567,\ngamma:0.45678,\ndelta:0.56789);\n"},
      {1, 950, "((alpha:0.12345,\nbeta:0.23456)\n:0.34567[950],\ngamma:0.45678,\ndelta:0.56789);\n"},
      {2, 950, "((alpha:0.12345,\nbeta:0.23456)\n950:0.34567,\ngamma:0.45678,\ndelta:0.56789)TRICHOTOMY;\n"},
      {1, 0, "((alpha:0.12345,\nbeta:0.23456)\n:0.34567,\ngamma:0.45678,\ndelta:0.56789);\n"},
      {2, 0, "((alpha:0.12345,\nbeta:0.23456)\n:0.34567,\ngamma:0.45678,\ndelta:0.56789)TRICHOTOMY;\n"},
  };
  for (const Case& c : cases) {
    // Built anew for each case because the writer clears the cycle rows as it goes.
    TreeRows rows = example_tree();
    const std::vector<int> counts = {0, c.count, 0, 0, 0};
    EXPECT_EQ(capture_file([&](std::FILE* f) { write_newick_tree(rows, f, c.label_type, &counts); }), c.text)
        << c.label_type << " " << c.count;
  }
}

TEST(NewickWriter, NegativeLengthsAndLongNamesCutToTheLongestName) {
  TreeRows rows = example_tree();
  // These changes must follow example_tree(), which sets the names, the length limit and the
  // branches itself.
  seq_names[3] = "a_rather_long_name_here";
  max_name_length = 12;
  left_branch[1] = -0.5;
  EXPECT_EQ(capture_file([&](std::FILE* f) { write_newick_tree(rows, f, 0); }),
            "((alpha:-0.50000,\nbeta:0.23456)\n:0.34567,\na_rather_lon:0.45678,\ndelta:0.56789);\n");
}

TEST(NewickWriter, NestedClustersOnBothSides) {
  // Six sequences: cycle 1 joins 1,2; cycle 2 joins 3,4; cycle 3 joins the two
  // clusters; the trichotomy is ({1..4}, 5, 6).
  alloc_sequence_store(6);
  for (int k = 1; k <= 6; ++k) seq_names[k] = "s" + std::to_string(k);
  max_name_length = 10;
  tree_first = 1;
  tree_last = 6;
  TreeRows rows;
  alloc_tree_rows(rows, 6);
  rows[1] = {0, 1, 1, 0, 0, 0, 0};
  rows[2] = {0, 0, 0, 1, 1, 0, 0};
  // Both clusters carry the same mark here, so only rows 1 and 2 tell which sequences belong to
  // which side.
  rows[3] = {0, 1, 1, 1, 1, 0, 0};
  rows[4] = {0, 1, 1, 1, 1, 2, 3};
  // Cycle 3 gives 0.5 to the branch above {s1, s2} and 0.6 to the one above {s3, s4}; 0.7, 0.8 and
  // 0.9 are the trichotomy.
  left_branch = {0, 0.1, 0.3, 0.5, 0.7, 0.8, 0.9};
  right_branch = {0, 0.2, 0.4, 0.6, 0, 0, 0};
  // A count is labelled on the cluster its cycle made: 7 on {s1, s2}, 8 on {s3, s4}, 9 on all
  // four.
  const std::vector<int> counts = {0, 7, 8, 9, 0, 0, 0};
  EXPECT_EQ(capture_file([&](std::FILE* f) { write_newick_tree(rows, f, 1, &counts); }),
            "(((s1:0.10000,\ns2:0.20000)\n:0.50000[7],\n(s3:0.30000,\ns4:0.40000)\n:0.60000[8])\n"
            ":0.70000[9],\ns5:0.80000,\ns6:0.90000);\n");
  // The rows are used up: every entry of the cycle rows written is cleared.
  for (int c = 1; c <= 3; ++c)
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(rows[c][k], 0) << c << " " << k;
}

std::string matrix_of(int n) {
  alloc_sequence_store(n);
  for (int i = 1; i <= n; ++i) {
    seq_names[i] = "s" + std::to_string(i);
    // Symmetric with a zero diagonal; for example, sequences 1 and 2 are 0.03 apart.
    for (int j = 1; j <= n; ++j) tmat[i][j] = i == j ? 0.0 : (i + j) / 100.0;
  }
  max_name_length = 10;
  tree_first = 1;
  tree_last = n;
  return capture_file([](std::FILE* f) { write_distance_matrix(f); });
}

TEST(DistanceMatrix, ThreeSequences) {
  EXPECT_EQ(matrix_of(3),
            "     3"
            "\ns1          0.000  0.030  0.040 "
            "\ns2          0.030  0.000  0.050 "
            "\ns3          0.040  0.050  0.000 ");
}

TEST(DistanceMatrix, RowsBreakAfterEveryEighthValueButTheLast) {
  std::string nine = matrix_of(9);
  // Keeps the header and all of the first sequence's values, whose ninth, 0.100, stands on a
  // second line.
  EXPECT_EQ(nine.substr(0, nine.find("\ns2 ")),
            "     9"
            "\ns1          0.000  0.030  0.040  0.050  0.060  0.070  0.080  0.090 "
            "\n           0.100 ");
  std::string eight = matrix_of(8);
  EXPECT_EQ(eight.substr(eight.rfind("\ns8")),
            "\ns8          0.090  0.100  0.110  0.120  0.130  0.140  0.150  0.000 ");
  // With exactly eight values no continuation line may appear, not even an empty one.
  EXPECT_EQ(eight.find("\n          "), std::string::npos);
}

}  // namespace
