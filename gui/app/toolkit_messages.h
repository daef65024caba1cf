// The message layer's boxes and status line, shown through the window toolkit.
#pragma once

// Installs the toolkit's message boxes and the status line into the message
// layer (the toolkit runs); remembers the calling thread as the toolkit's.
void install_toolkit_messages();
// Repaints the status line now when its last line is not drawn yet (lines that
// come quickly one after the other are repainted at most every 50 ms).
void flush_status_line();
