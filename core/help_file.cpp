// Help sections printed from the help file.

#include "core/help_file.h"

#include <cstdio>
#include <cstring>

#include "core/data_files.h"
#include "core/messages.h"

const char* const help_file_name = "dravelin.hlp";

namespace {

// Reads one whole line with its line end (if any); false at the end of the file.
bool read_line(std::FILE* fp, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(fp)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace

std::string locate_help_file() { return locate_data_file(help_file_name); }

char help_section_letter(const std::string& line) {
  if (line.find(">>HELP") == std::string::npos) return '\0';
  static const char* const letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The letter stands at position 7 or 8 of the line, counted from 1.
  for (std::size_t pos = 6; pos <= 7 && pos < line.size(); ++pos) {
    if (line[pos] != '\0' && std::strchr(letters, line[pos]) != nullptr) return line[pos];
  }
  return ' ';
}

void print_help_section(char section) {
  std::string path = locate_help_file();
  std::FILE* fp = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (fp == nullptr) {
    show_error("Cannot open help file [%s]", help_file_name);
    return;
  }
  std::string line;
  bool found = false;
  while (read_line(fp, line)) {
    if (help_section_letter(line) == section) {
      found = true;
      break;
    }
  }
  if (!found) {
    show_error("No help found in help file");
    std::fclose(fp);
    return;
  }
  while (read_line(fp, line)) {
    if (help_section_letter(line) != '\0') break;
    if (line[0] != '<') std::fputs(line.c_str(), stdout);
  }
  std::fclose(fp);
}
