// Bootstrap trees and the program's own random numbers.
#pragma once

#include <string>

// The bootstrap job: the tree ("phb") and the report ("njb"); empty names derived.
void run_bootstrap_tree(std::string& phylip_name, std::string& nj_name);
