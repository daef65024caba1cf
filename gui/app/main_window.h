// The main window: building it, the display mode and the window's own controls.
#pragma once

#include <vibrant.h>

// Makes the window match display_mode: the displays of the mode shown, laid out
// and filled from the store, the menus' items enabled for it.
void switch_alignment_mode();

// The callbacks of the window's controls.
void set_display_mode(PopuP popup);
void set_font_size(PopuP popup);
void word_length_changed(PopuP popup);
void set_scroll_lock(ButtoN box);
