// Fuzzes the residue-word gap penalty file through check_penalty_file and
// read_residue_gap_penalties, over a small alphabet.
//
// The first byte chooses: bits 0-1 the word length (1, 2, 3 or the largest),
// bit 2 interactive. The rest is the penalty file.

#include <string>
#include <vector>

#include "core/gap_penalties.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = end_program_is_a_finding;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  reset_loaded_state();
  word_length = choose_word_length(choice);
  interactive = (choice & 4) != 0;
  reset_alphabet();
  FUZZ_CHECK(collect_alphabet_words(alphabet_line("ACDEGHKLNPRSTVWY", word_length).c_str(), 0) == 1);
  set_gap_codes();

  // A table from an earlier file, which a failed read must keep.
  residue_gap_penalties.assign(static_cast<std::size_t>(residue_word_count), 7);
  const std::vector<int> before = residue_gap_penalties;

  std::string path = write_fuzz_file("penalties.txt", data + 1, size - 1);
  const bool checked = check_penalty_file(path);
  user_penalties_off = false;
  const bool read = read_residue_gap_penalties(path);
  if (read) {
    FUZZ_CHECK(!user_penalties_off);
    FUZZ_CHECK(static_cast<int>(residue_gap_penalties.size()) == residue_word_count);
  } else {
    FUZZ_CHECK(user_penalties_off);
    FUZZ_CHECK(residue_gap_penalties == before);
  }
  // What the check accepts the reader reads.
  if (checked) FUZZ_CHECK(read);
  residue_gap_penalties.clear();
  reset_loaded_state();
  return 0;
}
