// The sequence file being read, held as its lines, and the line, word and name
// helpers that every reader uses.

#include "core/sequence_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// Reads a file whole into one global list of lines, hands the lines out in order, and turns line
// text into residue codes, names and tokens. load_sequence_file has to run first; next_input_line
// then advances a shared position that rewind_sequence_file puts back to the top, so a second pass
// needs no disk access. parse_word_line depends on word_length, residue_words and input_gap_code
// being set beforehand, and its error message takes the line number that next_input_line stored
// last.
SequenceFile sequence_file;

// ===========================================================================
// 1. The file and its lines
// ===========================================================================

bool load_sequence_file(const std::string& name) {
  // Starting from a fresh object also drops the block runs and MSF start found for the previous
  // file. After a failed load the list is therefore empty, never the old file's lines.
  sequence_file = SequenceFile();
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::FILE* fp = std::fopen(name.c_str(), "rb");
  if (fp == nullptr) return false;
  std::string text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, fp)) > 0) text.append(buffer, got);
  bool ok = !std::ferror(fp);
  std::fclose(fp);
  if (!ok) return false;
  std::size_t start = 0;
  // "a\r\n\nb" yields "a", "" and "b". A final '\n' adds no empty line, because start then equals
  // the text size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    // Without stop > start, an empty line would look at the character before its own start, and at
    // the top of the text there is none.
    if (stop > start && text[stop - 1] == '\r') --stop;
    sequence_file.lines.emplace_back(text, start, stop - start);
    start = end + 1;
  }
  return true;
}

// The pointer refers into sequence_file.lines, so it holds only until the next load.
const std::string* next_input_line() {
  if (sequence_file.next >= sequence_file.lines.size()) return nullptr;
  const std::string* line = &sequence_file.lines[sequence_file.next];
  ++sequence_file.next;
  input_line_number = static_cast<int>(sequence_file.next);
  return line;
}

void rewind_sequence_file() {
  sequence_file.next = 0;
  input_line_number = 0;
}

// The cast matters for bytes above 127: where char is signed they are negative, which std::isspace
// does not accept.
bool is_white_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool begins_with_space(const std::string& line) {
  return line.empty() || is_white_space(line[0]);
}

// ===========================================================================
// 2. Words and names
// ===========================================================================

namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void clear_record(SequenceRecord& record) {
  record.name.clear();
  record.title.clear();
  // The single zero fills unused slot 0, so length() is 0 and the first code appended lands at
  // index 1.
  record.codes.assign(1, 0);
}

// Writes no terminator, and a false return may leave part of a group behind. With word_length 3,
// "AC GT" gives "ACG", then false with "T" dropped.
bool next_word_group(const char* text, std::size_t& p, char* group) {
  int held = 0;
  while (held < word_length) {
    char c = text[p];
    if (c == '\0' || c == '\n') return false;
    ++p;
    if (is_white_space(c)) continue;  // a group may span blanks
    group[held++] = c;
  }
  return true;
}

// Codes are appended as they are found, so after a false return the record still holds those of
// the words before the bad one.
bool parse_word_line(const char* text, SequenceRecord& record) {
  std::size_t p = 0;
  // One-letter words: each letter's code, looked up once per line.
  constexpr int NOT_LOOKED_UP = -2;
  int letter_codes[256];
  if (word_length == 1) std::fill(std::begin(letter_codes), std::end(letter_codes), NOT_LOOKED_UP);
  for (;;) {
    ResidueWord word;
    std::memset(word.c, 0, sizeof word.c);
    if (!next_word_group(text, p, word.c)) return true;
    char lead = word.c[0];
    // The first character alone decides for the whole group. With word_length 2, "A-" is looked up
    // as a word, "-A" becomes one gap code and "1A" adds nothing.
    if (is_letter(lead)) {
      int code;
      if (word_length == 1) {
        int& known = letter_codes[static_cast<unsigned char>(lead)];
        if (known == NOT_LOOKED_UP) known = find_alphabet_word(residue_words, capitalize_word(word));
        code = known;
      } else {
        code = find_alphabet_word(residue_words, capitalize_word(word));
      }
      if (code < 0) {
        show_error("Wrong format in line number: %d\nSequences are not compatible with alphabet size\n",
                   input_line_number);
        return false;
      }
      record.codes.push_back(static_cast<ResidueCode>(code));
    } else if (std::isdigit(static_cast<unsigned char>(lead))) {
      // residue numbers are dropped as whole groups
    } else {
      record.codes.push_back(static_cast<ResidueCode>(input_gap_code));
    }
  }
}

namespace {

void underscore_name(std::string& name) {
  // Tabs and other white space would split the name in every output.
  for (char& c : name) {
    // Every kind of white space becomes a plain blank first, so that blanks_to_underscores has
    // only that one to deal with.
    if (is_white_space(c)) c = ' ';
  }
  blanks_to_underscores(name);
}

}  // namespace

std::string clean_name(std::string name) {
  trim_trailing_space(name);
  underscore_name(name);
  return name;
}

std::string clean_gde_name(std::string name) {
  while (name.size() > 1 && is_white_space(name.back())) name.pop_back();
  underscore_name(name);
  return name;
}

std::string first_token(const std::string& text, std::size_t from, std::size_t* next) {
  // A start past the end (a "!GM" line of three characters) finds no token.
  std::size_t p = std::min(from, text.size());
  while (p < text.size() && is_white_space(text[p])) ++p;
  std::size_t start = p;
  while (p < text.size() && !is_white_space(text[p])) ++p;
  if (next != nullptr) *next = p;
  return text.substr(start, p - start);
}

// For "s1 ACGT" from 0 the first token ends at position 2 and the result is "ACGT"; a line with
// one token gives an empty string.
std::string second_token(const std::string& line, std::size_t from) {
  std::size_t after_first = 0;
  first_token(line, from, &after_first);
  return first_token(line, after_first);
}
