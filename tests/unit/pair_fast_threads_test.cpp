// The fast pairwise stage on several threads against the one-pair-after-another
// reference kept in pair_fast_oracle: byte-identical lines in the same order and
// identical distances with 1 thread and with many, on families built to tie, to
// fill the fragment table and to use both index forms; the lines come from the
// calling thread; the thread count follows the CPU affinity.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/pair_align_fast.h"
#include "core/pair_stage.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"
#include "tests/unit/code_store.h"
#include "tests/unit/pair_fast_oracle.h"

namespace {

// A family: a root and members with substitutions, indels, a few gaps of both
// kinds, some exact copies (ties everywhere) and an empty member now and then.
std::vector<std::vector<int>> family(std::mt19937& rng, int members, int length, int n) {
  std::vector<int> root(length);
  for (int& c : root) c = static_cast<int>(rng() % n);
  std::vector<std::vector<int>> out;
  for (int m = 0; m < members; ++m) {
    if (!out.empty() && rng() % 6 == 0) {
      out.push_back(out[rng() % out.size()]);
      continue;
    }
    if (rng() % 25 == 0) {
      out.emplace_back();
      continue;
    }
    std::vector<int> s;
    for (int c : root) {
      const unsigned r = rng() % 100;
      if (r < 3) continue;
      if (r < 6) s.push_back(static_cast<int>(rng() % n));
      s.push_back(r < 30 ? static_cast<int>(rng() % n) : r < 33 ? n : r < 35 ? n + 1 : c);
    }
    out.push_back(s);
  }
  return out;
}

struct StageRun {
  std::string out;
  std::vector<std::vector<double>> tmat;
};

template <typename Stage>
StageRun run_stage(Stage stage, int a, int b, int c, int d) {
  for (auto& row : tmat) std::fill(row.begin(), row.end(), -7.0);
  testing::internal::CaptureStdout();
  stage(a, b, c, d);
  StageRun r;
  r.out = testing::internal::GetCapturedStdout();
  r.tmat = tmat;
  return r;
}

class FastPairThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    interactive = false;
    word_length = 1;
  }
  void TearDown() override {
    pair_thread_limit = 0;
    ktuple_dense_limit = 4096;
    pair_fast_oracle::ktuple_dense_limit = 4096;
    status_line_handler = nullptr;
    free_sequence_store(seq_count);
    seq_count = 0;
    reset_settings();
    residue_word_count = 0;
    set_gap_codes();
  }
};

TEST_F(FastPairThreads, OneThreadAndManyGiveTheReferenceLinesAndDistances) {
  std::mt19937 rng(4711);
  bool partial = false, not_aligned = false;
  for (int trial = 0; trial < 24; ++trial) {
    const int n = trial % 3 == 0 ? 4 : trial % 3 == 1 ? 20 : 300;
    residue_word_count = n;
    set_gap_codes();
    load_codes(family(rng, 5 + static_cast<int>(rng() % 30), 20 + static_cast<int>(rng() % 120), n));
    if (trial % 4 == 1) max_aln_length = 30;  // some pairs fill the fragment table
    ktuple = 1 + static_cast<int>(rng() % 3);
    pairgap = static_cast<int>(rng() % 6);
    topdiags = 1 + static_cast<int>(rng() % 8);
    window = static_cast<int>(rng() % 7);
    percent_score = rng() % 4 != 0;
    const std::uint64_t dense = trial % 5 == 0 ? 0 : 4096;  // the sparse index now and then
    ktuple_dense_limit = dense;
    pair_fast_oracle::ktuple_dense_limit = dense;
    // All pairs, or a range of rows and columns as the jobs pass them.
    int a = 0, b = seq_count, c = 0, d = seq_count;
    if (trial % 3 == 2) {
      a = static_cast<int>(rng() % seq_count);
      b = a + static_cast<int>(rng() % (seq_count - a + 1));
      c = static_cast<int>(rng() % seq_count);
    }
    const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, a, b, c, d);
    for (int threads : {1, 2, 3, 8, 0}) {
      pair_thread_limit = threads;
      const StageRun got = run_stage(align_pairs_fast, a, b, c, d);
      ASSERT_EQ(got.out, expected.out) << "trial " << trial << " threads " << threads;
      ASSERT_EQ(got.tmat, expected.tmat) << "trial " << trial << " threads " << threads;
    }
    partial = partial || expected.out.find("(Partial alignment)\nSequences") != std::string::npos;
    not_aligned = not_aligned || expected.out.find("Not Aligned") != std::string::npos;
  }
  EXPECT_TRUE(partial);
  EXPECT_TRUE(not_aligned);
}

