// Bootstrap trees and the program's own random numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/nj_tree.h"

// Per cycle 1..N-3 of the standard tree: the trials whose tree held that cycle's
// cluster or its complement. Kept until the next bootstrap job.
extern std::vector<int> bootstrap_totals;

// The bootstrap job: the tree ("phb") and the report ("njb"); empty names are
// derived from the sequence file and filled in. True when every selected file
// was written; false after the error message.
bool run_bootstrap_tree(std::string& phylip_name, std::string& nj_name);
