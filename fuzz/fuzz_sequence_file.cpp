// Fuzzes the sequence file reader over all seven formats, fresh reads, appended
// reads and both profiles (so the gap penalty mask readers run too).
//
// The first byte chooses: bits 0-1 the word length (1, 2, 3 or the largest),
// bits 2-3 what is read (0 a new set of sequences, 1 profile 1, 2 profile 2 after
// a fixed profile 1 with a mask, 3 sequences appended to a fixed set), bit 4 batch
// or interactive (with message boxes that answer the mask questions No and Yes in
// turn, No first when bit 6 is set), bit 5 whether what was read is written in
// all five output formats (bit 6 with residue numbers, bit 7 in input order). The
// rest is the file.
//
// Besides the sanitizers, every run checks what the reader promises: a read
// that succeeds leaves a consistent store whose earlier sequences still spell the
// same words; a read that fails leaves everything exactly as it was.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/aln_output.h"
#include "core/load_files.h"
#include "core/output_files.h"
#include "fuzz/fuzz_support.h"

namespace {

// What a failed read must leave as it was, and what an appending read must keep.
struct Snapshot {
  int count;
  std::vector<int> lengths;
  std::vector<std::vector<ResidueCode>> codes;
  std::vector<std::string> names, titles;
  std::vector<std::vector<std::string>> spelled;  // sequence i as word texts
  int words, new_gap, input_gap;
  std::vector<std::string> alphabet;
  std::vector<int> mask1, mask2;
  int mask_type1, mask_type2;
  bool empty1, empty2;
  int profile1_seqs;
};

std::string spell_code(ResidueCode code) {
  if (code == new_gap_code) return "<new gap>";
  if (code == input_gap_code) return "<gap>";
  if (code >= 0 && code < residue_word_count) return word_text(residue_words[code]);
  return "<bad " + std::to_string(code) + ">";
}

Snapshot take_snapshot() {
  Snapshot s;
  s.count = seq_count;
  s.lengths = seq_lengths;
  s.codes = seq_codes;
  s.names = seq_names;
  s.titles = seq_titles;
  for (int i = 1; i <= seq_count && i < static_cast<int>(seq_codes.size()); ++i) {
    std::vector<std::string> words;
    for (int p = 1; p <= seq_lengths[i]; ++p) words.push_back(spell_code(seq_codes[i][p]));
    s.spelled.push_back(words);
  }
  s.words = residue_word_count;
  s.new_gap = new_gap_code;
  s.input_gap = input_gap_code;
  for (int k = 0; k < residue_word_count; ++k) s.alphabet.push_back(word_text(residue_words[k]));
  s.mask1 = profile1_gap_mask;
  s.mask2 = profile2_gap_mask;
  s.mask_type1 = profile1_mask_type;
  s.mask_type2 = profile2_mask_type;
  s.empty1 = profile1_empty;
  s.empty2 = profile2_empty;
  s.profile1_seqs = profile1_count;
  return s;
}

void check_unchanged(const Snapshot& s) {
  FUZZ_CHECK(seq_count == s.count);
  FUZZ_CHECK(seq_lengths == s.lengths);
  FUZZ_CHECK(seq_codes == s.codes);
  FUZZ_CHECK(seq_names == s.names);
  FUZZ_CHECK(seq_titles == s.titles);
  FUZZ_CHECK(residue_word_count == s.words);
  FUZZ_CHECK(new_gap_code == s.new_gap && input_gap_code == s.input_gap);
  for (int k = 0; k < residue_word_count; ++k) FUZZ_CHECK(word_text(residue_words[k]) == s.alphabet[k]);
  FUZZ_CHECK(profile1_gap_mask == s.mask1 && profile2_gap_mask == s.mask2);
  FUZZ_CHECK(profile1_mask_type == s.mask_type1 && profile2_mask_type == s.mask_type2);
  FUZZ_CHECK(profile1_empty == s.empty1 && profile2_empty == s.empty2);
  FUZZ_CHECK(profile1_count == s.profile1_seqs);
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void check_mask(int type, const std::vector<int>& mask, const std::string& name) {
  FUZZ_CHECK(type == 0 || type == 2);
  if (type == 0) {
    FUZZ_CHECK(mask.empty());
    return;
  }
  FUZZ_CHECK(static_cast<int>(mask.size()) <= max_aln_length);
  for (int entry : mask) FUZZ_CHECK(entry >= 0 && entry <= MASK_INPUT_GAP);
  FUZZ_CHECK(name.size() <= MAX_NAME_LENGTH);
}

// A store the rest of the program can work on.
void check_store(const Snapshot& before, int first) {
  FUZZ_CHECK(seq_count >= 1);
  FUZZ_CHECK(static_cast<int>(seq_lengths.size()) >= seq_count + 1);
  FUZZ_CHECK(static_cast<int>(seq_codes.size()) >= seq_count + 1);
  FUZZ_CHECK(static_cast<int>(seq_names.size()) >= seq_count + 1);
  FUZZ_CHECK(static_cast<int>(seq_titles.size()) >= seq_count + 1);
  FUZZ_CHECK(static_cast<int>(output_index.size()) >= seq_count + 1);
  FUZZ_CHECK(static_cast<int>(seq_weights.size()) >= seq_count);
  const bool distances = seq_count <= DISTANCE_MATRIX_EAGER_LIMIT;
  FUZZ_CHECK(distances ? static_cast<int>(tmat.size()) >= seq_count + 1 : tmat.empty());
  FUZZ_CHECK(residue_word_count >= 1 && residue_word_count <= MAX_RESIDUE_WORDS);
  FUZZ_CHECK(static_cast<int>(residue_words.size()) >= residue_word_count + 1);
  FUZZ_CHECK(residue_words[residue_word_count].c[0] == '\0');
  for (int k = 0; k < residue_word_count; ++k) {
    FUZZ_CHECK(is_letter(residue_words[k].c[0]));
    FUZZ_CHECK(static_cast<int>(word_text(residue_words[k]).size()) == word_length);
  }
  FUZZ_CHECK(new_gap_code == residue_word_count && input_gap_code == residue_word_count + 1);
  FUZZ_CHECK(gap_open_column == residue_word_count + 2 && gap_extend_column == residue_word_count + 3);
  int longest = 0;
  std::set<std::string> names;
  for (int i = 1; i <= seq_count; ++i) {
    const int len = seq_lengths[i];
    FUZZ_CHECK(len >= 0);
    FUZZ_CHECK(static_cast<int>(seq_codes[i].size()) == len + 2);
    FUZZ_CHECK(seq_codes[i][len + 1] == SEQ_END_CODE);
    for (int p = 1; p <= len; ++p) FUZZ_CHECK(seq_codes[i][p] >= 0 && seq_codes[i][p] <= input_gap_code);
    FUZZ_CHECK(seq_names[i].size() <= MAX_NAME_LENGTH);
    FUZZ_CHECK(seq_titles[i].size() <= MAX_TITLE_LENGTH);
    if (distances) FUZZ_CHECK(static_cast<int>(tmat[i].size()) >= seq_count + 1);
    FUZZ_CHECK(names.insert(seq_names[i]).second);
    if (len > longest) longest = len;
  }
  FUZZ_CHECK(max_aln_length >= 2 * longest);
  FUZZ_CHECK(max_name_length >= 10);
  // The sequences loaded before an appending read spell the same words.
  for (int i = 1; i < first && i <= static_cast<int>(before.spelled.size()); ++i) {
    FUZZ_CHECK(seq_lengths[i] == before.lengths[i]);
    FUZZ_CHECK(seq_names[i] == before.names[i]);
    for (int p = 1; p <= seq_lengths[i]; ++p) FUZZ_CHECK(spell_code(seq_codes[i][p]) == before.spelled[i - 1][p - 1]);
  }
  check_mask(profile1_mask_type, profile1_gap_mask, profile1_mask_name);
  check_mask(profile2_mask_type, profile2_gap_mask, profile2_mask_name);
}

// A word of the fixed files: letter repeated to the word length.
std::string word_of(char letter, int length) {
  std::string w(1, letter);
  for (int k = 1; k < length; ++k) w += static_cast<char>(letter - 'A' + 'a');
  return w;
}

std::string gap_of(int length) { return std::string(static_cast<std::size_t>(length), '-'); }

// A fixed profile 1 in the own format, with a gap penalty mask.
std::string fixed_profile(int wl) {
  std::string a = word_of('A', wl), c = word_of('C', wl), g = word_of('G', wl), gap = gap_of(wl);
  std::string mask = std::string(wl, '1') + std::string(wl, '5') + std::string(wl, '9') + std::string(wl, '2');
  return "TAMBRIL R (1.2) multiple sequence alignment\n\n"
         "!GM_fixed " + mask + "\n" +
         "fixed1 " + a + c + gap + g + "\n" +
         "fixed2 " + a + gap + c + g + "\n\n";
}

// A fixed set of sequences in Pearson format.
std::string fixed_sequences(int wl) {
  std::string a = word_of('A', wl), t = word_of('T', wl), gap = gap_of(wl);
  return ">set1\n" + a + t + gap + a + "\n>set2\n" + t + t + a + "\n";
}

// The message boxes of an interactive run: questions are answered No and Yes in turn.
bool next_answer_no = false;
int fuzz_message_box(int key, const char*) {
  if (key != MESSAGE_KEY_QUESTION) return 0;
  const bool no = next_answer_no;
  next_answer_no = !next_answer_no;
  return no ? MESSAGE_ANSWER_NO : MESSAGE_ANSWER_YES;
}

bool load_fixed(const std::string& text, int mode) {
  infile = write_fuzz_file("fixed.txt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (mode == 2) {
    profile_number = 1;
    if (load_profile() <= 0) return false;
    profile1 = infile;
  } else {
    profile_number = 0;
    if (load_sequences(false) <= 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_standard_output();
  end_program_hook = end_program_is_a_finding;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  ++data;
  --size;
  reset_loaded_state();
  word_length = choose_word_length(choice);
  const int mode = (choice >> 2) & 3;
  interactive = (choice & 0x10) != 0;
  message_box_handler = interactive ? fuzz_message_box : nullptr;
  next_answer_no = (choice & 0x40) != 0;

  if (mode >= 2) {
    // The fixed files are well formed; they must load.
    FUZZ_CHECK(load_fixed(mode == 2 ? fixed_profile(word_length) : fixed_sequences(word_length), mode));
  }
  const Snapshot before = take_snapshot();
  infile = write_fuzz_file("input.txt", data, size);
  int first = 1;
  int n;
  switch (mode) {
    case 0:
      profile_number = 0;
      n = load_sequences(false);
      break;
    case 1:
      profile_number = 1;
      n = load_profile();
      break;
    case 2:
      profile_number = 2;
      first = profile1_count + 1;
      n = load_profile();
      break;
    default:
      profile_number = 0;
      first = seq_count + 1;
      n = load_sequences(true);
      break;
  }
  if (n > 0) {
    check_store(before, first);
    if (mode == 2) FUZZ_CHECK(seq_count > profile1_count && !profile2_empty);
    if ((choice & 0x20) != 0) {
      // Whatever was read can be written in every format.
      output_aln = output_gcg = output_gde = output_pir = output_phylip = true;
      seqnos = (choice & 0x40) != 0;
      outorder = (choice & 0x80) != 0 ? 0 : 1;
      FUZZ_CHECK(open_selected_outputs(fuzz_folder() + "/out."));
      FUZZ_CHECK(write_selected_outputs(1, seq_count));
    }
  } else {
    check_unchanged(before);
  }
  // Nothing of the reader's working data outlives a load.
  FUZZ_CHECK(sequence_file.lines.empty());
  FUZZ_CHECK(read_gap_mask.empty());
  message_box_handler = nullptr;
  reset_loaded_state();
  return 0;
}
