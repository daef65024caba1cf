// Gap penalties (not built yet).

#include "core/gap_penalties.h"

#include "core/messages.h"

bool check_penalty_file(const std::string&) {
  show_error("Gap penalty files are not built yet\n");
  return false;
}
