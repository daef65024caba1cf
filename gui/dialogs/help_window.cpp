// The help window: one section of the help file in a scrolling text.

#include "gui/dialogs/help_window.h"

#include <string>

#include "core/messages.h"
#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/logic/help_sections.h"

namespace {

void close_help_window(WindoW window) {
  if (window == nullptr) return;
  Remove(window);
  close_help_window_slot();
}

}  // namespace

void show_help_letter(char letter) {
  run_guarded([&] {
    if (letter == '\0') {
      show_error("Problem with HELP routines\n");
      return;
    }
    std::string text;
    if (!read_help_section(letter, text)) return;
    if (!open_help_window_slot()) return;
    // The window keeps its own copy of the text: the toolkit copies it in.
    WindoW window = FixedWindow(-50, -33, -10, -10, const_cast<char*>(""), help_close_proc);
    if (window == nullptr) {
      close_help_window_slot();
      return;
    }
    if (help_font != nullptr) SelectFont(help_font);
    TexT scroll = ScrollText(window, 60, 30, help_font, TRUE, nullptr);
    Break(window);
    PushButton(window, const_cast<char*>("OK"), help_ok_proc);
    SetTitle(scroll, const_cast<char*>(text.c_str()));
    Show(window);
  });
}

void help_ok_proc(ButtoN button) {
  run_guarded([&] { close_help_window(ParentWindow(button)); });
}

void help_close_proc(WindoW window) {
  run_guarded([&] { close_help_window(window); });
}
