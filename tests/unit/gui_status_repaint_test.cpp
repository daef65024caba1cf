// The status line's repaint pacing: a burst of lines repaints about every 50 ms,
// and the last line of a burst is painted by the flush that follows it.

#include <gtest/gtest.h>

#include "gui/logic/status_repaint.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(StatusRepaint, BurstOfLinesRepaintsEveryFiftyMilliseconds) {
  StatusRepaint state;
  const Clock::time_point start = Clock::now();
  int repaints = 0;
  // 1000 lines, one every 0.2 ms: 200 ms in all.
  for (int k = 0; k < 1000; ++k) {
    if (status_repaint_now(state, start + std::chrono::microseconds(200 * k))) ++repaints;
  }
  EXPECT_GE(repaints, 4);
  EXPECT_LE(repaints, 5);
  // The last line waits for the flush; a second flush has nothing to do.
  EXPECT_TRUE(status_flush_due(state, start + milliseconds(200)));
  EXPECT_FALSE(status_flush_due(state, start + milliseconds(201)));
}

TEST(StatusRepaint, SlowLinesArePaintedAtOnce) {
  StatusRepaint state;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(status_repaint_now(state, start + milliseconds(60 * k))) << k;
    EXPECT_FALSE(status_flush_due(state, start + milliseconds(60 * k + 1))) << k;
  }
}

}  // namespace
