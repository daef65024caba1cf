// Writing a display as PostScript: the File menu's three items and their dialog.

#include "gui/dialogs/postscript_dialog.h"

// The dialog is not built yet: its items stay disabled.
Nlm_ItmActnProc postscript_menu_action(const char*) { return nullptr; }
