// The menus' items by mode: which items each display mode enables, and the
// records that enable them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/logic/menu_modes.h"

namespace {

// A record of the menu's items as its builder enters them (no toolkit items).
MenuRecord record_of(const std::vector<MenuEntry>& entries) {
  MenuRecord record;
  for (const MenuEntry& entry : entries) {
    // Separators and submenu marks take no slot in the record. Item k of the record therefore
    // differs from entry k of the table as soon as one of them comes before it.
    if (entry.kind == MENU_COMMAND || entry.kind == MENU_STATUS) {
      // The last argument 0 enters the item as not pending; a pending item would be disabled in
      // both modes.
      EXPECT_TRUE(enter_menu_item(record, nullptr, entry.mode, entry.letter, 0));
    }
  }
  return record;
}

// Uses the same filter as record_of, so label k belongs to item k of the record. Changing one
// filter without the other would pair items with the wrong labels.
std::vector<std::string> labels_of(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> labels;
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MENU_COMMAND || entry.kind == MENU_STATUS) labels.push_back(entry.label);
  }
  return labels;
}

// The labels enabled in a display mode.
std::vector<std::string> enabled_in(const std::vector<MenuEntry>& entries, int display_mode) {
  const MenuRecord record = record_of(entries);
  const std::vector<std::string> labels = labels_of(entries);
  std::vector<std::string> enabled;
  for (int k = 0; k < record.item_count; ++k) {
    // Modes are tested by exclusion: display mode 1 excludes MODE_PROFILE, so items marked
    // MODE_MULTIPLE or MODE_BOTH stay enabled, and display mode 2 excludes MODE_MULTIPLE.
    if (menu_item_enabled(record, k, excluded_mode(display_mode))) enabled.push_back(labels[k]);
  }
  return enabled;
}

struct MenuCase {
  const char* menu;
  // A pointer to the function that returns the menu's table, so the table is fetched when the test
  // runs and not when the cases are built.
  const std::vector<MenuEntry>& (*entries)();
  // Counts commands and status items, without separators and submenu marks.
  int item_count;
  std::vector<std::string> multiple_mode;  // enabled in multiple-alignment mode
  std::vector<std::string> profile_mode;   // enabled in profile-alignment mode
};

class MenuModes : public ::testing::TestWithParam<MenuCase> {};

// The lists are compared whole, so a missing item, an extra item or a changed order fails the
// test.
TEST_P(MenuModes, EachModeEnablesItsItems) {
  const MenuCase& c = GetParam();
  EXPECT_EQ(record_of(c.entries()).item_count, c.item_count) << c.menu;
  EXPECT_EQ(enabled_in(c.entries(), 1), c.multiple_mode) << c.menu;
  EXPECT_EQ(enabled_in(c.entries(), 2), c.profile_mode) << c.menu;
}

// The counts can be checked against the lists: the items of both modes together, less those named
// in both, give the item count. File has 5 and 7 with Quit shared, so 11; Edit has 7 and 9 with 6
// shared, so 10; Alignment has 13 and 13 with 8 shared, so 18. A new item needs its label in the
// list of each mode that enables it and a higher count. An empty list, as for Trees, means the
// mode disables the whole menu.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuModes,
    ::testing::Values(
        MenuCase{"File", file_menu_entries, 11,
                 {"Load Sequences", "Append Sequences", "Save Sequences as...", "Write Alignment as PostScript", "Quit"},
                 {"Load Profile 1", "Load Profile 2", "Save Profile 1 as...", "Save Profile 2 as...",
                  "Write Profile 1 as PostScript", "Write Profile 2 as PostScript", "Quit"}},
        MenuCase{"Edit", edit_menu_entries, 10,
                 {"Cut Sequences", "Paste Sequences", "Select All Sequences", "Clear Sequence Selection",
                  "Clear Range Selection", "Remove All Gaps", "Remove Gap-Only Columns"},
                 {"Cut Sequences", "Paste Sequences", "Select Profile 1", "Select Profile 2",
                  "Add Profile 2 to Profile 1", "Clear Sequence Selection", "Clear Range Selection", "Remove All Gaps",
                  "Remove Gap-Only Columns"}},
        MenuCase{"Alignment", alignment_menu_entries, 18,
                 {"Do Complete Aligment", "Produce Guide Tree Only", "Do Alignment from Guide Tree",
                  "Realign Selected Sequences", "Realign Selected Range", "Reset New Gaps before Alignment",
                  "Reset All Gaps before Alignment", "Pairwise Alignment Parameters", "Multiple Alignment Parameters",
                  "Gap Parameters", "Save Log File", "Log File Options", "Output Format Options"},
                 {"Align Profile 2 to Profile 1", "Align Profiles from Guide Trees", "Align Sequences to Profile 1",
                  "Align Sequences to Profile 1 from Tree", "Reset New Gaps before Alignment",
                  "Reset All Gaps before Alignment", "Pairwise Alignment Parameters", "Multiple Alignment Parameters",
                  "Gap Parameters", "Gap Penalty Mask Parameters", "Save Log File", "Log File Options",
                  "Output Format Options"}},
        MenuCase{"Trees", trees_menu_entries, 5,
                 {"Draw N-J Tree", "Bootstrap N-J Tree", "Exclude positions with gaps", "Save Log File",
                  "Output Format Options"},
                 {}},
        MenuCase{"Colors", colors_menu_entries, 4,
                 {"Background Coloring", "Black and White", "Default Colors", "Load Color Parameter File"},
                 {"Background Coloring", "Black and White", "Default Colors", "Load Color Parameter File"}},
        MenuCase{"Quality", quality_menu_entries, 4,
                 {"Low-Scoring Segments", "Score Parameters", "Show Exceptional Activities",
                  "Save Quality Scores to File"},
                 {"Low-Scoring Segments", "Score Parameters", "Show Exceptional Activities"}}));

