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
#include "core/pair_fast_kernels.h"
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

// Every way the stage may count and chain: each must give the reference's bytes.
struct LoopChoice {
  const char* name;
  FastPairLoops loops;
  FastChainChoice chain;
  int vector_bits;
};
std::vector<LoopChoice> every_loop_choice() {
  return {{"vector", FAST_LOOPS_VECTOR, FAST_CHAIN_CHEAPER, 512},
          {"vector band", FAST_LOOPS_VECTOR, FAST_CHAIN_BAND, 512},
          {"vector fragments", FAST_LOOPS_VECTOR, FAST_CHAIN_FRAGMENTS, 512},
          {"256-bit band", FAST_LOOPS_VECTOR, FAST_CHAIN_BAND, 256},
          {"plain", FAST_LOOPS_PLAIN, FAST_CHAIN_CHEAPER, 512},
          {"plain band", FAST_LOOPS_PLAIN, FAST_CHAIN_BAND, 512},
          {"chain", FAST_LOOPS_CHAIN, FAST_CHAIN_CHEAPER, 512}};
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
    fast_pair_loops = FAST_LOOPS_VECTOR;
    fast_chain_choice = FAST_CHAIN_CHEAPER;
    fast_pair_vector_bits = 512;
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
    for (const LoopChoice& loops : every_loop_choice()) {
      fast_pair_loops = loops.loops;
      fast_chain_choice = loops.chain;
      fast_pair_vector_bits = loops.vector_bits;
      for (int threads : {1, 2, 3, 8, 0}) {
        pair_thread_limit = threads;
        const StageRun got = run_stage(align_pairs_fast, a, b, c, d);
        ASSERT_EQ(got.out, expected.out) << "trial " << trial << " threads " << threads << " " << loops.name;
        ASSERT_EQ(got.tmat, expected.tmat) << "trial " << trial << " threads " << threads << " " << loops.name;
      }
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
    for (const LoopChoice& loops : every_loop_choice()) {
      fast_pair_loops = loops.loops;
      fast_chain_choice = loops.chain;
      fast_pair_vector_bits = loops.vector_bits;
      for (int threads : {1, 0}) {
        pair_thread_limit = threads;
        const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
        ASSERT_EQ(got.out, expected.out) << "trial " << trial << " k " << ktuple << " " << loops.name;
        ASSERT_EQ(got.tmat, expected.tmat) << "trial " << trial << " " << loops.name;
      }
    }
  }
}

// Pairs built to tie: repeats, periodic sequences, copies, runs of one residue,
// sequences shorter than k, input gaps only; many diagonals with equal counts,
// so that the quicksort's order of equal counts decides the best diagonals, and
// tables that fill. Each loop choice on one thread against the reference.
std::vector<int> tie_sequence(std::mt19937& rng, int n) {
  const int kind = static_cast<int>(rng() % 7);
  const int length = static_cast<int>(rng() % 90);
  std::vector<int> s;
  const int period = 1 + static_cast<int>(rng() % 4);
  std::vector<int> unit;
  for (int p = 0; p < period; ++p) unit.push_back(static_cast<int>(rng() % n));
  for (int p = 0; p < length; ++p) {
    switch (kind) {
      case 0: s.push_back(unit[0]); break;                                  // one residue
      case 1: s.push_back(unit[p % period]); break;                         // periodic
      case 2: s.push_back(rng() % 8 == 0 ? n + 1 : unit[p % period]); break;  // periodic with input gaps
      case 3: s.push_back(n + 1); break;                                    // gaps only
      case 4: s.push_back(rng() % 10 == 0 ? n : static_cast<int>(rng() % n)); break;
      default: s.push_back(static_cast<int>(rng() % std::min(n, 2))); break;  // two residues
    }
  }
  return s;
}

TEST_F(FastPairThreads, TieHeavyPairsOnEveryLoopChoice) {
  std::mt19937 rng(2024);
  bool partial = false;
  for (int trial = 0; trial < 150; ++trial) {
    const int n = trial % 4 == 0 ? 4 : trial % 4 == 1 ? 20 : trial % 4 == 2 ? 1 : 64;
    residue_word_count = n;
    set_gap_codes();
    std::vector<std::vector<int>> seqs;
    const int members = 2 + static_cast<int>(rng() % 6);
    for (int m = 0; m < members; ++m) {
      if (!seqs.empty() && rng() % 4 == 0) {
        seqs.push_back(seqs[rng() % seqs.size()]);  // identical rows
      } else {
        seqs.push_back(tie_sequence(rng, n));
      }
    }
    load_codes(seqs);
    if (trial % 3 == 0) max_aln_length = 10 + static_cast<int>(rng() % 60);
    ktuple = 1 + static_cast<int>(rng() % 4);
    pairgap = static_cast<int>(rng() % 7) - (trial % 10 == 0 ? 2 : 0);  // now and then below 0
    topdiags = 1 + static_cast<int>(rng() % 6);
    window = static_cast<int>(rng() % 6);
    percent_score = rng() % 3 != 0;
    const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, 0, seq_count, 0, seq_count);
    partial = partial || expected.out.find("(Partial alignment)") != std::string::npos;
    pair_thread_limit = 1;
    for (const LoopChoice& loops : every_loop_choice()) {
      fast_pair_loops = loops.loops;
      fast_chain_choice = loops.chain;
      fast_pair_vector_bits = loops.vector_bits;
      const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
      ASSERT_EQ(got.out, expected.out) << "trial " << trial << " k " << ktuple << " " << loops.name;
      ASSERT_EQ(got.tmat, expected.tmat) << "trial " << trial << " " << loops.name;
    }
  }
  EXPECT_TRUE(partial);
}

