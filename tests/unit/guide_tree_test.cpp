// Guide trees read back: rooting, weights, group sets, tree-path similarities and
// the messages for trees that cannot be used.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/guide_tree.h"
#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/test_support.h"

namespace {

// ---- Helpers ---------------------------------------------------------------

void load_names(const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size());
  alloc_sequence_store(n);
  seq_count = n;
  for (int i = 1; i <= n; ++i) seq_names[i] = names[i - 1];
}

std::string write_tree_file(const std::string& text) {
  static int serial = 0;
  // ctest runs each test in its own process at the same time: the pid keeps them apart.
  std::string path = testing::TempDir() + "guide_tree_test_" + std::to_string(getpid()) + "_" +
                     std::to_string(++serial) + ".dnd";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct ReadOutcome {
  int result;
  std::string output;  // what the reader printed (batch: messages go to standard output)
};

ReadOutcome read_text(const std::string& text, int first, int end) {
  std::string path = write_tree_file(text);
  testing::internal::CaptureStdout();
  int result = read_guide_tree(path, first, end);
  std::string out = testing::internal::GetCapturedStdout();
  std::remove(path.c_str());
  return {result, out};
}

// The tree below node as "(left,right)" with leaf names, for comparing shapes.
std::string shape(const GuideTreeNode* node) {
  if (node->leaf) return node->name;
  return "(" + shape(node->left) + "," + shape(node->right) + ")";
}

const GuideTreeNode* leaf_named(const std::string& name) {
  for (const GuideTreeNode* leaf : tree_leaf_nodes) {
    if (leaf->name == name) return leaf;
  }
  return nullptr;
}

// Every internal node below the root has two children that point back at it,
// every leaf of the file is reached exactly once, and each leaf count is the
// number of leaves below.
void expect_sound_tree() {
  ASSERT_NE(guide_tree_root, nullptr);
  EXPECT_EQ(guide_tree_root->parent, nullptr);
  std::set<const GuideTreeNode*> reached;
  std::function<int(const GuideTreeNode*)> walk = [&](const GuideTreeNode* node) -> int {
    if (node->leaf) {
      EXPECT_TRUE(reached.insert(node).second);
      EXPECT_EQ(node->leaf_count, 1);
      return 1;
    }
    EXPECT_NE(node->left, nullptr);
    EXPECT_NE(node->right, nullptr);
    if (node->left == nullptr || node->right == nullptr) return 0;
    EXPECT_EQ(node->left->parent, node);
    EXPECT_EQ(node->right->parent, node);
    int below = walk(node->left) + walk(node->right);
    EXPECT_EQ(node->leaf_count, below);
    return below;
  };
  walk(guide_tree_root);
  EXPECT_EQ(reached.size(), tree_leaf_nodes.size());
}

std::vector<int> weights_of(int first, int end) {
  std::vector<int> weights(static_cast<std::size_t>(end), -1);
  compute_sequence_weights(first, end, weights);
  return std::vector<int>(weights.begin() + first, weights.end());
}

// Rows 1..group_set_count, entries 1..n.
std::vector<std::vector<int>> sets_of(int n) {
  group_sets.assign(static_cast<std::size_t>(n) + 1, std::vector<int>(static_cast<std::size_t>(n) + 1, 0));
  build_group_sets(0, n);
  std::vector<std::vector<int>> sets;
  for (int s = 1; s <= group_set_count; ++s) sets.emplace_back(group_sets[s].begin() + 1, group_sets[s].end());
  return sets;
}

// A Yes/No box that records its text and gives a fixed answer.
std::string last_question;
int box_answer = MESSAGE_ANSWER_YES;
int recording_box(int key, const char* text) {
  if (key == MESSAGE_KEY_QUESTION) last_question = text;
  return box_answer;
}

class GuideTree : public testing::Test {
 protected:
  void SetUp() override {
    interactive = false;
    message_box_handler = nullptr;
  }
  void TearDown() override {
    free_guide_tree(nullptr);
    interactive = true;
    message_box_handler = nullptr;
  }
};

// ---- Reading and rooting -----------------------------------------------------

TEST_F(GuideTree, UnrootedThreeLeavesAreRootedOnTheBranchThatBalancesThem) {
  load_names({"a", "b", "c"});
  ReadOutcome r = read_text("(a:0.1,b:0.2,c:0.3);\n", 0, 3);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_FALSE(tree_is_rooted);
  EXPECT_TRUE(tree_has_distances);

  // Created in the order outer node, a, b, inserted top, c.
  ASSERT_EQ(tree_all_nodes.size(), 5u);
  EXPECT_EQ(tree_all_nodes[1]->name, "a");
  EXPECT_EQ(tree_all_nodes[2]->name, "b");
  EXPECT_EQ(tree_all_nodes[4]->name, "c");
  const GuideTreeNode* outer = tree_all_nodes[0];

  // c wins (difference 0.45, below 2 x 0.3): the root sits 0.225 above c and
  // the rest of c's branch, 0.075, joins the outer node's.
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((a,b),c)");
  EXPECT_EQ(guide_tree_root->left, outer);
  EXPECT_FLOAT_EQ(guide_tree_root->right->dist, 0.225f);
  EXPECT_FLOAT_EQ(outer->dist, 0.075f);
  EXPECT_EQ(outer->leaf_count, 2);
  EXPECT_EQ(guide_tree_root->leaf_count, 3);

  // Raw weights 13, 23 and 22 share out to 22, 39 and 37.
  EXPECT_EQ(weights_of(0, 3), (std::vector<int>{22, 39, 37}));
}

TEST_F(GuideTree, TreeWrittenForFourSequencesReadsBackWithItsLengths) {
  // Exactly as the tree writer lays it out, line breaks and all.
  load_names({"alpha", "beta", "gamma", "delta"});
  ReadOutcome r = read_text("((alpha:0.05000,\nbeta:0.05000)\n:0.25000,\ngamma:0.10000,\ndelta:0.10000);\n", 0, 4);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_FALSE(tree_is_rooted);
  ASSERT_EQ(tree_leaf_nodes.size(), 4u);
  EXPECT_FLOAT_EQ(leaf_named("alpha")->dist, 0.05f);
  EXPECT_FLOAT_EQ(leaf_named("beta")->dist, 0.05f);
  EXPECT_FLOAT_EQ(leaf_named("gamma")->dist, 0.1f);
  EXPECT_FLOAT_EQ(leaf_named("delta")->dist, 0.1f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(leaf_of_sequence[i]->name, seq_names[i + 1]);

  // The (alpha,beta) branch balances the tree: the root goes 0.15 above that
  // pair, delta takes the dropped top's place beside gamma.
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((delta,gamma),(alpha,beta))");
  EXPECT_FLOAT_EQ(guide_tree_root->right->dist, 0.15f);
  EXPECT_FLOAT_EQ(guide_tree_root->left->dist, 0.1f);
  EXPECT_EQ(weights_of(0, 4), (std::vector<int>{22, 22, 27, 27}));

  // Steps come child subtrees first, the top last.
  EXPECT_EQ(sets_of(4), (std::vector<std::vector<int>>{{0, 0, 2, 1}, {1, 2, 0, 0}, {2, 2, 1, 1}}));
}

TEST_F(GuideTree, TreeWithoutLengthsReadsWhenRooted) {
  load_names({"s1", "s2", "s3"});
  ReadOutcome r = read_text("((s1,s2),s3);", 0, 3);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_TRUE(tree_is_rooted);
  EXPECT_FALSE(tree_has_distances);
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((s1,s2),s3)");
  for (const GuideTreeNode* leaf : tree_leaf_nodes) EXPECT_EQ(leaf->dist, 0.0f);
  EXPECT_EQ(weights_of(0, 3), (std::vector<int>{33, 33, 33}));
}

TEST_F(GuideTree, TwoSequenceTreeWithoutFinalLineBreakAndNegativeLengths) {
  load_names({"x", "y"});
  ReadOutcome r = read_text("(x:0.10000,y:-0.01234);", 0, 2);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_TRUE(tree_is_rooted);
  EXPECT_FLOAT_EQ(leaf_named("x")->dist, 0.1f);
  EXPECT_FLOAT_EQ(leaf_named("y")->dist, -0.01234f);
  // Raw weights 10 and -1: the negative share is raised to the least weight.
  EXPECT_EQ(weights_of(0, 2), (std::vector<int>{111, 1}));
}

TEST_F(GuideTree, BranchLengthForms) {
  struct Case {
    const char* text;
    float b_length;
  };
  const Case cases[] = {
      {"(a:1,b:2);", 2.0f},           {"(a:1,b:+2.5);", 2.5f},        {"(a:1,b: 0.5 );", 0.5f},
      {"(a:1,b:1e-2);", 0.01f},       {"(a:1,b:2.5E-1)\n;", 0.25f},  {"(a:1,b:.125);", 0.125f},
      {"(a:1,b:1e-50);", 0.0f},
  };
  load_names({"a", "b"});
  for (const Case& c : cases) {
    ReadOutcome r = read_text(c.text, 0, 2);
    ASSERT_EQ(r.result, 1) << c.text << ": " << r.output;
    EXPECT_FLOAT_EQ(leaf_named("b")->dist, c.b_length) << c.text;
    EXPECT_TRUE(tree_has_distances) << c.text;
  }
}

TEST_F(GuideTree, EqualCandidatesKeepTheEarlierNode) {
  // (a,b) and (c,d) balance the tree equally well; (a,b) comes first in the file.
  load_names({"a", "b", "c", "d", "e"});
  ReadOutcome r = read_text("((a:0.1,b:0.1):0.3,(c:0.1,d:0.1):0.3,e:0.0);", 0, 5);
  ASSERT_EQ(r.result, 1) << r.output;
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((e,(c,d)),(a,b))");
  EXPECT_NEAR(guide_tree_root->right->dist, 0.7f / 3.0f, 1e-6);
}

TEST_F(GuideTree, OuterNodeChosenPutsTheRootAboveItsSecondChild) {
  // The outer node balances (difference 0) and the top ties with it; the root
  // then goes on b's branch with half of a's and b's lengths, kept within b's.
  load_names({"a", "b", "c"});
  ReadOutcome r = read_text("(a:0.1,b:0.1,c:0.1);", 0, 3);
  ASSERT_EQ(r.result, 1) << r.output;
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((a,c),b)");
  EXPECT_FLOAT_EQ(guide_tree_root->right->dist, 0.1f);
  EXPECT_FLOAT_EQ(guide_tree_root->left->dist, 0.0f);
  EXPECT_FLOAT_EQ(leaf_named("c")->dist, 0.1f);
  EXPECT_EQ(weights_of(0, 3), (std::vector<int>{33, 33, 33}));
}

TEST_F(GuideTree, NodeLabelsOfOtherProgramsAreSkipped) {
  load_names({"a", "b", "c", "d"});
  ReadOutcome r = read_text("((a:0.1,b:0.2)Inner1:0.3,c:0.1,d:0.2)Top:0.0;", 0, 4);
  ASSERT_EQ(r.result, 1) << r.output;
  expect_sound_tree();
  EXPECT_FLOAT_EQ(leaf_named("c")->dist, 0.1f);
  EXPECT_TRUE(leaf_named("a")->parent->name.empty());
  EXPECT_EQ(leaf_named("a")->parent, leaf_named("b")->parent);
  EXPECT_EQ(tree_internal_nodes.size(), 3u);
}

TEST_F(GuideTree, NamesMatchWithoutCaseAndWithBlanksAsUnderscores) {
  load_names({"Alpha Seq", "BETA", "gamma"});
  ReadOutcome r = read_text("((alpha_seq:0.1,Beta:0.1):0.1,GAMMA:0.2);", 0, 3);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_EQ(leaf_of_sequence[0]->name, "alpha_seq");
  EXPECT_EQ(leaf_of_sequence[1]->name, "Beta");
  EXPECT_EQ(leaf_of_sequence[2]->name, "GAMMA");

  // A blank in the tree's name is not a blank in the sequence's key.
  r = read_text("((Alpha Seq:0.1,BETA:0.1):0.1,gamma:0.2);", 0, 3);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.output, "ERROR: tree not compatible with alignment:\nalpha_seq not found");
}

TEST_F(GuideTree, LongNamesMatchOnTheirFirstThirtyCharacters) {
  const std::string thirty(30, 'n');
  load_names({thirty + "SEQ", "other"});
  ReadOutcome r = read_text("(" + thirty + "tree_extra:0.1,other:0.1);", 0, 2);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_EQ(leaf_of_sequence[0]->name, thirty);
}

TEST_F(GuideTree, LeavesOfOneNameLeaveTheLastMatched) {
  load_names({"a", "b"});
  ReadOutcome r = read_text("(a:0.1,A:0.2);", 0, 2);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.output, "ERROR: tree not compatible with alignment:\nb not found");
  load_names({"a", "a"});
  r = read_text("(a:0.1,A:0.2);", 0, 2);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(leaf_of_sequence[0]->name, "A");
  EXPECT_EQ(leaf_of_sequence[1]->name, "A");
}

