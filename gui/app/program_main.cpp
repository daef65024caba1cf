// Main: the run state, the command line, then the window.

#include "gui/app/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/messages.h"
#include "core/sequence_store.h"

int program_argc = 0;
char** program_argv = nullptr;

namespace {

// Thrown by the end-of-program hook while the window's command line runs: a file
// that fails to load must not end the window program.
struct CommandLineEnded {
  int status;
};

[[noreturn]] void command_line_ended(int status) { throw CommandLineEnded{status}; }

// Runs the command line before the window opens. What it prints still goes to
// standard output; when it would end the program instead, the window opens with
// what was loaded before the failure, and what it printed is shown in a box
// unless the failure was shown in an error box already.
void run_window_command_line() {
  std::FILE* captured = std::tmpfile();
  const int saved_stdout = captured != nullptr ? dup(STDOUT_FILENO) : -1;
  if (saved_stdout >= 0) {
    std::fflush(stdout);
    dup2(fileno(captured), STDOUT_FILENO);
  }
  bool ended = false;
  const int errors_before = reported_error_count;
  end_program_hook = command_line_ended;
  try {
    run_command_line();
  } catch (const CommandLineEnded&) {
    ended = true;
  }
  end_program_hook = nullptr;
  std::string text;
  if (saved_stdout >= 0) {
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    std::rewind(captured);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, captured)) > 0) text.append(buffer, n);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  if (captured != nullptr) std::fclose(captured);
  // A failure already shown in an error box needs no second box.
  if (!ended || reported_error_count > errors_before) return;
  trim_trailing_space(text);
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  text = start == std::string::npos ? std::string("The command line could not be carried out.")
                                    : text.substr(start);
  message_box_handler(MESSAGE_KEY_ERROR, text.c_str());
}

}  // namespace

std::int16_t Main() {
  init_program_state();
  if (program_argc > 1) {
    arg_copies.assign(program_argv + 1, program_argv + program_argc);
    if (message_box_handler != nullptr) {
      run_window_command_line();
    } else {
      run_command_line();
    }
    arg_copies.clear();
  }
  run_main_window();
  return 0;
}
