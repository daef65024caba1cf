// The Edit menu: cutting and pasting whole sequences, selecting rows, merging
// the profiles and removing gaps. The work on the store is store_edits'; each
// item's action runs one of its commands and shows the status line it left.

#include <cstring>

#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/logic/panel_fill.h"
#include "gui/logic/store_edits.h"
#include "gui/menus/menu_bar.h"

namespace {

// Runs the Edit menu's commands, all by one path: the toolkit calls an item's action, the action
// hands its command to run_edit, and run_edit calls it under run_guarded and then flushes the
// status line. A command that throws skips that flush. The label table in edit_action ties each
// menu entry to its action, and make_edit_menu uses it to build the menu.
template <typename Command>
void run_edit(Command&& command) {
  run_guarded([&] {
    command();
    flush_status_line();
  });
}

void cut_item(IteM) { run_edit([] { cut_sequences_menu(); }); }
void paste_item(IteM) { run_edit([] { paste_sequences_menu(); }); }
void select_all_item(IteM) { run_edit(select_all_menu); }
void select_profile1_item(IteM) { run_edit(select_profile1_menu); }
void select_profile2_item(IteM) { run_edit(select_profile2_menu); }
void merge_profiles_item(IteM) { run_edit([] { merge_profiles_menu(); }); }
// display_mode is read inside the lambda, at the click, so the command gets the mode in force then
// and not the one at menu building.
void clear_sequence_selection_item(IteM) { run_edit([] { clear_sequence_selection_menu(display_mode); }); }
void clear_range_selection_item(IteM) { run_edit([] { clear_range_selection_menu(display_mode); }); }
void remove_gaps_item(IteM) { run_edit([] { remove_gaps_selected_menu(); }); }
void remove_gap_only_columns_item(IteM) {
  run_edit([] { remove_gap_only_columns_menu(display_mode, remove_gap_only_columns); });
}

// Labels are compared whole, so a changed label must be changed here and in edit_menu_entries()
// alike. For a label missing from the table the result is null, and build_menu then makes the item
// disabled.
Nlm_ItmActnProc edit_action(const char* label) {
  static const struct {
    const char* label;
    Nlm_ItmActnProc action;
  } actions[] = {
      {"Cut Sequences", cut_item},
      {"Paste Sequences", paste_item},
      {"Select All Sequences", select_all_item},
      {"Select Profile 1", select_profile1_item},
      {"Select Profile 2", select_profile2_item},
      {"Add Profile 2 to Profile 1", merge_profiles_item},
      {"Clear Sequence Selection", clear_sequence_selection_item},
      {"Clear Range Selection", clear_range_selection_item},
      {"Remove All Gaps", remove_gaps_item},
      {"Remove Gap-Only Columns", remove_gap_only_columns_item},
  };
  for (const auto& entry : actions) {
    if (std::strcmp(label, entry.label) == 0) return entry.action;
  }
  return nullptr;
}

}  // namespace

void make_edit_menu() {
  build_menu(edit_menu, edit_menu_entries(), edit_menu_items, edit_action);
  // Must follow build_menu, which starts the record afresh; the mode is applied to the items
  // entered there.
  set_menu_mode(edit_menu_items, excluded_mode(display_mode));
}