// Tiny alphabets and long tuples: fragments overlap on their diagonals and many
// scores tie, so the choice of the fragment a match follows is tested hard.
TEST_F(FastPairThreads, TiesOfOverlappingTuplesOnTinyAlphabets) {
  std::mt19937 rng(8080);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 3);
    residue_word_count = n;
    set_gap_codes();
    load_codes(family(rng, 4 + static_cast<int>(rng() % 6), 10 + static_cast<int>(rng() % 70), n));
    if (trial % 3 == 0) max_aln_length = 40;
    ktuple = 1 + static_cast<int>(rng() % 4);
    pairgap = static_cast<int>(rng() % 5);
    topdiags = 1 + static_cast<int>(rng() % 10);
    window = static_cast<int>(rng() % 10);
    percent_score = false;  // the raw scores themselves
    const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, 0, seq_count, 0, seq_count);
    for (int threads : {1, 0}) {
      pair_thread_limit = threads;
      const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
      ASSERT_EQ(got.out, expected.out) << "trial " << trial << " k " << ktuple;
      ASSERT_EQ(got.tmat, expected.tmat) << "trial " << trial;
    }
  }
}

// More pairs than the ring between the threads and the printing thread holds, so
// that workers wait for the lines to catch up.
TEST_F(FastPairThreads, ManyPairsKeepTheirOrder) {
  std::mt19937 rng(99);
  residue_word_count = 20;
  set_gap_codes();
  load_codes(family(rng, 90, 40, 20));
  const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, 0, seq_count, 0, seq_count);
  pair_thread_limit = 0;
  const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.tmat, expected.tmat);
  EXPECT_EQ(std::count(got.out.begin(), got.out.end(), '\n'), 2 + 90 * 89 / 2);
}

// In a window the lines go to the status line: from the calling thread, one by
// one, in pair order.
std::vector<std::string> shown_lines;
std::vector<std::thread::id> shown_from;
void record_line(const char* text) {
  shown_lines.emplace_back(text);
  shown_from.push_back(std::this_thread::get_id());
}

TEST_F(FastPairThreads, StatusLinesComeFromTheCallingThreadInOrder) {
  std::mt19937 rng(5);
  residue_word_count = 20;
  set_gap_codes();
  load_codes(family(rng, 30, 60, 20));
  interactive = true;
  status_line_handler = record_line;
  shown_lines.clear();
  shown_from.clear();
  pair_thread_limit = 0;
  testing::internal::CaptureStdout();
  align_pairs_fast(0, seq_count, 0, seq_count);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n");
  ASSERT_EQ(shown_lines.size(), 30u * 29u / 2u);
  std::size_t k = 0;
  for (int i = 1; i <= 30; ++i) {
    for (int j = i + 1; j <= 30; ++j, ++k) {
      const std::string prefix = "Sequences (" + std::to_string(i) + ":" + std::to_string(j) + ") ";
      ASSERT_EQ(shown_lines[k].compare(0, prefix.size(), prefix), 0) << shown_lines[k];
      ASSERT_EQ(shown_from[k], std::this_thread::get_id());
    }
  }
}

// The thread count follows the cores the process may use, then the cap, then the
// number of pairs.
TEST_F(FastPairThreads, ThreadCountFollowsTheAffinity) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  const int cpus = CPU_COUNT(&saved);
  EXPECT_EQ(pair_thread_count(1000000), cpus);
  EXPECT_EQ(pair_thread_count(1), 1);
  EXPECT_EQ(pair_thread_count(0), 1);
  pair_thread_limit = 1;
  EXPECT_EQ(pair_thread_count(1000000), 1);
  pair_thread_limit = 0;
  // Down to one core: one thread, whatever the machine has.
  int first = -1;
  for (int c = 0; c < CPU_SETSIZE && first < 0; ++c) {
    if (CPU_ISSET(c, &saved)) first = c;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(pair_thread_count(1000000), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

}  // namespace
