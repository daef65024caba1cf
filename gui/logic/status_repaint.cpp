// The status line's repaint pacing.

#include "gui/logic/status_repaint.h"

bool status_repaint_now(StatusRepaint& state, std::chrono::steady_clock::time_point now) {
  if (now - state.last_repaint >= STATUS_REPAINT_INTERVAL) {
    state.last_repaint = now;
    state.pending = false;
    return true;
  }
  // last_repaint stays unchanged, so a steady stream cannot postpone painting: after a repaint at
  // 0 ms, a line at 30 waits, one at 50 paints.
  state.pending = true;
  return false;
}

bool status_flush_due(StatusRepaint& state, std::chrono::steady_clock::time_point now) {
  if (!state.pending) return false;
  // A flush ignores the interval but restarts it, so a line written within the next 50 ms waits.
  state.last_repaint = now;
  state.pending = false;
  return true;
}
