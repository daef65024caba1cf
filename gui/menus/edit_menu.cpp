// The Edit menu.

#include "gui/app/window_state.h"
#include "gui/menus/menu_bar.h"

namespace {

// The items' commands come with the cut buffer and the store edits; until then every item stays disabled.
Nlm_ItmActnProc edit_action(const char*) { return nullptr; }

}  // namespace

void make_edit_menu() {
  build_menu(edit_menu, edit_menu_entries(), edit_menu_items, edit_action);
  set_menu_mode(edit_menu_items, excluded_mode(display_mode));
}
