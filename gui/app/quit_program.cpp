// The quit questions and the end of the event loop.

#include "gui/app/quit_program.h"

#include "core/messages.h"
#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/logic/panel_record.h"

namespace {

// True when the display holds no unsaved edits, or the user quits anyway.
bool may_lose(const DisplayRecord& display, const char* what) {
  if (display.modified == 0) return true;
  return ask_yes_no(what, "Quit program anyway") != 'n';
}

}  // namespace

void quit_window_proc(WindoW) {
  run_guarded([] {
    if (display_mode == 1) {
      if (!may_lose(alignment_display, "Alignment has not been saved")) return;
    } else if (display_mode == 2) {
      if (!may_lose(profile1_display, "Profile 1 has not been saved")) return;
      if (!may_lose(profile2_display, "Profile 2 has not been saved")) return;
    }
    QuitProgram();
  });
}
