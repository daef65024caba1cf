// The main window and its status line.
#pragma once

#include <vibrant.h>

extern WindoW main_window;   // null until run_main_window has built it
extern PrompT message_line;  // the status line at the bottom of the main window
