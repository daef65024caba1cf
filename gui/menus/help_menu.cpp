// The Help menu: one item per section of the help file.

#include "gui/menus/menu_bar.h"

namespace {

// The help window comes with the help sections; until then every item stays
// disabled. The record keeps each item's section letter already.
Nlm_ItmActnProc help_action(const char*) { return nullptr; }

}  // namespace

void make_help_menu() { build_menu(help_menu, help_menu_entries(), help_menu_items, help_action); }
