// The message layer and the string helpers shared by every module.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------------------
// Message layer
// ---------------------------------------------------------------------------

// Message box keys of the window toolkit.
constexpr int MESSAGE_KEY_NOTICE = 1;    // OK only: a plain notice
constexpr int MESSAGE_KEY_QUESTION = 5;  // Yes/No; answer 6 for Yes, 7 for No
constexpr int MESSAGE_KEY_ERROR = 8;     // OK after a beep
constexpr int MESSAGE_KEY_FATAL = 9;     // OK after a beep, then the process ends
constexpr int MESSAGE_ANSWER_YES = 6;
constexpr int MESSAGE_ANSWER_NO = 7;

// The window program installs these once its toolkit runs; while they are null
// every box goes to standard output (batch runs, help, check, options, no display).
// message_box_handler(key, text) shows text as plain text and returns the answer.
extern int (*message_box_handler)(int key, const char* text);
// status_line_handler(text) shows an information line in the main window's status
// line; null until the main window exists.
extern void (*status_line_handler)(const char* text);

// Reads one whole line of any length into line, without its line end ("\n" or
// "\r\n"). False at the end of the file when nothing was read.
bool read_text_line(std::FILE* fp, std::string& line);

// The open log file of the running job stage, or null (the jobs open and close it).
extern std::FILE* log_file;

// Errors and fatal errors shown since the job started (the batch exit status
// depends on it). The command line resets it before it runs the job.
extern int reported_error_count;

// Shows message + ".\n" + question + "?" in a Yes/No box; 'n' for No, else 'y'.
// Without a toolkit the answer is yes.
char ask_yes_no(const char* message, const char* question);
// "FATAL ERROR: " + text; never returns (status 3 without a toolkit).
[[noreturn]] void show_fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "ERROR: " + text: a box in interactive mode, standard output (no line end added) otherwise.
void show_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "WARNING: " + text, the same way.
void show_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A plain notice (no prefix): an OK box in interactive mode, standard output (no
// line end added) otherwise.
void show_notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An information line of at most 70 characters: standard output plus "\n" in batch,
// the status line (and the log) in interactive mode, dropped while no window exists.
void show_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a line formatted already (as show_info("%s", text) shows it), so
// that threads may format lines that one thread then shows in order.
void show_info_text(const char* text);

// Ends the process with the given status after flushing standard output.
[[noreturn]] void end_program(int status);
// Null in the programs. A test harness may set it to take over the end of the
// process: end_program calls it after flushing, and it must not return (it may
// throw or jump back into the harness); should it return, the process ends as usual.
extern void (*end_program_hook)(int status);

// ---------------------------------------------------------------------------
// String helpers
// ---------------------------------------------------------------------------

// Removes trailing white space; a text of white space only becomes empty.
void trim_trailing_space(std::string& text);
// Replaces ' ', ';', ',', '(', ')' and ':' by '_' (names safe for tree files).
void blanks_to_underscores(std::string& text);
// True when line begins with prefix.
bool starts_with(const char* line, const char* prefix);
// True when the line's first white-space-delimited word (at most 511 characters)
// equals keyword; a line beginning with white space has an empty first word.
bool first_word_is(const char* line, const char* keyword);
// True when everything before the first line end is a digit, white space, '*',
// ':' or '.'; an empty line is true.
bool is_blank_or_ruler_line(const char* line);
// The file name cut just after its last '.', searching back to the first '\' or
// '/'; when there is no such '.', the name with "." appended. Always ends in '.'.
std::string get_file_root(const std::string& file_name);
