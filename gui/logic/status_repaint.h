// When the status line repaints: every line is written into it, but a repaint
// (which costs far more than a line) comes at most every 50 ms while lines come
// quickly, and the line left unpainted is painted by the next flush.
// Toolkit-free.
#pragma once

#include <chrono>

constexpr std::chrono::milliseconds STATUS_REPAINT_INTERVAL(50);

struct StatusRepaint {
  std::chrono::steady_clock::time_point last_repaint{};
  bool pending = false;  // a line was written since the last repaint
};

// A new line was written at now: true when it is to be painted at once (the
// repaint is then counted as done), false when it waits for a later repaint.
bool status_repaint_now(StatusRepaint& state, std::chrono::steady_clock::time_point now);
// True when a line waits to be painted (the repaint is then counted as done at now).
bool status_flush_due(StatusRepaint& state, std::chrono::steady_clock::time_point now);
