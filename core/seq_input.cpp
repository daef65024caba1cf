// Reading sequence files (not built yet).

#include "core/seq_input.h"

#include "core/messages.h"

int read_sequence_file(int, bool) {
  show_error("Reading sequence files is not built yet\n");
  return -1;
}
