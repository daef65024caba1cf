// The Alignment menu's parameter dialogs and settings items.

#include "gui/dialogs/parameter_dialogs.h"

// No parameter dialog is built yet: their items stay disabled.
Nlm_ItmActnProc alignment_parameter_action(const char*) { return nullptr; }
