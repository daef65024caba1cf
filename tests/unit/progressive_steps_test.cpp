// The steps of the guide tree side by side: the runner works each step once,
// never before the steps it waits for, and reports them all in order on the
// calling thread (also when a report stops the run or a step throws); and the
// progressive driver prints the same lines and leaves the same rows, output
// order and room on one thread and on many, on families full of ties
// (identical sequences, trees of equal branch lengths, steps delayed by the
// divergence limit).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/pair_stage.h"
#include "core/progressive.h"
#include "core/progressive_steps.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/store_text.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

// ---------------------------------------------------------------------------
// The runner
// ---------------------------------------------------------------------------

// Random waits on earlier steps (as a tree's steps wait on their children's),
// some steps waiting for nothing, some for many.
struct StepGraph {
  std::vector<int> waits_for;
  std::vector<std::vector<int>> followers;
  std::vector<std::vector<int>> waits_on;  // per step: the steps it waits for
};

StepGraph random_graph(std::mt19937& rng, int count) {
  StepGraph g;
  g.waits_for.assign(count, 0);
  g.followers.assign(count, {});
  g.waits_on.assign(count, {});
  for (int s = 1; s < count; ++s) {
    const int wanted = static_cast<int>(rng() % 4);
    for (int w = 0; w < wanted; ++w) {
      const int d = static_cast<int>(rng() % s);
      bool seen = false;
      for (int e : g.waits_on[s]) seen = seen || e == d;
      if (seen) continue;
      g.waits_on[s].push_back(d);
      g.followers[d].push_back(s);
      ++g.waits_for[s];
    }
  }
  return g;
}

TEST(TreeStepRunner, EveryStepOnceAfterWhatItWaitsForReportedInOrderOnTheCallingThread) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 40; ++trial) {
    const int count = 1 + static_cast<int>(rng() % 200);
    const StepGraph g = random_graph(rng, count);
    for (int threads : {1, 2, 8}) {
      std::vector<std::atomic<int>> worked(count);
      std::vector<std::atomic<int>> finished(count);
      for (int s = 0; s < count; ++s) worked[s] = finished[s] = 0;
      std::atomic<int> early{0};
      std::vector<int> reported;
      const std::thread::id caller = std::this_thread::get_id();
      bool reports_on_caller = true;
      const bool done = run_tree_steps(
          count, g.waits_for, g.followers, threads,
          [&](int s) {
            for (int d : g.waits_on[s]) {
              if (finished[d] == 0) ++early;
            }
            ++worked[s];
            finished[s] = 1;
          },
          [&](int s) {
            if (std::this_thread::get_id() != caller) reports_on_caller = false;
            if (worked[s] != 1) ++early;
            reported.push_back(s);
            return true;
          });
      EXPECT_TRUE(done);
      EXPECT_EQ(early, 0) << "trial " << trial << " threads " << threads;
      EXPECT_TRUE(reports_on_caller);
      ASSERT_EQ(static_cast<int>(reported.size()), count);
      for (int s = 0; s < count; ++s) {
        EXPECT_EQ(reported[s], s);
        EXPECT_EQ(worked[s], 1) << "step " << s;
      }
    }
  }
}

