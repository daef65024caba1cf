// The alignment jobs, their log files, and the gap reset and fixing operations.
//
// 1. Stages shared by the jobs
// 2. The five jobs
// 3. Gap reset and gap fixing
//
// A job that stops early leaves every file it would have written as it was: the
// outputs opened for it are dropped, not left half-written; and it leaves the
// store as it found it, so the window shows what it showed before.

#include "core/jobs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/aln_output.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/pair_align_fast.h"
#include "core/pair_align_full.h"
#include "core/parameter_file.h"
#include "core/progressive.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/tree_jobs.h"

std::string log_file_name;

// ===========================================================================
// 1. Stages shared by the jobs
// ===========================================================================

namespace {

class StoreUntilDone;
// The job running now (jobs do not nest).
StoreUntilDone* running_job = nullptr;

// What a job may change in the store, kept from its start, and in the window
// program the guide tree files it replaces; put back unless the job is marked
// as done.
class StoreUntilDone {
 public:
  StoreUntilDone()
      : lengths_(seq_lengths),
        codes_(seq_codes),
        order_(output_index),
        weights_(seq_weights),
        count_(seq_count),
        max_length_(max_aln_length),
        mask1_(profile1_gap_mask),
        mask2_(profile2_gap_mask),
        mask1_type_(profile1_mask_type),
        mask2_type_(profile2_mask_type),
        mask1_name_(profile1_mask_name),
        mask2_name_(profile2_mask_name) {
    running_job = this;
  }
  StoreUntilDone(const StoreUntilDone&) = delete;
  StoreUntilDone& operator=(const StoreUntilDone&) = delete;
  ~StoreUntilDone() {
    running_job = nullptr;
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
      if (done_) {
        release_kept_file(*it);
      } else {
        restore_kept_file(*it);
      }
    }
    if (done_) return;
    seq_lengths.swap(lengths_);
    seq_codes.swap(codes_);
    output_index.swap(order_);
    seq_weights.swap(weights_);
    seq_count = count_;
    max_aln_length = max_length_;
    profile1_gap_mask.swap(mask1_);
    profile2_gap_mask.swap(mask2_);
    profile1_mask_type = mask1_type_;
    profile2_mask_type = mask2_type_;
    profile1_mask_name.swap(mask1_name_);
    profile2_mask_name.swap(mask2_name_);
  }
  // The job did its work: the store keeps what it did.
  bool done() {
    done_ = true;
    return true;
  }
  // A file the job is about to replace. In the window a failed job leaves every
  // file as it was, the guide trees of its earlier stages included; a batch run
  // keeps them, as its report says they were created.
  void keep_file(const std::string& name) {
    if (interactive) files_.push_back(keep_file_contents(name));
  }

 private:
  bool done_ = false;
  std::vector<KeptFile> files_;
  std::vector<int> lengths_;
  std::vector<std::vector<ResidueCode>> codes_;
  std::vector<int> order_;
  std::vector<int> weights_;
  int count_;
  int max_length_;
  std::vector<int> mask1_, mask2_;
  int mask1_type_, mask2_type_;
  std::string mask1_name_, mask2_name_;
};

void open_log(int stage) {
  if (!keep_log_file) return;
  log_file_name = get_file_root(infile) + (stage == 1 ? "lg1" : "lg2");
  log_file = open_output_file(log_file_name);
  if (log_file == nullptr) show_error("Cannot open log file %s", log_file_name.c_str());
}

void close_log() {
  if (keep_log_file && log_file != nullptr) finish_output_file(log_file);
}

// False when the pairwise score table cannot be built: the distances are then
// not computed, and a guide tree made from them would only look like one.
bool pairwise_stage(int r0, int r1, int c0, int c1) {
  show_info("Start of Pairwise alignments");
  show_info("Aligning...");
  if (quicktree) {
    align_pairs_fast(r0, r1, c0, c1);
    return true;
  }
  return align_pairs_full(r0, r1, c0, c1) != -1;
}

