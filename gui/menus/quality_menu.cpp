// The Quality menu.

#include "gui/app/window_state.h"
#include "gui/menus/menu_bar.h"

namespace {

// The items' commands come with the quality measures; until then every item stays disabled.
Nlm_ItmActnProc quality_action(const char*) { return nullptr; }

}  // namespace

void make_quality_menu() {
  build_menu(quality_menu, quality_menu_entries(), quality_menu_items, quality_action);
  set_menu_mode(quality_menu_items, excluded_mode(display_mode));
}
