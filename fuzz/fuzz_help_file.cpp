// Fuzzes the help file through print_help_section: the process works in its own
// scratch folder, where the help file is looked for first, and each run writes
// the input there as the help file.
//
// The first byte chooses the section letter; the rest is the help file.

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/help_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = end_program_is_a_finding;
  if (chdir(fuzz_folder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  const char section = letters[data[0] % (sizeof letters - 1)];
  reset_loaded_state();
  interactive = (data[0] & 0x80) != 0;
  write_fuzz_file(help_file_name, data + 1, size - 1);
  FUZZ_CHECK(locate_help_file() == help_file_name);
  print_help_section(section);
  reset_loaded_state();
  return 0;
}
