// Neighbour-joining trees from the distance matrix, and the tree files.
#pragma once

#include <string>

// The tree job. An empty name is derived from the sequence file and filled in.
void run_nj_tree(std::string& phylip_name, std::string& nj_name, std::string& dist_name);
