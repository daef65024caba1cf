// The help file and its sections.
#pragma once

#include <string>

// The help file's name, looked up in the current directory first.
extern const char* const help_file_name;

// The help file to read: help_file_name in the current directory, else next to
// the program, else in the installed data folder; empty when none exists.
std::string locate_help_file();
// The section letter a line opens, '\0' when it opens none (it has no ">>HELP")
// and ' ' when it opens a section without a letter.
char help_section_letter(const std::string& line);
// Prints the help section with that letter to standard output.
void print_help_section(char section);
