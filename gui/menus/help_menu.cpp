// The Help menu: one item per section of the help file.

#include "gui/app/callback_guard.h"
#include "gui/dialogs/help_window.h"
#include "gui/menus/menu_bar.h"

namespace {

// The action of every item: the record keeps each item's section letter.
void show_help_section(IteM item) {
  run_guarded([&] {
    char letter = '\0';
    for (int k = 0; k < help_menu_items.item_count && k < MENU_SLOTS; ++k) {
      if (help_menu_items.items[k] == item) letter = help_menu_items.item_letters[k];
    }
    show_help_letter(letter);
  });
}

Nlm_ItmActnProc help_action(const char*) { return show_help_section; }

}  // namespace

void make_help_menu() { build_menu(help_menu, help_menu_entries(), help_menu_items, help_action); }
