// The sequence file being read, held as its lines, and what every reader shares:
// the record a reader fills, cutting sequence text into residue words, cleaning
// names and taking tokens.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/residue_words.h"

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
// Reads the whole file into sequence_file. Lines are kept whole, whatever their
// length; LF and CR LF both end a line, and a last line without a line end
// still counts. False when the file cannot be opened or read.
bool load_sequence_file(const std::string& name);

// White space as the C library sees it.
bool is_white_space(char c);
// An empty line counts as beginning with white space (its line end).
bool begins_with_space(const std::string& line);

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
// The second token of text from position from on (the sequence text of an own
// format sequence line, the mask text of its "!GM_" line).
std::string second_token(const std::string& text, std::size_t from);
