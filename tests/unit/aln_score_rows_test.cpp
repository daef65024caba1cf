// The alignment score from flat rows, on one thread and on several, against the
// score computed position by position, literally: rows of unequal lengths, both
// kinds of gap, long gap runs past the end of a shorter row, gap opening
// penalties that are not whole numbers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/aln_score.h"
#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

bool literal_residue(int s, int p) {
  const int code = seq_codes[s][p];
  return code >= 0 && code < residue_word_count;
}

// The score in the order the steps give it: every position, one pair after another.
std::string literal_score_line() {
  ScoreTable table;
  if (build_score_matrix(nullptr, table, true, 100) <= 0) return "";
  std::int64_t total = 0;
  for (int i = 2; i <= seq_count; ++i) {
    for (int j = 1; j < i; ++j) {
      for (int p = 1; p < seq_lengths[i] && p < seq_lengths[j]; ++p) {
        if (literal_residue(i, p) && literal_residue(j, p)) total += table[seq_codes[i][p]][seq_codes[j][p]];
      }
      int run1 = 0, run2 = 0, g = 0;
      for (int p = 1; p < seq_lengths[i]; ++p) {
        const bool g1 = !literal_residue(i, p);
        const bool g2 = p > seq_lengths[j] || !literal_residue(j, p);
        if ((g1 && !g2 && run1 <= run2) || (g2 && !g1 && run2 <= run1)) ++g;
        run1 = g1 ? run1 + 1 : 0;
        run2 = g2 ? run2 + 1 : 0;
      }
      total = static_cast<std::int64_t>(static_cast<double>(total) - 100.0 * gapopen * g);
    }
  }
  const std::int64_t divisor = static_cast<std::int64_t>(seq_count) * 100 * seq_lengths[1];
  char line[64];
  std::snprintf(line, sizeof line, "Alignment Score %lld\n",
                static_cast<long long>(divisor == 0 ? 0 : total / divisor));
  return line;
}

class AlignmentScoreRows : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_interactive = interactive;
    saved_gapopen = gapopen;
    interactive = false;
  }
  void TearDown() override {
    free_sequence_store(seq_count);
    seq_count = 0;
    interactive = saved_interactive;
    gapopen = saved_gapopen;
    pair_thread_limit = 0;
    residue_word_count = 0;
    set_gap_codes();
  }
  bool saved_interactive = false;
  float saved_gapopen = 0;
};

TEST_F(AlignmentScoreRows, SameLineAsThePositionByPositionScore) {
  std::mt19937 rng(2024);
  int compared = 0;
  for (int trial = 0; trial < 60; ++trial) {
    residue_word_count = 1 + static_cast<int>(rng() % 20);
    set_gap_codes();
    const int n = 2 + static_cast<int>(rng() % 12);
    free_sequence_store(seq_count);
    alloc_sequence_store(n);
    seq_count = n;
    const int base = static_cast<int>(rng() % 40);
    for (int s = 1; s <= n; ++s) {
      // Lengths around a common one, some far shorter (long runs past their end).
      int len = base + static_cast<int>(rng() % 5);
      if (rng() % 4 == 0) len = static_cast<int>(rng() % (base + 1));
      // The first row's length divides the total: kept short, every opening and
      // every identity moves the line.
      if (s == 1 && trial % 2 == 0) len = 1 + static_cast<int>(rng() % 2);
      alloc_sequence(s, len);
      seq_lengths[s] = len;
      const unsigned gaps = rng() % 60;  // percent of gap positions in this row
      for (int p = 1; p <= len; ++p) {
        const unsigned r = rng() % 100;
        ResidueCode c = static_cast<ResidueCode>(rng() % residue_word_count);
        if (r < gaps) c = static_cast<ResidueCode>(r % 2 == 0 ? new_gap_code : input_gap_code);
        seq_codes[s][p] = c;
      }
      seq_codes[s][len + 1] = SEQ_END_CODE;
    }
    gapopen = trial % 3 == 0 ? 10.0f : trial % 3 == 1 ? 3.7f : 0.1f;
    const std::string expected = literal_score_line();
    for (int threads : {1, 3, 0}) {
      pair_thread_limit = threads;
      testing::internal::CaptureStdout();
      compute_alignment_score();
      ASSERT_EQ(testing::internal::GetCapturedStdout(), expected) << "trial " << trial << " threads " << threads;
    }
    ++compared;
  }
  EXPECT_EQ(compared, 60);
}

