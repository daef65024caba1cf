// The help window's reader: sections of the help file for the Help menu.

#include "gui/logic/help_sections.h"

#include <cctype>
#include <cstdio>

#include "core/help_file.h"
#include "core/messages.h"
#include "gui/logic/menu_modes.h"


int help_window_count = 0;

char help_item_letter(int index) {
  if (index < 0 || index >= HELP_MENU_ENTRY_COUNT) {
    show_error("Problem with HELP routines\n");
    return '\0';
  }
  return help_menu_entries()[static_cast<std::size_t>(index)].letter;
}

bool read_help_section_file(const std::string& path, char letter, std::string& text) {
  // Cleared before the file is opened, so a failed read leaves no text of an earlier section
  // behind.
  text.clear();
  std::FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) {
    show_error("Cannot open help file [%s]", path.c_str());
    return false;
  }
  std::string line;
  bool found = false;
  while (read_text_line(fp, line)) {
    // The section letter is looked for the way the command line's help does.
    if (help_section_letter(line) == letter) {
      found = true;
      break;
    }
  }
  if (!found) {
    std::fclose(fp);
    show_error("No help found in help file");
    return false;
  }
  while (read_text_line(fp, line)) {
    // The first line carrying any section letter ends the text; the heading of the wanted section
    // was consumed by the search above and is not part of it.
    if (help_section_letter(line) != '\0') break;
    while (!line.empty()) {
      // The character tests are defined only for unsigned char values and EOF, so a byte above 127
      // must not reach them as a negative char.
      unsigned char last = static_cast<unsigned char>(line.back());
      if (!std::isspace(last) && !std::iscntrl(last)) break;
      line.pop_back();
    }
    // Tested after the trimming; a blank line is not skipped and still adds its "\r\n".
    if (!line.empty() && line[0] == '<') continue;
    // The line, its "\r\n" and the terminating NUL must fit.
    if (text.size() + line.size() + 2 + 1 > HELP_TEXT_SIZE) break;
    // With 49990 characters held, a line of 7 just fits (49990 + 7 + 2 + 1 = 50000); one of 8 ends
    // the reading, so later shorter lines are not added after a gap.
    text += line;
    text += "\r\n";
  }
  std::fclose(fp);
  return true;
}

bool read_help_section(char letter, std::string& text) {
  text.clear();
  std::string path = locate_help_file();
  if (path.empty()) {
    show_error("Cannot find help file");
    return false;
  }
  return read_help_section_file(path, letter, text);
}

bool open_help_window_slot() {
  if (help_window_count >= HELP_WINDOW_MAX) {
    show_error("Too many help windows");
    return false;
  }
  ++help_window_count;
  return true;
}

void close_help_window_slot() {
  // The count stays at 0 when a close arrives without an open slot, so it cannot go negative and
  // admit extra windows.
  if (help_window_count > 0) --help_window_count;
}
