// Message boxes and the status line through the window toolkit.

#include "gui/app/toolkit_messages.h"

#include "core/messages.h"

#include <vibrant.h>

#include "gui/app/main_window.h"

namespace {

// Texts are passed as "%s" and the text, never as a format.
int toolkit_message_box(int key, const char* text) {
  return static_cast<int>(Message(static_cast<Nlm_Int2>(key), "%s", text));
}

void toolkit_status_line(const char* text) {
  if (main_window == nullptr || message_line == nullptr) return;
  UseWindow(main_window);
  SelectFont(systemFont);
  SetTitle(message_line, const_cast<char*>(text));
  Update();
}

}  // namespace

void install_toolkit_messages() {
  message_box_handler = toolkit_message_box;
  status_line_handler = toolkit_status_line;
}
