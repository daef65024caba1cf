// The pair runner: every pair computed once and reported once, in the order of
// the loops, with its own result, from the calling thread; working storage made
// on the thread that uses it; no time burnt while waiting; the pair order of the
// stages' ranges.

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "core/pair_stage.h"
#include "core/sequence_store.h"

namespace {

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<std::pair<int, int>> literal_pairs(const PairOrder& order) {
  std::vector<std::pair<int, int>> pairs;
  for (int i = order.first_i; i <= order.last_i; ++i) {
    for (int j = std::max(i + 1, order.first_j); j <= order.last_j; ++j) pairs.emplace_back(i, j);
  }
  return pairs;
}

// What a worker hands back: the pair it computed, and on which thread.
struct Computed {
  int i = 0, j = 0;
  std::thread::id on;
  std::vector<int> payload;  // a result that owns memory, moved through the ring
};

class PairStageRunner : public ::testing::Test {
 protected:
  void TearDown() override { pair_thread_limit = 0; }
};

TEST_F(PairStageRunner, ReportsEveryPairOnceInOrderWithItsOwnResult) {
  std::mt19937 seed(17);
  for (int trial = 0; trial < 6; ++trial) {
    PairOrder order;
    order.first_i = 1 + static_cast<int>(seed() % 3);
    order.last_i = 40 + static_cast<int>(seed() % 60);
    order.first_j = static_cast<int>(seed() % 20);
    order.last_j = order.last_i + static_cast<int>(seed() % 3);
    const std::vector<std::pair<int, int>> expected = literal_pairs(order);
    ASSERT_EQ(order.count(), static_cast<long long>(expected.size()));
    for (int threads : {1, 2, 5, 0}) {
      pair_thread_limit = threads;
      std::vector<std::pair<int, int>> reported;
      std::atomic<int> computed{0};
      std::atomic<int> made{0};
      bool own_storage = true;
      bool from_caller = true;
      const std::thread::id caller = std::this_thread::get_id();
      run_pair_stage(
          order,
          [&]() {
            ++made;
            return std::this_thread::get_id();
          },
          [&](std::thread::id& maker, int i, int j) {
            // Uneven work: now and then a pair that takes a while, so that later
            // pairs finish first and the ring fills.
            if ((i * 31 + j) % 97 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++computed;
            Computed c;
            c.i = i;
            c.j = j;
            c.on = maker == std::this_thread::get_id() ? maker : std::thread::id();
            c.payload.assign(static_cast<std::size_t>(1 + (i + j) % 7), i * 1000 + j);
            return c;
          },
          [&](int i, int j, Computed& c) {
            from_caller = from_caller && std::this_thread::get_id() == caller;
            own_storage = own_storage && c.on != std::thread::id();
            EXPECT_EQ(c.i, i);
            EXPECT_EQ(c.j, j);
            EXPECT_EQ(c.payload, std::vector<int>(static_cast<std::size_t>(1 + (i + j) % 7), i * 1000 + j));
            reported.emplace_back(i, j);
          });
      ASSERT_EQ(reported, expected) << "trial " << trial << " threads " << threads;
      EXPECT_EQ(computed.load(), static_cast<int>(expected.size()));
      EXPECT_TRUE(from_caller);
      EXPECT_TRUE(own_storage);
      EXPECT_LE(made.load(), std::max(1, pair_thread_count(order.count())));
    }
  }
}

// The first pair is slow: every other result comes in first, a whole ring of
// them, and must wait for it; each result stays in its own slot.
TEST_F(PairStageRunner, ASlowFirstPairHoldsBackAFullRing) {
  PairOrder order;
  order.first_i = 1;
  order.last_i = 120;
  order.first_j = 0;
  order.last_j = 120;  // 7140 pairs: more than any ring
  pair_thread_limit = 0;
  if (pair_thread_count(order.count()) < 2) GTEST_SKIP() << "one core";
  long long next = 0;
  bool in_order = true;
  run_pair_stage(
      order, []() { return 0; },
      [](int&, int i, int j) {
        if (i == 1 && j == 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return i * 1000 + j;
      },
      [&](int i, int j, int& value) {
        in_order = in_order && value == i * 1000 + j;
        ++next;
      });
  EXPECT_TRUE(in_order);
  EXPECT_EQ(next, order.count());
}

// Waiting costs no processor time: the calling thread sleeps while the first
// pair is computed, the workers while the reports are slow.
TEST_F(PairStageRunner, WaitingIsSleepingNotSpinning) {
  PairOrder order;
  order.first_i = 1;
  order.last_i = 40;
  order.first_j = 0;
  order.last_j = 40;
  pair_thread_limit = 0;
  if (pair_thread_count(order.count()) < 2) GTEST_SKIP() << "one core";

  const double caller_before = thread_cpu_seconds();
  run_pair_stage(
      order, []() { return 0; },
      [](int&, int i, int j) {
        if (i == 1 && j == 2) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 0;
      },
      [](int, int, int&) {});
  EXPECT_LT(thread_cpu_seconds() - caller_before, 0.1);

  // Slow reports: the workers fill the ring at once and wait for room.
  const double process_before = process_cpu_seconds();
  int reports = 0;
  run_pair_stage(
      order, []() { return 0; }, [](int&, int, int) { return 0; },
      [&](int, int, int&) {
        if (++reports % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      });
  EXPECT_EQ(reports, 780);
  EXPECT_LT(process_cpu_seconds() - process_before, 0.1);
}

TEST_F(PairStageRunner, PairOrderOfTheStagesRanges) {
  free_sequence_store(seq_count);
  alloc_sequence_store(6);
  seq_count = 6;
  struct Range {
    int first_row, end_row, first_col, end_col;
    std::vector<std::pair<int, int>> pairs;
  };
  const std::vector<Range> ranges = {
      {0, 3, 0, 3, {{1, 2}, {1, 3}, {2, 3}}},
      // sequences 4..6 against a profile of 3 and each other
      {0, 6, 2, 6, {{1, 4}, {1, 5}, {1, 6}, {2, 4}, {2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}}},
      {4, 6, 0, 6, {{5, 6}}},
      {-5, 99, 3, 99, {{1, 5}, {1, 6}, {2, 5}, {2, 6}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}}},
      {0, 6, 5, 6, {}},
      {2, 2, 0, 6, {}},
      {0, 6, 2147483647, 6, {}},
  };
  for (const Range& r : ranges) {
    const PairOrder order = store_pair_order(r.first_row, r.end_row, r.first_col, r.end_col);
    std::vector<std::pair<int, int>> got;
    int i = 0, j = 0;
    for (order.first(i, j); i <= order.last_i; order.advance(i, j)) got.emplace_back(i, j);
    EXPECT_EQ(got, r.pairs) << r.first_row << " " << r.end_row << " " << r.first_col << " " << r.end_col;
    EXPECT_EQ(order.count(), static_cast<long long>(r.pairs.size()));
  }
  free_sequence_store(seq_count);
  seq_count = 0;
}

}  // namespace