// The guide tree file: a given name as it is, an empty one derived from root.
std::FILE* open_guide_tree_file(std::string& name, const std::string& root) {
  return open_given_or_derived_output_file(name, root, "dnd");
}

// Writes the tree of sequences first..first+count-1 and completes the file.
bool write_tree_file(std::FILE*& file, int first, int count, const std::string& name) {
  if (running_job != nullptr) running_job->keep_file(name);
  if (!write_guide_tree(file, first, count)) return false;
  show_info("Guide tree        file created:   [%s]", name.c_str());
  return true;
}

void save_parameter_file() {
  if (save_parameters) write_parameter_file();
}

bool resetting_gaps() {
  return reset_new_gaps || reset_all_gaps;
}

// Distances within a range of sequences from their percent identities.
void identity_distances(int first, int last, bool whole_percent) {
  for (int i = first; i <= last; ++i) {
    for (int j = i + 1; j <= last; ++j) {
      double p = compute_percent_identity(i, j);
      if (whole_percent) p = static_cast<int>(p);
      tmat[i][j] = tmat[j][i] = (100.0 - p) / 100.0;
    }
  }
}

// Ends a job before its outputs are written: they, and a guide tree file not
// yet written, keep their old contents; the running log is kept.
bool stop_job(std::FILE*& tree_file) {
  discard_output_file(tree_file);
  discard_alignment_outputs();
  close_log();
  return false;
}

bool stop_job() {
  std::FILE* none = nullptr;
  return stop_job(none);
}

// The pairwise stage from column c0 on, then the guide tree of all sequences
// into tree_file (open when there are two or more). False after stopping the job.
bool pairwise_and_tree_stage(std::FILE*& tree_file, std::string& tree_name, int c0) {
  if (!pairwise_stage(0, seq_count, c0, seq_count) ||
      (seq_count >= 2 && !write_tree_file(tree_file, 1, seq_count, tree_name))) {
    return stop_job(tree_file);
  }
  return true;
}

// The guide tree of one profile (sequences first..first+count-1) from their
// percent identities. False after stopping the job.
bool profile_tree_stage(int first, int count, std::string& tree_name, const std::string& file_name) {
  identity_distances(first, first + count - 1, true);
  std::FILE* tree_file = open_guide_tree_file(tree_name, get_file_root(file_name));
  if (tree_file == nullptr || !write_tree_file(tree_file, first, count, tree_name)) return stop_job(tree_file);
  return true;
}

}  // namespace

// ===========================================================================
// 2. The five jobs
// ===========================================================================

bool run_complete_alignment(std::string& tree_name) {
  StoreUntilDone store;
  // A very large set of sequences gets its distance matrix only when a job needs it.
  size_distance_matrix(seq_count);
  open_log(1);
  clear_profile_masks();
  std::string root = get_file_root(infile);
  if (!interactive && !open_selected_outputs(root)) return stop_job();
  std::FILE* tree_file = nullptr;
  if (seq_count >= 2) {
    tree_file = open_guide_tree_file(tree_name, root);
    if (tree_file == nullptr) return stop_job();
  }
  save_parameter_file();
  if (resetting_gaps()) strip_gaps_all();
  if (!pairwise_and_tree_stage(tree_file, tree_name, 0)) return false;
  close_log();
  open_log(2);
  if (align_progressively(0, tree_name) <= 0) return stop_job();
  close_log();
  if (!write_selected_outputs(1, seq_count)) return false;
  tree_name.clear();
  return store.done();
}