TEST_F(GuideTree, RangeAfterTheFirstSequences) {
  // A second profile's tree: store sequences 3 and 4, indices 2 and 3.
  load_names({"p1", "p2", "q1", "q2"});
  ReadOutcome r = read_text("(q1:0.1,q2:0.3);", 2, 4);
  ASSERT_EQ(r.result, 1) << r.output;
  EXPECT_EQ(leaf_of_sequence[2]->name, "q1");
  EXPECT_EQ(leaf_of_sequence[3]->name, "q2");
  std::vector<int> weights(4, -1);
  compute_sequence_weights(2, 4, weights);
  EXPECT_EQ(weights, (std::vector<int>{-1, -1, 25, 75}));
}

TEST_F(GuideTree, SecondReadReplacesTheFirstAndFailedReadKeepsNothing) {
  load_names({"a", "b", "c"});
  ASSERT_EQ(read_text("((a:0.1,b:0.1):0.1,c:0.1);", 0, 3).result, 1);
  ASSERT_EQ(read_text("((a:0.1,b:0.1):0.1,c:0.1,d:0.1);", 0, 3).result, 0);
  EXPECT_EQ(guide_tree_root, nullptr);
  EXPECT_TRUE(tree_leaf_nodes.empty());
  EXPECT_TRUE(tree_all_nodes.empty());
  EXPECT_TRUE(leaf_of_sequence.empty());
  ASSERT_EQ(read_text("(c:0.1,(b:0.2,a:0.3):0.1);", 0, 3).result, 1);
  EXPECT_EQ(shape(guide_tree_root), "(c,(b,a))");
  // A subtree goes on its own; the rest goes with the whole tree.
  free_guide_tree(guide_tree_root->right);
  EXPECT_EQ(guide_tree_root->right, nullptr);
  EXPECT_TRUE(leaf_of_sequence.empty());
  free_guide_tree(nullptr);
  EXPECT_EQ(guide_tree_root, nullptr);
  EXPECT_TRUE(tree_internal_nodes.empty());
}

