// Residue words, the alphabet collected while reading, and residue codes.

#include "core/residue_words.h"

#include <cctype>
#include <cstring>

#include "core/messages.h"

// Turns residue text into small integer codes and keeps the alphabet those codes index. Collecting
// a line cuts it into groups of word_length letters and adds each unseen word to residue_words,
// where its index becomes its code. Encoding later looks words up in that table, so the alphabet
// must be filled and set_gap_codes called before sequences are encoded. The gap codes sit just
// past the last word, so they shift whenever the alphabet grows, and codes already stored must
// then be moved too. All of this state is global and changed without locking.
int word_length = 1;
std::vector<ResidueWord> residue_words;
int residue_word_count = 0;
int new_gap_code = 0;
int input_gap_code = 1;
int gap_open_column = 2;
int gap_extend_column = 3;
int input_line_number = 0;

// ===========================================================================
// Word operations
// ===========================================================================

namespace {

ResidueWord empty_word() {
  ResidueWord w;
  std::memset(w.c, 0, sizeof w.c);
  return w;
}

// Plain ASCII ranges, so the result does not depend on the locale and a negative char is simply
// not a letter.
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char to_lower_letter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Two letters of words match when either is '?' or they differ only in case.
bool letters_match(char a, char b) { return a == '?' || b == '?' || to_lower_letter(a) == to_lower_letter(b); }

}  // namespace

ResidueWord capitalize_word(ResidueWord word) {
  ResidueWord w = empty_word();
  for (int k = 0; k < word_length; ++k) {
    char c = word.c[k];
    if (k == 0) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else {
      c = to_lower_letter(c);
    }
    w.c[k] = c;
  }
  return w;
}

// Because of '?', matching is not transitive: A and C both match '?' but not each other.
bool words_match(const ResidueWord& a, const ResidueWord& b) {
  for (int k = 0; k < word_length; ++k) {
    if (!letters_match(a.c[k], b.c[k])) return false;
  }
  return true;
}

ResidueWord make_gap_word() {
  ResidueWord w = empty_word();
  for (int k = 0; k < word_length; ++k) w.c[k] = '-';
  return w;
}

ResidueWord word_from_text(const char* text) {
  ResidueWord w = empty_word();
  // Stopping at the NUL keeps a short text from being read past its end; the remaining bytes stay
  // zero.
  for (int k = 0; k < word_length && text[k] != '\0'; ++k) w.c[k] = text[k];
  return w;
}

std::string word_text(const ResidueWord& word) {
  std::string s;
  for (int k = 0; k < word_length && word.c[k] != '\0'; ++k) s += word.c[k];
  return s;
}

bool is_gap_char(char c) {
  return c == '-' || c == '.' || c == '~';
}

// ===========================================================================
// Alphabet
// ===========================================================================

void reset_alphabet() {
  // The single empty entry is the end mark that find_alphabet_word stops at.
  residue_words.assign(1, empty_word());
  residue_word_count = 0;
}

void set_gap_codes() {
  // With 20 words, codes 0..19 are words and these become 20, 21, 22 and 23.
  new_gap_code = residue_word_count;
  input_gap_code = residue_word_count + 1;
  gap_open_column = residue_word_count + 2;
  gap_extend_column = residue_word_count + 3;
}

// The first match wins, so a word of only '?' gets code 0 in any table that is not empty.
int find_alphabet_word(const std::vector<ResidueWord>& table, const ResidueWord& word) {
  if (word_length == 1) {
    // words_match for one letter, without its loop.
    for (std::size_t k = 0; k < table.size() && table[k].c[0] != '\0'; ++k) {
      if (letters_match(table[k].c[0], word.c[0])) return static_cast<int>(k);
    }
    return -1;
  }
  for (std::size_t k = 0; k < table.size() && table[k].c[0] != '\0'; ++k) {
    if (words_match(table[k], word)) return static_cast<int>(k);
  }
  return -1;
}

