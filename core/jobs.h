// The alignment jobs that the command line and the window start, and their logs.
#pragma once

#include <string>

// The name of the log file last opened.
extern std::string log_file_name;

// Each tree name is a file name; an empty one asks for the default name (the file
// root and "dnd"), which the job fills in while it runs and empties at its end.
//
// Each job returns true when it did its work (for a job told by newtree,
// newtree1 or newtree2 to stop after its guide trees: when they were written).
// A job that fails returns false after its messages and leaves the store as it
// found it (sequences, gaps, output order, weights, the profiles' masks): the
// alignment outputs opened for it are dropped unwritten and a guide tree it was
// about to write keeps its old file; in the window program (interactive) the
// guide trees that its earlier stages completed get their old files back too
// (or go, when there were none). Its log files stay, as the record of what
// happened. The distance matrix is work space that every job fills before it
// reads it, so it is not put back.
bool run_complete_alignment(std::string& tree_name);
bool run_guide_tree_only(std::string& tree_name);
bool run_alignment_from_tree(std::string& tree_name);
bool run_sequences_to_profile(std::string& tree_name);
bool run_profile_to_profile(std::string& profile1_tree, std::string& profile2_tree);

// Remove the gaps that the reset settings name, from all sequences, from
// profile 1 (and its mask) or from profile 2 (and its mask).
void strip_gaps_all();
void strip_gaps_profile1();
void strip_gaps_profile2();
// Turns the gaps of the last alignment into input gaps, in all sequences and in
// profile 1's mask.
void mark_new_gaps_as_old();
