// Fuzzes the command-line splitter and matcher (split_command_args), the
// parameter values (apply_parameter_options), the window decision and the
// choice matcher (match_option_choice).
//
// The input is the argument vector, the arguments separated by NUL bytes. The
// splitter ends the process on an unknown option or a missing value: here
// end_program_hook throws back into the target instead, so the program's code
// runs exactly as it does in the programs, and the run goes on with the next
// input. Arguments naming the parameters that read files (matrix, pwmatrix,
// chargapfile) are dropped: their readers have targets of their own, and a
// fuzzer must not read whatever paths it makes up.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

struct ProgramEnded {
  int status;
};

[[noreturn]] void throw_program_end(int status) { throw ProgramEnded{status}; }

bool reads_a_file(const std::string& arg) {
  if (arg.size() < 2) return false;
  // As the splitter sees it: the first character goes, the name ends at the first '='.
  std::string name = arg.substr(1);
  name = name.substr(0, name.find('='));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name == "matrix" || name == "pwmatrix" || name == "chargapfile";
}

// The choice lists of the program's parameters, and one the input makes.
const std::vector<std::vector<const char*>> choice_lists = {
    {"percent", "absolute"},       {"node", "branch"},   {"gcg", "gde", "pir", "phylip"},
    {"nj", "phylip", "dist"},      {"input", "aligned"}, {"lower", "upper"},
    {"off", "on"},                 {"structure", "mask", "both", "none"},
};

void check_choice(const char* value, const std::vector<const char*>& choices) {
  const int k = match_option_choice(value, choices);
  FUZZ_CHECK(k >= -1 && k < static_cast<int>(choices.size()));
  if (k >= 0 && *value != '\0') FUZZ_CHECK(choices[k][0] == value[0]);
  if (*value == '\0') FUZZ_CHECK(k == -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = throw_program_end;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_loaded_state();
  std::vector<std::string> args;
  std::string current;
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[k]);
    }
  }
  if (size > 0) args.push_back(current);
  std::vector<std::string> kept;
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (k > 0 && reads_a_file(args[k])) continue;
    if (k == 0 && !args[0].empty() && args[0][0] == '/' && reads_a_file(args[0])) continue;
    kept.push_back(args[k]);
  }

  // The window decision, from an argv as main receives it.
  {
    std::vector<std::string> storage;
    storage.push_back("quenlora");
    for (const std::string& a : kept) storage.push_back(a);
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    try {
      command_line_wants_window(static_cast<int>(storage.size()), argv.data());
    } catch (const ProgramEnded& end) {
      FUZZ_CHECK(end.status == 1);
    }
    reset_loaded_state();
  }

  int count = -2;
  try {
    count = split_command_args(kept, arg_names, arg_values);
  } catch (const ProgramEnded& end) {
    FUZZ_CHECK(end.status == 1);
  }
  if (count >= 0) {
    FUZZ_CHECK(count == static_cast<int>(kept.size()));
    FUZZ_CHECK(arg_names.size() == kept.size() && arg_values.size() == kept.size());
    try {
      apply_parameter_options();
    } catch (const ProgramEnded& end) {
      FUZZ_CHECK(!"apply_parameter_options ended the program without a file parameter");
    }
  } else if (count == -1) {
    FUZZ_CHECK(kept.size() >= 100);
  }

  for (const std::string& a : kept) {
    for (const auto& list : choice_lists) check_choice(a.c_str(), list);
  }
  // A list made of the arguments themselves: empty, repeated and prefix choices.
  std::vector<const char*> own;
  for (const std::string& a : kept) own.push_back(a.c_str());
  for (const std::string& a : kept) check_choice(a.c_str(), own);

  arg_names.clear();
  arg_values.clear();
  reset_loaded_state();
  return 0;
}
