// Messages to the user and the small string helpers.
//
// 1. Message layer
// 2. String helpers

#include "core/messages.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"

// Formats messages for the user and sends each to a message box, the status line, the log or
// standard output, depending on the installed handlers and the interactive flag. The printf-style
// functions build a bounded string first, then choose where it goes. Errors and fatal errors also
// raise a shared count, and a fatal error finishes through end_program. The string helpers at the
// end work on their arguments alone and share no state with the messages.
int (*message_box_handler)(int key, const char* text) = nullptr;
void (*status_line_handler)(const char* text) = nullptr;
std::FILE* log_file = nullptr;
int reported_error_count = 0;
void (*end_program_hook)(int status) = nullptr;

// ===========================================================================
// 1. Message layer
// ===========================================================================

namespace {

constexpr std::size_t FORMAT_LIMIT = 999;  // a formatted text keeps 999 characters
constexpr std::size_t FATAL_TEXT_LIMIT = 680;
constexpr std::size_t ERROR_TEXT_LIMIT = 690;
constexpr std::size_t INFO_LIMIT = 70;
constexpr std::size_t QUESTION_LIMIT = 699;

// vsnprintf cuts at the buffer size and still ends the text with a null, so an overlong message
// loses its tail and does not overrun the buffer.
std::string format_text(const char* format, va_list args) {
  char buffer[FORMAT_LIMIT + 1];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

// The limit counts only the text, not the prefix: an error can reach 7 + 690 = 697 characters.
std::string prefixed(const char* prefix, const std::string& text, std::size_t limit) {
  return std::string(prefix) + text.substr(0, limit);
}

// Standard output carries the messages whenever no box can be shown.
void to_stdout(const std::string& text) {
  // The text is already formatted, so it goes out through fputs, where a percent sign left in it
  // is printed as it is.
  std::fputs(text.c_str(), stdout);
}

}  // namespace

[[noreturn]] void end_program(int status) {
  std::fflush(stdout);
  // The hook may leave by a throw or a jump, so the flush has to come before it.
  if (end_program_hook != nullptr) end_program_hook(status);
  std::exit(status);
}

char ask_yes_no(const char* message, const char* question) {
  std::string text = std::string(message) + ".\n" + question + "?";
  // The cut applies to the joined text, so a long message costs the end of the question.
  text = text.substr(0, QUESTION_LIMIT);
  if (message_box_handler == nullptr) return 'y';
  // Any answer other than MESSAGE_ANSWER_NO counts as yes.
  return message_box_handler(MESSAGE_KEY_QUESTION, text.c_str()) == MESSAGE_ANSWER_NO ? 'n' : 'y';
}

void show_fatal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = prefixed("FATAL ERROR: ", format_text(format, args), FATAL_TEXT_LIMIT);
  va_end(args);
  // Counted before end_program, so a hook that takes over the exit already sees this error in the
  // count.
  ++reported_error_count;
  // Unlike the other messages, a fatal one uses the box whenever a handler is installed, even when
  // interactive is off.
  if (message_box_handler != nullptr) {
    message_box_handler(MESSAGE_KEY_FATAL, text.c_str());
  } else {
    to_stdout(text);
  }
  // The toolkit ends the process after its fatal box; without one we do.
  end_program(3);
}

void show_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = prefixed("ERROR: ", format_text(format, args), ERROR_TEXT_LIMIT);
  va_end(args);
  ++reported_error_count;
  if (interactive && message_box_handler != nullptr) {
    message_box_handler(MESSAGE_KEY_ERROR, text.c_str());
  } else {
    to_stdout(text);
  }
}

void show_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = prefixed("WARNING: ", format_text(format, args), ERROR_TEXT_LIMIT);
  va_end(args);
  if (interactive && message_box_handler != nullptr) {
    // Warnings share the error box's key but leave reported_error_count alone.
    message_box_handler(MESSAGE_KEY_ERROR, text.c_str());
  } else {
    to_stdout(text);
  }
}

void show_notice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_text(format, args);
  va_end(args);
  if (interactive && message_box_handler != nullptr) {
    message_box_handler(MESSAGE_KEY_NOTICE, text.c_str());
  } else {
    to_stdout(text);
  }
}

void show_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = format_text(format, args);
  va_end(args);
  show_info_text(text.c_str());
}

void show_info_text(const char* text) {
  // strnlen looks at no more than 70 characters; a longer text is cut there without a mark.
  const std::size_t length = strnlen(text, INFO_LIMIT);
  if (!interactive) {
    std::fwrite(text, 1, length, stdout);
    std::fputc('\n', stdout);
    return;
  }
  // Interactive: the status line, once the window exists; until then the line
  // is dropped (no log is open before a job runs either).
  if (status_line_handler == nullptr) return;
  // The cut text has no null at its new end, so the handler and the log get a copy that does.
  const std::string line(text, length);
  status_line_handler(line.c_str());
  if (keep_log_file && log_file != nullptr) {
    std::fputs(line.c_str(), log_file);
    std::fputc('\n', log_file);
  }
}

// ===========================================================================
// 2. String helpers
// ===========================================================================

void trim_trailing_space(std::string& text) {
  // end is one past the last character kept: for "ab" followed by two blanks it goes from 4 to 2.
  std::size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  text.resize(end);
}

void blanks_to_underscores(std::string& text) {
  for (char& c : text) {
    if (c == ' ' || c == ';' || c == ',' || c == '(' || c == ')' || c == ':') c = '_';
  }
}

bool starts_with(const char* line, const char* prefix) {
  // A line shorter than the prefix differs at its terminating null, so the comparison stops there;
  // an empty prefix matches every line.
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool first_word_is(const char* line, const char* keyword) {
  std::size_t n = 0;
  while (line[n] != '\0' && !std::isspace(static_cast<unsigned char>(line[n])) && n < 511) ++n;
  // The lengths must agree as well, or a keyword would match a word that merely begins with it:
  // "CLUSTAL" matches "CLUSTAL W" (n = 7) but not "CLUSTALW".
  return std::strlen(keyword) == n && std::strncmp(line, keyword, n) == 0;
}

bool is_blank_or_ruler_line(const char* line) {
  for (const char* p = line; *p != '\0' && *p != '\n'; ++p) {
    // The character tests need a non-negative value; a plain char above 127 may be negative.
    unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isdigit(c) && !std::isspace(c) && c != '*' && c != ':' && c != '.') return false;
  }
  return true;
}

std::string get_file_root(const std::string& file_name) {
  // Search back for the extension's dot; a directory separator ends the search,
  // so a dot in a directory name does not count.
  for (std::size_t i = file_name.size(); i > 0; --i) {
    char c = file_name[i - 1];
    if (c == '\\' || c == '/') break;
    // i is one past the dot, so the dot is kept: "data/seq.aln" gives "data/seq.", while
    // "run.1/seq" stops at the slash and gets a dot appended.
    if (c == '.') return file_name.substr(0, i);
  }
  return file_name + ".";
}

bool read_text_line(std::FILE* fp, std::string& line) {
  line.clear();
  // An int, because EOF must stay distinct from a byte of value 255.
  int c;
  // Tells an empty line, which returns true, from the end of the file; a last line without a line
  // end also returns true.
  bool any = false;
  while ((c = std::getc(fp)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}
