// The progressive and profile alignment drivers.
//
// 1. Shared steps
// 2. Progressive alignment along the guide tree
// 3. Adding sequences to a profile
// 4. Profile to profile
// 5. Percent identity

#include "core/progressive.h"

#include <cstdio>
#include <vector>

#include "core/aln_score.h"
#include "core/guide_tree.h"
#include "core/messages.h"
#include "core/profile_align.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Shared steps
// ===========================================================================

namespace {

// Working data of one driver call (1-based over the sequences unless noted).
std::vector<int> best_identity;  // largest truncated tmat value to another sequence
std::vector<int> aligned;        // 1 once the sequence took part in a step
std::vector<int> log_group;      // 0-based: last step that aligned the sequence
std::vector<int> saved_weights;  // 0-based: the guide-tree weights
int aligned_count;               // sequences with an output position so far
int step_number;                 // the number written after ">GROUP"

void start_working_data() {
  best_identity.assign(seq_count + 1, -1);
  aligned.assign(seq_count + 1, 0);
  log_group.assign(seq_count + 1, 0);
  aligned_count = 0;
  step_number = 1;
}

// Gives sequence k the next output position.
void give_output_position(int k) {
  if (outorder == 0) {
    output_index[k] = k;
  } else {
    ++aligned_count;
    output_index[aligned_count] = k;
  }
}

// The log records one group line while a log is open; batch runs print it too.
void group_line(int step, const std::string& name, int previous, bool to_log) {
  if (to_log && keep_log_file && log_file != nullptr) {
    std::fprintf(log_file, ">GROUP%d %s\t%d\n", step, name.c_str(), previous);
  }
  if (!interactive) std::printf(">GROUP%d %s\t%d\n", step, name.c_str(), previous);
}

// Reads the tree (when there are two sequences or more), computes the weights and
// turns tmat into percent similarities. False when the tree cannot be used or
// the user stops.
bool read_tree_and_weights(const std::string& tree_file) {
  if (seq_count >= 2 && read_guide_tree(tree_file, 0, seq_count) == 0) return false;
  compute_sequence_weights(0, seq_count, seq_weights);
  return tree_distances(seq_count) != 0;
}

// Turns raw weights into percentages of their total: when the total is 0 every
// weight becomes 1 first (and the total seq_count). Only the sequences for which
// scaled(k) holds are scaled; each ends at least 1.
template <typename Which>
void scale_weights(long long total, Which scaled) {
  if (total == 0) {
    for (int k = 0; k < seq_count; ++k) seq_weights[k] = 1;
    total = seq_count;
  }
  for (int k = 1; k <= seq_count; ++k) {
    if (!scaled(k)) continue;
    seq_weights[k - 1] = static_cast<int>(seq_weights[k - 1] * 100LL / total);
    if (seq_weights[k - 1] < 1) seq_weights[k - 1] = 1;
  }
}

// Adds the unflagged sequences one at a time, the most similar to the aligned
// ones first. rescale_all: every sequence's weight is recomputed (adding to a
// profile); otherwise only the aligned ones'. False when a step's score table
// cannot be built: the alignment is then incomplete and must not be written.
bool add_remaining_sequences(bool rescale_all) {
  int placed = 0;
  for (int k = 1; k <= seq_count; ++k) placed += aligned[k];
  std::vector<int> group(seq_count + 1, 0);
  // best_identity of the unaligned sequences over the aligned ones; each step only
  // has to compare with the sequence it added (a running maximum of truncated
  // values ends the same in any order).
  for (int i = 1; i <= seq_count; ++i) {
    if (aligned[i]) continue;
    best_identity[i] = -1;
    for (int j = 1; j <= seq_count; ++j) {
      if (aligned[j] && tmat[i][j] > best_identity[i]) best_identity[i] = static_cast<int>(tmat[i][j]);
    }
  }
  while (placed < seq_count) {
    int next = 0;
    int best = -2;
    for (int i = 1; i <= seq_count; ++i) {
      if (!aligned[i] && best_identity[i] > best) {
        best = best_identity[i];
        next = i;
      }
    }
    for (int k = 1; k <= seq_count; ++k) group[k] = aligned[k] ? 1 : 0;
    group[next] = 2;
    // The weights follow the similarity to the sequence being added; the total is
    // that of the aligned ones (group 1).
    auto reweighted = [rescale_all](int k) { return rescale_all || aligned[k] != 0; };
    long long total = 0;
    for (int k = 1; k <= seq_count; ++k) {
      if (!reweighted(k)) continue;
      seq_weights[k - 1] = static_cast<int>(saved_weights[k - 1] * tmat[k][next]);
      if (group[k] == 1) total += seq_weights[k - 1];
    }
    const bool show_weights = rescale_all && debug > 1;
    if (show_weights) {
      for (int k = 1; k <= seq_count; ++k) {
        if (group[k] == 1) std::printf("sequence %d: %d\n", k, saved_weights[k - 1]);
      }
    }
    scale_weights(total, reweighted);
    if (show_weights) {
      std::printf("new weights\n");
      for (int k = 1; k <= seq_count; ++k) {
        if (group[k] == 1) std::printf("sequence %d: %d\n", k, seq_weights[k - 1]);
      }
    }
    aligned[next] = 1;
    int score = align_profile_groups(group, aligned);
    if (score == PROFILE_ALIGN_FAILED) return false;
    show_info("Sequence:%d     Score:%d", next, score);
    group_line(step_number, seq_names[next], log_group[next - 1], true);
    for (int k = 1; k <= seq_count; ++k) {
      if (group[k] > 0) log_group[k - 1] = step_number;
    }
    ++step_number;
    give_output_position(next);
    ++placed;
    for (int i = 1; i <= seq_count; ++i) {
      if (!aligned[i] && tmat[i][next] > best_identity[i]) best_identity[i] = static_cast<int>(tmat[i][next]);
    }
  }
  return true;
}

}  // namespace

