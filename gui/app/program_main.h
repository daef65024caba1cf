// The program's start: Main, the run state, and the window it hands over to.
#pragma once

#include <cstdint>

// The argument vector the program was started with (element 0 its file name),
// set by the entry before Main runs.
extern int program_argc;
extern char** program_argv;

// Initialises the run state, runs the command line when there are arguments, then
// the main window until the user quits. Returns 0.
std::int16_t Main();
// Builds the main window and runs the toolkit's event loop until the user quits
// (defined with the main window; declared here so that this header stays free of
// the toolkit's, whose macros rename Main).
void run_main_window();
