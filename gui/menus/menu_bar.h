// The main window's menu bar: the seven pulldown menus, their builders, and the
// enabling of the mode-bound items.
#pragma once

#include <vibrant.h>

#include "gui/logic/menu_modes.h"

extern MenU file_menu;
extern MenU edit_menu;
extern MenU alignment_menu;
extern MenU trees_menu;
extern MenU colors_menu;
extern MenU quality_menu;
extern MenU help_menu;

// Creates the pulldown menus "File", "Edit", "Alignment", "Trees", "Colors",
// "Quality" and "Help", in that order.
void make_menu_bar(WindoW window);

// The builders, called once each by the main window in menu order.
void make_file_menu();
void make_edit_menu();
void make_alignment_menu();
void make_trees_menu();
void make_colors_menu();
void make_quality_menu();
void make_help_menu();

// Sets the marks of the Colors menu's three colour schemes ("Black and White",
// "Default Colors", "Load Color Parameter File"), exactly one of them on.
void show_colour_scheme_marks(int black_and_white, int default_colours, int user_colours);

// Disables every item of the record whose mode is the excluded one, and enables
// the others (an item whose command is not built yet stays disabled). Callers
// pass the mode not in force: 2 in multiple-alignment mode, 1 in profile mode.
void set_menu_mode(MenuRecord record, int excluded);

// The action of an item, by its label; null gives the item whose command comes
// later (disabled in every mode).
using ItemActionFor = Nlm_ItmActnProc (*)(const char* label);
// Places the entries in menu order (separators and one level of submenu
// included) and enters every command and status item in the record. Returns
// nothing; the record's items are the placed items in entry order.
void build_menu(MenU menu, const std::vector<MenuEntry>& entries, MenuRecord& record, ItemActionFor action_for);
// The record's item with the label, or null.
IteM menu_item_named(const MenuRecord& record, const std::vector<MenuEntry>& entries, const char* label);
// Sets the mark of the record's item with the label (nothing when there is none).
void set_item_mark(const MenuRecord& record, const std::vector<MenuEntry>& entries, const char* label, bool on);
