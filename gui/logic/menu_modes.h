// The menus' items by mode: the records through which the mode-bound items are
// enabled and disabled, and the tables of every menu's items in menu order.
// Toolkit-free: the item handles are only named here.
#pragma once

#include <vector>

struct Nlm_item;
using ItemHandle = Nlm_item*;  // the toolkit's IteM

// Item modes: enabled in both modes, or in one of them only.
constexpr int MODE_BOTH = 0;
constexpr int MODE_MULTIPLE = 1;  // multiple-alignment mode only
constexpr int MODE_PROFILE = 2;   // profile-alignment mode only

constexpr int MENU_SLOTS = 20;

struct MenuRecord {
  int item_count = 0;                 // items entered, in menu order
  ItemHandle items[MENU_SLOTS] = {};  // command and status items (no separators, no submenu titles)
  int item_modes[MENU_SLOTS] = {};    // MODE_BOTH, MODE_MULTIPLE or MODE_PROFILE
  char item_letters[MENU_SLOTS] = {}; // the Help menu's section letters
  // 1 while the item's command is not built yet: the item stays disabled in
  // every mode until its command exists.
  int item_pending[MENU_SLOTS] = {};
};

extern MenuRecord file_menu_items;
extern MenuRecord edit_menu_items;
extern MenuRecord alignment_menu_items;
extern MenuRecord trees_menu_items;
extern MenuRecord colors_menu_items;
extern MenuRecord quality_menu_items;
extern MenuRecord help_menu_items;

// The mode a menu's records exclude in a display mode: 2 in multiple-alignment
// mode (display mode 1), else 1.
int excluded_mode(int display_mode);
// Whether item k of the record is enabled when the given mode is excluded.
bool menu_item_enabled(const MenuRecord& record, int k, int excluded);

// One entry of a menu, in menu order.
enum MenuEntryKind { MENU_COMMAND, MENU_STATUS, MENU_SEPARATOR, MENU_SUBMENU, MENU_SUBMENU_END };
struct MenuEntry {
  MenuEntryKind kind;
  const char* label;  // the item's text (a submenu's title); null for a separator
  int mode;           // MODE_BOTH, MODE_MULTIPLE or MODE_PROFILE
  char letter;        // Help menu: the item's section letter
};

// The items of each menu in menu order, with their modes.
const std::vector<MenuEntry>& file_menu_entries();
const std::vector<MenuEntry>& edit_menu_entries();
const std::vector<MenuEntry>& alignment_menu_entries();
const std::vector<MenuEntry>& trees_menu_entries();
const std::vector<MenuEntry>& colors_menu_entries();
const std::vector<MenuEntry>& quality_menu_entries();
const std::vector<MenuEntry>& help_menu_entries();

// Enters an item in a record with its mode (and letter); false when the record
// is full.
bool enter_menu_item(MenuRecord& record, ItemHandle item, int mode, char letter, int pending);
