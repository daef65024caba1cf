// The toolkit-free parts of the File menu's commands: the rows of profile 2
// kept over a new profile 1 and put back in the new alphabet, and the columns
// a save writes.
#pragma once

#include <string>
#include <vector>

#include "core/residue_words.h"

// ---------------------------------------------------------------------------
// Profile 2 kept over a new profile 1
// ---------------------------------------------------------------------------

// One kept row: what the store held for it, with its codes kept together with
// the alphabet they belong to.
struct KeptRow {
  std::string name;
  std::string title;
  int length = 0;
  int output_entry = 0;             // its output_index entry
  std::vector<ResidueCode> codes;   // codes of positions 1..length at [1..length]; [0] unused
};

// The rows of profile 2 as they were before a new profile 1 was read, and the
// alphabet their codes come from.
struct KeptProfile {
  bool held = false;                // false: there was no profile 2
  int old_count = 0;                // profile1_count when the rows were kept
  std::vector<KeptRow> rows;
  std::vector<ResidueWord> words;   // the alphabet of the codes
  int word_count = 0;
  int word_length = 1;
  int new_gap = 0;                  // its two gap codes
  int input_gap = 1;
};

// A copy of store sequences profile1_count+1..seq_count when profile 2 is
// loaded (held false otherwise).
KeptProfile keep_profile2_rows();

// After a new profile 1 was read (profile1_count = seq_count = its sequences):
// puts the kept rows back as sequences profile1_count+1.. in their order, each
// word re-encoded through its text into the current alphabet (words new to it
// are added after its last word; the gap codes then move, profile 1's rows'
// with them), gaps as the current gap codes. Output entries move by the change
// of profile 1's size; profile2_empty := false. Nothing when nothing was held.
// False, with an error box and profile 2 left empty, when the words would not
// fit in the alphabet or the kept codes belong to another word length.
bool restore_profile2_rows(const KeptProfile& kept);

// ---------------------------------------------------------------------------
// The columns of a save
// ---------------------------------------------------------------------------

// The first alignment column a save writes and how many.
struct SaveColumns {
  int from = 1;
  int count = 0;
};

// The save dialog's range over store sequences first..last: save_from below 1
// means column 1; save_to below 1 or past the longest of those sequences (its
// seq_lengths entry, by store index) means that length. A first column past the
// last gives a count of 0 or less (no columns are written).
SaveColumns save_columns(int save_from, int save_to, int first, int last);
