// The Colors menu: background colouring and the three colour schemes.

#include "gui/menus/menu_bar.h"

namespace {

// The items' commands come with the colour parameter files; until then every
// item stays disabled.
Nlm_ItmActnProc colors_action(const char*) { return nullptr; }

}  // namespace

// Every item is enabled in both modes, so no mode needs applying here.
void make_colors_menu() {
  build_menu(colors_menu, colors_menu_entries(), colors_menu_items, colors_action);
  // The default colour scheme is the one in force at start.
  IteM default_colors = menu_item_named(colors_menu_items, colors_menu_entries(), "Default Colors");
  if (default_colors != nullptr) SetStatus(default_colors, TRUE);
}
