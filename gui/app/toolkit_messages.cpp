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

namespace {

std::thread::id toolkit_thread;

// The status line repaints at most this often while lines come quickly; a
// repaint costs far more than a line, and nobody reads 1000 lines a second.
constexpr std::chrono::milliseconds STATUS_REPAINT_INTERVAL(50);
std::chrono::steady_clock::time_point last_repaint;
bool repaint_pending = false;

bool on_toolkit_thread() { return std::this_thread::get_id() == toolkit_thread; }

void repaint_status_line() {
  Update();
  last_repaint = std::chrono::steady_clock::now();
  repaint_pending = false;
}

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
  const auto now = std::chrono::steady_clock::now();
  if (now - last_repaint >= STATUS_REPAINT_INTERVAL) {
    repaint_status_line();
  } else {
    repaint_pending = true;
  }
}

}  // namespace

void flush_status_line() {
  if (!on_toolkit_thread() || !repaint_pending) return;
  repaint_status_line();
}

void install_toolkit_messages() {
  toolkit_thread = std::this_thread::get_id();
  message_box_handler = toolkit_message_box;
  status_line_handler = toolkit_status_line;
}
