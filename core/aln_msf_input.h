// The interleaved input formats: the own alignment format and GCG/MSF. Every
// record is made of one line of every block.
#pragma once

#include <cstddef>
#include <string>

#include "core/sequence_file.h"

// A line of the own format that belongs to no sequence: it begins with '!', or
// holds only digits, white space, '#', '*', ':' and '.' (blank, conservation,
// ruler and mask lines).
bool is_aln_filler_line(const std::string& line);

// The index of the own format's first line after its header line (the lines
// in front of the header are blank).
std::size_t aln_start();

// Count the records of the file (the lines of the first block) and collect the
// alphabet from every record, resetting it first unless append is true. The
// number of records, 0 when there is none, -1 after a line failed.
int count_aln_records(bool append);
int count_msf_records(bool append);

// Read record k (1-based) from the top of the file: 1 with the record filled,
// 0 when there is no such record, -1 after a reported error.
int read_aln_record(SequenceRecord& record, int k);
int read_msf_record(SequenceRecord& record, int k);
