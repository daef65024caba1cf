// Selecting sequences with the mouse in a names panel: a click selects the row
// under the mouse (Shift keeps the rows selected before), a drag extends the
// selection to the row under the mouse, past the panel's edges too, and the
// release makes the panel's display the one the Edit commands act on. A click
// in an empty names panel while rows wait in the cut buffer shows the paste
// marker at its top row.
#pragma once

#include <vibrant.h>

// The names panels' click, drag and release callbacks (SetPanelClick).
void names_click(PaneL panel, PoinT point);
void names_drag(PaneL panel, PoinT point);
void names_release(PaneL panel, PoinT point);
