// The Colors menu: background colouring and the three colour schemes.

#include "gui/menus/menu_bar.h"

namespace {

// The items' commands come with the colour parameter files; until then every
// item stays disabled.
Nlm_ItmActnProc colors_action(const char*) { return nullptr; }

}  // namespace

// Every item is enabled in both modes, so no mode needs applying here.
void make_colors_menu() {
  build_menu(colors_menu, colors_menu_entries(), colors_menu_items, colors_action);
  // The default colour scheme is the one in force at start.
  show_colour_scheme_marks(0, 1, 0);
}

void show_colour_scheme_marks(int black_and_white, int default_colours, int user_colours) {
  const struct {
    const char* label;
    int on;
  } marks[] = {{"Black and White", black_and_white},
               {"Default Colors", default_colours},
               {"Load Color Parameter File", user_colours}};
  for (const auto& mark : marks) {
    set_item_mark(colors_menu_items, colors_menu_entries(), mark.label, mark.on != 0);
  }
}
