// The row loops of the full pairwise alignment against the plain scalar oracle
// (pair_full_oracle.cpp): random pairs of every shape through every kind of
// loop and both layouts of the score rows, scores too large for 32 bits,
// workspaces reused from pair to pair and run on several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/pair_align_full.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/settings.h"
#include "core/test_hooks.h"
#include "tests/unit/pair_full_oracle.h"

namespace {

// One pair with its table and penalties.
struct PairCase {
  ScoreTable w;
  std::vector<ResidueCode> a, b;
  int l1 = 0, l2 = 0;
  int go = 0, ge = 0;
};

std::string describe(const PairCase& c) {
  return "l1 " + std::to_string(c.l1) + " l2 " + std::to_string(c.l2) + " go " + std::to_string(c.go) + " ge " +
         std::to_string(c.ge);
}

// The 20 protein letters as the alphabet, so that the gap codes are 20 and 21.
void protein_alphabet() {
  word_length = 1;
  reset_alphabet();
  ASSERT_EQ(collect_alphabet_words("ACDEFGHIKLMNPQRSTVWY", 0), 1);
  set_gap_codes();
}

int below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// A symmetric table over the words and both gap codes, of one of several kinds:
// coarse values (many ties), fine values with negatives, the identity, nothing
// positive at all, or values at the largest magnitude a matrix file allows.
ScoreTable random_table(std::mt19937& rng, int kind) {
  const int n = residue_word_count;
  ScoreTable w(n + 3, std::vector<int>(n + 4, 0));
  for (int x = 0; x < n + 2; ++x) {
    for (int y = x; y < n + 2; ++y) {
      int v = 0;
      switch (kind) {
        case 0: v = (below(rng, 5) - 2) * 100 + (x == y ? 400 : 0); break;
        case 1: v = x == y ? 200 + below(rng, 1000) : below(rng, 900) - 500; break;
        case 2: v = x == y ? 1000 : 0; break;
        case 3: v = -below(rng, 300); break;
        default: v = (x == y ? 1 : below(rng, 3) - 1) * 3276700; break;
      }
      w[x][y] = w[y][x] = v;
    }
  }
  return w;
}

std::vector<ResidueCode> random_codes(std::mt19937& rng, int len, int codes) {
  std::vector<ResidueCode> s(len + 2, 0);
  for (int p = 1; p <= len; ++p) s[p] = static_cast<ResidueCode>(below(rng, codes));
  s[len + 1] = SEQ_END_CODE;
  return s;
}

// A relative of a: substitutions, short insertions and deletions, and now and
// then a gap code, so that the region is long and the recursion deep.
std::vector<ResidueCode> relative(std::mt19937& rng, const std::vector<ResidueCode>& a, int l1, int codes,
                                  int max_len) {
  std::vector<ResidueCode> b(1, 0);
  for (int p = 1; p <= l1 && static_cast<int>(b.size()) <= max_len; ++p) {
    const int r = below(rng, 100);
    if (r < 5) continue;                                                // deleted
    if (r < 10) {
      for (int k = below(rng, 6); k >= 0; --k) b.push_back(static_cast<ResidueCode>(below(rng, codes)));
    }
    b.push_back(r < 35 ? static_cast<ResidueCode>(below(rng, codes)) : a[p]);
  }
  if (b.size() == 1) b.push_back(a[1]);
  while (static_cast<int>(b.size()) > max_len + 1) b.pop_back();
  b.push_back(SEQ_END_CODE);
  return b;
}

// Lengths near multiples of the vector width are drawn often.
int random_length(std::mt19937& rng, int max_len) {
  if (below(rng, 3) == 0) {
    const int base = 8 * (1 + below(rng, std::max(1, max_len / 8)));
    return std::min(max_len, std::max(1, base - 1 + below(rng, 3)));
  }
  return 1 + below(rng, max_len);
}

PairCase random_case(std::mt19937& rng, int max_len) {
  PairCase c;
  const int n = residue_word_count;
  c.w = random_table(rng, below(rng, 9) == 0 ? 4 : below(rng, 4));
  // All codes with the gaps, the words only, or two words (low complexity).
  const int pick = below(rng, 4);
  const int codes = pick == 0 ? n + 2 : pick == 1 ? 2 : n;
  c.l1 = random_length(rng, max_len);
  c.a = random_codes(rng, c.l1, codes);
  if (below(rng, 2) == 0) {
    c.b = relative(rng, c.a, c.l1, codes, max_len);
    c.l2 = static_cast<int>(c.b.size()) - 2;
  } else {
    c.l2 = random_length(rng, max_len);
    c.b = random_codes(rng, c.l2, codes);
  }
  const int g = below(rng, 6);
  c.go = g == 0 ? 0 : g == 1 ? below(rng, 60) : 500 + below(rng, 1500);
  const int e = below(rng, 5);
  c.ge = e == 0 ? 0 : e == 1 ? 1 : below(rng, 60);
  return c;
}

void expect_same(const PairAlignment& got, const PairAlignment& want) {
  EXPECT_EQ(got.best, want.best);
  EXPECT_EQ(got.e1, want.e1);
  EXPECT_EQ(got.e2, want.e2);
  EXPECT_EQ(got.s1, want.s1);
  EXPECT_EQ(got.s2, want.s2);
  EXPECT_EQ(got.score, want.score);
  EXPECT_EQ(got.displ, want.displ);
  EXPECT_EQ(got.length, static_cast<int>(want.displ.size()));
  EXPECT_EQ(got.identities, want.identities);
}

// The workspaces under test, one per kind of loop and layout of score rows,
// each reused for every pair.
struct Variant {
  const char* name;
  PairLoops allowed;
  bool gather;
};
const Variant variants[] = {
    {"vector", PAIR_LOOPS_VECTOR, false},
    {"avx2", PAIR_LOOPS_AVX2, false},
    {"scalar32", PAIR_LOOPS_SCALAR32, false},
    {"wide", PAIR_LOOPS_WIDE, false},
    {"vector gathered", PAIR_LOOPS_VECTOR, true},
    {"avx2 gathered", PAIR_LOOPS_AVX2, true},
    {"scalar32 gathered", PAIR_LOOPS_SCALAR32, true},
    {"wide gathered", PAIR_LOOPS_WIDE, true},
};

struct Workspaces {
  Workspaces() {
    for (std::size_t k = 0; k < std::size(variants); ++k) {
      ws[k].allowed = variants[k].allowed;
      if (variants[k].gather) ws[k].profile_limit = 0;
    }
  }
  PairWorkspace ws[std::size(variants)];
};

// Every variant on one pair; returns the oracle's result.
PairAlignment check_case(Workspaces& all, const PairCase& c) {
  const PairAlignment want = oracle_align_pair(c.a, c.l1, c.b, c.l2, c.w, c.go, c.ge);
  for (std::size_t k = 0; k < std::size(variants); ++k) {
    SCOPED_TRACE(std::string(variants[k].name) + ", " + describe(c));
    PairWorkspace& ws = all.ws[k];
    expect_same(align_pair(ws, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge), want);
    EXPECT_EQ(ws.gather_rows, variants[k].gather);
    if (variants[k].allowed == PAIR_LOOPS_WIDE) {
      EXPECT_EQ(ws.used, PAIR_LOOPS_WIDE);
    }
    if (variants[k].allowed == PAIR_LOOPS_SCALAR32) {
      EXPECT_NE(ws.used, PAIR_LOOPS_VECTOR);
      EXPECT_NE(ws.used, PAIR_LOOPS_AVX2);
    }
    if (variants[k].allowed == PAIR_LOOPS_AVX2) {
      EXPECT_NE(ws.used, PAIR_LOOPS_VECTOR);
    }
  }
  return want;
}

// How many pairs of a run had a non-empty region, a deep recursion and a
// reverse pass that stopped inside the rectangle: the runs must exercise them.
struct Coverage {
  int regions = 0, long_regions = 0, early_starts = 0, gap_runs = 0;
  void add(const PairAlignment& pa) {
    if (pa.best <= 0) return;
    ++regions;
    if (pa.e1 - pa.s1 >= 32 && pa.e2 - pa.s2 >= 32) ++long_regions;
    if (pa.s1 > 1 && pa.s2 > 1) ++early_starts;
    for (int op : pa.displ) {
      if (op != 0) {
        ++gap_runs;
        break;
      }
    }
  }
};

struct AlphabetGuard {
  AlphabetGuard() : wl(word_length) {}
  ~AlphabetGuard() { word_length = wl; }
  int wl;
};

TEST(PairLoops, ShortRandomPairsMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(4711u);
  Workspaces all;
  Coverage cov;
  for (int it = 0; it < 4000; ++it) {
    const PairCase c = random_case(rng, 40);
    cov.add(check_case(all, c));
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(cov.regions, 2500);
  EXPECT_GT(cov.early_starts, 500);
  EXPECT_GT(cov.gap_runs, 500);
}

TEST(PairLoops, LongRandomPairsMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(90210u);
  Workspaces all;
  Coverage cov;
  for (int it = 0; it < 120; ++it) {
    const PairCase c = random_case(rng, 300);
    cov.add(check_case(all, c));
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(cov.long_regions, 30);
  EXPECT_GT(cov.gap_runs, 30);
}

// Identical sequences of the largest matrix value: the best score grows to
// length x 3276700. Up to 150 positions it stays inside the range the 32-bit
// loops accept; at 170 it does not, and the pair runs in 64 bits. Either way the
// result is the oracle's.
TEST(PairLoops, ScoresNearAndBeyondThe32BitRangeMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  const int n = residue_word_count;
  ScoreTable w(n + 3, std::vector<int>(n + 4, -3276700));
  for (int x = 0; x < n + 2; ++x) w[x][x] = 3276700;
  struct Size {
    int length;
    bool narrow;
  };
  for (const Size& size : {Size{150, true}, Size{170, false}, Size{1000, false}}) {
    std::mt19937 rng(static_cast<unsigned>(size.length));
    PairCase c;
    c.w = w;
    c.l1 = c.l2 = size.length;
    c.a = random_codes(rng, c.l1, n);
    c.b = c.a;
    c.go = 1000;
    c.ge = 10;
    Workspaces all;
    const PairAlignment want = check_case(all, c);
    EXPECT_EQ(want.best, 3276700LL * size.length);
    EXPECT_EQ(all.ws[0].used == PAIR_LOOPS_WIDE, !size.narrow) << size.length;
  }
}

// Pairs full of equal scores, where the first cell to reach the best and the
// choices at the middle rows of the recursion decide the path: identical
// sequences, repeats, one residue over and over, length 1, very unequal
// lengths, on the identity, a coarse table and one where everything ties.
TEST(PairLoops, TieHeavyPairsMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  const int n = residue_word_count;
  std::mt19937 rng(8128u);
  std::vector<ScoreTable> tables;
  tables.push_back(random_table(rng, 2));                                // identity, scale 1000
  tables.push_back(random_table(rng, 0));                                // coarse
  tables.push_back(ScoreTable(n + 3, std::vector<int>(n + 4, 100)));     // every pair the same
  ScoreTable two(n + 3, std::vector<int>(n + 4, -100));
  for (int x = 0; x < n + 2; ++x) two[x][x] = 100;
  tables.push_back(two);
  auto sequence = [&](int kind, int len) {
    std::vector<ResidueCode> s(len + 2, 0);
    for (int p = 1; p <= len; ++p) {
      switch (kind) {
        case 0: s[p] = 3; break;                                          // one residue
        case 1: s[p] = static_cast<ResidueCode>(p % 2); break;            // AB repeats
        case 2: s[p] = static_cast<ResidueCode>((p / 3) % 4); break;      // runs of three
        default: s[p] = static_cast<ResidueCode>(below(rng, 3)); break;   // three letters
      }
    }
    s[len + 1] = SEQ_END_CODE;
    return s;
  };
  const int lengths[][2] = {{1, 1}, {1, 200}, {200, 1}, {5, 300}, {300, 7}, {17, 17}, {33, 31}, {64, 65},
                            {150, 150}, {2, 97}, {129, 16}};
  const int penalties[][2] = {{0, 0}, {100, 0}, {100, 100}, {1000, 10}, {50, 50}};
  Workspaces all;
  for (const ScoreTable& w : tables) {
    for (const auto& len : lengths) {
      for (int kind = 0; kind < 4; ++kind) {
        for (const auto& pen : penalties) {
          PairCase c;
          c.w = w;
          c.l1 = len[0];
          c.l2 = len[1];
          c.a = sequence(kind, c.l1);
          // The same kind (identical sequences when the lengths agree) or another.
          c.b = below(rng, 2) == 0 && c.l1 == c.l2 ? c.a : sequence(below(rng, 4), c.l2);
          c.go = pen[0];
          c.ge = pen[1];
          check_case(all, c);
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// A table wider than 32 entries (a large alphabet) builds its score rows one
// entry at a time; the loops over them are the same.
TEST(PairLoops, WideTablesMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(1234u);
  const int codes = 70;
  ScoreTable w(codes, std::vector<int>(codes, 0));
  for (int x = 0; x < codes; ++x) {
    for (int y = x; y < codes; ++y) w[x][y] = w[y][x] = x == y ? 300 + below(rng, 700) : below(rng, 600) - 400;
  }
  Workspaces all;
  for (int it = 0; it < 150; ++it) {
    PairCase c;
    c.w = w;
    c.l1 = random_length(rng, 120);
    c.a = random_codes(rng, c.l1, codes);
    c.b = relative(rng, c.a, c.l1, codes, 120);
    c.l2 = static_cast<int>(c.b.size()) - 2;
    c.go = 500 + below(rng, 1000);
    c.ge = below(rng, 60);
    check_case(all, c);
    if (::testing::Test::HasFailure()) return;
  }
}

// Penalties as large as pair_gap_penalties can make them (it saturates at the
// 32-bit range), and signs the settings never give: all in 64 bits.
TEST(PairLoops, ExtremeAndNegativePenaltiesMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(31337u);
  Workspaces all;
  const int penalties[][2] = {{2147483647, 2147483647}, {2147483647, 10}, {1200, 2147483647}, {1 << 29, 1 << 24},
                              {-150, 10},                {-5, 0},         {300, -7},          {-400, -3}};
  for (const auto& pen : penalties) {
    for (int it = 0; it < 40; ++it) {
      // Now and then long enough for the recursion to keep rows for later sub-problems.
      PairCase c = random_case(rng, it % 8 == 0 ? 220 : 60);
      c.go = pen[0];
      c.ge = pen[1];
      check_case(all, c);
      if (::testing::Test::HasFailure()) return;
      EXPECT_EQ(all.ws[0].used, PAIR_LOOPS_WIDE);
    }
  }
}

// A workspace carries nothing from one pair to the next: long, short, gathered
// and laid-out pairs, in both orders, give what fresh workspaces give.
TEST(PairLoops, ReusedWorkspaceForgetsThePairBefore) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(2718u);
  std::vector<PairCase> cases;
  for (int it = 0; it < 30; ++it) cases.push_back(random_case(rng, it % 3 == 0 ? 250 : 20));
  PairWorkspace shared;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const PairCase& c = cases[round == 0 ? k : cases.size() - 1 - k];
      shared.profile_limit = (k % 4 == 1) ? 0 : std::size_t(1) << 20;
      PairWorkspace fresh;
      fresh.profile_limit = shared.profile_limit;
      SCOPED_TRACE(describe(c));
      expect_same(align_pair(shared, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge),
                  align_pair(fresh, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge));
    }
  }
}

// Pairs on four threads at once, a workspace each, give the oracle's results.
TEST(PairLoops, PairsOnSeveralThreadsAtOnceMatchTheOracle) {
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(1618u);
  std::vector<PairCase> cases;
  for (int it = 0; it < 48; ++it) cases.push_back(random_case(rng, 150));
  std::vector<PairAlignment> want;
  for (const PairCase& c : cases) want.push_back(oracle_align_pair(c.a, c.l1, c.b, c.l2, c.w, c.go, c.ge));

  const int threads = 4;
  std::vector<std::vector<PairAlignment>> got(threads, std::vector<PairAlignment>(cases.size()));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      PairWorkspace ws;
      if (t % 2 == 1) ws.profile_limit = 0;
      // Each thread runs all pairs, starting at a different one.
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t) * 11) % cases.size();
        const PairCase& c = cases[i];
        got[t][i] = align_pair(ws, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge);
      }
    });
  }
  for (std::thread& th : pool) th.join();
  for (int t = 0; t < threads; ++t) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("thread " + std::to_string(t) + ", " + describe(cases[i]));
      expect_same(got[t][i], want[i]);
    }
  }
}

// The vector loops need AVX2, the widest ones AVX-512; on a processor without
// them they fall back, and this says so rather than passing silently.
TEST(PairLoops, VectorLoopsRunWhereTheProcessorHasThem) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512vl");
  AlphabetGuard guard;
  protein_alphabet();
  std::mt19937 rng(5u);
  PairCase c = random_case(rng, 50);
  c.go = 1000;
  c.ge = 10;
  PairWorkspace ws;
  align_pair(ws, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge);
  EXPECT_EQ(ws.used, wide ? PAIR_LOOPS_VECTOR : PAIR_LOOPS_AVX2);
  ws.allowed = PAIR_LOOPS_AVX2;
  align_pair(ws, c.a.data(), c.l1, c.b.data(), c.l2, c.w, c.go, c.ge);
  EXPECT_EQ(ws.used, PAIR_LOOPS_AVX2);
  if (!wide) std::printf("no AVX-512 on this processor: the 512-bit loops were not run\n");
#else
  GTEST_SKIP() << "no vector loops on this architecture";
#endif
}

}  // namespace
