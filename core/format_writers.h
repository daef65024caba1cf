// The five alignment writers. Each writes alignment columns
// first_column..first_column+count-1 (numbered 1..count in the output) of output
// positions first..last; none opens or closes the file. All but the own format
// always return true.
#pragma once

#include <cstdio>
#include <vector>

#include "core/residue_words.h"

// The own alignment format: alignment columns first_column..first_column+count-1
// of output positions first..last. False (after "Output line width out of range
// (1-1000)\n") when outlen is outside 1..1000; the file then holds the header only
// and must not be kept.
bool write_aln_file(std::FILE* file, int first_column, int count, int first, int last);

bool write_msf_file(std::FILE* file, int first_column, int count, int first, int last);
bool write_phylip_file(std::FILE* file, int first_column, int count, int first, int last);
bool write_pir_file(std::FILE* file, int first_column, int count, int first, int last);
bool write_gde_file(std::FILE* file, int first_column, int count, int first, int last);

