// The three display panel pairs of the main window: their creation, their
// layout in the window, and the setting of their scroll bars from the records.
#pragma once

#include <vibrant.h>

#include "gui/logic/panel_record.h"
#include "gui/panels/panel_extra.h"

// Creates a pair in the parent window: the vertical bar, the names panel, the
// sequence panel and a horizontal bar under each, in a hidden group, which is
// returned. first is the 1-based store index of the first row, count the rows.
GrouP create_panel_pair(WindoW parent, int pair_number, int names_width, int sequence_width, int height, int first,
                        int count, DisplayRecord& display);
// Puts a display's three bars along its panels.
void position_scroll_bars(DisplayRecord display);
// Sets one bar without calling its action; nothing for a null bar.
void set_scroll_bar(BaR bar, int page, int total, int value, int reset);
// The bars of the names panels, or of the sequence panels, of the current mode
// from their records; reset 1 first scrolls those panels back to the start.
void set_names_scroll_bars(int reset);
void set_sequence_scroll_bars(int reset);

// The displays of a mode laid out in the main window's present size.
void layout_alignment_panels();
void layout_profile_panels(int count1, int count2);
// Lays the alignment display, or the two profile displays with their counts,
// out in the window rectangle; move_status 1 moves the status line along.
void position_alignment_panels(RecT window_rect, int move_status);
void position_profile_panels(RecT window_rect, int count1, int count2, int move_status);
// The main window's resize callback.
void main_window_resized(WindoW window);
