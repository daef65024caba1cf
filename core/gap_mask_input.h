// The gap penalty masks that profile files may carry ("!GM_" lines of the own
// format, "\"GM_" entries of GDE files).
#pragma once

#include <string>
#include <vector>

// What the last profile read found; load_profile takes it over and clears it.
extern int read_mask_type;            // 0 none, 2 a gap penalty mask was accepted
extern std::vector<int> read_gap_mask;  // column c at index c-1: the character read
extern std::string read_mask_name;    // at most 30 characters

// Look for a gap penalty mask in the file and fill the three results above;
// read_gap_mask must hold max_len entries already.
void read_aln_gap_mask(int max_len);
void read_gde_gap_mask(int max_len);