// ---- Trees that cannot be used ---------------------------------------------------

struct BadTree {
  const char* label;
  std::string text;
  int count;
  std::string message;  // after "ERROR: "; %s stands for the file's name
};

// depth parentheses round one pair: every level but the last has one child.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '(') + "s1,s2" + std::string(static_cast<std::size_t>(depth), ')') + ";";
}

// (((s1,s2),s3),...,sL): a valid tree nested leaves - 1 deep.
std::string caterpillar(int leaves) {
  std::string text = std::string(static_cast<std::size_t>(leaves - 1), '(') + "s1:0.1,s2:0.1";
  for (int k = 3; k <= leaves; ++k) text += "):0.1,s" + std::to_string(k) + ":0.1";
  return text + ");";
}

// A balanced tree of 2^levels leaves, nested levels deep.
std::string balanced(int levels) {
  int next = 0;
  std::function<std::string(int)> build = [&](int level) -> std::string {
    if (level == 0) return "s" + std::to_string(++next);
    std::string left = build(level - 1);
    return "(" + left + ":0.1," + build(level - 1) + ":0.1)";
  };
  return build(levels) + ";";
}

void PrintTo(const BadTree& c, std::ostream* os) { *os << c.label; }

const std::string kFormat = "Wrong format in tree file %s";