// ===========================================================================
// 2. Progressive alignment along the guide tree
// ===========================================================================

int align_progressively(int, const std::string& tree_file) {
  show_info("Start of Multiple Alignment");
  start_working_data();
  if (!read_tree_and_weights(tree_file)) {
    if (seq_count >= 2) free_guide_tree(nullptr);
    return 0;
  }
  for (int i = 1; i <= seq_count; ++i) {
    for (int j = 1; j <= seq_count; ++j) {
      if (j != i && tmat[i][j] > best_identity[i]) best_identity[i] = static_cast<int>(tmat[i][j]);
    }
  }
  group_sets.assign(seq_count + 1, std::vector<int>(seq_count + 1, 0));
  build_group_sets(0, seq_count);
  show_info("There are %d groups", group_set_count);
  if (seq_count >= 2) free_guide_tree(nullptr);
  show_info("Aligning...");

  for (int s = 1; s <= group_set_count; ++s) {
    std::vector<int>& row = group_sets[s];
    int members = 0, c1 = 0, c2 = 0;
    for (int k = 1; k <= seq_count; ++k) {
      if (row[k] == 0 || best_identity[k] <= maxdiv) continue;
      ++members;
      if (row[k] == 1) ++c1;
      if (row[k] == 2) ++c2;
      if (!aligned[k]) {
        give_output_position(k);
        aligned[k] = 1;
      }
    }
    int score = members > 0 ? align_profile_groups(row, aligned) : 0;
    if (score == PROFILE_ALIGN_FAILED) {
      group_sets.clear();
      return -1;
    }
    if (members > 0 && score > 0) {
      show_info("Step %d: Sequences:%4d      Score:%d", s, members, score);
      bool to_log = c1 >= log_min_seqs && c2 >= log_min_seqs;
      for (int k = 1; k <= seq_count; ++k) {
        if (row[k] > 0) group_line(step_number, seq_names[k], log_group[k - 1], to_log);
      }
      for (int k = 1; k <= seq_count; ++k) {
        if (row[k] > 0) log_group[k - 1] = step_number;
      }
      ++step_number;
    } else {
      show_info("Step %d:                     Delayed", s);
    }
  }
  group_sets.clear();
  saved_weights.assign(seq_weights.begin(), seq_weights.end());

  int placed = 0;
  for (int k = 1; k <= seq_count; ++k) placed += aligned[k];
  if (placed == 0 && seq_count >= 1) {
    // Every step was delayed: the most similar pair's first sequence starts.
    int best = -1;
    int first = 1;
    for (int i = 1; i <= seq_count; ++i) {
      for (int j = i + 1; j <= seq_count; ++j) {
        if (tmat[i][j] > best) {
          best = static_cast<int>(tmat[i][j]);
          first = i;
        }
      }
    }
    aligned[first] = 1;
    give_output_position(first);
  }
  if (!add_remaining_sequences(false)) return -1;
  compute_alignment_score();
  return seq_count;
}

// ===========================================================================
// 3. Adding sequences to a profile
// ===========================================================================