// Thousands of pairs of family members, protein- and DNA-sized alphabets, the
// settings the command line allows and others, long enough for several vectors
// of diagonals and a band wider than one vector.
TEST_F(FastPairThreads, ThousandsOfFamilyPairsOnEveryLoopChoice) {
  std::mt19937 rng(31337);
  struct Setting { int n, k, pairgap, topdiags, window, members, length; };
  const Setting settings[] = {
      {24, 1, 3, 5, 5, 40, 300},  {24, 2, 5, 5, 5, 30, 250},  {5, 2, 5, 4, 4, 30, 300},
      {5, 1, 3, 5, 5, 25, 200},   {5, 3, 3, 10, 8, 20, 200},  {5, 4, 4, 3, 2, 20, 300},
      {64, 1, 2, 20, 10, 20, 150}, {24, 1, 0, 2, 20, 20, 200}, {24, 2, 1, 50, 50, 12, 120},
      {24, 1, 1000000000, 5, 5, 15, 100}, {2, 9, 9, 5, 5, 12, 200}, {1, 12, 11, 3, 40, 8, 150},
  };
  for (const Setting& st : settings) {
    residue_word_count = st.n;
    set_gap_codes();
    load_codes(family(rng, st.members, st.length, st.n));
    ktuple = st.k;
    pairgap = st.pairgap;
    topdiags = st.topdiags;
    window = st.window;
    const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, 0, seq_count, 0, seq_count);
    for (const LoopChoice& loops : every_loop_choice()) {
      fast_pair_loops = loops.loops;
      fast_chain_choice = loops.chain;
      fast_pair_vector_bits = loops.vector_bits;
      pair_thread_limit = 0;
      const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
      ASSERT_EQ(got.out, expected.out) << "n " << st.n << " k " << st.k << " " << loops.name;
      ASSERT_EQ(got.tmat, expected.tmat) << "n " << st.n << " k " << st.k << " " << loops.name;
    }
  }
}

// Bands of every width up to 64 diagonals and past it, tuples of 1 and 2 (the
// narrow sweeps keep scores in 16 bits and shift lanes within 8-lane vectors, so
// widths at and around 8, 16, 32 and 64 diagonals per parity matter), on family
// members and on pairs full of ties: runs of one residue, periodic sequences and
// copies, with a fragment table that holds every match and one that fills.
TEST_F(FastPairThreads, NarrowBandsOfEveryWidthAgainstTheReference) {
  std::mt19937 rng(606);
  const LoopChoice band_loops[] = {{"vector band", FAST_LOOPS_VECTOR, FAST_CHAIN_BAND, 512},
                                   {"vector", FAST_LOOPS_VECTOR, FAST_CHAIN_CHEAPER, 512},
                                   {"plain band", FAST_LOOPS_PLAIN, FAST_CHAIN_BAND, 512}};
  const int windows[] = {0, 1, 3, 4, 7, 8, 10, 15, 16, 20, 31, 32, 40};
  int trial = 0;
  bool some_filled = false;
  for (int window_setting : windows) {
    for (int k = 1; k <= 2; ++k, ++trial) {
      const int n = trial % 3 == 0 ? 4 : 20;
      residue_word_count = n;
      set_gap_codes();
      std::vector<std::vector<int>> seqs = family(rng, 5, 150 + static_cast<int>(rng() % 250), n);
      std::vector<int> periodic, single(120 + rng() % 200, static_cast<int>(rng() % n));
      const int period = 1 + static_cast<int>(rng() % 3);
      for (int p = 0; p < 260; ++p) periodic.push_back(p % period);
      seqs.push_back(single);
      seqs.push_back(single);
      seqs.push_back(periodic);
      seqs.push_back(periodic);
      // Members that match only far off the main diagonal, on either side.
      std::vector<int> shifted(90 + rng() % 120);
      for (int& c : shifted) c = static_cast<int>(rng() % n);
      shifted.insert(shifted.end(), seqs[0].begin(), seqs[0].end());
      seqs.push_back(shifted);
      std::vector<int> trailing = seqs[1];
      for (int p = 0; p < 150; ++p) trailing.push_back(static_cast<int>(rng() % n));
      seqs.push_back(trailing);
      load_codes(seqs);
      const bool roomy = trial % 2 == 0;
      if (roomy) max_aln_length = 1 << 20;  // every match gets a fragment
      ktuple = k;
      window = window_setting;
      topdiags = 1 + static_cast<int>(rng() % 4);
      const int gaps[] = {k - 1, k + 2, 1000000000};
      pairgap = gaps[rng() % 3];
      percent_score = false;
      const StageRun expected = run_stage(pair_fast_oracle::align_pairs_fast, 0, seq_count, 0, seq_count);
      const bool filled = expected.out.find("(Partial alignment)") != std::string::npos;
      EXPECT_FALSE(roomy && filled) << "window " << window;
      some_filled = some_filled || filled;
      for (const LoopChoice& loops : band_loops) {
        fast_pair_loops = loops.loops;
        fast_chain_choice = loops.chain;
        fast_pair_vector_bits = loops.vector_bits;
        pair_thread_limit = trial % 4 == 0 ? 0 : 1;
        const StageRun got = run_stage(align_pairs_fast, 0, seq_count, 0, seq_count);
        ASSERT_EQ(got.out, expected.out) << "window " << window << " k " << k << " " << loops.name;
        ASSERT_EQ(got.tmat, expected.tmat) << "window " << window << " k " << k << " " << loops.name;
      }
    }
  }
  EXPECT_TRUE(some_filled);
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
