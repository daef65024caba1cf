// Loading sequences and profiles (not built yet).

#include "core/load_files.h"

#include "core/messages.h"

int load_sequences(bool) {
  show_error("Loading sequence files is not built yet\n");
  return -1;
}

int load_profile() {
  show_error("Loading profiles is not built yet\n");
  return -1;
}
