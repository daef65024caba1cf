// Neighbour-joining trees (not built yet).

#include "core/nj_tree.h"

#include "core/messages.h"

void run_nj_tree(std::string&, std::string&, std::string&) { show_error("Trees are not built yet\n"); }
