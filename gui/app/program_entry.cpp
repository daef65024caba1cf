// The program's entry: batch runs, help, check and options run here without the
// window toolkit; otherwise the toolkit's own start-up runs and calls Main.

#include <dlfcn.h>

#include <cstdio>

#include "core/command_line.h"
#include "gui/app/program_main.h"

// The core's Main, reachable by this name once the toolkit's header has turned
// "Main" into its own start-up symbol.
static std::int16_t core_main() { return Main(); }

#include <vibrant.h>

#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"

// The toolkit's start-up calls this once it has opened the display.
extern "C" Nlm_Int2 Nlm_Main(void) {
  program_argc = GetArgc();
  program_argv = GetArgv();
  install_toolkit_messages();
  // No exception may unwind into the toolkit's start-up code.
  Nlm_Int2 status = 0;
  run_guarded([&] { status = core_main(); });
  return status;
}

int main(int argc, char** argv) {
  program_argc = argc;
  program_argv = argv;
  if (!command_line_wants_window(argc, argv)) return core_main();
  // The toolkit library exports its start-up as main; ours hides it.
  using StartUp = int (*)(int, char**);
  auto toolkit_start = reinterpret_cast<StartUp>(dlsym(RTLD_NEXT, "main"));
  if (toolkit_start == nullptr) {
    std::printf("The window toolkit cannot be started; use /batch to run without the window.\n");
    return 1;
  }
  return toolkit_start(argc, argv);
}
