// The alignment jobs that the command line and the window start, and their logs.
#pragma once

#include <string>

// Each tree name is a file name; an empty one is derived (and filled in).
void run_complete_alignment(std::string& tree_name);
void run_guide_tree_only(std::string& tree_name);
void run_alignment_from_tree(std::string& tree_name);
void run_sequences_to_profile(std::string& tree_name);
void run_profile_to_profile(std::string& profile1_tree, std::string& profile2_tree);