class BadTreeFile : public GuideTree, public testing::WithParamInterface<BadTree> {};

TEST_P(BadTreeFile, IsRejectedWithItsMessageAndLeavesNoTree) {
  const BadTree& c = GetParam();
  std::vector<std::string> names;
  for (int k = 1; k <= c.count; ++k) names.push_back("s" + std::to_string(k));
  load_names(names);
  std::string path = write_tree_file(c.text);
  testing::internal::CaptureStdout();
  int result = read_guide_tree(path, 0, c.count);
  std::string out = testing::internal::GetCapturedStdout();
  std::remove(path.c_str());

  std::string expected = "ERROR: " + c.message;
  std::size_t at = expected.find("%s");
  if (at != std::string::npos) expected.replace(at, 2, path);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(guide_tree_root, nullptr);
  EXPECT_TRUE(tree_all_nodes.empty());
  EXPECT_TRUE(tree_leaf_nodes.empty());
  EXPECT_TRUE(leaf_of_sequence.empty());
  // Nothing is left for the later steps to trip on.
  EXPECT_EQ(weights_of(0, c.count), std::vector<int>(static_cast<std::size_t>(c.count), 100 / c.count));
  EXPECT_TRUE(sets_of(c.count).empty());
}

const std::string kCount = "tree not compatible with alignment\n(";

INSTANTIATE_TEST_SUITE_P(
    Messages, BadTreeFile,
    testing::Values(
        BadTree{"empty", "", 2, kFormat}, BadTree{"blank", " \n\t\n", 2, kFormat},
        BadTree{"no_bracket", "s1:0.1,s2:0.1;", 2, kFormat},
        BadTree{"fourth_child", "(s1:0.1,s2:0.1,s3:0.1,s4:0.1);", 4, kFormat},
        BadTree{"third_child_inside", "((s1:0.1,s2:0.1,s3:0.1):0.1,s4:0.1);", 4, kFormat},
        BadTree{"one_child", "((s1:0.1):0.1,s2:0.1);", 2, kFormat},
        BadTree{"unclosed", "((s1:0.1,s2:0.1):0.1,s3:0.1", 3, kFormat},
        BadTree{"unclosed_inner", "((s1,s2,s3);", 3, kFormat},
        BadTree{"extra_close", "(s1:0.1,s2:0.1));", 2, kFormat},
        BadTree{"second_tree", "(s1,s2)(s1,s2);", 2, kFormat},
        BadTree{"eof_in_name", "(s1:0.1,s2", 2, kFormat},
        BadTree{"eof_after_colon", "(s1:0.1,s2:", 2, kFormat},
        BadTree{"eof_after_comma", "(s1:0.1,", 2, kFormat},
        BadTree{"length_not_a_number", "(s1:abc,s2:0.1);", 2, kFormat},
        BadTree{"length_two_numbers", "(s1:0.1-0.2,s2:0.1);", 2, kFormat},
        BadTree{"length_too_large", "(s1:1e39,s2:0.1);", 2, kFormat},
        BadTree{"comment_after_length", "(s1:0.1[950],s2:0.1);", 2, kFormat},
        BadTree{"nested_one_child_thousands", nested(5000), 2, kFormat},
        BadTree{"nested_thousands", caterpillar(5000), 2, kFormat},
        BadTree{"nested_past_the_limit", caterpillar(7), 3, kFormat},
        BadTree{"nested_to_the_limit", caterpillar(6), 3, kCount + "3 sequences in alignment and 6 in tree"},
        BadTree{"one_leaf_more", "(s1:0.1,s2:0.1,s3:0.1);", 2, kCount + "2 sequences in alignment and 3 in tree"},
        BadTree{"one_leaf_less", "(s1:0.1,s2:0.1);", 3, kCount + "3 sequences in alignment and 2 in tree"},
        BadTree{"many_more_leaves", balanced(6), 5, kCount + "5 sequences in alignment and 64 in tree"},
        BadTree{"unrooted_without_lengths", "(s1,s2,s3);", 3,
                "input tree is unrooted and has no distances.\nCannot align sequences"},
        BadTree{"unrooted_one_length_missing", "(s1:0.1,s2,s3:0.1);", 3,
                "input tree is unrooted and has no distances.\nCannot align sequences"},
        BadTree{"name_not_found", "((s1:0.1,s2:0.1):0.1,s9:0.1);", 3,
                "tree not compatible with alignment:\ns3 not found"}),
    [](const testing::TestParamInfo<BadTree>& info) { return std::string(info.param.label); });

