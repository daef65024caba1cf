// The progressive and profile alignment drivers.
//
// 1. Shared steps
// 2. Progressive alignment along the guide tree
// 3. Adding sequences to a profile
// 4. Profile to profile
// 5. Percent identity

#include "core/progressive.h"

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "core/aln_score.h"
#include "core/guide_tree.h"
#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/profile_align.h"
#include "core/progressive_steps.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Shared steps
// ===========================================================================

bool tree_steps_within_memory = true;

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

namespace {

// One step of the guide tree, from its row of group_sets: the sequences it aligns
// (those of the row that are not too divergent).
struct TreeStep {
  std::vector<int> members;  // store numbers in store order, those of the second group negated
  int count1 = 0, count2 = 0;  // members in the first and the second group
  int score = 0;              // what align_profile_groups returned
  int aln_room = 0;           // the room it asked for (max_aln_length)
};
std::vector<TreeStep> tree_steps;  // step s of group_sets at s - 1
ScoreTable step_table;             // the score table of steps worked side by side

// A step with members in both groups aligns them; the others change nothing.
bool aligns_sequences(const TreeStep& step) { return step.count1 > 0 && step.count2 > 0; }

// Takes the members of every step out of group_sets, row by row (each row freed
// once read), and gives the members their output positions and aligned flags in
// step order. None of that depends on what the steps' alignments give.
void collect_tree_steps() {
  tree_steps.assign(group_set_count, {});
  for (int s = 1; s <= group_set_count; ++s) {
    std::vector<int>& row = group_sets[s];
    TreeStep& step = tree_steps[s - 1];
    for (int k = 1; k <= seq_count; ++k) {
      if (row[k] == 0 || best_identity[k] <= maxdiv) continue;
      step.members.push_back(row[k] == 1 ? k : -k);
      if (row[k] == 1) ++step.count1;
      if (row[k] == 2) ++step.count2;
      if (!aligned[k]) {
        give_output_position(k);
        aligned[k] = 1;
      }
    }
    std::vector<int>().swap(row);
  }
}

// Aligns the two groups of step s (0-based). aligned is only read: by now it
// holds every member of every step, and include matters only for members.
void work_tree_step(int s, const ScoreTable* table) {
  TreeStep& step = tree_steps[s];
  if (!aligns_sequences(step)) return;
  std::vector<int> group(static_cast<std::size_t>(seq_count) + 1, 0);
  for (int m : step.members) group[m > 0 ? m : -m] = m > 0 ? 1 : 2;
  step.score = align_profile_groups_using(group, aligned, table, step.aln_room);
}

// Reports step s (0-based) as the step-by-step loop always has; false when its
// score table could not be built.
bool report_tree_step(int s) {
  const TreeStep& step = tree_steps[s];
  if (aligns_sequences(step)) {
    if (step.score == PROFILE_ALIGN_FAILED) return false;
    max_aln_length = step.aln_room;
  }
  const int members = static_cast<int>(step.members.size());
  if (members > 0 && step.score > 0) {
    show_info("Step %d: Sequences:%4d      Score:%d", s + 1, members, step.score);
    bool to_log = step.count1 >= log_min_seqs && step.count2 >= log_min_seqs;
    for (int m : step.members) {
      const int k = m > 0 ? m : -m;
      group_line(step_number, seq_names[k], log_group[k - 1], to_log);
    }
    for (int m : step.members) log_group[(m > 0 ? m : -m) - 1] = step_number;
    ++step_number;
  } else {
    show_info("Step %d:                     Delayed", s + 1);
  }
  return true;
}

// Steps that share no sequence may be worked side by side unless a step could
// touch more than its own sequences or write while it works: debug output, the
// profile masks, the residue penalty file read on every step.
bool steps_may_run_together() {
  return debug == 0 && profile1_mask_type == 0 && profile2_mask_type == 0 && user_penalties_off;
}

// The threads the steps run on: one per core, but only as many as the freed
// rows of group_sets make room for, so that the working memory of the steps
// side by side (per thread some bytes per column and symbol for the profiles and
// the dynamic programming's rows, and a group vector) does not raise the peak
// the full sets set. Small families thus stay on one thread.
int tree_step_threads(int work_steps) {
  if (!steps_may_run_together()) return 1;
  if (!tree_steps_within_memory) return pair_thread_count(work_steps);
  const long long sets = 4LL * (seq_count + 1) * (seq_count + 1);
  const long long columns = std::max(max_aln_length, 1);
  const long long per_thread = (8LL * (residue_word_count + 4) + 400) * columns + 4LL * seq_count;
  const long long room = 1 + sets / per_thread;
  return pair_thread_count(std::min<long long>(work_steps, room));
}

// Works and reports every step of group_sets; false when a step's score table
// cannot be built. Steps that share no sequence run on several threads when they
// may; a step waits for the last earlier step holding any of its members (that
// step's alignment is where its rows start). Everything is reported in step
// order, each step as the one-step-after-another loop reports it.
bool align_along_tree() {
  collect_tree_steps();
  const int count = group_set_count;
  int first_work = 0;
  while (first_work < count && !aligns_sequences(tree_steps[first_work])) ++first_work;
  int work_steps = 0;
  for (const TreeStep& step : tree_steps) work_steps += aligns_sequences(step) ? 1 : 0;
  const int threads = tree_step_threads(work_steps);
  const ScoreTable* table = nullptr;
  if (threads > 1) {
#if defined(__GLIBC__)
    // The freed rows of group_sets would stay with the calling thread's heap,
    // where the other threads' steps cannot use them: given back first, so that
    // the steps' memory on every thread takes their place.
    malloc_trim(0);
#endif
    // The table is built once for all, where the first aligning step builds it.
    for (int s = 0; s < first_work; ++s) report_tree_step(s);
    if (!build_profile_score_table(step_table)) {
      tree_steps.clear();
      step_table.clear();
      return false;
    }
    table = &step_table;
  } else {
    first_work = 0;
  }

  const int run = count - first_work;
  std::vector<int> waits_for(run, 0);
  std::vector<std::vector<int>> followers(run);
  if (threads > 1) {
    std::vector<int> last_step(static_cast<std::size_t>(seq_count) + 1, -1);
    std::vector<int> counted(run, -1);  // the step whose wait on it is counted
    for (int s = 0; s < run; ++s) {
      const TreeStep& step = tree_steps[first_work + s];
      if (!aligns_sequences(step)) continue;
      for (int m : step.members) {
        const int k = m > 0 ? m : -m;
        const int d = last_step[k];
        if (d >= 0 && counted[d] != s) {
          counted[d] = s;
          followers[d].push_back(s);
          ++waits_for[s];
        }
        last_step[k] = s;
      }
    }
  }
  const bool done = run_tree_steps(
      run, waits_for, followers, threads, [first_work, table](int s) { work_tree_step(first_work + s, table); },
      [first_work](int s) { return report_tree_step(first_work + s); });
  tree_steps.clear();
  step_table.clear();
  return done;
}

}  // namespace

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

  if (!align_along_tree()) {
    group_sets.clear();
    return -1;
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
