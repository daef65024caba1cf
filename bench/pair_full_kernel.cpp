// Speed of the full pairwise alignment: one pair of length 400, and the whole
// stage over a small family, each beside the plain scalar oracle kept in the unit
// tests. Fixed seeds, so every run aligns the same pairs.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENLORA_BENCH=ON
//   cmake --build build-bench --target bench_pair_full && build-bench/bench/bench_pair_full
//
// The stage takes its thread count from pair_thread_limit: BM_StageFast/1 runs
// on one thread (the oracle's comparison), BM_StageFast/0 on every core the
// process may use.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/pair_align_full.h"
#include "core/pair_stage.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/pair_full_oracle.h"

namespace {

const std::string LETTERS = "ACDEFGHIKLMNPQRSTVWY";

int below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// A relative of root: a quarter of the positions substituted, short insertions
// and deletions.
std::string relative(std::mt19937& rng, const std::string& root) {
  std::string s;
  for (char c : root) {
    const int r = below(rng, 100);
    if (r < 3) continue;
    if (r < 6) {
      for (int k = below(rng, 4); k >= 0; --k) s += LETTERS[below(rng, 20)];
    }
    s += r < 25 ? LETTERS[below(rng, 20)] : c;
  }
  return s;
}

std::string random_protein(std::mt19937& rng, int length) {
  std::string s;
  for (int p = 0; p < length; ++p) s += LETTERS[below(rng, 20)];
  return s;
}

std::vector<ResidueCode> encode(const std::string& s) {
  std::vector<ResidueCode> codes(s.size() + 2, 0);
  for (std::size_t p = 0; p < s.size(); ++p) codes[p + 1] = static_cast<ResidueCode>(LETTERS.find(s[p]));
  codes[s.size() + 1] = SEQ_END_CODE;
  return codes;
}

// A protein-like table at scale 100: diagonal 400..1100, the rest -400..200.
ScoreTable protein_table() {
  const int n = residue_word_count;
  std::mt19937 rng(62u);
  ScoreTable w(n + 3, std::vector<int>(n + 4, 0));
  for (int x = 0; x < n + 2; ++x) {
    for (int y = x; y < n + 2; ++y) {
      const int v = x == y ? 100 * (4 + below(rng, 8)) : 100 * (below(rng, 7) - 4);
      w[x][y] = w[y][x] = v;
    }
  }
  return w;
}

struct Setup {
  Setup() {
    word_length = 1;
    reset_alphabet();
    collect_alphabet_words(LETTERS.c_str(), 0);
    set_gap_codes();
    protein = protein_table();
    build_score_matrix(nullptr, identity, true, 100);
    std::mt19937 rng(400u);
    const std::string root = random_protein(rng, 400);
    std::string rel = relative(rng, root);
    rel.resize(400, 'A');
    a = encode(root);
    related = encode(rel);
    unrelated = encode(random_protein(rng, 400));  // still a long local region with this table
    pwgapopen = 1.0f;
    pwgapext = 0.1f;
    mat_avscore = 0;
    pair_gap_penalties(400, 400, go, ge);
  }
  ScoreTable protein, identity;
  std::vector<ResidueCode> a, related, unrelated;
  int go = 0, ge = 0;
};

Setup& setup() {
  static Setup s;
  return s;
}

// Which pair: 0 related with the protein table, 1 two independent random
// sequences with it, 2 related with the identity (many ties).
void pick(int which, const std::vector<ResidueCode>*& b, const ScoreTable*& w) {
  Setup& s = setup();
  b = which == 1 ? &s.unrelated : &s.related;
  w = which == 2 ? &s.identity : &s.protein;
}

void BM_PairOracle(benchmark::State& state) {
  const std::vector<ResidueCode>* b;
  const ScoreTable* w;
  pick(static_cast<int>(state.range(0)), b, w);
  Setup& s = setup();
  for (auto _ : state) {
    PairAlignment pa = oracle_align_pair(s.a, 400, *b, 400, *w, s.go, s.ge);
    benchmark::DoNotOptimize(pa.score);
  }
}

void run_fast(benchmark::State& state, PairLoops loops) {
  const std::vector<ResidueCode>* b;
  const ScoreTable* w;
  pick(static_cast<int>(state.range(0)), b, w);
  Setup& s = setup();
  PairWorkspace ws;
  ws.allowed = loops;
  for (auto _ : state) {
    PairAlignment pa = align_pair(ws, s.a.data(), 400, b->data(), 400, *w, s.go, s.ge);
    benchmark::DoNotOptimize(pa.score);
  }
  state.SetLabel(ws.used == PAIR_LOOPS_VECTOR   ? "vector"
                 : ws.used == PAIR_LOOPS_AVX2   ? "avx2"
                 : ws.used == PAIR_LOOPS_SCALAR32 ? "scalar32"
                                                  : "wide");
}

void BM_PairFast(benchmark::State& state) { run_fast(state, PAIR_LOOPS_VECTOR); }
void BM_PairAvx2(benchmark::State& state) { run_fast(state, PAIR_LOOPS_AVX2); }
void BM_PairScalar32(benchmark::State& state) { run_fast(state, PAIR_LOOPS_SCALAR32); }
void BM_PairWide(benchmark::State& state) { run_fast(state, PAIR_LOOPS_WIDE); }

// The whole stage: 12 relatives of one root of about 400 residues, all 66 pairs.
void fill_family() {
  Setup& s = setup();
  (void)s;
  std::mt19937 rng(12u);
  const std::string root = random_protein(rng, 400);
  const int n = 12;
  alloc_sequence_store(n);
  seq_count = n;
  for (int i = 1; i <= n; ++i) {
    const std::string t = relative(rng, root);
    const std::vector<ResidueCode> codes = encode(t);
    alloc_sequence(i, static_cast<int>(t.size()));
    std::copy(codes.begin(), codes.end(), seq_codes[i].begin());
    seq_lengths[i] = static_cast<int>(t.size());
  }
  pwmatrix = "id";
  pw_user_matrix = nullptr;
  interactive = true;  // no status lines without a window
}

void BM_StageOracle(benchmark::State& state) {
  fill_family();
  for (auto _ : state) {
    ScoreTable t;
    build_score_matrix(nullptr, t, true, 100);
    for (int i = 1; i <= seq_count; ++i) {
      for (int j = i + 1; j <= seq_count; ++j) {
        int go = 0;
        int ge = 0;
        pair_gap_penalties(seq_lengths[i], seq_lengths[j], go, ge);
        PairAlignment pa = oracle_align_pair(seq_codes[i], seq_lengths[i], seq_codes[j], seq_lengths[j], t, go, ge);
        tmat[i][j] = tmat[j][i] = static_cast<double>(pa.identities);
      }
    }
    benchmark::DoNotOptimize(tmat[1][2]);
  }
}

void BM_StageFast(benchmark::State& state) {
  fill_family();
  pair_thread_limit = static_cast<int>(state.range(0));
  for (auto _ : state) {
    align_pairs_full(0, seq_count, 0, seq_count);
    benchmark::DoNotOptimize(tmat[1][2]);
  }
  pair_thread_limit = 0;
}

}  // namespace

BENCHMARK(BM_PairOracle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairFast)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairAvx2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairScalar32)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairWide)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageOracle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFast)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
