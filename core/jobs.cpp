// Alignment jobs (not built yet).

#include "core/jobs.h"

#include "core/messages.h"

void run_complete_alignment(std::string&) { show_error("Complete alignment is not built yet\n"); }
void run_guide_tree_only(std::string&) { show_error("Guide trees are not built yet\n"); }
void run_alignment_from_tree(std::string&) { show_error("Alignment from a tree is not built yet\n"); }
void run_sequences_to_profile(std::string&) { show_error("Sequences to profile is not built yet\n"); }
void run_profile_to_profile(std::string&, std::string&) { show_error("Profile alignment is not built yet\n"); }

std::string log_file_name;
void strip_gaps_all() {}
void strip_gaps_profile1() {}
void strip_gaps_profile2() {}
void mark_new_gaps_as_old() {}
