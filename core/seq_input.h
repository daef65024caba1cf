// Reading sequence files in the seven input formats into the sequence store.
#pragma once

// Reads the file named by infile into sequences first, first+1, ...; append is
// false for a new set (first = 1). Returns the number of sequences read (above 0),
// 0 when the file holds none or its format is unknown, -1 after a reported error.
int read_sequence_file(int first, bool append);
