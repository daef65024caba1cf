// The Alignment menu's parameter dialogs and settings items.
#pragma once

#include <vibrant.h>

// The action of an Alignment menu item that sets parameters (the "Alignment
// Parameters" submenu, the log file and output format items, the gap penalty
// mask parameters), or null for any other label and for the items whose dialog
// is not built yet.
Nlm_ItmActnProc alignment_parameter_action(const char* label);
