// The Colors menu: background colouring and the three colour schemes.
//
// The three scheme items are status items: the toolkit toggles an item's mark
// before its action runs, so every action sets all three marks itself from the
// scheme in force, and an action that changes nothing puts them back.

#include <cstring>

#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/logic/colour_rules.h"
#include "gui/menus/menu_bar.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_refresh.h"

namespace {

void show_scheme_marks() { show_colour_scheme_marks(black_and_white_on, default_colors_on, user_colors_on); }

// Recolours the sequence panels of the current mode from the rules in force.
void recolour_shown_panels() {
  if (display_mode == 1) {
    color_alignment_panel();
  } else {
    color_profile1_panel();
    color_profile2_panel();
  }
}

void set_background_coloring(IteM item) {
  run_guarded([&] {
    apply_background_coloring(GetStatus(item) ? 1 : 0);
    if (display_mode == 1) {
      draw_panel(alignment_display.sequence_panel);
    } else {
      draw_panel(profile1_display.sequence_panel);
      draw_panel(profile2_display.sequence_panel);
    }
  });
}

void black_and_white_menu(IteM) {
  run_guarded([&] {
    choose_black_and_white(recolour_shown_panels);
    show_scheme_marks();
    flush_status_line();
  });
}

void default_colors_menu(IteM) {
  run_guarded([&] {
    choose_default_colors(recolour_shown_panels);
    show_scheme_marks();
    flush_status_line();
  });
}

void load_color_file_menu(IteM) {
  run_guarded([&] {
    // The toggle the click made is undone first, so a cancel or a file that
    // cannot be read leaves the marks of the scheme still in force.
    show_scheme_marks();
    char name[256];
    std::memset(name, 0, sizeof name);
    if (!GetInputFileName(name, sizeof name, nullptr, nullptr)) return;
    name[sizeof name - 1] = '\0';
    choose_user_color_file(name, recolour_shown_panels);
    show_scheme_marks();
    flush_status_line();
  });
}

Nlm_ItmActnProc colors_action(const char* label) {
  if (std::strcmp(label, "Background Coloring") == 0) return set_background_coloring;
  if (std::strcmp(label, "Black and White") == 0) return black_and_white_menu;
  if (std::strcmp(label, "Default Colors") == 0) return default_colors_menu;
  if (std::strcmp(label, "Load Color Parameter File") == 0) return load_color_file_menu;
  return nullptr;
}

}  // namespace

// Every item is enabled in both modes, so no mode needs applying here.
void make_colors_menu() {
  build_menu(colors_menu, colors_menu_entries(), colors_menu_items, colors_action);
  set_item_mark(colors_menu_items, colors_menu_entries(), "Background Coloring", background_coloring != 0);
  show_scheme_marks();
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
