// Ending the program from the main window's close box or File "Quit".
#pragma once

#include <vibrant.h>

// Asks whether to quit anyway for each shown display with unsaved edits (No ends
// the command with nothing changed), then ends the event loop.
void quit_window_proc(WindoW window);
