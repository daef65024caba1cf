// The sequence store and the bookkeeping of what is loaded.

#include "core/sequence_store.h"

#include <unistd.h>

#include <new>

#include "core/messages.h"

// Keeps the loaded sequences in parallel vectors that share one index and so have to be resized
// together. alloc_sequence_store starts a new set and grow_sequence_store extends it, after which
// alloc_sequence or realloc_sequence sizes the codes of each sequence. The distance matrix follows
// the store only up to the eager limit; beyond it, size_distance_matrix must run before tmat is
// used.
std::vector<int> seq_lengths;
std::vector<std::vector<ResidueCode>> seq_codes;
std::vector<std::string> seq_names;
std::vector<std::string> seq_titles;
std::vector<int> output_index;
std::vector<int> seq_weights;
std::vector<std::vector<double>> tmat;

int seq_count = 0;
int max_aln_length = 0;
int max_name_length = 10;

std::string infile;
std::string profile1;
std::string profile2;
int profile_number = 0;
int profile1_count = 0;
bool no_sequences = true;
bool profile1_empty = true;
bool profile2_empty = true;

std::vector<int> profile1_gap_mask;
std::vector<int> profile2_gap_mask;
int profile1_mask_type = 0;
int profile2_mask_type = 0;
std::string profile1_mask_name;
std::string profile2_mask_name;

// The marks need their own test because they do not fit in a char: a cast would typically turn 256
// into 0 and 257 into 1.
char mask_char(int entry) {
  if (entry == MASK_NEW_GAP || entry == MASK_INPUT_GAP) return '-';
  return static_cast<char>(entry);
}

void clear_profile_masks() {
  profile1_mask_type = profile2_mask_type = 0;
  profile1_gap_mask.clear();
  profile2_gap_mask.clear();
  profile1_mask_name.clear();
  profile2_mask_name.clear();
}

void alloc_sequence_store(int n) {
  if (n < 0) n = 0;
  seq_lengths.assign(n + 1, 0);
  seq_codes.assign(n + 1, {});
  seq_names.assign(n + 1, std::string());
  seq_titles.assign(n + 1, std::string());
  output_index.assign(n + 1, 0);
  tmat.clear();
  if (n <= DISTANCE_MATRIX_EAGER_LIMIT) size_distance_matrix(n);
  // 100 at every index: the aligner keeps sequence k's weight at k-1, the
  // writers read it there.
  seq_weights.assign(n + 1, 100);
}

// e is one past the last new sequence, and the vectors get a spare entry there. With first 4 and
// count 2, e is 6, sequences 4 and 5 are new and each vector has 7 entries.
void grow_sequence_store(int first, int count) {
  const int e = first + count;
  seq_lengths.resize(e + 1, 0);
  seq_codes.resize(e + 1);
  // resize keeps entries that already existed, so leftovers from first on are cleared by hand.
  for (int i = first; i <= e; ++i) seq_codes[i].clear();
  seq_names.resize(e + 1);
  seq_titles.resize(e + 1);
  for (int i = first; i < e; ++i) {
    seq_names[i].clear();
    seq_titles[i].clear();
  }
  // Every new entry shows and writes its own sequence until an alignment orders
  // them: a zero would stand for the empty sequence 0.
  const int old_size = static_cast<int>(output_index.size());
  output_index.resize(e + 1, 0);
  for (int i = first; i <= e; ++i) {
    if (i < e || i >= old_size) output_index[i] = i;
  }
  seq_weights.resize(e + 1, 100);
  // Starts at first - 1 because the weight of sequence k sits at k-1; first must therefore be at
  // least 1.
  for (int i = first - 1; i < e; ++i) seq_weights[i] = 100;
  if (e - 1 > DISTANCE_MATRIX_EAGER_LIMIT) {
    tmat.clear();
    return;
  }
  tmat.resize(e + 1);
  // Distances among the earlier sequences survive; only their columns for the new sequences are
  // zeroed.
  for (int i = 1; i < first; ++i) {
    tmat[i].resize(e + 1, 0.0);
    for (int j = first; j < e; ++j) tmat[i][j] = 0.0;
  }
  for (int i = first; i <= e; ++i) tmat[i].assign(e + 1, 0.0);
}

void size_distance_matrix(int n) {
  if (n < 0) n = 0;
  const std::size_t side = static_cast<std::size_t>(n) + 1;
  // A matrix that is already large enough is left as it is, old values included. Row 0 is not
  // tested, since it stays empty.
  bool sized = tmat.size() >= side;
  for (std::size_t i = 1; sized && i < side; ++i) sized = tmat[i].size() >= side;
  if (sized) return;
  // Writing zeros into more cells than the machine holds would end with the
  // system killing the process, not with a failed allocation.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // Computed in double so that the product cannot overflow. For n = 10000 it is 10001 * 10001 * 8,
  // about 800 MB.
  const double bytes = static_cast<double>(side) * static_cast<double>(side) * sizeof(double);
  if (pages > 0 && page_size > 0 && bytes > static_cast<double>(pages) * static_cast<double>(page_size)) {
    show_fatal_error("Out of memory\n");
  }
  try {
    tmat.resize(side);
    for (std::size_t i = 1; i < side; ++i) tmat[i].resize(side, 0.0);
  } catch (const std::bad_alloc&) {
    tmat.clear();
    show_fatal_error("Out of memory\n");
  }
}

// n only tells whether there is anything to release; any value above 0 empties the arrays
// completely.
void free_sequence_store(int n) {
  if (n <= 0) return;
  seq_lengths.clear();
  seq_codes.clear();
  seq_names.clear();
  seq_titles.clear();
  output_index.clear();
  seq_weights.clear();
  tmat.clear();
}

void alloc_sequence(int i, int length) {
  seq_codes[i].assign(length + 2, 0);
}

void realloc_sequence(int i, int length) {
  // When the array grows, an old end marker stays inside it: going from length 5 to 8 keeps the
  // one at index 6, so the caller must overwrite it.
  seq_codes[i].resize(length + 2, 0);
}

void init_program_state() {
  no_sequences = true;
  profile1_empty = true;
  profile2_empty = true;
}

// The caller has to save both gap codes before the alphabet changes, as they are compared here
// with the current ones.
void move_store_gap_codes(int first, int last, int old_new_gap, int old_input_gap) {
  if (old_new_gap == new_gap_code && old_input_gap == input_gap_code) return;
  if (first < 1) first = 1;
  for (int i = first; i <= last && i < static_cast<int>(seq_codes.size()); ++i) {
    move_gap_codes(seq_codes[i], old_new_gap, old_input_gap);
  }
}
