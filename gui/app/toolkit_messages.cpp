// Message boxes and the status line through the window toolkit.
//
// Only the toolkit's thread touches the toolkit: a box or a status line asked for
// from another thread goes to standard output instead (boxes answer yes), and the
// log still gets its copy from the message layer.

#include "gui/app/toolkit_messages.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/messages.h"

#include <vibrant.h>

#include "gui/app/window_state.h"
#include "gui/logic/status_repaint.h"

namespace {

std::thread::id toolkit_thread;

// The status line repaints at most every 50 ms while lines come quickly; a
// repaint costs far more than a line, and nobody reads 1000 lines a second.
StatusRepaint status_repaint;

bool on_toolkit_thread() { return std::this_thread::get_id() == toolkit_thread; }

// Texts are passed as "%s" and the text, never as a format.
int toolkit_message_box(int key, const char* text) {
  if (!on_toolkit_thread()) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    return key == MESSAGE_KEY_QUESTION ? MESSAGE_ANSWER_YES : 1;
  }
  // The line shown last is drawn before the box covers the window.
  flush_status_line();
  return static_cast<int>(Message(static_cast<Nlm_Int2>(key), "%s", text));
}

void toolkit_status_line(const char* text) {
  if (!on_toolkit_thread()) return;
  if (main_window == nullptr || message_line == nullptr) return;
  UseWindow(main_window);
  SelectFont(systemFont);
  SetTitle(message_line, const_cast<char*>(text));
  if (status_repaint_now(status_repaint, std::chrono::steady_clock::now())) Update();
}

}  // namespace

void flush_status_line() {
  if (!on_toolkit_thread()) return;
  if (status_flush_due(status_repaint, std::chrono::steady_clock::now())) Update();
}

void install_toolkit_messages() {
  toolkit_thread = std::this_thread::get_id();
  message_box_handler = toolkit_message_box;
  status_line_handler = toolkit_status_line;
}
