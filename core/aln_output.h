// The alignment writers' common ground, the own alignment format, and the
// opening, writing and completing of the selected outputs.
#pragma once

#include <cstdio>
#include <string>

#include "core/residue_words.h"

// Opens every selected alignment output from root (which ends in '.'), or under
// outfile when it is set, in the order aln, pir, msf, phy, gde. True when every
// selected output was opened; false after "You must select an alignment output
// format" or an opener's message, with the outputs opened by this call dropped.
bool open_selected_outputs(const std::string& root);
// Writes output positions first..last to every open selected output, completes
// each and reports it ("... created [name]"). False when an output could not be
// written (reported as an error; that output leaves no file).
bool write_selected_outputs(int first, int last);

// The own alignment format: alignment columns first_column..first_column+count-1
// of output positions first..last. False (after "Output line width out of range
// (1-1000)\n") when outlen is outside 1..1000; the file then holds the header only
// and must not be kept.
bool write_aln_file(std::FILE* file, int first_column, int count, int first, int last);

// ---- Shared by all five writers ---------------------------------------------

// The residue code of sequence s at alignment column c, or SEQ_END_CODE once the
// sequence has ended there.
int column_code(int s, int column);
// The word a code is written as: the canonical word for 0..n-1, the gap word for
// every other code.
ResidueWord code_word(int code);
// Writes a word's word_length characters.
void put_word(std::FILE* file, const ResidueWord& word);
