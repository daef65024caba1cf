// Writing a display as PostScript: the File menu's three items and their dialog.
#pragma once

#include <vibrant.h>

// The action of "Write Alignment as PostScript", "Write Profile 1 as PostScript"
// or "Write Profile 2 as PostScript"; null for any other label and while the
// dialog is not built.
Nlm_ItmActnProc postscript_menu_action(const char* label);
