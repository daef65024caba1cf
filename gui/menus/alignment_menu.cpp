// The Alignment menu.

#include "core/settings.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/parameter_dialogs.h"
#include "gui/menus/menu_bar.h"

namespace {

// The jobs' commands come with their dialogs; until then their items stay
// disabled. The parameter items are the parameter dialogs' own.
Nlm_ItmActnProc alignment_action(const char* label) { return alignment_parameter_action(label); }

}  // namespace

void make_alignment_menu() {
  build_menu(alignment_menu, alignment_menu_entries(), alignment_menu_items, alignment_action);
  // The status items show their settings from the start.
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset New Gaps before Alignment", reset_new_gaps);
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset All Gaps before Alignment", reset_all_gaps);
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Save Log File", keep_log_file);
  set_menu_mode(alignment_menu_items, excluded_mode(display_mode));
}
