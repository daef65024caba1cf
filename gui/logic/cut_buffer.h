// The cut buffer: a stack of whole sequences that "Cut Sequences" fills and
// "Paste Sequences" empties, and the row copy that both use to move the
// sequences of the store up and down.
#pragma once

#include <string>
#include <vector>

#include "core/residue_words.h"

// ---- The buffer (entry cut_count - 1 is the top) ----------------------------
extern int cut_count;                                    // rows held, 0 = empty
extern std::vector<std::string> cut_names;               // per entry: the sequence name (<= 30 characters)
extern std::vector<std::string> cut_titles;              // per entry: the title (<= 60 characters)
extern std::vector<int> cut_lengths;                     // per entry: the length in residue words
extern std::vector<std::vector<ResidueCode>> cut_codes;  // per entry: length+2 codes, [0] unused, [length+1] SEQ_END_CODE

// The residue codes of the buffer's rows belong to the alphabet they were cut
// from: its word length and the two gap codes it had then. A paste checks them.
extern int cut_word_length;
extern int cut_new_gap_code;
extern int cut_input_gap_code;

// Releases every entry; cut_count := 0.
void empty_cut_buffer();
// Empties the buffer and makes room for `rows` entries.
void reserve_cut_buffer(int rows);

// Puts a copy of store sequence s (1-based) on top of the buffer. False, and
// nothing changes, when s is not a sequence of the store.
bool push_cut_row(int s);
// Takes the top entry off the buffer into store sequence s (its name, title,
// length and codes; the code array resized to the length). Nothing happens,
// and the result is false, with an empty buffer or an s outside the store.
bool pop_cut_row(int s);
// Store sequence d takes the name, title, length and codes of sequence s.
void copy_sequence_row(int d, int s);

// An appended file gave the alphabet new words: the gap codes move with its
// size. Every buffer code equal to the old new-gap or input-gap code becomes
// the new one; words keep their codes (an appending read adds words after the
// old ones). The buffer knows the codes its rows were cut with: when the old
// codes given are not those, its own are moved instead. Nothing with an empty
// buffer.
void move_cut_gap_codes(int old_new_gap_code, int old_input_gap_code, int new_new_gap_code,
                        int new_input_gap_code);

// Whether the rows held can go into the current store. A word-length change
// empties the buffer (its codes mean nothing in another word length); an
// alphabet that grew since the cut moves the gap codes; an alphabet smaller
// than the one cut from (a replacing load that forgot to empty the buffer)
// empties it too. False when the buffer is (now) empty.
bool cut_buffer_fits_alphabet();
