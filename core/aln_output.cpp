// Alignment writers (not built yet).

#include "core/aln_output.h"

#include "core/messages.h"

bool open_selected_outputs(const std::string&) {
  show_error("Alignment output is not built yet\n");
  return false;
}

bool write_selected_outputs(int, int) {
  show_error("Alignment output is not built yet\n");
  return false;
}
