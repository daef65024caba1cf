// Per-column gap penalties of a group profile, and the residue-word gap penalty file.
#pragma once

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/residue_words.h"
#include "core/saturating.h"

// One group's profile: row p+1 is column p (row 0 stands before the first column,
// the row after the last is zero). Each row holds the entries of the codes 0..n+1
// and then the gap coefficients at gap_open_column and gap_extend_column.
using GroupProfile = std::vector<std::vector<int>>;

// The residue-code rows of the groups being aligned, each indexed from 0.
using GroupRows = std::vector<std::vector<ResidueCode>>;

// The penalty file's value per residue code 0..n-1 (0 for words it does not name).
// Replaced by every successful read_residue_gap_penalties, kept by a failed one.
extern std::vector<int> residue_gap_penalties;

// True when the file can be read and every line that is not blank or a ruler holds
// a word of exactly word_length characters followed by an integer (that an int can
// hold). False after an error message.
bool check_penalty_file(const std::string& file_name);

// Reads the residue-word gap penalty file into residue_gap_penalties. True when the
// table was replaced; false after a warning, with user_penalties_off set again.
bool read_residue_gap_penalties(const std::string& file_name);

// Writes the gap opening and extension coefficients of rows 0..length of profile
// for the group rows first..last-1 (each length codes). gap_counts receives the gap
// count of every column 0..length-1 (it is resized to at least length+1 entries) and
// keeps them for the profile builder. mask (one entry per column) is read only when
// use_mask is set. Does nothing for an empty group.
void compute_gap_coefficients(const GroupRows& rows, std::vector<int>& gap_counts,
                              GroupProfile& profile, bool use_mask, const std::vector<int>& mask,
                              int first, int last, int length, int base_open, int base_extend);
