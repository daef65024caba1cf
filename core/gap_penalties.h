// Per-column gap penalties of a group profile, and the residue-word gap penalty file.
#pragma once

#include <string>

// True when the file can be read and every line that is not blank or a ruler holds
// a word of exactly word_length characters followed by an integer.
bool check_penalty_file(const std::string& file_name);
