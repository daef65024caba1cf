// Reading sequence files in the seven input formats into the sequence store.
//
// The reader detects the format from the first line that is not blank or a
// ruler, counts the records while it collects the residue-word alphabet, then
// reads every record's name, title and residue words. The file's lines and the
// record every reader fills are in core/sequence_file.h; the two interleaved
// formats (own alignment format, GCG/MSF) in core/aln_msf_input.h.
#pragma once

// Format ids, as kept in input_format.
constexpr int FORMAT_UNKNOWN = 0;
constexpr int FORMAT_EMBL = 1;     // EMBL/Swiss-Prot
constexpr int FORMAT_PIR = 2;      // NBRF/PIR
constexpr int FORMAT_PEARSON = 3;  // Pearson (FASTA)
constexpr int FORMAT_GDE = 4;
constexpr int FORMAT_ALN = 5;      // the program's own alignment format
constexpr int FORMAT_MSF = 6;      // GCG/MSF
constexpr int FORMAT_RSF = 7;

// The format of the file read last (or being read).
extern int input_format;

// The name shown in "Sequence format is %s" for a format id.
const char* format_name(int format);

// Reads the file named by infile into sequences first, first+1, ...; append is
// false for a new set (first = 1). Returns the number of sequences read (above 0),
// 0 when the file holds none or its format is unknown, -1 after a reported error.
// Whenever the result is not above 0 the store, the alphabet and the gap codes
// are exactly as they were before the call.
int read_sequence_file(int first, bool append);
