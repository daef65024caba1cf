// Main: the run state, the command line, then the window.

#include "gui/app/program_main.h"

#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/sequence_store.h"

int program_argc = 0;
char** program_argv = nullptr;

std::int16_t Main() {
  init_program_state();
  if (program_argc > 1) {
    arg_copies.assign(program_argv + 1, program_argv + program_argc);
    run_command_line();
    arg_copies.clear();
  }
  run_main_window();
  return 0;
}