TEST_F(GuideTree, MissingFileCannotBeOpened) {
  load_names({"a", "b"});
  std::string path = testing::TempDir() + "no_such_dir/none.dnd";
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_guide_tree(path, 0, 2), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: cannot open " + path);
}

// ---- Weights -----------------------------------------------------------------

TEST_F(GuideTree, WeightProductIsTakenInDoublePrecision) {
  // 0.29f x 100 is 28.99999917: 28 in double precision (29 if the product were
  // rounded to single precision first). Raw 28 and 50 give 35 and 64.
  load_names({"a", "b"});
  ASSERT_EQ(read_text("(a:0.29,b:0.5);", 0, 2).result, 1);
  EXPECT_EQ(weights_of(0, 2), (std::vector<int>{35, 64}));
}

TEST_F(GuideTree, AllLengthsZeroGiveEqualWeights) {
  load_names({"a", "b", "c", "d"});
  ASSERT_EQ(read_text("((a:0,b:0):0,c:0,d:0);", 0, 4).result, 1);
  EXPECT_EQ(weights_of(0, 4), (std::vector<int>{25, 25, 25, 25}));
}

TEST_F(GuideTree, OneSequenceGetsTheWholeWeightWithoutATree) {
  load_names({"only"});
  EXPECT_EQ(weights_of(0, 1), (std::vector<int>{100}));
}

TEST_F(GuideTree, HugeLengthsStayWithinTheIntegers) {
  load_names({"a", "b", "c"});
  ASSERT_EQ(read_text("((a:3e38,b:-3e38):3e38,c:3e38);", 0, 3).result, 1);
  std::vector<int> w = weights_of(0, 3);
  for (int x : w) EXPECT_GE(x, 1);
  ASSERT_EQ(tree_distances(3), 1);
}

// ---- Group sets ----------------------------------------------------------------

TEST_F(GuideTree, FourLeafRootedTreeGivesThreeSets) {
  load_names({"s1", "s2", "s3", "s4"});
  ASSERT_EQ(read_text("((s1:0.1,s2:0.1):0.1,(s3:0.1,s4:0.1):0.1);", 0, 4).result, 1);
  EXPECT_EQ(sets_of(4), (std::vector<std::vector<int>>{{1, 2, 0, 0}, {0, 0, 1, 2}, {1, 1, 2, 2}}));
}

TEST_F(GuideTree, SetsFollowTheTreeNotTheStoreOrder) {
  load_names({"s1", "s2", "s3", "s4"});
  ASSERT_EQ(read_text("(((s4,s2),s1),s3);", 0, 4).result, 1);
  EXPECT_EQ(sets_of(4), (std::vector<std::vector<int>>{{0, 2, 0, 1}, {2, 1, 0, 1}, {1, 1, 2, 1}}));
}

TEST_F(GuideTree, ShortRowsAreGrownAndTwoSequencesGiveOneSet) {
  load_names({"s1", "s2"});
  ASSERT_EQ(read_text("(s2,s1);", 0, 2).result, 1);
  group_sets.clear();
  build_group_sets(0, 2);
  ASSERT_EQ(group_set_count, 1);
  EXPECT_EQ(group_sets[1], (std::vector<int>{0, 2, 1}));
}

// ---- Tree distances --------------------------------------------------------------

