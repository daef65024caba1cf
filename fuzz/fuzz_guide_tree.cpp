// Fuzzes guide-tree files through read_guide_tree with a small store of named
// sequences, then the sequence weights, the group sets and the tree distances
// whenever the tree is accepted.
//
// The first byte chooses: bits 0-2 the number of sequences less one (1 to 8),
// bits 3-4 the first sequence of the range the tree is read for (a profile 2
// range), bit 5 interactive, bit 6 whether a subtree is released before the
// whole tree. The rest is the tree file.

#include <string>
#include <vector>

#include "core/guide_tree.h"
#include "fuzz/fuzz_support.h"

namespace {

// Store names; "Ee" and "F_g" show that matching ignores case and reads '_'.
const char* const names[8] = {"a", "b", "c", "d", "Ee", "F_g", "h", "i"};

void fill_store(int n) {
  alloc_sequence_store(n);
  seq_count = n;
  for (int i = 1; i <= n; ++i) {
    seq_names[i] = names[i - 1];
    seq_lengths[i] = 1;
    seq_codes[i] = {0, 0, SEQ_END_CODE};
    output_index[i] = i;
  }
  no_sequences = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = end_program_is_a_finding;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  reset_loaded_state();
  const int n = (choice & 7) + 1;
  int first = (choice >> 3) & 3;
  if (first > n - 1) first = n - 1;
  interactive = (choice & 0x20) != 0;
  fill_store(n);
  const int count = n - first;

  std::string path = write_fuzz_file("tree.dnd", data + 1, size - 1);
  const int ok = read_guide_tree(path, first, n);
  FUZZ_CHECK(ok == 0 || ok == 1);
  if (ok == 0) {
    FUZZ_CHECK(guide_tree_root == nullptr);
    FUZZ_CHECK(tree_all_nodes.empty() && tree_leaf_nodes.empty() && leaf_of_sequence.empty());
  } else {
    FUZZ_CHECK(guide_tree_root != nullptr && guide_tree_root->parent == nullptr);
    FUZZ_CHECK(static_cast<int>(tree_leaf_nodes.size()) == count);
    FUZZ_CHECK(guide_tree_root->leaf_count == count);
    for (const GuideTreeNode* leaf : tree_leaf_nodes) FUZZ_CHECK(leaf->name.size() <= TREE_NAME_LENGTH);

    compute_sequence_weights(first, n, seq_weights);
    for (int i = first; i < n; ++i) FUZZ_CHECK(seq_weights[i] >= 1);

    group_sets.clear();
    build_group_sets(first, n);
    if (count >= 2) {
      FUZZ_CHECK(group_set_count == count - 1);
      for (int s = 1; s <= group_set_count; ++s) {
        bool left = false, right = false;
        for (int k = 1; k <= count; ++k) {
          const int v = group_sets[s][k];
          FUZZ_CHECK(v >= 0 && v <= 2);
          left = left || v == 1;
          right = right || v == 2;
        }
        FUZZ_CHECK(left && right);
      }
      // The last step joins every sequence of the range.
      for (int k = 1; k <= count; ++k) FUZZ_CHECK(group_sets[group_set_count][k] != 0);
    } else {
      FUZZ_CHECK(group_set_count == 0);
    }

    if (first == 0) {
      FUZZ_CHECK(tree_distances(n) == 1);
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          const double v = tmat[i][j];
          FUZZ_CHECK(v == tmat[j][i]);
          FUZZ_CHECK(v >= 0.0 && v <= 100.0);
        }
      }
    }
    if ((choice & 0x40) != 0 && guide_tree_root->left != nullptr) free_guide_tree(guide_tree_root->left);
  }
  free_guide_tree(nullptr);
  FUZZ_CHECK(guide_tree_root == nullptr);
  group_sets.clear();
  group_set_count = 0;
  reset_loaded_state();
  return 0;
}
