// Residue words (symbols of one or more letters), the alphabet of distinct words
// met while reading, and the residue codes that stand for words and gaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifndef QUENLORA_MAX_WORD_LENGTH
#error "QUENLORA_MAX_WORD_LENGTH must be defined by the build (12 or 6)"
#endif

// The build's largest word length, and the size of a residue word record.
constexpr int MAX_WORD_LENGTH = QUENLORA_MAX_WORD_LENGTH;

// One residue word: bytes 0..word_length-1 hold the word, byte word_length is NUL
// when word_length < MAX_WORD_LENGTH; later bytes carry no meaning.
struct ResidueWord {
  char c[MAX_WORD_LENGTH];
};

// Residue codes are signed 16-bit: 0..n-1 words, n new gap, n+1 input gap.
using ResidueCode = std::int16_t;

// Stored after the last position of every code array; the only end marker.
constexpr ResidueCode SEQ_END_CODE = -3;

// Codes are 16-bit and input_gap_code (n+1) must fit, so at most 32,766 words.
constexpr int MAX_RESIDUE_WORDS = 32766;

// Letters per residue word, 1..MAX_WORD_LENGTH (the messages say "alphabet size").
extern int word_length;

// The distinct canonical words in order of first appearance; a word's index is
// its code. The table always holds at least n+1 entries and every entry from n on
// is all zero bytes.
extern std::vector<ResidueWord> residue_words;
extern int residue_word_count;  // n

// A code of a residue word: 0..n-1 (not a gap, the end mark or -1).
inline bool is_residue_code(int code) { return code >= 0 && code < residue_word_count; }

// Set together after every read from the new n.
extern int new_gap_code;       // n: a gap inserted by the last alignment
extern int input_gap_code;     // n+1: a gap read from a file or kept from before
extern int gap_open_column;    // n+2: profile-row entry of the gap opening penalty
extern int gap_extend_column;  // n+3: profile-row entry of the gap extension penalty

// Line number of the file being read, for messages (kept by the reader).
extern int input_line_number;

// ---- Word operations (every word by value) ---------------------------------

// Canonical form: first byte upper case, later upper-case letters lower case.
ResidueWord capitalize_word(ResidueWord word);
// Same word: case ignored, '?' in either word matches anything.
bool words_match(const ResidueWord& a, const ResidueWord& b);
// word_length '-' characters.
ResidueWord make_gap_word();
// A word from the first word_length characters of text (NUL-padded).
ResidueWord word_from_text(const char* text);
// The word's word_length characters as a string (stops at a NUL).
std::string word_text(const ResidueWord& word);
// '-', '.' and '~'.
bool is_gap_char(char c);

// ---- Alphabet --------------------------------------------------------------

// Empties the alphabet.
void reset_alphabet();
// Adds the complete words of one line of sequence text, scanning from start.
// 1 on success; -1 after an error message naming input_line_number.
int collect_alphabet_words(const char* line, int start);
// Index of word in table, -1 when absent (a linear scan up to the first empty entry).
int find_alphabet_word(const std::vector<ResidueWord>& table, const ResidueWord& word);
// Sets the four special codes from residue_word_count.
void set_gap_codes();
// The code of word in the alphabet; a word not there yet is added after the
// last one in its canonical form (the gap codes are not moved: call
// set_gap_codes once the words are in). -1, and nothing added, when the
// alphabet already holds MAX_RESIDUE_WORDS words.
int alphabet_word_code(const ResidueWord& word);
// An alphabet that grew moves the two gap codes: every code of codes equal to
// old_new_gap or old_input_gap becomes the current new_gap_code or
// input_gap_code. Word codes, the end mark and other codes stay.
void move_gap_codes(std::vector<ResidueCode>& codes, int old_new_gap, int old_input_gap);
// The same towards given codes: old_new_gap becomes to_new_gap and old_input_gap
// to_input_gap, each code looked at once (a new code may equal an old one).
void move_gap_codes_to(std::vector<ResidueCode>& codes, int old_new_gap, int old_input_gap, int to_new_gap,
                       int to_input_gap);
