// The full pairwise stage on several threads: standard output and tmat
// byte-identical with 1 thread and with many, and equal to the pairs aligned one
// after another by the plain oracle in the order of the stage's loops; on
// families built to tie (copies, a tiny alphabet, the identity), with a user
// matrix, with empty and gap-only sequences, on sub-ranges of rows and columns
// (the sequences-to-profile job's among them), with the debug lines, and with more
// pairs than the ring between the threads holds. The lines come from the calling
// thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/pair_align_full.h"
#include "core/pair_stage.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/letter_store.h"
#include "tests/unit/pair_full_oracle.h"
#include "tests/unit/test_support.h"

namespace {

// Relatives of one root over the given letters: substitutions, insertions,
// deletions, gaps read from the file, exact copies of earlier members (ties
// everywhere) and now and then an empty or a gap-only member.
std::vector<std::string> family(std::mt19937& rng, int members, int length, const std::string& letters) {
  auto letter = [&]() { return letters[rng() % letters.size()]; };
  std::string root;
  for (int p = 0; p < length; ++p) root += letter();
  std::vector<std::string> out;
  for (int m = 0; m < members; ++m) {
    const unsigned kind = rng() % 20;
    if (!out.empty() && kind < 3) {
      out.push_back(out[rng() % out.size()]);
      continue;
    }
    if (kind == 3) {
      out.emplace_back();
      continue;
    }
    if (kind == 4) {
      out.push_back(std::string(1 + rng() % 5, '-'));
      continue;
    }
    std::string s;
    for (char c : root) {
      const unsigned r = rng() % 100;
      if (r < 4) continue;
      if (r < 7) s += "--";
      if (r < 9) s += letter();
      s += r < 30 ? letter() : c;
    }
    out.push_back(s);
  }
  return out;
}

struct StageRun {
  int result = 0;
  std::string out;
  std::vector<std::vector<double>> tmat;
};

StageRun run_stage(int a, int b, int c, int d) {
  for (auto& row : tmat) std::fill(row.begin(), row.end(), -7.0);
  testing::internal::CaptureStdout();
  StageRun r;
  r.result = align_pairs_full(a, b, c, d);
  r.out = testing::internal::GetCapturedStdout();
  r.tmat = tmat;
  return r;
}

int residues(int s) {
  int r = 0;
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    if (seq_codes[s][p] != new_gap_code && seq_codes[s][p] != input_gap_code) ++r;
  }
  return r;
}

// The stage one pair after another, from the oracle, in the loops as written:
// 0-based i from max(first_row, 0) while i < end_row and i < seq_count, j from
// max(i, first_col) + 1 while j < end_col and j < seq_count.
StageRun literal_stage(int first_row, int end_row, int first_col, int end_col) {
  StageRun r;
  for (auto& row : tmat) std::fill(row.begin(), row.end(), -7.0);
  r.tmat = tmat;
  ScoreTable t;
  const bool identity = pwmatrix == "id";
  r.result = build_score_matrix(identity ? nullptr : pw_user_matrix, t, true, 100) > 0 ? 1 : -1;
  if (r.result < 0) return r;
  for (int i = std::max(first_row, 0); i < end_row && i < seq_count; ++i) {
    for (int j = std::max(i, first_col) + 1; j < end_col && j < seq_count; ++j) {
      const int s1 = i + 1, s2 = j + 1;
      if (seq_lengths[s1] == 0 || seq_lengths[s2] == 0) {
        r.tmat[s1][s2] = r.tmat[s2][s1] = 1.0;
        continue;
      }
      int go = 0, ge = 0;
      pair_gap_penalties(seq_lengths[s1], seq_lengths[s2], go, ge);
      const PairAlignment pa =
          oracle_align_pair(seq_codes[s1], seq_lengths[s1], seq_codes[s2], seq_lengths[s2], t, go, ge);
      const int r1 = residues(s1), r2 = residues(s2);
      const float id = static_cast<float>(static_cast<long long>(pa.identities) * 100);
      const float pcid = r1 > 0 && r2 > 0 ? id / static_cast<float>(std::min(r1, r2)) : 0.0f;
      r.tmat[s1][s2] = r.tmat[s2][s1] = (100.0 - static_cast<double>(pcid)) / 100.0;
      char line[120];
      std::snprintf(line, sizeof line, "Sequences (%4d:%4d) %%id:  %3d   Score:  %6lld   Len:  %6d\n", s1, s2,
                    static_cast<int>(pcid), pa.score / 100, static_cast<int>(pa.displ.size()));
      r.out += line;
    }
  }
  return r;
}

class FullPairThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_matrix_name = pwmatrix;
    saved_matrix = pw_user_matrix;
    saved_interactive = interactive;
    saved_debug = debug;
    saved_go = pwgapopen;
    saved_ge = pwgapext;
    word_length = 1;
    pwmatrix = "id";
    pw_user_matrix = nullptr;
    interactive = false;
    debug = 0;
    pwgapopen = 1.0f;
    pwgapext = 0.1f;
  }
  void TearDown() override {
    if (pw_user_matrix != saved_matrix) free_user_matrix(pw_user_matrix);
    pwmatrix = saved_matrix_name;
    pw_user_matrix = saved_matrix;
    interactive = saved_interactive;
    debug = saved_debug;
    pwgapopen = saved_go;
    pwgapext = saved_ge;
    pair_thread_limit = 0;
    status_line_handler = nullptr;
    free_sequence_store(seq_count);
    seq_count = 0;
  }

  // Every range against the literal stage, and with every thread count.
  void expect_ranges_match(const std::vector<std::vector<int>>& ranges) {
    for (const std::vector<int>& r : ranges) {
      const StageRun expected = literal_stage(r[0], r[1], r[2], r[3]);
      for (int threads : {1, 2, 3, 8, 0}) {
        pair_thread_limit = threads;
        const StageRun got = run_stage(r[0], r[1], r[2], r[3]);
        ASSERT_EQ(got.result, expected.result);
        ASSERT_EQ(got.out, expected.out) << "range " << r[0] << " " << r[1] << " " << r[2] << " " << r[3]
                                         << " threads " << threads;
        ASSERT_EQ(got.tmat, expected.tmat) << "threads " << threads;
      }
    }
  }

  std::vector<std::vector<int>> ranges_of(int n) {
    return {{0, n, 0, n},           // all pairs
            {0, n, 3, n},           // sequences to a profile of 4: the new sequences' pairs
            {0, n, n - 2, n},       // the last sequence against all
            {2, n - 3, 0, n - 1},   // a block of rows, the last column left out
            {-2, n + 5, -3, n + 9}, // bounds past the sequences
            {n, n, 0, n}};          // no pair
  }

  std::string saved_matrix_name;
  UserMatrix* saved_matrix = nullptr;
  bool saved_interactive = false;
  int saved_debug = 0;
  float saved_go = 0, saved_ge = 0;
};

TEST_F(FullPairThreads, IdentityOnFamiliesThatTie) {
  std::mt19937 rng(31);
  int empty = 0, copies = 0;
  for (int trial = 0; trial < 4; ++trial) {
    const std::string letters = trial % 2 == 0 ? "ACGT" : "AC";  // tiny alphabets: ties in every pass
    const std::vector<std::string> seqs = family(rng, 14 + trial, 30 + 15 * trial, letters);
    empty += static_cast<int>(std::count(seqs.begin(), seqs.end(), ""));
    for (std::size_t k = 1; k < seqs.size(); ++k) {
      copies += !seqs[k].empty() && std::find(seqs.begin(), seqs.begin() + k, seqs[k]) != seqs.begin() + k;
    }
    fill_store(seqs);
    expect_ranges_match(ranges_of(seq_count));
  }
  EXPECT_GT(empty, 0);
  EXPECT_GT(copies, 2);
}

TEST_F(FullPairThreads, UserMatrixOnAProteinFamily) {
  const std::string path = shared_data_file("matrices/ncbi_BLOSUM62");
  SKIP_WITHOUT_SHARED_FILE(path);
  pw_user_matrix = load_matrix_file(path);
  ASSERT_NE(pw_user_matrix, nullptr);
  pwmatrix = path;
  std::mt19937 rng(62);
  fill_store(family(rng, 16, 70, "ACDEFGHIKLMNPQRSTVWY"));
  expect_ranges_match(ranges_of(seq_count));
}

