// The main window's shared controls and values.

#include "gui/app/window_state.h"

// Holds the starting values of the state the window's callbacks share: handles are null until they
// are assigned, and display_mode begins at 1.
WindoW main_window = nullptr;
PrompT message_line = nullptr;
PopuP mode_popup = nullptr;
PopuP font_size_popup = nullptr;
PopuP word_length_popup = nullptr;
ButtoN lock_scroll_box = nullptr;

int display_mode = 1;
int scroll_lock = 0;
int window_ready = 0;

const int font_sizes[FONT_SIZE_COUNT] = {8, 10, 12, 14, 18};
// Index 1 picks 10 points from font_sizes.
int font_size_index = 1;
FonT display_font = nullptr;
FonT help_font = nullptr;

GrouP alignment_group = nullptr;
GrouP profile1_group = nullptr;
GrouP profile2_group = nullptr;

void select_display_font_measures() {
  // CharWidth and LineHeight measure the current font, so the selection has to come first.
  SelectFont(display_font);
  stdCharWidth = CharWidth('A');
  stdLineHeight = LineHeight();
}

int display_char_width() {
  SelectFont(display_font);
  return CharWidth('A');
}
