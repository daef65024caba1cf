// The store in output order, and the store's side of the mode switch.

#include "gui/logic/store_order.h"

#include <string>
#include <vector>

#include "core/jobs.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/cut_buffer.h"

namespace {

// True when output_index[1..seq_count] names every sequence once.
bool output_index_is_an_order() {
  // Places run from 1, so the table needs seq_count + 1 entries: three sequences need a size of at
  // least 4. This test also keeps the loop below from reading past the end.
  if (static_cast<int>(output_index.size()) <= seq_count) return false;
  std::vector<char> seen(static_cast<std::size_t>(seq_count) + 1, 0);
  for (int p = 1; p <= seq_count; ++p) {
    const int s = output_index[p];
    // The range test comes first because s then indexes seen. With three sequences, 3, 1, 3 fails
    // at p = 3.
    if (s < 1 || s > seq_count || seen[s] != 0) return false;
    seen[s] = 1;
  }
  return true;
}

}  // namespace

// Copies everything out before writing anything back, since a row written in place could be one
// that a later place still needs. With output_index 3, 1, 2, row 1 takes old row 3, and row 2 then
// needs old row 1.
void reorder_to_output_order() {
  if (seq_count <= 0 || outorder == 0) return;
  if (!output_index_is_an_order()) return;
  // Copies of every sequence in output order (1-based, entry 0 unused).
  std::vector<std::string> names(static_cast<std::size_t>(seq_count) + 1);
  std::vector<std::string> titles(static_cast<std::size_t>(seq_count) + 1);
  std::vector<int> lengths(static_cast<std::size_t>(seq_count) + 1, 0);
  std::vector<std::vector<ResidueCode>> codes(static_cast<std::size_t>(seq_count) + 1);
  for (int i = 1; i <= seq_count; ++i) {
    const int s = output_index[i];
    names[i] = seq_names[s];
    titles[i] = seq_titles[s];
    lengths[i] = seq_lengths[s];
    // Residues start at entry 1 of a stored row but at entry 0 of the copy, hence the p - 1 when
    // they are written back.
    codes[i].assign(seq_codes[s].begin() + 1, seq_codes[s].begin() + 1 + lengths[i]);
  }
  for (int i = 1; i <= seq_count; ++i) {
    seq_names[i] = names[i];
    seq_titles[i] = titles[i];
    seq_lengths[i] = lengths[i];
    // Place i may have held a shorter sequence, so the row is resized before the codes and the end
    // code at length + 1 go in.
    realloc_sequence(i, lengths[i]);
    for (int p = 1; p <= lengths[i]; ++p) seq_codes[i][p] = codes[i][p - 1];
    seq_codes[i][lengths[i] + 1] = SEQ_END_CODE;
    output_index[i] = i;
  }
  empty_cut_buffer();  // the cut rows' places no longer mean what they did
}

void store_to_multiple_mode() {
  profile_number = 0;
  mark_new_gaps_as_old();
  clear_profile_masks();
}

void store_to_profile_mode() {
  profile_number = 1;
  profile1_count = seq_count;
  if (profile1_count > 0) profile1_empty = false;
  profile2_empty = true;
  mark_new_gaps_as_old();
}

void unload_for_word_length(int new_length) {
  word_length = new_length;
  // The store is freed by the old count, so seq_count may be zeroed only afterwards.
  free_sequence_store(seq_count);
  seq_count = 0;
  profile1_count = 0;
  profile1_empty = profile2_empty = no_sequences = true;
  infile.clear();
  profile1.clear();
  profile2.clear();
}
