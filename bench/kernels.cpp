// Kernel benchmarks: the profile dynamic programming of two groups of 50 aligned
// sequences of about 300 residues, the building of their two profiles, a whole
// profile-to-profile alignment on the store, and the fast pairwise stage over 100
// sequences. Each kernel runs beside the one-step-at-a-time reference kept for
// the tests, on the same inputs (the whole alignment has no reference: it is
// checked against the reference kernels, not against a copy of itself).
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENLORA_BENCH=ON
//   cmake --build build-bench --target bench_kernels && build-bench/bench/bench_kernels
//
// The fast pairwise stage takes its thread count from pair_thread_limit:
// the "/threads:1" runs use one core, "/threads:0" every core the process may use.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/gap_penalties.h"
#include "core/pair_align_fast.h"
#include "core/pair_stage.h"
#include "core/profile_align.h"
#include "core/profile_dp.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/code_store.h"
#include "tests/unit/stable_random.h"
#include "tests/unit/pair_fast_oracle.h"
#include "tests/unit/profile_oracle.h"

namespace {

constexpr int LETTERS = 20;  // a protein alphabet

void use_protein_alphabet() {
  residue_word_count = LETTERS;
  set_gap_codes();
}

std::vector<int> random_residues(StableRandom& rng, int length) {
  std::vector<int> s(length);
  for (int& c : s) c = rng.range(0, LETTERS - 1);
  return s;
}

// The root with substitutions and short insertions and deletions.
std::vector<int> evolve(StableRandom& rng, const std::vector<int>& root, int substitutions, int indels) {
  std::vector<int> out;
  for (int c : root) {
    if (rng.percent(indels)) {
      if (rng.percent(50)) continue;                   // a deletion
      for (int k = rng.range(1, 3); k > 0; --k) out.push_back(rng.range(0, LETTERS - 1));
    }
    out.push_back(rng.percent(substitutions) ? rng.range(0, LETTERS - 1) : c);
  }
  return out;
}

// One aligned group: every member is the root with substitutions, a shared gap
// run or two (input gaps), and gaps of its own (new gaps of earlier alignments).
GroupRows aligned_group(StableRandom& rng, const std::vector<int>& root, int members) {
  const int length = static_cast<int>(root.size());
  GroupRows rows;
  std::vector<int> shared_gaps;
  for (int k = 0; k < 3; ++k) shared_gaps.push_back(rng.range(0, length - 1));
  for (int m = 0; m < members; ++m) {
    std::vector<ResidueCode> row(length);
    for (int p = 0; p < length; ++p) {
      int c = rng.percent(30) ? rng.range(0, LETTERS - 1) : root[p];
      if (rng.percent(3)) c = new_gap_code;
      row[p] = static_cast<ResidueCode>(c);
    }
    for (int g : shared_gaps) {
      if (!rng.percent(70)) continue;
      for (int p = g; p < g + 4 && p < length; ++p) row[p] = static_cast<ResidueCode>(input_gap_code);
    }
    rows.push_back(row);
  }
  return rows;
}

// A dense, symmetric, matrix-like table at scale 10: high on the diagonal, mostly
// small and negative elsewhere, gaps scoring 0 against residues.
ScoreTable dense_table() {
  const int n = residue_word_count;
  ScoreTable t(n + 3, std::vector<int>(n + 4, 0));
  for (int a = 0; a < n; ++a) {
    for (int b = a; b < n; ++b) {
      const int v = a == b ? 40 + 10 * (a % 8) : 10 * (((a * 7 + b * 5 + a * b) % 9) - 5);
      t[a][b] = t[b][a] = v;
    }
  }
  for (int a = n; a <= n + 1; ++a) {
    for (int b = n; b <= n + 1; ++b) t[a][b] = 10;
  }
  return t;
}

// Two aligned groups of 50 and their profiles, as align_profile_groups builds them.
struct ProfilePair {
  GroupRows rows;  // group 1 then group 2
  std::vector<int> weights;
  ScoreTable table;
  int count1 = 0, length1 = 0, length2 = 0;
  std::vector<int> gap_counts1, gap_counts2;
  GroupProfile profile1, profile2;
};

const ProfilePair& profile_pair() {
  static ProfilePair pp = [] {
    use_protein_alphabet();
    ProfilePair q;
    StableRandom rng{20250101};
    const std::vector<int> root = random_residues(rng, 300);
    const std::vector<int> root2 = evolve(rng, root, 25, 4);
    q.rows = aligned_group(rng, root, 50);
    GroupRows second = aligned_group(rng, root2, 50);
    q.count1 = 50;
    q.length1 = static_cast<int>(root.size());
    q.length2 = static_cast<int>(root2.size());
    q.rows.insert(q.rows.end(), second.begin(), second.end());
    for (int r = 0; r < 100; ++r) q.weights.push_back(rng.range(40, 160));
    q.table = dense_table();
    const int width = residue_word_count + 4;
    q.profile1.assign(q.length1 + 2, std::vector<int>(width, 0));
    q.profile2.assign(q.length2 + 2, std::vector<int>(width, 0));
    std::vector<int> no_mask;
    compute_gap_coefficients(q.rows, q.gap_counts1, q.profile1, false, no_mask, 0, 50, q.length1, 22, 3);
    build_scored_profile(q.profile1, q.rows, q.gap_counts1, q.table, q.weights, q.length1, 0, 50);
    compute_gap_coefficients(q.rows, q.gap_counts2, q.profile2, false, no_mask, 50, 100, q.length2, 11, 1);
    build_frequency_profile(q.profile2, q.rows, q.weights, q.length2, 50, 100);
    return q;
  }();
  use_protein_alphabet();
  return pp;
}

void BM_ProfileDp(benchmark::State& state) {
  const ProfilePair& q = profile_pair();
  for (auto _ : state) {
    profile_dp_prepare(q.profile1, q.length1, q.profile2, q.length2);
    DpScore s = profile_dp_recursive(0, 0, q.length1, q.length2, q.profile1[0][gap_open_column],
                                     q.profile1[q.length1][gap_open_column]);
    profile_dp_release();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ProfileDp)->Unit(benchmark::kMillisecond);

void BM_ProfileDpReference(benchmark::State& state) {
  const ProfilePair& q = profile_pair();
  for (auto _ : state) {
    profile_oracle::profile_dp_prepare(q.profile1, q.length1, q.profile2, q.length2);
    DpScore s = profile_oracle::profile_dp_recursive(0, 0, q.length1, q.length2,
                                                     q.profile1[0][gap_open_column],
                                                     q.profile1[q.length1][gap_open_column]);
    profile_oracle::profile_dp_release();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ProfileDpReference)->Unit(benchmark::kMillisecond);

template <bool reference>
void profile_building(benchmark::State& state) {
  const ProfilePair& q = profile_pair();
  GroupProfile p1 = q.profile1, p2 = q.profile2;
  for (auto _ : state) {
    if (reference) {
      profile_oracle::build_scored_profile(p1, q.rows, q.gap_counts1, q.table, q.weights, q.length1, 0, 50);
      profile_oracle::build_frequency_profile(p2, q.rows, q.weights, q.length2, 50, 100);
    } else {
      build_scored_profile(p1, q.rows, q.gap_counts1, q.table, q.weights, q.length1, 0, 50);
      build_frequency_profile(p2, q.rows, q.weights, q.length2, 50, 100);
    }
    benchmark::DoNotOptimize(p1[1][0]);
    benchmark::DoNotOptimize(p2[1][0]);
  }
}
void BM_ProfileBuild(benchmark::State& state) { profile_building<false>(state); }
void BM_ProfileBuildReference(benchmark::State& state) { profile_building<true>(state); }
BENCHMARK(BM_ProfileBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileBuildReference)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Store-level kernels
// ---------------------------------------------------------------------------

// Standard output goes to /dev/null while a stage prints its lines.
struct QuietStdout {
  int saved;
  QuietStdout() {
    std::fflush(stdout);
    saved = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    close(null_fd);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

// A whole profile-to-profile alignment of the two groups above through the store,
// with the program's default settings (identity matrix).
void BM_AlignProfileGroups(benchmark::State& state) {
  const ProfilePair& q = profile_pair();
  std::vector<std::vector<int>> seqs;
  for (const auto& row : q.rows) seqs.emplace_back(row.begin(), row.end());
  reset_settings();
  interactive = false;
  for (auto _ : state) {
    state.PauseTiming();
    use_protein_alphabet();
    load_codes(seqs);
    profile1_mask_type = profile2_mask_type = 0;
    std::vector<int> group(101, 2), include(101, 1);
    for (int i = 1; i <= 50; ++i) group[i] = 1;
    group[0] = 0;
    state.ResumeTiming();
    int s = align_profile_groups(group, include);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_AlignProfileGroups)->Unit(benchmark::kMillisecond);

// 100 unaligned family members of about 300 residues.
const std::vector<std::vector<int>>& fast_family() {
  static std::vector<std::vector<int>> seqs = [] {
    StableRandom rng{777};
    const std::vector<int> root = random_residues(rng, 300);
    std::vector<std::vector<int>> out;
    for (int s = 0; s < 100; ++s) out.push_back(evolve(rng, root, 35, 3));
    return out;
  }();
  return seqs;
}

template <bool reference>
void fast_pairs(benchmark::State& state) {
  reset_settings();
  interactive = false;
  use_protein_alphabet();
  load_codes(fast_family());
  pair_thread_limit = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QuietStdout quiet;
    if (reference)
      pair_fast_oracle::align_pairs_fast(0, seq_count, 0, seq_count);
    else
      align_pairs_fast(0, seq_count, 0, seq_count);
  }
  pair_thread_limit = 0;
}
void BM_FastPairs(benchmark::State& state) { fast_pairs<false>(state); }
void BM_FastPairsReference(benchmark::State& state) { fast_pairs<true>(state); }
BENCHMARK(BM_FastPairs)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastPairsReference)->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
