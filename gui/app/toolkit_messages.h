// The message layer's boxes and status line, shown through the window toolkit.
#pragma once

// Installs the toolkit's message boxes into the message layer (the toolkit runs).
void install_toolkit_messages();
