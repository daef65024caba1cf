// The help window: one section of the help file in a scrolling text, at most
// two such windows open at a time.
#pragma once

#include <vibrant.h>

// Shows the help section with this letter in a window of its own; '\0' (an
// item the Help menu does not hold) gives "Problem with HELP routines\n". The
// reader's and the window count's errors are shown, and no window opens then.
void show_help_letter(char letter);
// The "OK" button and the close box of a help window: close it.
void help_ok_proc(ButtoN button);
void help_close_proc(WindoW window);