bool run_guide_tree_only(std::string& tree_name) {
  StoreUntilDone store;
  // A very large set of sequences gets its distance matrix only when a job needs it.
  size_distance_matrix(seq_count);
  open_log(1);
  if (no_sequences) {
    show_error("No sequences in memory. Load sequences first.");
    return stop_job();
  }
  clear_profile_masks();
  if (resetting_gaps()) strip_gaps_all();
  if (seq_count < 2) {
    show_error("Less than 2 sequences in memory. Phylogenetic tree cannot be built.");
    return stop_job();
  }
  save_parameter_file();
  if (!pairwise_stage(0, seq_count, 0, seq_count)) return stop_job();
  std::FILE* tree_file = open_guide_tree_file(tree_name, get_file_root(infile));
  if (tree_file == nullptr) return stop_job();
  if (!write_tree_file(tree_file, 1, seq_count, tree_name)) return stop_job(tree_file);
  tree_name.clear();
  close_log();
  return store.done();
}

bool run_alignment_from_tree(std::string& tree_name) {
  StoreUntilDone store;
  // A very large set of sequences gets its distance matrix only when a job needs it.
  size_distance_matrix(seq_count);
  open_log(2);
  if (no_sequences) {
    show_error("No sequences in memory. Load sequences first.");
    return stop_job();
  }
  clear_profile_masks();
  std::string root = get_file_root(infile);
  if (!interactive && !open_selected_outputs(root)) return stop_job();
  if (resetting_gaps()) strip_gaps_all();
  if (seq_count >= 2) {
    if (!interactive && access(tree_name.c_str(), R_OK) != 0) {
      show_error("Cannot open tree file [%s]", tree_name.c_str());
      return stop_job();
    }
  } else if (!pairwise_stage(0, seq_count, 0, seq_count)) {
    return stop_job();
  }
  save_parameter_file();
  if (align_progressively(0, tree_name) <= 0) return stop_job();
  close_log();
  if (!write_selected_outputs(1, seq_count)) return false;
  tree_name.clear();
  return store.done();
}

bool run_sequences_to_profile(std::string& tree_name) {
  StoreUntilDone store;
  // A very large set of sequences gets its distance matrix only when a job needs it.
  size_distance_matrix(seq_count);
  open_log(1);
  std::string root = get_file_root(profile2);
  if (!interactive && !open_selected_outputs(root)) return stop_job();
  // Profile 2's mask is left out for this job only: the setting comes back on
  // every way out of it, so the jobs after it see it as it was.
  struct KeepMaskSetting {
    bool saved = use_profile2_mask;
    ~KeepMaskSetting() { use_profile2_mask = saved; }
  } keep_mask_setting;
  if (profile2_mask_type != 0 && use_profile2_mask && seq_count - profile1_count > 1) {
    show_warning("Warning: ignoring gap penalty mask for a list of sequences");
    use_profile2_mask = false;
  }
  identity_distances(1, profile1_count + 1, false);
  const bool reuse = seq_count >= 2 && usetree;
  save_parameter_file();
  if (resetting_gaps()) {
    strip_gaps_profile2();
  } else {
    mark_new_gaps_as_old();
  }
  if (!reuse) {
    std::FILE* tree_file = nullptr;
    if (seq_count >= 2) {
      tree_file = open_guide_tree_file(tree_name, root);
      if (tree_file == nullptr) return stop_job();
    }
    if (!pairwise_and_tree_stage(tree_file, tree_name, profile1_count - 1)) return false;
  }
  if (newtree) {  // the guide tree is the result
    stop_job();
    return store.done();
  }
  close_log();
  open_log(2);
  if (add_sequences_to_profile(profile1_count - 1, tree_name) <= 0) return stop_job();
  close_log();
  if (!write_selected_outputs(1, seq_count)) return false;
  tree_name.clear();
  return store.done();
}

