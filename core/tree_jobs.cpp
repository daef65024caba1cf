// The guide tree written after the pairwise stage and the tree job.

#include "core/tree_jobs.h"

#include "core/messages.h"
#include "core/nj_tree.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/tree_files.h"

std::FILE* nj_report_file(std::FILE* nj_file) { return output_tree_nj ? nj_file : nullptr; }

bool write_guide_tree(std::FILE*& file, int first, int count) {
  // Only a range of loaded sequences with distances can make a tree.
  if (count < 2 || first < 1 || first + count - 1 > seq_count ||
      first + count - 1 >= static_cast<int>(tmat.size())) {
    show_error("Cannot build a tree of %d sequences", count);
    discard_output_file(file);
    return false;
  }
  tree_first = first;
  tree_last = first + count - 1;
  TreeRows rows;
  alloc_tree_rows(rows, count);
  neighbour_joining(rows, nullptr);
  write_newick_tree(rows, file, TREE_LABELS_NONE);
  release_tree_storage();
  // A file of the openers is named in their own message; any other gets one here.
  const bool named = !output_file_name(file).empty();
  const bool written = finish_output_file(file);
  if (!written && !named) show_error("Cannot write guide tree file");
  return written;
}

void distances_for_tree_outputs(std::FILE* nj_file) {
  use_every_column(seq_lengths[1]);
  // The distances depend only on the alignment: the report shows them as they
  // are computed, and every other output uses the same ones.
  compute_divergence_distances(nj_report_file(nj_file));
}

bool tree_job_alignment_ready(int minimum) {
  size_distance_matrix(seq_count);  // not made when the sequences were read, above a limit
  if (no_sequences) {
    show_error("You must load an alignment first");
    return false;
  }
  if (seq_count < minimum) {
    show_error("Alignment has only %d sequences", seq_count);
    return false;
  }
  return true;
}

bool run_nj_tree(std::string& phylip_name, std::string& nj_name, std::string& dist_name) {
  if (!tree_job_alignment_ready(2)) return false;
  tree_first = 1;
  tree_last = seq_count;
  const std::string root = get_file_root(infile);

  std::vector<JobOutput> outputs = {{output_tree_nj, &nj_name, "nj", nullptr},
                                     {output_tree_phylip, &phylip_name, "ph", nullptr},
                                     {output_tree_dist, &dist_name, "dst", nullptr}};
  if (!open_job_outputs(outputs, root)) return false;
  std::FILE*& nj_file = outputs[0].file;
  std::FILE*& phylip_file = outputs[1].file;
  std::FILE*& dist_file = outputs[2].file;

  if (output_tree_nj || output_tree_phylip || output_tree_dist) distances_for_tree_outputs(nj_file);
  if (output_tree_dist) write_distance_matrix(dist_file);

  TreeRows rows;
  alloc_tree_rows(rows, seq_count);
  if (output_tree_nj || output_tree_phylip) {
    neighbour_joining(rows, nj_report_file(nj_file));
    if (output_tree_phylip) write_newick_tree(rows, phylip_file, TREE_LABELS_NONE);
  }
  release_tree_storage();
  TreeRows().swap(rows);

  bool written = true;
  if (nj_file != nullptr) {
    if (finish_output_file(nj_file)) {
      show_info("Phylogenetic tree file created:   [%s]", nj_name.c_str());
    } else {
      written = false;
    }
  }
  if (phylip_file != nullptr) {
    if (finish_output_file(phylip_file)) {
      show_info("Phylogenetic tree file created:   [%s]", phylip_name.c_str());
    } else {
      written = false;
    }
  }
  if (dist_file != nullptr) {
    if (finish_output_file(dist_file)) {
      show_info("Distance matrix  file  created:   [%s]", dist_name.c_str());
    } else {
      written = false;
    }
  }
  return written;
}
