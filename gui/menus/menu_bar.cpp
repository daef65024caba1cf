// The menu bar, the placing of a menu's items and their enabling by mode.

#include "gui/menus/menu_bar.h"

#include <cstring>

#include "gui/app/window_state.h"

// Creates the pulldown menus and fills them from entry tables. The handles are null until
// make_menu_bar runs, so it must come before any build_menu call, which takes its menu by value.
// build_menu enters each item in a MenuRecord, and the mode switch and the marks later find items
// through that record.
MenU file_menu = nullptr;
MenU edit_menu = nullptr;
MenU alignment_menu = nullptr;
MenU trees_menu = nullptr;
MenU colors_menu = nullptr;
MenU quality_menu = nullptr;
MenU help_menu = nullptr;

void make_menu_bar(WindoW window) {
  file_menu = PulldownMenu(window, "File");
  edit_menu = PulldownMenu(window, "Edit");
  alignment_menu = PulldownMenu(window, "Alignment");
  trees_menu = PulldownMenu(window, "Trees");
  colors_menu = PulldownMenu(window, "Colors");
  quality_menu = PulldownMenu(window, "Quality");
  help_menu = PulldownMenu(window, "Help");
}

// The record is a copy, but its items are toolkit handles, so the real menu items change.
void set_menu_mode(MenuRecord record, int excluded) {
  for (int k = 0; k < record.item_count && k < MENU_SLOTS; ++k) {
    if (record.items[k] == nullptr) continue;
    if (menu_item_enabled(record, k, excluded)) {
      Enable(record.items[k]);
    } else {
      Disable(record.items[k]);
    }
  }
}

namespace {

// The action of items whose command is not built yet; they stay disabled, so it
// never runs.
void command_comes_later(IteM) {}

}  // namespace

void build_menu(MenU menu, const std::vector<MenuEntry>& entries, MenuRecord& record, ItemActionFor action_for) {
  record = MenuRecord();
  MenU target = menu;
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MENU_SEPARATOR:
        SeparatorItem(target);
        break;
      case MENU_SUBMENU:
        // The parent is menu, not target, so submenus hang from the top level and do not nest.
        target = SubMenu(menu, const_cast<char*>(entry.label));
        break;
      case MENU_SUBMENU_END:
        target = menu;
        break;
      case MENU_COMMAND:
      case MENU_STATUS: {
        Nlm_ItmActnProc action = action_for(entry.label);
        const int pending = action == nullptr ? 1 : 0;
        if (action == nullptr) action = command_comes_later;
        IteM item = entry.kind == MENU_COMMAND ? CommandItem(target, const_cast<char*>(entry.label), action)
                                               : StatusItem(target, const_cast<char*>(entry.label), action);
        // pending goes into the record as well, because set_menu_mode later decides from the
        // record and may call Enable on the item.
        enter_menu_item(record, item, entry.mode, entry.letter, pending);
        if (pending != 0) Disable(item);
        break;
      }
    }
  }
}

IteM menu_item_named(const MenuRecord& record, const std::vector<MenuEntry>& entries, const char* label) {
  int k = 0;
  for (const MenuEntry& entry : entries) {
    // Separators and submenu marks take no slot in build_menu, so they must not advance k here
    // either. For command, separator, command, the second command is slot 1.
    if (entry.kind != MENU_COMMAND && entry.kind != MENU_STATUS) continue;
    if (std::strcmp(entry.label, label) == 0) return k < record.item_count ? record.items[k] : nullptr;
    ++k;
  }
  return nullptr;
}

// A label that is not found changes nothing.
void set_item_mark(const MenuRecord& record, const std::vector<MenuEntry>& entries, const char* label, bool on) {
  IteM item = menu_item_named(record, entries, label);
  if (item != nullptr) SetStatus(item, on);
}
