// The Newick tree writer and the distance-matrix file.

#include "core/tree_files.h"

#include "core/sequence_store.h"

namespace {

// The name of tree sequence k, cut to the longest name of the store.
void write_name(std::FILE* file, int k) {
  const std::string& name = seq_names[tree_first + k - 1];
  std::fprintf(file, "%.*s", max_name_length, name.c_str());
}

// The label count of a cycle; 0 without counts and outside those given.
int cycle_count(const std::vector<int>* counts, int cycle) {
  if (counts == nullptr || cycle < 1 || cycle >= static_cast<int>(counts->size())) return 0;
  return (*counts)[cycle];
}

// The first sequence whose entry in row cycle is group; 0 when none is left.
int first_member(const TreeRows& rows, int cycle, int group, int n) {
  for (int k = 1; k <= n; ++k) {
    if (rows[cycle][k] == group) return k;
  }
  return 0;
}

// Clears in row cycle the members of the cluster of row r.
void clear_cluster(TreeRows& rows, int cycle, int r, int n) {
  for (int k = 1; k <= n; ++k) {
    if (rows[cycle][k] == 1 && rows[r][k] == 1) rows[cycle][k] = 0;
  }
}

// Writes the subtree of the given group of row `cycle`; returns the cycle whose
// cluster it wrote, 0 for a single sequence at the top level.
int write_newick_subtree(TreeRows& rows, std::FILE* file, int cycle, int group, int label_type,
                         const std::vector<int>* counts) {
  const int n = tree_size();
  const bool top = cycle == n - 2;
  if (!top) std::fprintf(file, "(");

  // The two sides of the join; at the top the group is one side, written alone.
  for (int side = 0; side < 2; ++side) {
    const int p = first_member(rows, cycle, group, n);
    if (p == 0) return cycle;
    const int r = latest_row_with(rows, cycle, p);
    if (r == 0) {
      rows[cycle][p] = 0;
      write_name(file, p);
    } else {
      clear_cluster(rows, cycle, r, n);
      write_newick_subtree(rows, file, r, 1, label_type, counts);
    }
    if (top) return r;
    std::fprintf(file, ":%7.5f", side == 0 ? left_branch[cycle] : right_branch[cycle]);
    if (r != 0 && label_type == TREE_LABELS_BRANCH && cycle_count(counts, r) > 0) std::fprintf(file, "[%d]", cycle_count(counts, r));
    std::fprintf(file, side == 0 ? ",\n" : ")\n");
  }
  if (label_type == TREE_LABELS_NODE && cycle_count(counts, cycle) > 0) std::fprintf(file, "%d", cycle_count(counts, cycle));
  return cycle;
}

}  // namespace

void write_newick_tree(TreeRows& rows, std::FILE* file, int label_type, const std::vector<int>* counts) {
  const int n = tree_size();
  if (n < 2 || file == nullptr) return;
  if (n == 2) {
    const double d = tmat[tree_first][tree_first + 1];
    std::fprintf(file, "(");
    write_name(file, 1);
    std::fprintf(file, ":%7.5f,", d);
    write_name(file, 2);
    std::fprintf(file, ":%7.5f);", d);
    return;
  }
  // Rows of another shape are not this tree's: write nothing rather than read past them.
  if (static_cast<int>(rows.size()) != n + 1 || static_cast<int>(left_branch.size()) != n + 1 ||
      static_cast<int>(right_branch.size()) != n + 1) {
    return;
  }
  for (const auto& row : rows) {
    if (static_cast<int>(row.size()) != n + 1) return;
  }

  std::fprintf(file, "(");
  for (int group = 1; group <= 3; ++group) {
    const int cycle = write_newick_subtree(rows, file, n - 2, group, label_type, counts);
    std::fprintf(file, ":%7.5f", left_branch[n - 3 + group]);
    if (label_type == TREE_LABELS_BRANCH && cycle > 0 && cycle_count(counts, cycle) > 0) {
      std::fprintf(file, "[%d]", cycle_count(counts, cycle));
    }
    if (group < 3) std::fprintf(file, ",\n");
  }
  std::fprintf(file, ")");
  if (label_type == TREE_LABELS_NODE) std::fprintf(file, "TRICHOTOMY");
  std::fprintf(file, ";\n");
}

void write_distance_matrix(std::FILE* file) {
  const int n = tree_size();
  if (file == nullptr || n < 1) return;
  std::fprintf(file, "%6d", n);
  for (int i = 1; i <= n; ++i) {
    const int si = tree_first + i - 1;
    std::fprintf(file, "\n%-*s ", max_name_length, seq_names[si].c_str());
    for (int j = 1; j <= n; ++j) {
      std::fprintf(file, "%6.3f ", tmat[si][tree_first + j - 1]);
      if (j % 8 == 0 && j != n) std::fprintf(file, "\n          ");
    }
  }
}
