// The help window's reader: the Help menu's items and their section letters,
// the text of one section of the help file, and the count of help windows.
#pragma once

#include <cstddef>
#include <string>

// The Help menu's items and their section letters are the menu's own table
// (help_menu_entries() in gui/logic/menu_modes.h).
constexpr int HELP_MENU_ENTRY_COUNT = 11;

// The section letter of the Help menu's item at index (0 to 10 in menu order);
// '\0' after "Problem with HELP routines\n" for an index the menu does not hold.
char help_item_letter(int index);

// The most a section's text holds, its terminating NUL included: a longer
// section is shown up to its last line that fits.
constexpr std::size_t HELP_TEXT_SIZE = 50000;

// The text of the section with that letter from the help file at path: its
// lines without trailing white space and control characters, each followed by
// "\r\n"; lines beginning with '<' are left out. Returns false after "Cannot
// open help file [%s]" or "No help found in help file".
bool read_help_section_file(const std::string& path, char letter, std::string& text);

// The same from the program's help file (dravelin.hlp, found in the current
// directory, next to the program or in the installed data folder); false after
// "Cannot find help file" when there is none.
bool read_help_section(char letter, std::string& text);

// Help windows open now; at most HELP_WINDOW_MAX.
constexpr int HELP_WINDOW_MAX = 2;
extern int help_window_count;
// Counts a new help window: false after "Too many help windows" when two are
// open already.
bool open_help_window_slot();
// A help window was closed.
void close_help_window_slot();