// An unusable matrix stops the stage before any line, whatever the thread count.
TEST_F(FullPairThreads, UnusableMatrixPrintsNoPairAndLeavesTmat) {
  const std::string path = shared_data_file("matrices/ncbi_BLOSUM62");
  SKIP_WITHOUT_SHARED_FILE(path);
  pw_user_matrix = load_matrix_file(path);
  ASSERT_NE(pw_user_matrix, nullptr);
  pwmatrix = path;
  fill_store({"ACDE", "ACDO", "ACDE"});  // O is not in the matrix
  for (int threads : {1, 0}) {
    pair_thread_limit = threads;
    const StageRun got = run_stage(0, seq_count, 0, seq_count);
    EXPECT_EQ(got.result, -1);
    EXPECT_EQ(got.out.find("Sequences"), std::string::npos) << got.out;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(got.tmat[i][j], -7.0);
    }
  }
}

TEST_F(FullPairThreads, DebugLinesKeepTheirPlaceBeforeEachPairsLine) {
  std::mt19937 rng(7);
  fill_store(family(rng, 12, 40, "ACDEFGHIKL"));
  debug = 2;
  pair_thread_limit = 1;
  const StageRun one = run_stage(0, seq_count, 2, seq_count);
  ASSERT_EQ(one.out.rfind("pairwise matrix id\n", 0), 0u);
  // Each aligned pair: go/ge, the displacements, two rows, the identity, then its line.
  std::size_t pos = 0;
  int pairs = 0;
  while ((pos = one.out.find("go ", pos)) != std::string::npos) {
    const std::size_t line = one.out.find("Sequences (", pos);
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(std::count(one.out.begin() + pos, one.out.begin() + line, '\n'), 5);
    pos = line;
    ++pairs;
  }
  EXPECT_GT(pairs, 20);
  for (int threads : {2, 3, 0}) {
    pair_thread_limit = threads;
    const StageRun got = run_stage(0, seq_count, 2, seq_count);
    ASSERT_EQ(got.out, one.out) << "threads " << threads;
    ASSERT_EQ(got.tmat, one.tmat);
  }
}

// More pairs than the ring holds, so that workers wait for the lines to catch up
// and slots are used again.
TEST_F(FullPairThreads, ManyPairsKeepTheirOrder) {
  std::mt19937 rng(1234);
  fill_store(family(rng, 75, 24, "ACDEFG"));
  const StageRun expected = literal_stage(0, seq_count, 0, seq_count);
  pair_thread_limit = 0;
  const StageRun got = run_stage(0, seq_count, 0, seq_count);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.tmat, expected.tmat);
}

// In a window the lines go to the status line: from the calling thread, one by
// one, in pair order.
std::vector<std::string> shown_lines;
std::vector<std::thread::id> shown_from;
void record_line(const char* text) {
  shown_lines.emplace_back(text);
  shown_from.push_back(std::this_thread::get_id());
}

TEST_F(FullPairThreads, StatusLinesComeFromTheCallingThreadInOrder) {
  std::mt19937 rng(5);
  std::vector<std::string> seqs = family(rng, 24, 40, "ACDEFGHIKLMNPQRSTVWY");
  for (std::string& s : seqs) s += "W";  // no empty member: every pair has its line
  fill_store(seqs);
  interactive = true;
  status_line_handler = record_line;
  shown_lines.clear();
  shown_from.clear();
  pair_thread_limit = 0;
  testing::internal::CaptureStdout();
  align_pairs_full(0, seq_count, 0, seq_count);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(shown_lines.size(), 24u * 23u / 2u);
  std::size_t k = 0;
  for (int i = 1; i <= 24; ++i) {
    for (int j = i + 1; j <= 24; ++j, ++k) {
      char prefix[40];
      std::snprintf(prefix, sizeof prefix, "Sequences (%4d:%4d) ", i, j);
      ASSERT_EQ(shown_lines[k].rfind(prefix, 0), 0u) << shown_lines[k];
      ASSERT_EQ(shown_from[k], std::this_thread::get_id());
    }
  }
}

}  // namespace
