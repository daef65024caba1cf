// The main window's controls and the values its callbacks share: the display
// mode, the panels' font, the scroll lock and the groups of the panel pairs.
#pragma once

#include <vibrant.h>

extern WindoW main_window;      // null until run_main_window has built it
extern PrompT message_line;     // the status line at the bottom of the main window
extern PopuP mode_popup;        // "Multiple Alignment Mode" / "Profile Alignment Mode"
extern PopuP font_size_popup;   // one item per font size
extern PopuP word_length_popup; // "1" to the build's largest word length
extern ButtoN lock_scroll_box;  // "Lock Scroll"

// 1 multiple-alignment mode (the alignment display), 2 profile-alignment mode
// (the two profile displays).
extern int display_mode;
// Set: the two profiles scroll horizontally together.
extern int scroll_lock;
// Set once the window, its panels and the layout measures exist.
extern int window_ready;

// Point sizes of the panels' font, and the one in use (index into font_sizes).
constexpr int FONT_SIZE_COUNT = 5;
extern const int font_sizes[FONT_SIZE_COUNT];
extern int font_size_index;
extern FonT display_font;  // the panels' fixed-pitch font
extern FonT help_font;     // the help window's font

// The hidden groups holding each display panel pair with its bars.
extern GrouP alignment_group;
extern GrouP profile1_group;
extern GrouP profile2_group;

// The standard character width of the panels: the width of 'A' in the display
// font, measured now (display_font becomes the current font). The panels
// measure, draw and hit-test with it, whatever font a dialog used last.
int display_char_width();
// Makes display_font the current font and the toolkit's standard character
// width and line height its own.
void select_display_font_measures();
