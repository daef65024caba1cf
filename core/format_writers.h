// The five alignment writers. Each writes alignment columns
// first_column..first_column+count-1 (numbered 1..count in the output) of output
// positions first..last; none opens or closes the file. All but the own format
// always return true. write_format_file writes a file from the output openers
// in one of them and completes it.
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

// The writer of a format code (5 own format, 2 NBRF/PIR, 6 GCG/MSF, 9 PHYLIP,
// 4 GDE); null for any other code.
using AlignmentWriter = bool (*)(std::FILE* file, int first_column, int count, int first, int last);
AlignmentWriter alignment_writer(int format);
// Writes the columns and positions in the format to a file opened by the output
// openers (core/output_files.h) and completes it; file becomes null. True when
// the whole file was written and took its name. False after the message when
// the writer refused (the file is dropped), the data could not be written or
// closed (an existing file keeps its contents), or the format is unknown.
bool write_format_file(int format, std::FILE*& file, int first_column, int count, int first, int last);
