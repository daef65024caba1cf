// The File menu: loading, saving, PostScript and Quit.

#include <cstring>

#include "gui/app/callback_guard.h"
#include "gui/app/quit_program.h"
#include "gui/app/window_state.h"
#include "gui/menus/menu_bar.h"

namespace {

void quit_menu(IteM) { quit_window_proc(main_window); }

// Only "Quit" works yet; the loads, saves and PostScript writers come with their
// dialogs, and their items stay disabled until then.
Nlm_ItmActnProc file_action(const char* label) {
  if (std::strcmp(label, "Quit") == 0) return quit_menu;
  return nullptr;
}

}  // namespace

void make_file_menu() {
  build_menu(file_menu, file_menu_entries(), file_menu_items, file_action);
  set_menu_mode(file_menu_items, excluded_mode(display_mode));
}