int add_sequences_to_profile(int k, const std::string& tree_file) {
  show_info("Start of Multiple Alignment");
  start_working_data();
  const bool usable = read_tree_and_weights(tree_file);
  if (seq_count >= 2) free_guide_tree(nullptr);
  if (!usable) return 0;
  saved_weights.assign(seq_weights.begin(), seq_weights.end());
  for (int i = 1; i <= k + 1 && i <= seq_count; ++i) {
    aligned[i] = 1;
    output_index[i] = i;
  }
  aligned_count = k + 1;
  if (!add_remaining_sequences(true)) return -1;
  compute_alignment_score();
  return seq_count;
}

// ===========================================================================
// 4. Profile to profile
// ===========================================================================

namespace {

// Aligns profile 1's sequences with profile 2's and reports the score. False when
// the score table cannot be built.
bool align_the_two_profiles() {
  std::vector<int> group(seq_count + 1, 0);
  for (int k = 1; k <= seq_count; ++k) group[k] = k <= profile1_count ? 1 : 2;
  const std::vector<int> everyone(seq_count + 1, 1);
  const int score = align_profile_groups(group, everyone);
  if (score == PROFILE_ALIGN_FAILED) return false;
  show_info("Sequences:%d      Score:%d", seq_count, score);
  return true;
}

}  // namespace

int align_profiles_initially() {
  show_info("Start of Initial Alignment");
  for (int k = 0; k < seq_count; ++k) seq_weights[k] = 100 / seq_count;
  if (!align_the_two_profiles()) return -1;
  for (int i = 1; i <= seq_count; ++i) {
    for (int j = i + 1; j <= seq_count; ++j) {
      tmat[i][j] = tmat[j][i] = (100.0 - compute_percent_identity(i, j)) / 100.0;
    }
  }
  return seq_count;
}

int align_profile_to_profile(const std::string& profile1_tree, const std::string& profile2_tree) {
  show_info("Start of Multiple Alignment");
  std::vector<int> weights1(seq_count + 1, 0);
  std::vector<int> weights2(seq_count + 1, 0);
  if (profile1_count >= 2 && read_guide_tree(profile1_tree, 0, profile1_count) == 0) return 0;
  compute_sequence_weights(0, profile1_count, weights1);
  if (profile1_count >= 2) free_guide_tree(nullptr);
  if (seq_count - profile1_count >= 2 && read_guide_tree(profile2_tree, profile1_count, seq_count) == 0) return 0;
  compute_sequence_weights(profile1_count, seq_count, weights2);
  if (seq_count - profile1_count >= 2) free_guide_tree(nullptr);

  for (int i = 1; i <= seq_count; ++i) {
    for (int j = i + 1; j <= seq_count; ++j) tmat[i][j] = tmat[j][i] = 100.0 - tmat[i][j] * 100.0;
  }
  long long total = 0;
  for (int i = 1; i <= seq_count; ++i) {
    const bool in1 = i <= profile1_count;
    int best = 0;
    for (int j = in1 ? profile1_count + 1 : 1; j <= (in1 ? seq_count : profile1_count); ++j) {
      if (tmat[i][j] > best) best = static_cast<int>(tmat[i][j]);
    }
    int tree_weight = in1 ? weights1[i - 1] : weights2[i - 1];
    seq_weights[i - 1] = tree_weight * best;
    total += seq_weights[i - 1];
  }
  scale_weights(total, [](int) { return true; });
  if (debug > 1) {
    std::printf("new weights\n");
    for (int k = 1; k <= seq_count; ++k) std::printf("sequence %d: %d\n", k, seq_weights[k - 1]);
  }
  show_info("Aligning...");
  if (!align_the_two_profiles()) return -1;
  for (int k = 1; k <= seq_count; ++k) {
    if (keep_log_file && log_file != nullptr) std::fprintf(log_file, ">GROUP%d %s\n", 1, seq_names[k].c_str());
    if (!interactive) std::printf(">GROUP%d %s\n", 1, seq_names[k].c_str());
  }
  for (int k = 1; k <= seq_count; ++k) output_index[k] = k;
  return seq_count;
}

// ===========================================================================
// 5. Percent identity
// ===========================================================================

float compute_percent_identity(int a, int b) {
  int counted = 0, identical = 0;
  for (int p = 1; p <= seq_lengths[a] && p <= seq_lengths[b]; ++p) {
    int code = seq_codes[a][p];
    if (code < 0 || code >= residue_word_count) continue;
    ++counted;
    if (seq_codes[b][p] == code) ++identical;
  }
  if (counted == 0) return 0.0f;
  return static_cast<float>(identical * 100.0 / counted);
}
