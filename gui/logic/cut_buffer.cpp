// The cut buffer of whole sequences, and the row copy of the store.

#include "gui/logic/cut_buffer.h"

#include <utility>

#include "core/sequence_store.h"

int cut_count = 0;
std::vector<std::string> cut_names;
std::vector<std::string> cut_titles;
std::vector<int> cut_lengths;
std::vector<std::vector<ResidueCode>> cut_codes;

int cut_word_length = 0;
int cut_new_gap_code = 0;
int cut_input_gap_code = 0;

namespace {

// A store sequence that exists (1-based, within the arrays).
bool in_store(int s) {
  return s >= 1 && static_cast<std::size_t>(s) < seq_codes.size() && static_cast<std::size_t>(s) < seq_lengths.size() &&
         static_cast<std::size_t>(s) < seq_names.size() && static_cast<std::size_t>(s) < seq_titles.size();
}

// Codes 1..length of a code array and the end mark: positions the array does
// not hold (an array shorter than its length says) become input gaps, so a
// row always leaves with the length it claims.
std::vector<ResidueCode> copy_codes(const std::vector<ResidueCode>& from, int length) {
  if (length < 0) length = 0;
  std::vector<ResidueCode> codes(static_cast<std::size_t>(length) + 2, 0);
  for (int j = 1; j <= length; ++j) {
    codes[j] = static_cast<std::size_t>(j) < from.size() && from[j] != SEQ_END_CODE
                   ? from[j]
                   : static_cast<ResidueCode>(input_gap_code);
  }
  codes[length + 1] = SEQ_END_CODE;
  return codes;
}

}  // namespace

void empty_cut_buffer() {
  cut_count = 0;
  cut_names.clear();
  cut_titles.clear();
  cut_lengths.clear();
  cut_codes.clear();
}

void reserve_cut_buffer(int rows) {
  empty_cut_buffer();
  const std::size_t room = static_cast<std::size_t>(rows < 0 ? 0 : rows);
  cut_names.reserve(room);
  cut_titles.reserve(room);
  cut_lengths.reserve(room);
  cut_codes.reserve(room);
}

bool push_cut_row(int s) {
  if (!in_store(s)) return false;
  if (cut_count == 0) {
    // The first row fixes the alphabet the buffer's codes belong to.
    cut_word_length = word_length;
    cut_new_gap_code = new_gap_code;
    cut_input_gap_code = input_gap_code;
  }
  const std::size_t top = static_cast<std::size_t>(cut_count);
  // Whatever was held at this place goes first.
  cut_names.resize(top + 1);
  cut_titles.resize(top + 1);
  cut_lengths.resize(top + 1);
  cut_codes.resize(top + 1);
  cut_names[top] = seq_names[s];
  cut_titles[top] = seq_titles[s];
  cut_lengths[top] = seq_lengths[s] < 0 ? 0 : seq_lengths[s];
  cut_codes[top] = copy_codes(seq_codes[s], cut_lengths[top]);
  ++cut_count;
  return true;
}

bool pop_cut_row(int s) {
  if (cut_count < 1 || !in_store(s)) return false;
  --cut_count;
  const std::size_t top = static_cast<std::size_t>(cut_count);
  seq_names[s] = std::move(cut_names[top]);
  seq_titles[s] = std::move(cut_titles[top]);
  seq_lengths[s] = cut_lengths[top];
  seq_codes[s] = std::move(cut_codes[top]);
  // The entry is released; the arrays shrink with the stack.
  cut_names.resize(top);
  cut_titles.resize(top);
  cut_lengths.resize(top);
  cut_codes.resize(top);
  return true;
}

void copy_sequence_row(int d, int s) {
  if (d == s || !in_store(d) || !in_store(s)) return;
  seq_names[d] = seq_names[s];
  seq_titles[d] = seq_titles[s];
  seq_lengths[d] = seq_lengths[s] < 0 ? 0 : seq_lengths[s];
  seq_codes[d] = copy_codes(seq_codes[s], seq_lengths[d]);
}

void move_cut_gap_codes(int old_new_gap_code, int old_input_gap_code, int new_new_gap_code,
                        int new_input_gap_code) {
  if (cut_count <= 0) return;
  // The rows hold the gap codes of the alphabet they were cut from. When the
  // caller's old codes are not those (an earlier append was not reported),
  // moving the caller's values would turn words into gaps: the buffer's own
  // codes are the ones to move.
  if (old_new_gap_code != cut_new_gap_code || old_input_gap_code != cut_input_gap_code) {
    old_new_gap_code = cut_new_gap_code;
    old_input_gap_code = cut_input_gap_code;
  }
  for (int e = 0; e < cut_count; ++e) {
    move_gap_codes_to(cut_codes[e], old_new_gap_code, old_input_gap_code, new_new_gap_code, new_input_gap_code);
  }
  cut_new_gap_code = new_new_gap_code;
  cut_input_gap_code = new_input_gap_code;
}

bool cut_buffer_fits_alphabet() {
  if (cut_count <= 0) return false;
  if (cut_word_length != word_length || new_gap_code < cut_new_gap_code) {
    empty_cut_buffer();
    return false;
  }
  if (new_gap_code != cut_new_gap_code || input_gap_code != cut_input_gap_code) {
    move_cut_gap_codes(cut_new_gap_code, cut_input_gap_code, new_gap_code, input_gap_code);
  }
  return true;
}