TEST(TreeStepRunner, AFalseReportOrAThrowingStepEndsTheRunAtItsPlace) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const int count = 20 + static_cast<int>(rng() % 100);
    const StepGraph g = random_graph(rng, count);
    const int stop_at = static_cast<int>(rng() % count);
    for (int threads : {1, 4}) {
      for (bool throwing : {false, true}) {
        std::vector<int> reported;
        bool done = true;
        bool thrown = false;
        try {
          done = run_tree_steps(
              count, g.waits_for, g.followers, threads,
              [&](int s) {
                if (throwing && s == stop_at) throw std::runtime_error("step");
              },
              [&](int s) {
                reported.push_back(s);
                return throwing || s != stop_at;
              });
        } catch (const std::runtime_error&) {
          thrown = true;
        }
        EXPECT_EQ(thrown, throwing);
        if (!throwing) {
          EXPECT_FALSE(done);
        }
        // Every step before the stop is reported, in order; none after it.
        ASSERT_EQ(static_cast<int>(reported.size()), throwing ? stop_at : stop_at + 1);
        for (int s = 0; s < static_cast<int>(reported.size()); ++s) EXPECT_EQ(reported[s], s);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The progressive driver on one thread and on many
// ---------------------------------------------------------------------------

// A family around one root: substitutions, insertions, deletions, and many
// exact copies of earlier members.
std::vector<std::pair<std::string, std::string>> family(std::mt19937& rng, int members, int length) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::string root;
  for (int p = 0; p < length; ++p) root.push_back(letters[rng() % letters.size()]);
  std::vector<std::pair<std::string, std::string>> out;
  for (int m = 0; m < members; ++m) {
    std::string s;
    if (!out.empty() && rng() % 3 == 0) {
      s = out[rng() % out.size()].second;
    } else {
      for (char c : root) {
        const unsigned r = rng() % 100;
        if (r < 4) continue;
        if (r < 7) s.push_back(letters[rng() % letters.size()]);
        s.push_back(r < 30 ? letters[rng() % letters.size()] : c);
      }
    }
    out.push_back({"m" + std::to_string(m + 1), s});
  }
  return out;
}

// A random tree over names 1..n: equal branch lengths, or lengths from a few
// values so that distances tie.
std::string random_tree(std::mt19937& rng, int n, bool equal_lengths) {
  std::vector<std::string> parts;
  for (int k = 1; k <= n; ++k) parts.push_back("m" + std::to_string(k));
  auto length = [&]() {
    const double values[] = {0.05, 0.1, 0.25, 0.5};
    return equal_lengths ? 0.1 : values[rng() % 4];
  };
  char buffer[64];
  while (parts.size() > 3) {
    const std::size_t a = rng() % parts.size();
    std::string left = parts[a];
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(a));
    const std::size_t b = rng() % parts.size();
    std::string right = parts[b];
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
    std::snprintf(buffer, sizeof buffer, ":%.2f,", length());
    std::string joined = "(" + left + buffer + right;
    std::snprintf(buffer, sizeof buffer, ":%.2f)", length());
    parts.push_back(joined + buffer);
  }
  std::string tree = "(";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::snprintf(buffer, sizeof buffer, ":%.2f", length());
    tree += (k ? "," : "") + parts[k] + buffer;
  }
  return tree + ");\n";
}

struct DriverRun {
  int result = 0;
  std::string out;
  std::vector<std::string> rows;
  std::vector<int> order;
  int room = 0;
};

DriverRun run_driver(const std::vector<std::pair<std::string, std::string>>& seqs, int threads, int divergence) {
  load_alignment(seqs);
  interactive = false;
  maxdiv = divergence;
  pair_thread_limit = threads;
  tree_steps_within_memory = false;  // small families on many threads too
  DriverRun r;
  ::testing::internal::CaptureStdout();
  r.result = align_progressively(0, "family.dnd");
  r.out = ::testing::internal::GetCapturedStdout();
  for (int s = 1; s <= seq_count; ++s) r.rows.push_back(row_text(s));
  for (int s = 1; s <= seq_count; ++s) r.order.push_back(output_index[s]);
  r.room = max_aln_length;
  pair_thread_limit = 0;
  tree_steps_within_memory = true;
  return r;
}

TEST(ProgressiveThreads, OneThreadAndManyGiveTheSameLinesRowsAndOrder) {
  std::mt19937 rng(2027);
  int steps_seen = 0, delayed_seen = 0;
  for (int trial = 0; trial < 24; ++trial) {
    ScratchDir dir;
    const int n = 3 + static_cast<int>(rng() % 40);
    const auto seqs = family(rng, n, 10 + static_cast<int>(rng() % 50));
    {
      std::FILE* f = std::fopen("family.dnd", "w");
      std::fputs(random_tree(rng, n, trial % 2 == 0).c_str(), f);
      std::fclose(f);
    }
    outorder = trial % 3 == 0 ? 0 : 1;
    const int divergence = trial % 4 == 3 ? 85 : 30;
    const DriverRun one = run_driver(seqs, 1, divergence);
    ASSERT_EQ(one.result, n) << one.out;
    for (int threads : {2, 8}) {
      const DriverRun many = run_driver(seqs, threads, divergence);
      EXPECT_EQ(many.result, one.result);
      EXPECT_EQ(many.out, one.out) << "trial " << trial << " threads " << threads;
      EXPECT_EQ(many.rows, one.rows);
      EXPECT_EQ(many.order, one.order);
      EXPECT_EQ(many.room, one.room);
    }
    steps_seen += one.out.find("Score:") != std::string::npos;
    delayed_seen += one.out.find("Delayed") != std::string::npos;
  }
  // The cases reach both kinds of step.
  EXPECT_GT(steps_seen, 0);
  EXPECT_GT(delayed_seen, 0);
}

}  // namespace
