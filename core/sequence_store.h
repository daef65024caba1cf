// The sequence store: parallel 1-based arrays over the loaded sequences (index 0
// left empty), the distance matrix, and what is loaded (profiles and their masks).
#pragma once

#include <string>
#include <vector>

#include "core/residue_words.h"

// Names keep at most 30 characters, titles 60.
constexpr std::size_t MAX_NAME_LENGTH = 30;
constexpr std::size_t MAX_TITLE_LENGTH = 60;

// ---- The store (1-based; entry 0 unused) -----------------------------------
extern std::vector<int> seq_lengths;                     // positions of sequence i
extern std::vector<std::vector<ResidueCode>> seq_codes;  // length+2 codes: [0] 0, [1..len], [len+1] SEQ_END_CODE
extern std::vector<std::string> seq_names;               // at most 30 characters
extern std::vector<std::string> seq_titles;              // at most 60 characters
extern std::vector<int> output_index;                    // output position -> sequence number
extern std::vector<int> seq_weights;                     // weight of sequence k at index k-1; 100 everywhere on allocation
extern std::vector<std::vector<double>> tmat;            // rows 1..n, columns 0..n; row 0 empty

extern int seq_count;        // sequences in memory (profile 1 and 2 together)
extern int max_aln_length;   // room for an alignment: twice the longest sequence after a read
extern int max_name_length;  // the longest name, at least 10

// ---- What is loaded --------------------------------------------------------
extern std::string infile;    // current sequence (or last profile) file name
extern std::string profile1;  // profile 1 file name
extern std::string profile2;  // profile 2 file name
extern int profile_number;    // what the next read fills: 0 sequences, 1 profile 1, 2 profile 2
extern int profile1_count;    // sequences of profile 1 (1..profile1_count)
extern bool no_sequences;     // true: nothing loaded
extern bool profile1_empty;
extern bool profile2_empty;
// Nothing loaded: no sequences, both profiles empty (the run state at start).
void init_program_state();

// Gap penalty masks of the profiles: one entry per alignment column, column c at
// index c-1. An entry 0..255 is the character read ('1'..'9' scale the column's gap
// penalties); the two marks below stand for columns that an alignment inserted,
// and can never be taken for a character. Empty when the profile has no mask.
constexpr int MASK_NEW_GAP = 256;    // inserted by the last alignment
constexpr int MASK_INPUT_GAP = 257;  // inserted by an earlier alignment
extern std::vector<int> profile1_gap_mask;
extern std::vector<int> profile2_gap_mask;
extern int profile1_mask_type;  // 0 no mask, 2 a gap penalty mask
extern int profile2_mask_type;
extern std::string profile1_mask_name;  // at most 30 characters
extern std::string profile2_mask_name;

// The character a writer shows for a mask entry ('-' for an inserted column).
char mask_char(int entry);
// Both profiles without a mask (type 0, mask and name empty).
void clear_profile_masks();

// ---- Store operations ------------------------------------------------------

// tmat is sized with the store while the store holds at most this many sequences.
// A larger set (one that is only read and converted, say) does not reserve n*n
// cells: tmat stays empty until size_distance_matrix sizes it.
constexpr int DISTANCE_MATRIX_EAGER_LIMIT = 10000;

// Allocates every array for sequences 1..n (names and titles empty, weights 100,
// tmat zero; tmat empty above DISTANCE_MATRIX_EAGER_LIMIT sequences).
void alloc_sequence_store(int n);
// Gives tmat rows 1..n of n+1 cells unless it has them already (new cells zero).
// Every stage that fills tmat must find it sized: the jobs call this first. A
// matrix larger than the machine's memory is "Out of memory" (fatal), reported
// before the attempt rather than left to the system to kill the process.
void size_distance_matrix(int n);
// Makes room for sequences first..first+count-1 after 1..first-1; new cells of
// tmat are zero (tmat is emptied when the store grows above the eager limit),
// new weights 100, new code arrays empty until read, output_index[i] = i for the
// new sequences.
void grow_sequence_store(int first, int count);
// Releases the store of n sequences (nothing when n <= 0).
void free_sequence_store(int n);
// Gives sequence i a fresh array of length+2 zero codes.
void alloc_sequence(int i, int length);
// Resizes the code array of sequence i to length+2 codes, keeping those in front;
// the caller writes the codes and the end marker.
void realloc_sequence(int i, int length);
// The alphabet grew (an appending read, words added for rows put back): the gap
// codes of store sequences first..last move from the old codes to the current
// ones (move_gap_codes). Sequences outside the store are skipped.
void move_store_gap_codes(int first, int last, int old_new_gap, int old_input_gap);
