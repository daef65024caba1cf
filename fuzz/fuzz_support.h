// Helpers shared by the fuzz targets: a private scratch folder, quiet standard
// output, the checks that turn a broken promise into a finding, and the reset of
// everything a read leaves behind, so that every run starts from the program's
// state at start-up.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/aln_msf_input.h"
#include "core/gap_mask_input.h"
#include "core/messages.h"
#include "core/residue_words.h"
#include "core/seq_input.h"
#include "core/sequence_file.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// A broken promise of the code under test: libFuzzer records the abort as a crash.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// The readers report through the message layer and return; none of them may end
// the process. Installed as end_program_hook by the targets that do not expect it.
[[noreturn]] inline void end_program_is_a_finding(int status) {
  std::fprintf(stderr, "end_program(%d) called by a reader\n", status);
  std::abort();
}

inline int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// The folder this fuzzing process writes its files in (made once, removed at exit).
inline const std::string& fuzz_folder() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::string& folder = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quenlora-fuzz-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    if (made == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }());
  static const bool removal_registered =
      std::atexit([] { nftw(fuzz_folder().c_str(), remove_entry, 8, FTW_DEPTH | FTW_PHYS); }) == 0;
  (void)removal_registered;
  return folder;
}

// Writes the fuzzer's bytes as the file name in the scratch folder; returns its path.
inline std::string write_fuzz_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz_folder() + "/" + name;
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size > 0 && std::fwrite(data, 1, size, fp) != size) std::abort();
  if (std::fclose(fp) != 0) std::abort();
  return path;
}

// Messages go to standard output; millions of them would only slow the fuzzer.
// QUENLORA_FUZZ_VERBOSE=1 keeps them (to see what a crash input printed).
inline void quiet_standard_output() {
  const char* verbose = std::getenv("QUENLORA_FUZZ_VERBOSE");
  if (verbose != nullptr && *verbose == '1') return;
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// Everything that loading files leaves behind goes back to the state at start.
inline void reset_loaded_state() {
  free_sequence_store(seq_count);
  seq_lengths.clear();
  seq_codes.clear();
  seq_names.clear();
  seq_titles.clear();
  output_index.clear();
  seq_weights.clear();
  tmat.clear();
  seq_count = 0;
  max_aln_length = 0;
  max_name_length = 10;
  infile.clear();
  profile1.clear();
  profile2.clear();
  profile_number = 0;
  profile1_count = 0;
  no_sequences = true;
  profile1_empty = true;
  profile2_empty = true;
  profile1_gap_mask.clear();
  profile2_gap_mask.clear();
  profile1_mask_type = profile2_mask_type = 0;
  profile1_mask_name.clear();
  profile2_mask_name.clear();
  read_mask_type = 0;
  read_gap_mask.clear();
  read_mask_name.clear();
  sequence_file = SequenceFile();
  input_format = FORMAT_UNKNOWN;
  residue_words.clear();
  residue_word_count = 0;
  set_gap_codes();
  word_length = 1;
  input_line_number = 0;
  reported_error_count = 0;
  reset_settings();
}

// The word lengths a target chooses from with two bits of its first byte.
inline int choose_word_length(std::uint8_t bits) {
  static const int lengths[4] = {1, 2, 3, MAX_WORD_LENGTH};
  return lengths[bits & 3];
}

// An alphabet line of the given letters: word k is letter k followed by its lower
// case to the word length (the reader's canonical form: first letter upper case).
inline std::string alphabet_line(const std::string& letters, int wl) {
  std::string line;
  for (char c : letters) {
    line += c;
    for (int k = 1; k < wl; ++k) line += static_cast<char>(c - 'A' + 'a');
  }
  return line;
}
