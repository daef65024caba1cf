// The menu records and the tables of the menus' items.

#include "gui/logic/menu_modes.h"

// Holds the state and static contents of the menus and decides which items can be used in the
// current mode. Each table gives a menu's entries in display order, while a record keeps the
// handles of the items entered for that menu along with their modes. enter_menu_item fills a
// record one slot at a time, so the order of calls fixes each item's index. After that,
// excluded_mode turns the display mode into the one item mode to shut out, and menu_item_enabled
// tests each slot against it.
MenuRecord file_menu_items;
MenuRecord edit_menu_items;
MenuRecord alignment_menu_items;
MenuRecord trees_menu_items;
MenuRecord colors_menu_items;
MenuRecord quality_menu_items;
MenuRecord help_menu_items;

// The result is never MODE_BOTH (0), so items of that mode pass the test in menu_item_enabled
// whichever mode is showing. In display mode 1 the result is 2: "Load Profile 1" (2) is disabled,
// while "Load Sequences" (1) and "Quit" (0) stay enabled.
int excluded_mode(int display_mode) { return display_mode == 1 ? MODE_PROFILE : MODE_MULTIPLE; }

bool menu_item_enabled(const MenuRecord& record, int k, int excluded) {
  // Slots from item_count on hold only defaults, and mode 0 would make them look enabled, so they
  // are refused here.
  if (k < 0 || k >= record.item_count || k >= MENU_SLOTS) return false;
  // Tested before the mode, so a pending item stays disabled even when its mode is MODE_BOTH.
  if (record.item_pending[k] != 0) return false;
  return record.item_modes[k] != excluded;
}

bool enter_menu_item(MenuRecord& record, ItemHandle item, int mode, char letter, int pending) {
  // The check comes before any write, so a full record is left unchanged.
  if (record.item_count >= MENU_SLOTS) return false;
  // The old count is the new item's index, and the four parallel arrays must all be filled at this
  // same index.
  const int k = record.item_count++;
  record.items[k] = item;
  record.item_modes[k] = mode;
  record.item_letters[k] = letter;
  record.item_pending[k] = pending;
  return true;
}

namespace {
// The label is null, so code walking a table must look at the kind before it uses the text.
constexpr MenuEntry separator = {MENU_SEPARATOR, nullptr, MODE_BOTH, 0};
constexpr MenuEntry submenu_end = {MENU_SUBMENU_END, nullptr, MODE_BOTH, 0};
MenuEntry command(const char* label, int mode = MODE_BOTH) { return {MENU_COMMAND, label, mode, 0}; }
MenuEntry status(const char* label, int mode = MODE_BOTH) { return {MENU_STATUS, label, mode, 0}; }
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<MenuEntry>& file_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      command("Load Sequences", MODE_MULTIPLE),
      command("Append Sequences", MODE_MULTIPLE),
      command("Save Sequences as...", MODE_MULTIPLE),
      command("Load Profile 1", MODE_PROFILE),
      command("Load Profile 2", MODE_PROFILE),
      command("Save Profile 1 as...", MODE_PROFILE),
      command("Save Profile 2 as...", MODE_PROFILE),
      command("Write Alignment as PostScript", MODE_MULTIPLE),
      command("Write Profile 1 as PostScript", MODE_PROFILE),
      command("Write Profile 2 as PostScript", MODE_PROFILE),
      command("Quit"),
  };
  return entries;
}

const std::vector<MenuEntry>& edit_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      command("Cut Sequences"),
      command("Paste Sequences"),
      command("Select All Sequences", MODE_MULTIPLE),
      command("Select Profile 1", MODE_PROFILE),
      command("Select Profile 2", MODE_PROFILE),
      command("Add Profile 2 to Profile 1", MODE_PROFILE),
      command("Clear Sequence Selection"),
      command("Clear Range Selection"),
      separator,
      command("Remove All Gaps"),
      command("Remove Gap-Only Columns"),
  };
  return entries;
}

