// The main window: its menu bar, its status line and the event loop.

#include "gui/app/program_main.h"

#include "gui/app/main_window.h"

WindoW main_window = nullptr;
PrompT message_line = nullptr;

namespace {

void quit_program(IteM) { QuitProgram(); }

void close_main_window(WindoW) { QuitProgram(); }

}  // namespace

void run_main_window() {
  main_window = DocumentWindow(-50, -33, -10, -10, "quenlora", close_main_window, nullptr);
  MenU file_menu = PulldownMenu(main_window, "File");
  CommandItem(file_menu, "Quit/Q", quit_program);
  message_line = StaticPrompt(main_window, "", 600, 0, systemFont, 'l');
  Show(main_window);
  ProcessEvents();
}
