// The interleaved input formats (the own alignment format and GCG/MSF) and the
// gap penalty masks that profile files may carry ("!GM_" lines of the own format,
// "\"GM_" entries of GDE files).
#pragma once

#include <string>
#include <vector>

#include "core/seq_input.h"

// What the last profile read found; load_profile takes it over and clears it.
extern int read_mask_type;            // 0 none, 2 a gap penalty mask was accepted
extern std::vector<int> read_gap_mask;  // column c at index c-1: the character read
extern std::string read_mask_name;    // at most 30 characters

// A line of the own format that belongs to no sequence: it begins with '!', or
// holds only digits, white space, '#', '*', ':' and '.' (blank, conservation,
// ruler and mask lines).
bool is_aln_filler_line(const std::string& line);

// Count the records of the file (the lines of the first block) and collect the
// alphabet from every record, resetting it first unless append is true. The
// number of records, 0 when there is none, -1 after a line failed.
int count_aln_records(bool append);
int count_msf_records(bool append);

// Read record k (1-based) from the top of the file: 1 with the record filled,
// 0 when there is no such record, -1 after a reported error.
int read_aln_record(SequenceRecord& record, int k);
int read_msf_record(SequenceRecord& record, int k);

// Look for a gap penalty mask in the file and fill the three results above;
// read_gap_mask must hold max_len entries already.
void read_aln_gap_mask(int max_len);
void read_gde_gap_mask(int max_len);

// Cuts mask text into one character per column, as words are cut (groups of
// word_length characters, blanks skipped, a short last group dropped): a group
// that begins with a digit stores the digit, any other stores '-'. Entries go to
// read_gap_mask from position on; those at max_len and beyond are dropped.
void parse_mask_line(const char* text, int& position, int max_len);
