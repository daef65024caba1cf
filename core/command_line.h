// The command line: the three option tables, splitting and matching the
// arguments, applying the settings, and the batch dispatch of one job.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Option types.
constexpr int OPTION_FLAG = 0;
constexpr int OPTION_INTEGER = 1;
constexpr int OPTION_REAL = 2;
constexpr int OPTION_STRING = 3;
constexpr int OPTION_FILE = 4;
constexpr int OPTION_CHOICE = 5;

struct OptionRow {
  const char* name;                  // as typed after the slash, lower case
  int slot;                          // index of the argument that named it; -1 when not given
  int type;                          // OPTION_FLAG .. OPTION_CHOICE
  std::vector<const char*> choices;  // OPTION_CHOICE only: the accepted values in order
};

// The program's arguments after its name, as Main copied them.
extern std::vector<std::string> arg_copies;

// Per argument after splitting: its name and its value (none without "=").
extern std::vector<std::string> arg_names;
extern std::vector<std::optional<std::string>> arg_values;

// Splits and matches args against the three tables, setting each matched row's
// slot. Returns the number of arguments, 0 for none, -1 after "Error: too many
// command line arguments\n". An unknown option or a missing value ends the
// process with status 1.
int split_command_args(const std::vector<std::string>& args, std::vector<std::string>& names,
                       std::vector<std::optional<std::string>>& values);
// Index of the choice that value selects (a prefix that selects one), or -1.
int match_option_choice(const char* value, const std::vector<const char*>& choices);
// Applies every given parameter but alphabet, in the fixed order.
void apply_parameter_options();
// Runs the command line in arg_copies: returns in interactive mode, ends the
// process in batch mode and on help, check, options and every error.
void run_command_line();
// Prints the option list.
void print_option_list();

// Decides from the arguments alone, before anything is read, whether the window
// is wanted: not for batch runs (unless interactive is given too), help, check
// and options. Prints the splitter's errors and ends the process like the
// command line would.
bool command_line_wants_window(int argc, char** argv);
