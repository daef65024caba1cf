// The jobs that build trees from the loaded sequences and write them: the guide
// tree written after the pairwise stage, and the tree job (the joining report,
// the PHYLIP tree and the distance matrix).
#pragma once

#include <cstdio>
#include <string>

// The checks that open a job on the loaded alignment (the tree job, the
// bootstrap job): sequences loaded, at least minimum of them. False after the
// error message.
bool tree_job_alignment_ready(int minimum);

// The tree job on the loaded alignment. Each empty name is derived from the
// sequence file (root + "ph", "nj" or "dst") and filled in. True when every
// selected file was written; false after the error message.
bool run_nj_tree(std::string& phylip_name, std::string& nj_name, std::string& dist_name);

// Builds the tree of sequences first..first+count-1 from their cells of tmat,
// writes it to file as an unlabelled Newick tree and completes the file (file
// becomes null). True when the file was written; false after an error message
// (the file is then left as it was before, or not created).
bool write_guide_tree(std::FILE*& file, int first, int count);

// The distances of a tree job over every column of sequences tree_first..tree_last,
// computed once for all its outputs: with the report into nj_file when the NJ
// report is selected, else quietly.
void distances_for_tree_outputs(std::FILE* nj_file);

// The joining report's file when the NJ report is selected, else null.
std::FILE* nj_report_file(std::FILE* nj_file);
