// Help sections and the parameter file (not built yet).

#include "core/help_file.h"

#include "core/messages.h"

void print_help_section(char) {
  show_error("The help file is not built yet\n");
}

void write_parameter_file() {
  show_error("Parameter files are not built yet\n");
}
