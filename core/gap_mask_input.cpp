// The gap penalty masks that profile files may carry.

#include "core/gap_mask_input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/aln_msf_input.h"
#include "core/messages.h"
#include "core/sequence_file.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// Looks for a gap penalty mask in a profile file and leaves it in these three globals as a type,
// one character per column and a name. Both readers scan for a mask entry, put its name to
// accept_mask, let start_mask set up the results, and then overwrite columns from the left.
// Neither reader clears the globals when no mask is accepted, so earlier results must be cleared
// before the call.
int read_mask_type = 0;
std::vector<int> read_gap_mask;
std::string read_mask_name;

// Each group from next_word_group fills one column, and only its first character counts: a digit
// is kept, anything else becomes '-'. The caller's position runs on from block to block and also
// advances past the limits, where nothing is stored.
void parse_mask_line(const char* text, int& position, int max_len) {
  std::size_t p = 0;
  for (;;) {
    char group[MAX_WORD_LENGTH];
    if (!next_word_group(text, p, group)) return;
    char mark = std::isdigit(static_cast<unsigned char>(group[0])) ? group[0] : '-';
    if (position < max_len && position < static_cast<int>(read_gap_mask.size())) {
      read_gap_mask[position] = static_cast<unsigned char>(mark);
    }
    ++position;
  }
}

namespace {

// In batch runs a mask found in the file is always used.
bool accept_mask(const std::string& name) {
  if (!interactive) return true;
  std::string message = "Found gap penalty mask in alignment file: " + name;
  return ask_yes_no(message.c_str(), "Use it to set local gap penalties ") != 'n';
}

// Columns the mask text never reaches keep '1', the digit that leaves a penalty unchanged when
// compute_gap_coefficients multiplies by it.
void start_mask(const std::string& name, int max_len) {
  read_mask_type = 2;
  for (int c = 0; c < max_len && c < static_cast<int>(read_gap_mask.size()); ++c) read_gap_mask[c] = '1';
  read_mask_name = name;
}

}  // namespace

// The mask line stands at the same place among the '!' lines in front of every
// block's sequence lines; its place is counted among all '!' lines, so other
// annotation lines in front of it keep the blocks in step.
void read_aln_gap_mask(int max_len) {
  sequence_file.next = aln_start();
  const std::string* line = next_input_line();
  while (line != nullptr && is_blank_or_ruler_line(line->c_str())) line = next_input_line();
  int index = -1;
  int mask_index = -1;
  int position = 0;
  while (line != nullptr && !line->empty() && (*line)[0] == '!') {
    ++index;
    if (starts_with(line->c_str(), "!GM")) {
      std::string name = clean_name(first_token(*line, 4).substr(0, MAX_NAME_LENGTH));
      // A refused mask does not end the search; the next "!GM" line of this block is offered
      // instead.
      if (accept_mask(name)) {
        mask_index = index;
        start_mask(name, max_len);
        parse_mask_line(second_token(*line, 4).c_str(), position, max_len);
        break;
      }
    }
    line = next_input_line();
  }
  if (mask_index < 0) return;
  auto skip_annotation = [&line]() {
    do {
      line = next_input_line();
    } while (line != nullptr && !line->empty() && (*line)[0] == '!');
  };
  skip_annotation();
  for (;;) {
    while (line != nullptr && !begins_with_space(*line)) line = next_input_line();  // sequence lines
    while (line != nullptr && begins_with_space(*line)) line = next_input_line();   // blank and conservation lines
    if (line == nullptr) return;
    bool in_step = true;
    // With the mask as second '!' line, mask_index is 1, so one '!' line is passed over here
    // before "!GM" must follow.
    for (int j = 0; j < mask_index && in_step; ++j) {
      if (line->empty() || (*line)[0] != '!') {
        in_step = false;
        break;
      }
      line = next_input_line();
      if (line == nullptr) return;
    }
    if (!in_step || !starts_with(line->c_str(), "!GM")) {
      show_error("bad gap penalty mask format");
      // Only the type is reset; the columns and name read so far stay behind.
      read_mask_type = 0;
      return;
    }
    parse_mask_line(second_token(*line, 4).c_str(), position, max_len);
    skip_annotation();
  }
}

void read_gde_gap_mask(int max_len) {
  rewind_sequence_file();
  const std::string* line = next_input_line();
  for (;;) {
    while (line != nullptr && (line->empty() || (*line)[0] != '"')) line = next_input_line();
    if (line == nullptr) return;
    if (line->compare(1, 3, "GM_") != 0) {
      line = next_input_line();
      continue;
    }
    std::string rest = line->substr(4);
    std::size_t paren = rest.find('(');
    // Given "GM_abc(5" after the quote, "abc" goes to clean_gde_name and the offset becomes 5.
    // Without a parenthesis, paren is npos and the limit of 27 applies.
    std::string name = clean_gde_name(rest.substr(0, std::min<std::size_t>(paren, 27)));
    long offset = 0;
    if (paren != std::string::npos) offset = std::strtol(rest.c_str() + paren + 1, nullptr, 10);
    // Cast to size_t, a negative offset would become huge and every line would be skipped.
    if (offset < 0) offset = 0;
    if (!accept_mask(name)) {
      line = next_input_line();
      continue;
    }
    start_mask(name, max_len);
    int position = 0;
    while ((line = next_input_line()) != nullptr && position < max_len) {
      if (!line->empty() && ((*line)[0] == '%' || (*line)[0] == '#' || (*line)[0] == '"')) break;
      for (std::size_t col = static_cast<std::size_t>(offset); col < line->size() && position < max_len; ++col) {
        if (position < static_cast<int>(read_gap_mask.size())) {
          // Characters are stored unchanged here, with no '-' put in for non-digits.
          read_gap_mask[position] = static_cast<unsigned char>((*line)[col]);
        }
        ++position;
      }
    }
    return;
  }
}