TEST_F(GuideTree, SimilaritiesReplaceTheDistancesInTmat) {
  load_names({"a", "b", "c"});
  for (int i = 1; i <= 3; ++i) {
    for (int j = 0; j <= 3; ++j) tmat[i][j] = 0.5;
  }
  ASSERT_EQ(read_text("(a:0.1,b:0.2,c:0.3);", 0, 3).result, 1);
  ASSERT_EQ(tree_distances(3), 1);
  // Paths a-b 0.1+0.2, a-c 0.1+0.075+0.225, b-c 0.2+0.075+0.225: each part in
  // single precision, the two added in double.
  const double ab = 100.0 - 100.0 * (static_cast<double>(0.1f) + static_cast<double>(0.2f));
  EXPECT_DOUBLE_EQ(tmat[2][1], ab);
  EXPECT_DOUBLE_EQ(tmat[1][2], ab);
  EXPECT_NEAR(tmat[3][1], 60.0, 1e-4);
  EXPECT_NEAR(tmat[3][2], 50.0, 1e-4);
  EXPECT_DOUBLE_EQ(tmat[1][3], tmat[3][1]);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(tmat[i][i], 0.0);
  EXPECT_EQ(tmat[1][0], 0.5);  // column 0 is not a sequence
}

TEST_F(GuideTree, PathLengthsAreClampedBetweenAHundredthAndOne) {
  struct Case {
    const char* text;
    double similarity;
  };
  const Case cases[] = {
      {"(a:0.002,b:0.002);", 99.0},  // 0.004 counts as 0.01
      {"(a:0.005,b:0.005);", 99.0},  // 0.01 itself
      {"(a:0.25,b:0.25);", 50.0},
      {"(a:0.5,b:0.55);", 0.0},      // 1.05: clamped, not reported
      {"(a:0.75,b:0.75);", 0.0},     // 1.5: clamped and reported
  };
  load_names({"a", "b"});
  for (const Case& c : cases) {
    ASSERT_EQ(read_text(c.text, 0, 2).result, 1) << c.text;
    testing::internal::CaptureStdout();
    ASSERT_EQ(tree_distances(2), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "batch runs ask nothing";
    EXPECT_NEAR(tmat[2][1], c.similarity, 1e-4) << c.text;
  }
}

TEST_F(GuideTree, DivergentPairsAreReportedAndADeclineKeepsTmat) {
  load_names({"a", "b", "c"});
  ASSERT_EQ(read_text("((a:0.75,b:0.75):0.0,c:0.3);", 0, 3).result, 1);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) tmat[i][j] = 0.25;
  }
  interactive = true;
  message_box_handler = recording_box;
  box_answer = MESSAGE_ANSWER_NO;
  last_question.clear();
  EXPECT_EQ(tree_distances(3), 0);
  // Only a-b (1.5) is reported; a-c and b-c (1.05) are clamped quietly.
  EXPECT_EQ(last_question,
            "The following sequences are too divergent to be aligned:\n"
            "           b and a (distance 1.500)\n"
            "(All distances should be between 0.0 and 1.0)\n"
            "This may not be fatal but you have been warned!\n"
            "SUGGESTION: Remove one or more problem sequences and try again.\n"
            "Continue ?");
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(tmat[i][j], 0.25);
  }

  box_answer = MESSAGE_ANSWER_YES;
  EXPECT_EQ(tree_distances(3), 1);
  EXPECT_EQ(tmat[2][1], 0.0);
  EXPECT_EQ(tmat[3][1], 0.0);
  EXPECT_EQ(tmat[2][2], 0.0);
}

// The tree below node with every branch length's bits.
std::string shape_with_lengths(const GuideTreeNode* node) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &node->dist, sizeof bits);
  const std::string length = ":" + std::to_string(bits);
  if (node->leaf) return node->name + length;
  return "(" + shape_with_lengths(node->left) + "," + shape_with_lengths(node->right) + ")" + length;
}

// A random tree over the names in Newick: random splits, lengths from zero to
// about 0.3 with a few negative ones, a three-way top for an unrooted tree, and
// a comb (every split takes one leaf off) for a deep one.
std::string random_newick(std::mt19937& rng, const std::vector<std::string>& names, bool unrooted, bool comb) {
  std::function<std::string(int, int)> below = [&](int lo, int hi) -> std::string {
    auto length = [&]() {
      const int r = static_cast<int>(rng() % 1000);
      char text[32];
      std::snprintf(text, sizeof text, ":%.5f", r < 20 ? -0.01 * (r % 3) : r < 60 ? 0.0 : 0.0003 * r);
      return std::string(text);
    };
    if (hi - lo == 1) return names[lo] + length();
    const int cut = comb ? lo + 1 : lo + 1 + static_cast<int>(rng() % (hi - lo - 1));
    return "(" + below(lo, cut) + "," + below(cut, hi) + ")" + length();
  };
  const int n = static_cast<int>(names.size());
  if (unrooted && n >= 3) {
    const int a = 1 + static_cast<int>(rng() % (n - 2));
    const int b = a + 1 + static_cast<int>(rng() % (n - a - 1));
    return "(" + below(0, a) + "," + below(a, b) + "," + below(b, n) + ");";
  }
  return "(" + below(0, n / 2) + "," + below(n / 2, n) + ");";
}

