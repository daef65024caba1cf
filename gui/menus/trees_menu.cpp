// The Trees menu.

#include "core/settings.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/tree_dialogs.h"
#include "gui/menus/menu_bar.h"

void make_trees_menu() {
  build_menu(trees_menu, trees_menu_entries(), trees_menu_items, trees_menu_action);
  // The status items show their settings from the start.
  set_item_mark(trees_menu_items, trees_menu_entries(), "Exclude positions with gaps", tossgaps);
  set_item_mark(trees_menu_items, trees_menu_entries(), "Save Log File", keep_log_file);
  set_menu_mode(trees_menu_items, excluded_mode(display_mode));
}
