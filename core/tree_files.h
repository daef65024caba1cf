// Tree files: the Newick writer of guide trees, PHYLIP trees and bootstrap
// trees, and the distance-matrix file.
#pragma once

#include <cstdio>

#include "core/nj_tree.h"

// Label types of the Newick writer.
constexpr int TREE_LABELS_NONE = 0;
constexpr int TREE_LABELS_BRANCH = 1;  // "[count]" after a cluster's branch length
constexpr int TREE_LABELS_NODE = 2;    // the count after a cluster's closing parenthesis

// Writes the tree of the current tree range from tree_rows (consuming them),
// left_branch and right_branch; labels carry bootstrap_totals.
void write_newick_tree(TreeRows& tree_rows, std::FILE* file, int label_type);
// Writes the subtree of the given group of row `cycle`; returns the cycle whose
// cluster it wrote, 0 for a single sequence at the top level.
int write_newick_subtree(TreeRows& tree_rows, std::FILE* file, int cycle, int group, int label_type);
// Writes the distance matrix of the tree range's sequences from tmat.
void write_distance_matrix(std::FILE* file);