// Every path length comes out the same double whether the tree is climbed for
// each pair or read from the leaves' sums: balanced, comb-shaped, rooted and
// unrooted trees, sequences that share a leaf, and one tree shared among threads.
TEST_F(GuideTree, PathSumsGiveTheLengthsOfTheClimb) {
  std::mt19937 rng(41);
  for (int trial = 0; trial < 61; ++trial) {
    // The last tree is large enough for the rooting and the lengths to run on threads.
    const int n = trial == 60 ? 2100 : 2 + static_cast<int>(rng() % (trial % 4 == 0 ? 300 : 40));
    std::vector<std::string> leaves, names;
    for (int k = 0; k < n; ++k) leaves.push_back("s" + std::to_string(k));
    for (int k = 0; k < n; ++k) names.push_back(trial % 5 == 2 && k % 3 == 1 ? leaves[k - 1] : leaves[k]);
    load_names(names);
    const std::string text = random_newick(rng, leaves, trial % 2 == 1 || trial == 60, trial % 7 == 3);
    // The rooting reads its climbs from the same sums: the same root, to the bit.
    tree_lengths_by_climbing = true;
    const int climbed_read = read_text(text, 0, n).result;
    tree_lengths_by_climbing = false;
    ASSERT_EQ(climbed_read, 1) << text;
    const std::string climbed_shape = shape_with_lengths(guide_tree_root);
    ASSERT_EQ(read_text(text, 0, n).result, 1) << text;
    ASSERT_EQ(shape_with_lengths(guide_tree_root), climbed_shape) << text;
    std::vector<std::vector<double>> climbed(static_cast<std::size_t>(n) + 1);
    for (bool climbing : {true, false}) {
      for (int i = 1; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) tmat[i][j] = -7.0;
      }
      tree_lengths_by_climbing = climbing;
      const int result = tree_distances(n);
      tree_lengths_by_climbing = false;
      ASSERT_EQ(result, 1);
      for (int i = 1; i <= n; ++i) {
        if (climbing) {
          climbed[i].assign(tmat[i].begin(), tmat[i].begin() + n + 1);
          continue;
        }
        for (int j = 0; j <= n; ++j) {
          ASSERT_EQ(std::memcmp(&tmat[i][j], &climbed[i][j], sizeof(double)), 0)
              << "trial " << trial << " cell " << i << "," << j << ": " << tmat[i][j] << " against "
              << climbed[i][j] << "\n" << text;
        }
      }
    }
  }
}

TEST_F(GuideTree, AtMostFiveDivergentPairsAreNamed) {
  load_names({"a", "b", "c", "d"});
  ASSERT_EQ(read_text("((a:1,b:1):0,(c:1,d:1):0);", 0, 4).result, 1);
  interactive = true;
  message_box_handler = recording_box;
  box_answer = MESSAGE_ANSWER_YES;
  last_question.clear();
  EXPECT_EQ(tree_distances(4), 1);
  EXPECT_NE(last_question.find("           b and a (distance 2.000)\n"
                               "           c and a (distance 2.000)\n"
                               "           c and b (distance 2.000)\n"
                               "           d and a (distance 2.000)\n"
                               "           d and b (distance 2.000)\n"
                               "(All distances"),
            std::string::npos)
      << last_question;
  EXPECT_EQ(last_question.find("d and c"), std::string::npos);
}