TEST(MenuLayout, SeparatorsAndTheParametersSubmenu) {
  // Alignment: a separator after item 3 and after item 9, then the submenu
  // holding items 10 to 15, then items 16 to 18.
  std::vector<std::string> shape;
  for (const MenuEntry& e : alignment_menu_entries()) {
    if (e.kind == MENU_SEPARATOR) shape.push_back("|");
    if (e.kind == MENU_SUBMENU) shape.push_back(std::string("[") + e.label);
    if (e.kind == MENU_SUBMENU_END) shape.push_back("]");
    if (e.kind == MENU_COMMAND || e.kind == MENU_STATUS) shape.push_back(".");
  }
  const std::vector<std::string> expected = {".", ".", ".", "|", ".", ".", ".", ".", ".", ".", "|",
                                             "[Alignment Parameters", ".", ".", ".", ".", ".", ".", "]", ".", ".", "."};
  EXPECT_EQ(shape, expected);
  int separators = 0;
  // The comparison gives a bool, which adds 1 for a separator and 0 for another entry.
  for (const MenuEntry& e : edit_menu_entries()) separators += e.kind == MENU_SEPARATOR;
  EXPECT_EQ(separators, 1);
  // These indexes count entries of the table, separators included, so entry 4 of the Trees menu is
  // not its fifth item.
  EXPECT_EQ(edit_menu_entries()[8].kind, MENU_SEPARATOR);
  EXPECT_EQ(trees_menu_entries()[2].kind, MENU_SEPARATOR);
  EXPECT_EQ(trees_menu_entries()[4].kind, MENU_SEPARATOR);
  EXPECT_EQ(colors_menu_entries()[1].kind, MENU_SEPARATOR);
}

TEST(MenuLayout, HelpItemsCarryTheirSectionLetters) {
  const MenuRecord record = record_of(help_menu_entries());
  // Stops the test on a wrong count, because the next line reads exactly 11 letters from the
  // record.
  ASSERT_EQ(record.item_count, 11);
  // The length is given explicitly, so the comparison does not depend on a NUL after the last
  // letter.
  EXPECT_EQ(std::string(record.item_letters, 11), "GFEMPBTCQ9R");
  EXPECT_EQ(labels_of(help_menu_entries()).front(), "General");
  EXPECT_EQ(labels_of(help_menu_entries()).back(), "References");
}

TEST(MenuRecords, PendingItemsStayDisabledAndTheRecordIsBounded) {
  MenuRecord record;
  // Item 0 is pending, as the last argument is 1. It is marked MODE_BOTH, so being pending is what
  // disables it in both modes below.
  EXPECT_TRUE(enter_menu_item(record, nullptr, MODE_BOTH, 0, 1));
  EXPECT_TRUE(enter_menu_item(record, nullptr, MODE_MULTIPLE, 0, 0));
  EXPECT_TRUE(enter_menu_item(record, nullptr, MODE_PROFILE, 0, 0));
  for (int mode : {1, 2}) EXPECT_FALSE(menu_item_enabled(record, 0, excluded_mode(mode)));
  EXPECT_TRUE(menu_item_enabled(record, 1, excluded_mode(1)));
  EXPECT_FALSE(menu_item_enabled(record, 1, excluded_mode(2)));
  EXPECT_FALSE(menu_item_enabled(record, 2, excluded_mode(1)));
  EXPECT_TRUE(menu_item_enabled(record, 2, excluded_mode(2)));
  // Three items were entered, so index 3 is the first free slot; it counts as disabled.
  EXPECT_FALSE(menu_item_enabled(record, 3, excluded_mode(1)));
  EXPECT_EQ(excluded_mode(1), MODE_PROFILE);
  EXPECT_EQ(excluded_mode(2), MODE_MULTIPLE);
  while (record.item_count < MENU_SLOTS) EXPECT_TRUE(enter_menu_item(record, nullptr, MODE_BOTH, 0, 0));
  // A full record refuses the item and keeps its count, so callers have to look at the result to
  // learn that an item was not entered.
  EXPECT_FALSE(enter_menu_item(record, nullptr, MODE_BOTH, 0, 0));
  EXPECT_EQ(record.item_count, MENU_SLOTS);
}

}  // namespace