int alphabet_word_code(const ResidueWord& word) {
  if (residue_words.empty()) reset_alphabet();
  const int known = find_alphabet_word(residue_words, word);
  if (known >= 0) return known;
  if (residue_word_count >= MAX_RESIDUE_WORDS) return -1;
  // Overwrites the empty end entry, so a new one has to be appended below. With n = 4 the word
  // lands at index 4, n becomes 5 and index 5 is the new end.
  residue_words[residue_word_count] = capitalize_word(word);
  ++residue_word_count;
  residue_words.push_back(empty_word());  // the empty entry after the last word
  return residue_word_count - 1;
}

void move_gap_codes_to(std::vector<ResidueCode>& codes, int old_new_gap, int old_input_gap, int to_new_gap,
                       int to_input_gap) {
  if (old_new_gap == to_new_gap && old_input_gap == to_input_gap) return;
  for (ResidueCode& code : codes) {
    // One pass with else-if matters when the ranges overlap. Growing from 20 to 21 words moves 20
    // to 21 and 21 to 22; two separate passes could carry a 20 on to 22.
    if (code == old_new_gap) {
      code = static_cast<ResidueCode>(to_new_gap);
    } else if (code == old_input_gap) {
      code = static_cast<ResidueCode>(to_input_gap);
    }
  }
}

// Call after set_gap_codes, passing the gap codes saved from before it.
void move_gap_codes(std::vector<ResidueCode>& codes, int old_new_gap, int old_input_gap) {
  move_gap_codes_to(codes, old_new_gap, old_input_gap, new_gap_code, input_gap_code);
}

// Adds a complete letter word unless it is already known.
static int add_alphabet_word(const ResidueWord& word) {
  if (alphabet_word_code(word) >= 0) return 1;
  show_error("Wrong format in line number: %d\nMore than %d different residue words\n",
             input_line_number, MAX_RESIDUE_WORDS);
  return -1;
}

int collect_alphabet_words(const char* line, int start) {
  if (residue_words.empty()) reset_alphabet();
  // One-letter words already in the alphabet, by letter: words are only added
  // at its end, so a letter found once stays where it was found.
  bool known[256] = {};
  int p = start;
  for (;;) {
    // Lines are read whole; the scan ends at the line end, not at a buffer size.
    if (line[p] == '\n' || line[p] == '\0') return 1;
    // Skip what is neither a letter nor a gap character between groups.
    while (!is_letter(line[p]) && !is_gap_char(line[p])) {
      if (line[p] == '\n' || line[p] == '\0') return 1;
      ++p;
    }
    bool letter_group = is_letter(line[p]);
    ResidueWord word = empty_word();
    word.c[0] = line[p];
    ++p;
    int held = 1;
    bool cut_short = false;
    while (held < word_length) {
      char c = line[p];
      if (c == '\n' || c == '\0') {
        // An incomplete group at the line end is dropped, not carried to the next line: with
        // word_length 3, ACGTA yields only ACG. p stays on the end character, so the outer loop
        // then returns 1.
        cut_short = true;
        break;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++p;  // a group may span blanks
        continue;
      }
      if (letter_group && is_letter(c)) {
        word.c[held++] = c;
      } else if (!letter_group && is_gap_char(c)) {
        // A group may not mix letters and gaps: with word_length 3, A-C ends in the error below.
        ++held;  // gap characters are counted, not stored
      } else {
        show_error("Wrong format in line number: %d\nSequences are not compatible with alphabet size\n",
                   input_line_number);
        return -1;
      }
      ++p;
    }
    if (letter_group && !cut_short) {
      const unsigned char letter = static_cast<unsigned char>(word.c[0]);
      if (word_length != 1 || !known[letter]) {
        if (add_alphabet_word(word) < 0) return -1;
        known[letter] = true;
      }
    }
  }
}

// Positions are 1-based, so words needs count + 1 entries and codes count + 2.
bool encode_words(const std::vector<ResidueWord>& words, std::vector<ResidueCode>& codes, int count) {
  for (int i = 1; i <= count; ++i) {
    if (words[i].c[0] == '-') {
      codes[i] = static_cast<ResidueCode>(input_gap_code);
      continue;
    }
    int code = find_alphabet_word(residue_words, words[i]);
    // Codes before position i are already overwritten here, and no end mark has been stored.
    if (code < 0) return false;
    codes[i] = static_cast<ResidueCode>(code);
  }
  codes[count + 1] = SEQ_END_CODE;
  return true;
}