// Rows of one length, as every multiple alignment leaves them: the total is then
// counted by blocks of columns when the penalty is a whole number of hundredths. Ties of
// every kind: identical rows, columns of one code, columns of gaps only, gap runs
// of equal lengths ending side by side; penalties whole (10, 3.5, 0, negative)
// and not (0.1, 3.7: pair by pair).
TEST_F(AlignmentScoreRows, EqualLengthRowsSameLineAsThePositionByPositionScore) {
  std::mt19937 rng(77);
  const float penalties[] = {10.0f, 3.5f, 0.0f, -2.0f, 0.1f, 3.7f};
  for (int trial = 0; trial < 90; ++trial) {
    // Now and then a large alphabet: fewer columns are counted at a time.
    residue_word_count = trial % 10 == 9 ? 1500 : 1 + static_cast<int>(rng() % (trial % 3 == 0 ? 3 : 20));
    set_gap_codes();
    const int n = 2 + static_cast<int>(rng() % (trial % 5 == 0 ? 60 : 12));
    // Rows longer than a block of columns carry their gap runs across blocks.
    const int len = 1 + static_cast<int>(rng() % (trial % 4 == 1 ? 300 : 50));
    free_sequence_store(seq_count);
    alloc_sequence_store(n);
    seq_count = n;
    const unsigned copies = rng() % 3;   // 0: rows of their own; else many repeated rows
    const unsigned gap_block = rng() % 2;  // gaps in shared runs of columns
    for (int s = 1; s <= n; ++s) {
      alloc_sequence(s, len);
      seq_lengths[s] = len;
      if (copies != 0 && s > 1 && rng() % 3 != 0) {
        const int from = 1 + static_cast<int>(rng() % (s - 1));
        for (int p = 1; p <= len; ++p) seq_codes[s][p] = seq_codes[from][p];
      } else {
        const unsigned gaps = rng() % 70;
        for (int p = 1; p <= len; ++p) {
          const unsigned r = rng() % 100;
          ResidueCode c = static_cast<ResidueCode>(rng() % residue_word_count);
          const bool gap = gap_block ? ((p / 4 + s) % 3 == 0 && r < 80) : r < gaps;
          if (gap) c = static_cast<ResidueCode>(r % 2 == 0 ? new_gap_code : input_gap_code);
          seq_codes[s][p] = c;
        }
      }
      seq_codes[s][len + 1] = SEQ_END_CODE;
    }
    gapopen = penalties[trial % 6];
    const std::string expected = literal_score_line();
    for (int threads : {1, 4}) {
      pair_thread_limit = threads;
      testing::internal::CaptureStdout();
      compute_alignment_score();
      ASSERT_EQ(testing::internal::GetCapturedStdout(), expected) << "trial " << trial << " threads " << threads;
    }
  }
}

// A family large enough for the columns to be shared among threads: the same
// line as on one thread, with gap runs of every length crossing the ranges'
// bounds, rows of one residue, and a first row that is one residue and then
// gaps to its end.
TEST_F(AlignmentScoreRows, ColumnsSharedAmongThreadsGiveTheLineOfOneThread) {
  std::mt19937 rng(5);
  residue_word_count = 20;
  set_gap_codes();
  const int n = 1100, len = 2000;
  alloc_sequence_store(n);
  seq_count = n;
  for (int s = 1; s <= n; ++s) {
    alloc_sequence(s, len);
    seq_lengths[s] = len;
    int gap_left = 0;
    for (int p = 1; p <= len; ++p) {
      if (gap_left == 0 && rng() % 40 == 0) gap_left = 1 + static_cast<int>(rng() % (s % 7 == 0 ? 400 : 30));
      ResidueCode c = static_cast<ResidueCode>(s % 13 == 0 ? 3 : rng() % residue_word_count);
      if (s == 1) c = static_cast<ResidueCode>(p == 1 ? 5 : new_gap_code);
      if (gap_left > 0) {
        c = static_cast<ResidueCode>(gap_left % 2 == 0 ? new_gap_code : input_gap_code);
        --gap_left;
      }
      seq_codes[s][p] = c;
    }
    seq_codes[s][len + 1] = SEQ_END_CODE;
  }
  for (float penalty : {10.0f, 2.0f}) {
    gapopen = penalty;
    std::string lines[2];
    for (int k = 0; k < 2; ++k) {
      pair_thread_limit = k == 0 ? 1 : 6;
      testing::internal::CaptureStdout();
      compute_alignment_score();
      lines[k] = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(lines[1], lines[0]) << "gap opening " << penalty;
    EXPECT_NE(lines[0], "");
  }
}

}  // namespace
