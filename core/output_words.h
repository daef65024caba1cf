// The alignment writers' common ground: alignment positions as the words every
// writer writes.
#pragma once

#include <cstdio>

#include "core/residue_words.h"

// The residue code of sequence s at alignment column c, or SEQ_END_CODE once the
// sequence has ended there.
int column_code(int s, int column);
// The stored codes of sequence s, read as row[c] for the columns c = 1..end
// that column_code takes from the store; every other column is SEQ_END_CODE.
// end is 0 (and the row null) for a sequence that is not in the store.
const ResidueCode* column_code_row(int s, int& end);
// The word a code is written as: the canonical word for 0..n-1, the gap word for
// every other code.
ResidueWord code_word(int code);
// Writes a word's word_length characters.
void put_word(std::FILE* file, const ResidueWord& word);
