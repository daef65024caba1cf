// The Trees menu's dialogs: the two tree commands with their file-name
// dialogs, and the tree output options.
#pragma once

#include <vibrant.h>

// The action of a Trees menu item, by its label; null for any other label.
Nlm_ItmActnProc trees_menu_action(const char* label);
