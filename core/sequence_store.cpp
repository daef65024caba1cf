// The sequence store and the bookkeeping of what is loaded.

#include "core/sequence_store.h"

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

char mask_char(int entry) {
  if (entry == MASK_NEW_GAP || entry == MASK_INPUT_GAP) return '-';
  return static_cast<char>(entry);
}

void alloc_sequence_store(int n) {
  if (n < 0) n = 0;
  seq_lengths.assign(n + 1, 0);
  seq_codes.assign(n + 1, {});
  seq_names.assign(n + 1, std::string());
  seq_titles.assign(n + 1, std::string());
  output_index.assign(n + 1, 0);
  tmat.assign(n + 1, std::vector<double>());
  for (int i = 1; i <= n; ++i) tmat[i].assign(n + 1, 0.0);
  // 100 at every index: the aligner keeps sequence k's weight at k-1, the
  // writers read it there.
  seq_weights.assign(n + 1, 100);
}

void grow_sequence_store(int first, int count) {
  const int e = first + count;
  seq_lengths.resize(e + 1, 0);
  seq_codes.resize(e + 1);
  for (int i = first; i <= e; ++i) seq_codes[i].clear();
  seq_names.resize(e + 1);
  seq_titles.resize(e + 1);
  for (int i = first; i < e; ++i) {
    seq_names[i].clear();
    seq_titles[i].clear();
  }
  output_index.resize(e + 1, 0);
  seq_weights.resize(e + 1, 100);
  for (int i = first - 1; i < e; ++i) seq_weights[i] = 100;
  tmat.resize(e + 1);
  for (int i = 1; i < first; ++i) {
    tmat[i].resize(e + 1, 0.0);
    for (int j = first; j < e; ++j) tmat[i][j] = 0.0;
  }
  for (int i = first; i <= e; ++i) tmat[i].assign(e + 1, 0.0);
}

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
  seq_codes[i].resize(length + 2, 0);
}