bool run_profile_to_profile(std::string& profile1_tree, std::string& profile2_tree) {
  StoreUntilDone store;
  // A very large set of sequences gets its distance matrix only when a job needs it.
  size_distance_matrix(seq_count);
  open_log(1);
  if (profile1_empty || profile2_empty) {
    show_error("No sequences in memory. Load sequences first.");
    return stop_job();
  }
  if (!interactive && !open_selected_outputs(get_file_root(profile1))) return stop_job();
  if (resetting_gaps()) {
    strip_gaps_profile1();
    strip_gaps_profile2();
  } else {
    mark_new_gaps_as_old();
  }
  const bool reuse1 = profile1_count >= 2 && usetree1;
  const bool reuse2 = (seq_count - profile1_count) >= 2 && usetree2;
  save_parameter_file();
  if (!reuse1 && profile1_count >= 2 && !profile_tree_stage(1, profile1_count, profile1_tree, profile1)) {
    return false;
  }
  if (!reuse2 && seq_count - profile1_count >= 2 &&
      !profile_tree_stage(profile1_count + 1, seq_count - profile1_count, profile2_tree, profile2)) {
    return false;
  }
  if (newtree1 || newtree2) {  // the guide trees are the result
    stop_job();
    return store.done();
  }
  if (align_profiles_initially() <= 0) return stop_job();
  strip_gaps_profile1();
  strip_gaps_profile2();
  close_log();
  open_log(2);
  if (align_profile_to_profile(profile1_tree, profile2_tree) <= 0) return stop_job();
  close_log();
  if (!write_selected_outputs(1, seq_count)) return false;
  profile1_tree.clear();
  profile2_tree.clear();
  return store.done();
}

// ===========================================================================
// 3. Gap reset and gap fixing
// ===========================================================================

namespace {

// Whether the reset settings remove this code (or mask mark).
bool removed_code(int code) {
  if (code == new_gap_code) return reset_new_gaps || reset_all_gaps;
  if (code == input_gap_code) return reset_all_gaps;
  return false;
}

bool removed_mask_entry(int entry) {
  if (entry == MASK_NEW_GAP) return reset_new_gaps || reset_all_gaps;
  if (entry == MASK_INPUT_GAP) return reset_all_gaps;
  return false;
}

void strip_gaps(int first, int last) {
  for (int s = first; s <= last; ++s) {
    std::vector<ResidueCode>& codes = seq_codes[s];
    int kept = 0;
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      if (!removed_code(codes[p])) codes[++kept] = codes[p];
    }
    seq_lengths[s] = kept;
    realloc_sequence(s, kept);
    seq_codes[s][kept + 1] = SEQ_END_CODE;
  }
}

// Compacts the first length entries of a mask the same way; the entries after
// the kept ones stay as they were.
void strip_mask(std::vector<int>& mask, int length) {
  int n = std::min<int>(length, static_cast<int>(mask.size()));
  int kept = 0;
  for (int c = 0; c < n; ++c) {
    if (!removed_mask_entry(mask[c])) mask[kept++] = mask[c];
  }
}

}  // namespace

void strip_gaps_all() {
  strip_gaps(1, seq_count);
}

void strip_gaps_profile1() {
  if (profile1_mask_type != 0 && profile1_count >= 1) strip_mask(profile1_gap_mask, seq_lengths[1]);
  strip_gaps(1, profile1_count);
}

void strip_gaps_profile2() {
  if (profile2_mask_type != 0 && profile1_count + 1 <= seq_count) {
    strip_mask(profile2_gap_mask, seq_lengths[profile1_count + 1]);
  }
  strip_gaps(profile1_count + 1, seq_count);
}

void mark_new_gaps_as_old() {
  if (profile1_mask_type != 0 && seq_count >= 1) {
    int n = std::min<int>(seq_lengths[1], static_cast<int>(profile1_gap_mask.size()));
    for (int c = 0; c < n; ++c) {
      if (profile1_gap_mask[c] == MASK_NEW_GAP) profile1_gap_mask[c] = MASK_INPUT_GAP;
    }
  }
  for (int s = 1; s <= seq_count; ++s) {
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      if (seq_codes[s][p] == new_gap_code) seq_codes[s][p] = static_cast<ResidueCode>(input_gap_code);
    }
  }
}
