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
// derived from the sequence file and filled in.
void run_bootstrap_tree(std::string& phylip_name, std::string& nj_name);

// Adds to totals[i] the sample cycles j (1..n-3) whose cluster equals the
// cluster of standard cycle i (1..n-3) or its complement.
void count_matching_splits(const TreeRows& standard_rows, const TreeRows& sample_rows, std::vector<int>& totals,
                           int n);
// Writes the diagram of the standard tree's clusters with their counts.
void write_split_diagram(const TreeRows& standard_rows, std::FILE* file, const std::vector<int>& totals);

// ---- Random numbers: a 55-entry additive generator modulo 10^8 ------------
extern std::uint32_t random_table[55];
extern int random_table_index;

void seed_random(std::uint32_t seed);
// A number in 0..r-1.
std::uint32_t next_random(std::uint32_t r);
