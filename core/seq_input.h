// Reading sequence files in the seven input formats into the sequence store.
//
// The reader detects the format from the first line that is not blank or a
// ruler, counts the records while it collects the residue-word alphabet, then
// reads every record's name, title and residue words. The two interleaved
// formats (own alignment format, GCG/MSF) and the profile gap penalty masks are
// in core/interleaved_input.h; both halves share the declarations below.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/residue_words.h"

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

// ---------------------------------------------------------------------------
// Shared by the sequential and the interleaved readers
// ---------------------------------------------------------------------------

// The file being read, held as its lines without their line ends (LF or CR LF),
// read whole whatever their length, with the position of the next line.
struct SequenceFile {
  std::vector<std::string> lines;
  std::size_t next = 0;         // index of the next line to read
  std::size_t header_line = 0;  // index of the line the format was detected from
  // The blocks of an interleaved file, found once for both passes: runs of
  // consecutive block lines from block_start on, for the kind of block
  // block_kind (0 while none was looked for).
  struct BlockRun {
    std::size_t first;  // index of the run's first line
    std::size_t count;  // its number of lines
  };
  std::vector<BlockRun> block_runs;
  int block_kind = 0;
  std::size_t block_start = 0;
  // The index of the first line after an MSF file's "//" line, once found.
  std::size_t msf_start = 0;
  bool msf_start_known = false;
};
extern SequenceFile sequence_file;

// The next line of the file, or null at the end; input_line_number becomes the
// line's number in the file (1 for the first line).
const std::string* next_input_line();
// Back to the top of the file.
void rewind_sequence_file();

// One record as a reader returns it: cleaned name, title, and its residue codes
// 1..length (codes[0] unused, no end marker yet).
struct SequenceRecord {
  std::string name;
  std::string title;
  std::vector<ResidueCode> codes;
  int length() const { return static_cast<int>(codes.size()) - 1; }
};

// Starts an empty record.
void clear_record(SequenceRecord& record);

// Cuts one line of sequence text into residue words and appends their codes to
// the record: groups of word_length characters (blanks skipped inside a group,
// a group cut short by the line end dropped); a group that begins with a letter
// is a word, one that begins with a digit is dropped, any other is a gap. False
// after "Wrong format in line number: ..." when a word is missing from the
// alphabet (the first pass grouped the line differently).
bool parse_word_line(const char* text, SequenceRecord& record);

// Trailing white space removed, then blanks and the characters ; , ( ) : made '_'
// (other white space too, so a name stays one token in every output).
std::string clean_name(std::string name);
// The same for a GDE name, whose first character is never removed (a name of
// one blank becomes "_").
std::string clean_gde_name(std::string name);

// Takes the next group of word_length characters of text from p on into group
// (blanks skipped inside a group; p moves past it). False at the end of the
// line: a group cut short there is dropped.
bool next_word_group(const char* text, std::size_t& p, char* group);

// The first word of text after skipping leading white space, cut at the next
// white space; next receives the position after it.
std::string first_token(const std::string& text, std::size_t from, std::size_t* next = nullptr);
