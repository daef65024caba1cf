// Guide trees read back from Newick files: rooting, sequence weights, the group
// sets that order the progressive alignment, and tree-path similarities.
#pragma once

#include <string>
#include <vector>

// One node of a guide tree. Nodes are made by read_guide_tree and released by
// free_guide_tree; a node is zero on creation.
struct GuideTreeNode {
  GuideTreeNode* left = nullptr;    // first child (null for a leaf)
  GuideTreeNode* right = nullptr;   // second child (null for a leaf)
  GuideTreeNode* parent = nullptr;  // null for the top
  float dist = 0.0f;                // length of the branch above this node
  int leaf = 0;                     // 1 for a leaf, 0 for an internal node
  int leaf_count = 0;               // leaves in the subtree (a leaf counts itself); 0 until counted
  std::string name;                 // leaf name, at most 30 characters; empty for internal nodes
};

// A leaf name keeps at most this many characters of the file's name.
constexpr std::size_t TREE_NAME_LENGTH = 30;

// ---- The tree read last (valid from a successful read_guide_tree until free_guide_tree)
extern GuideTreeNode* guide_tree_root;               // top of the tree, after rooting
extern std::vector<GuideTreeNode*> tree_leaf_nodes;      // leaves in file order
extern std::vector<GuideTreeNode*> tree_internal_nodes;  // internal nodes in order of creation
extern std::vector<GuideTreeNode*> tree_all_nodes;       // every node in order of creation
// leaf_of_sequence[i]: the leaf matched to store sequence i + 1 (0-based; null
// outside the range read).
extern std::vector<GuideTreeNode*> leaf_of_sequence;
extern bool tree_has_distances;  // false when some leaf of the file has no branch length
extern bool tree_is_rooted;      // false when the file's outer node has a third child

// ---- Group sets: the alignment steps in tree order
// Row s (1..group_set_count) holds, for sequence k (1..n), 1 when k lies under
// the step's first child, 2 under its second, 0 otherwise. Row 0 is unused. The
// progressive driver sizes the rows; build_group_sets grows them when short.
extern std::vector<std::vector<int>> group_sets;
extern int group_set_count;

// Reads the Newick tree in path for the sequences with 0-based indices
// first..end-1 (store sequences first+1..end), roots it when it is unrooted and
// matches its leaves to the sequence names. Returns 1 when the tree is usable,
// else 0 after an error message (and nothing of the tree is kept).
int read_guide_tree(const std::string& path, int first, int end);

// Writes one integer weight per sequence index first..end-1 into weights (0-based:
// weights[i] belongs to store sequence i + 1), from the tree read last. weights is
// grown when it holds fewer than end entries.
void compute_sequence_weights(int first, int end, std::vector<int>& weights);

// Fills group_sets rows 1.. with the steps of the tree read last, for the n =
// end - first sequences of its range (entry k is sequence index first + k - 1),
// and sets group_set_count (n - 1 steps; none when n < 2).
void build_group_sets(int first, int end);

// Replaces the tmat cells of sequences 1..n with percent similarities from the
// tree path lengths of the tree read last over 0..n. Returns 1, or 0 when the
// user declines to go on after the divergence warning (tmat is then unchanged).
int tree_distances(int n);
// Tests set it to have the rooting and tree_distances climb the tree for every
// leaf and pair, the way they do for trees too deep for their table of path sums.
extern bool tree_lengths_by_climbing;

// Releases the subtree below node, or the whole tree when node is null or the
// top, together with the node lists and leaf_of_sequence.
void free_guide_tree(GuideTreeNode* node);
