// Loading the sequence file and the two profiles by name.
#pragma once

// Reads infile as a new set of sequences, or appends it. The number read (above
// 0); 0 after "No sequences in file!  Bad format?"; negative when unreadable.
int load_sequences(bool append);
// Reads infile as profile 1 or 2 (profile_number). seq_count after the load, or
// the reader's result (0 or negative) on failure.
int load_profile();
