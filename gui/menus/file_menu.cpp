// The File menu: loading, saving, PostScript and Quit.

#include <cstring>

#include "gui/app/callback_guard.h"
#include "gui/app/quit_program.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/postscript_dialog.h"
#include "gui/menus/menu_bar.h"

namespace {

void quit_menu(IteM) { quit_window_proc(main_window); }

// The loads and saves come with their dialogs, and their items stay disabled
// until then; the PostScript items are the PostScript dialog's own.
Nlm_ItmActnProc file_action(const char* label) {
  if (std::strcmp(label, "Quit") == 0) return quit_menu;
  return postscript_menu_action(label);
}

}  // namespace

void make_file_menu() {
  build_menu(file_menu, file_menu_entries(), file_menu_items, file_action);
  set_menu_mode(file_menu_items, excluded_mode(display_mode));
}
