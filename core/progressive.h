// The progressive and profile alignment drivers.
#pragma once

#include <string>

// Aligns all sequences along the guide tree in tree_file, the most divergent
// last. seq_count when done; 0 when the tree cannot be used or the user stops;
// -1 when a step's score table cannot be built.
int align_progressively(int aligned_count, const std::string& tree_file);
// True (the program's setting): the guide tree's steps run on no more threads
// than the memory of the freed tree sets makes room for, so small families stay
// on one thread. Only tests clear it, to run small families on many threads.
extern bool tree_steps_within_memory;
// Adds the sequences after 1..k+1 to that profile one at a time. seq_count, or 0
// when the tree cannot be used or the user stops; -1 when a step's score table
// cannot be built.
int add_sequences_to_profile(int k, const std::string& tree_file);
// The first pass of a profile-to-profile alignment; seq_count, or -1 when the
// score table cannot be built.
int align_profiles_initially();
// The second pass, weighted by each profile's guide tree. seq_count, 0 when a
// tree cannot be used, -1 when the score table cannot be built.
int align_profile_to_profile(const std::string& profile1_tree, const std::string& profile2_tree);
// Percentage of a's residues that b matches, position by position.
float compute_percent_identity(int a, int b);
