// Bootstrap trees (not built yet).

#include "core/bootstrap.h"

#include "core/messages.h"

void run_bootstrap_tree(std::string&, std::string&) { show_error("Bootstrap trees are not built yet\n"); }
