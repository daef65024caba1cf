// Tree files: the Newick writer of guide trees, PHYLIP trees and bootstrap
// trees, and the distance-matrix file.
#pragma once

#include <cstdio>
#include <vector>

#include "core/nj_tree.h"

// Label types of the Newick writer.
constexpr int TREE_LABELS_NONE = 0;
constexpr int TREE_LABELS_BRANCH = 1;  // "[count]" after a cluster's branch length
constexpr int TREE_LABELS_NODE = 2;    // the count after a cluster's closing parenthesis

// Writes the tree of the current tree range from tree_rows (consuming them),
// left_branch and right_branch. Labels show counts[cycle] (1..N-3) of the
// clusters whose count is above 0; without counts there are none.
void write_newick_tree(TreeRows& tree_rows, std::FILE* file, int label_type,
                       const std::vector<int>* counts = nullptr);
// Writes the distance matrix of the tree range's sequences from tmat.
void write_distance_matrix(std::FILE* file);