// Rooting moves the root but keeps every leaf-to-leaf path: the similarities of
// a random unrooted tree equal the paths measured in the tree as generated.
TEST_F(GuideTree, RootingKeepsEveryPathLengthOfRandomTrees) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 3 + trial % 12;
    // Join random clusters until three remain; record every node's parent and length.
    std::vector<int> parent(static_cast<std::size_t>(2 * n), -1);
    std::vector<double> length(static_cast<std::size_t>(2 * n), 0.0);
    std::vector<std::string> text(static_cast<std::size_t>(2 * n));
    std::vector<int> clusters;
    std::uniform_int_distribution<int> thousandths(10, 40);
    auto with_length = [&](int node) {
      length[node] = thousandths(random) / 1000.0;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, ":%7.5f", length[node]);
      return text[node] + buffer;
    };
    for (int k = 0; k < n; ++k) {
      text[k] = "s" + std::to_string(k + 1);
      clusters.push_back(k);
    }
    int next = n;
    while (clusters.size() > 3) {
      std::uniform_int_distribution<std::size_t> pick(0, clusters.size() - 1);
      std::size_t x = pick(random), y = pick(random);
      if (x == y) continue;
      int a = clusters[x], b = clusters[y];
      text[next] = "(" + with_length(a) + ",\n" + with_length(b) + ")\n";
      parent[a] = parent[b] = next;
      clusters.erase(clusters.begin() + static_cast<long>(std::max(x, y)));
      clusters.erase(clusters.begin() + static_cast<long>(std::min(x, y)));
      clusters.push_back(next++);
    }
    const int top = next;
    std::string tree = "(";
    for (int k = 0; k < 3; ++k) {
      tree += with_length(clusters[k]) + (k < 2 ? ",\n" : ");\n");
      parent[clusters[k]] = top;
    }
    auto path_length = [&](int a, int b) {
      std::map<int, double> up;
      double sum = 0.0;
      for (int x = a; x != -1; x = parent[x]) {
        up[x] = sum;
        if (x != top) sum += length[x];
      }
      double other = 0.0;
      int x = b;
      while (up.find(x) == up.end()) {
        other += length[x];
        x = parent[x];
      }
      return up[x] + other;
    };

    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) names.push_back("s" + std::to_string(k));
    load_names(names);
    ReadOutcome r = read_text(tree, 0, n);
    ASSERT_EQ(r.result, 1) << tree << r.output;
    expect_sound_tree();
    std::vector<int> w = weights_of(0, n);
    for (int x : w) EXPECT_GE(x, 1);
    std::vector<std::vector<int>> sets = sets_of(n);
    ASSERT_EQ(static_cast<int>(sets.size()), n - 1);
    for (const std::vector<int>& set : sets) {
      EXPECT_NE(std::count(set.begin(), set.end(), 1), 0);
      EXPECT_NE(std::count(set.begin(), set.end(), 2), 0);
    }
    for (int k = 0; k < n; ++k) EXPECT_NE(sets.back()[k], 0) << "the last step holds every sequence";
    ASSERT_EQ(tree_distances(n), 1);
    for (int i = 2; i <= n; ++i) {
      for (int j = 1; j < i; ++j) {
        EXPECT_NEAR(tmat[i][j], 100.0 - 100.0 * path_length(i - 1, j - 1), 1e-3) << tree << " " << i << "," << j;
      }
    }
    free_guide_tree(nullptr);
  }
}

// ---- Real files --------------------------------------------------------------------

std::string shared_file(const char* name) {
  return shared_data_file(std::string("newick/") + name);
}

TEST_F(GuideTree, RealRootedTreeWithoutLengths) {
  std::string path = shared_file("hs_fugu.newick");
  SKIP_WITHOUT_SHARED_FILE(path);
  load_names({"ENSP00000263374", "SINFRUP00000082596", "SINFRUP0000006110"});
  testing::internal::CaptureStdout();
  ASSERT_EQ(read_guide_tree(path, 0, 3), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(tree_is_rooted);
  EXPECT_FALSE(tree_has_distances);
  expect_sound_tree();
  EXPECT_EQ(shape(guide_tree_root), "((ENSP00000263374,SINFRUP00000082596),SINFRUP0000006110)");
  EXPECT_EQ(weights_of(0, 3), (std::vector<int>{33, 33, 33}));
  EXPECT_EQ(sets_of(3), (std::vector<std::vector<int>>{{1, 2, 0}, {1, 1, 2}}));
}

TEST_F(GuideTree, RealUnrootedTreeWithNodeLabels) {
  std::string path = shared_file("nj.tre");
  SKIP_WITHOUT_SHARED_FILE(path);
  load_names({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"});
  testing::internal::CaptureStdout();
  ASSERT_EQ(read_guide_tree(path, 0, 5), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(tree_is_rooted);
  EXPECT_TRUE(tree_has_distances);
  EXPECT_FLOAT_EQ(leaf_named("Epsilon")->dist, 0.08531f);
  expect_sound_tree();
  // Inner1's branch wins (difference 0.3184 below 2 x 0.23927, and its longest
  // climb 0.2923 beats Alpha's 0.3762): the root goes 0.1592 above Inner1.
  EXPECT_EQ(shape(guide_tree_root), "(((Gamma,Beta),Alpha),(Epsilon,Delta))");
  EXPECT_NEAR(leaf_named("Epsilon")->parent->dist, 0.1592, 1e-4);
  EXPECT_NEAR(leaf_named("Alpha")->parent->dist, 0.23927 - 0.1592, 1e-4);
  std::vector<int> w = weights_of(0, 5);
  int total = 0;
  for (int x : w) {
    EXPECT_GE(x, 1);
    total += x;
  }
  EXPECT_GE(total, 96);
  EXPECT_LE(total, 100);
  EXPECT_EQ(sets_of(5).size(), 4u);
  ASSERT_EQ(tree_distances(5), 1);
  // Epsilon-Delta are siblings: 0.08531 + 0.13691.
  EXPECT_NEAR(tmat[5][4], 100.0 - 100.0 * (0.08531 + 0.13691), 1e-3);
  // Alpha-Beta: 0.29230 + 0.01421 + 0.07477, whatever the root.
  EXPECT_NEAR(tmat[2][1], 100.0 - 100.0 * (0.29230 + 0.01421 + 0.07477), 1e-3);
}

}  // namespace