// Submenu entries lie flat in the list between the MENU_SUBMENU title and submenu_end, so the two
// must stay paired. The 18 command and status items fit the 20 slots of a record; all 22 entries
// would not.
const std::vector<MenuEntry>& alignment_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      command("Do Complete Aligment", MODE_MULTIPLE),
      command("Produce Guide Tree Only", MODE_MULTIPLE),
      command("Do Alignment from Guide Tree", MODE_MULTIPLE),
      separator,
      command("Realign Selected Sequences", MODE_MULTIPLE),
      command("Realign Selected Range", MODE_MULTIPLE),
      command("Align Profile 2 to Profile 1", MODE_PROFILE),
      command("Align Profiles from Guide Trees", MODE_PROFILE),
      command("Align Sequences to Profile 1", MODE_PROFILE),
      command("Align Sequences to Profile 1 from Tree", MODE_PROFILE),
      separator,
      {MENU_SUBMENU, "Alignment Parameters", MODE_BOTH, 0},
      status("Reset New Gaps before Alignment"),
      status("Reset All Gaps before Alignment"),
      command("Pairwise Alignment Parameters"),
      command("Multiple Alignment Parameters"),
      command("Gap Parameters"),
      command("Gap Penalty Mask Parameters", MODE_PROFILE),
      submenu_end,
      status("Save Log File"),
      command("Log File Options"),
      command("Output Format Options"),
  };
  return entries;
}

// Every item here is MODE_MULTIPLE, so the whole menu is disabled in profile mode. Separators
// shift the numbering: "Exclude positions with gaps" is entry 3 of the table but slot 2 of a
// record that holds items only.
const std::vector<MenuEntry>& trees_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      command("Draw N-J Tree", MODE_MULTIPLE),
      command("Bootstrap N-J Tree", MODE_MULTIPLE),
      separator,
      status("Exclude positions with gaps", MODE_MULTIPLE),
      separator,
      status("Save Log File", MODE_MULTIPLE),
      command("Output Format Options", MODE_MULTIPLE),
  };
  return entries;
}

const std::vector<MenuEntry>& colors_menu_entries() {
  // "Load Color Parameter File" is a command item that carries a mark like the
  // status items.
  static const std::vector<MenuEntry> entries = {
      status("Background Coloring"),
      separator,
      status("Black and White"),
      status("Default Colors"),
      status("Load Color Parameter File"),
  };
  return entries;
}

const std::vector<MenuEntry>& quality_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      command("Low-Scoring Segments"),
      command("Score Parameters"),
      status("Show Exceptional Activities"),
      command("Save Quality Scores to File", MODE_MULTIPLE),
  };
  return entries;
}

// Entries are written out in full because command() always sets the letter to 0. Each letter is
// used once, so it identifies its section.
const std::vector<MenuEntry>& help_menu_entries() {
  static const std::vector<MenuEntry> entries = {
      {MENU_COMMAND, "General", MODE_BOTH, 'G'},
      {MENU_COMMAND, "Input & Output Files", MODE_BOTH, 'F'},
      {MENU_COMMAND, "Editing Alignments", MODE_BOTH, 'E'},
      {MENU_COMMAND, "Multiple Alignments", MODE_BOTH, 'M'},
      {MENU_COMMAND, "Profile Alignments", MODE_BOTH, 'P'},
      {MENU_COMMAND, "Gap Penalty Masks", MODE_BOTH, 'B'},
      {MENU_COMMAND, "Trees", MODE_BOTH, 'T'},
      {MENU_COMMAND, "Colors", MODE_BOTH, 'C'},
      {MENU_COMMAND, "Alignment Quality", MODE_BOTH, 'Q'},
      {MENU_COMMAND, "Command Line Parameters", MODE_BOTH, '9'},
      {MENU_COMMAND, "References", MODE_BOTH, 'R'},
  };
  return entries;
}
