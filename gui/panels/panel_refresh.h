// Showing new store contents in a display: fill its records, redraw, set its bars.
#pragma once

#include <vibrant.h>

#include "gui/logic/panel_record.h"

// Rebuilds both records of the display's pair from store positions first..last
// (0-based; store sequences first+1..last+1) under the watch cursor. reset 1
// scrolls back to the first row and column. Neither draws nor sets the bars.
void fill_panel_pair(PaneL names_panel, PaneL sequence_panel, int modified, int first, int last, int reset);
// fill_panel_pair, then both panels redrawn and the current mode's bars set
// from the new records. Every load, edit, alignment and option command calls
// this to show new data, usually with (alignment display, 0, seq_count-1),
// (profile 1 display, 0, profile1_count-1) or (profile 2 display,
// profile1_count, seq_count-1).
void refresh_panel_pair(DisplayRecord display, int first, int last, int reset);

// Recolour one display's sequence panel from the colour rules read last and
// redraw it, with the status line saying so; a display without rows is left alone.
void color_alignment_panel();
void color_profile1_panel();
void color_profile2_panel();
