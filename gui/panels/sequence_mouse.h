// Selecting a column range in a sequence panel with the mouse: the panel's
// click, drag and release callbacks.
#pragma once

#include <vibrant.h>

// A press starts a range at the column under the mouse (Shift grows or shrinks
// the range there is), a move with the button down extends it, the release
// keeps it and makes the panel's display the current one.
void sequence_click(PaneL panel, PoinT point);
void sequence_drag(PaneL panel, PoinT point);
void sequence_release(PaneL panel, PoinT point);
