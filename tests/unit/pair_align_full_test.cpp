// Full pairwise alignment: penalties, the local region, the linear-space path
// against full-matrix references, identities and the distances in tmat, and
// whole stages against the plain oracle.

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/pair_align_full.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/letter_store.h"
#include "tests/unit/pair_full_oracle.h"

namespace {

using ll = long long;

// Settings and the alphabet touched by a test, put back when it ends.
struct PairSettings {
  PairSettings()
      : wl(word_length), go(pwgapopen), ge(pwgapext), matrix_name(pwmatrix), matrix(pw_user_matrix),
        interactive_mode(interactive), debug_level(debug) {
    word_length = 1;
    pwgapopen = 1.0f;
    pwgapext = 0.1f;
    pwmatrix = "id";
    pw_user_matrix = nullptr;
    interactive = false;
    debug = 0;
  }
  ~PairSettings() {
    if (pw_user_matrix != matrix) free_user_matrix(pw_user_matrix);
    word_length = wl;
    pwgapopen = go;
    pwgapext = ge;
    pwmatrix = matrix_name;
    pw_user_matrix = matrix;
    interactive = interactive_mode;
    debug = debug_level;
  }
  int wl;
  float go, ge;
  std::string matrix_name;
  UserMatrix* matrix;
  bool interactive_mode;
  int debug_level;
};

std::vector<std::string> run_pairs(int first_row, int end_row, int first_col, int end_col, int* result = nullptr) {
  testing::internal::CaptureStdout();
  int r = align_pairs_full(first_row, end_row, first_col, end_col);
  if (result != nullptr) *result = r;
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t nl = out.find('\n', start);
    if (nl == std::string::npos) nl = out.size();
    lines.push_back(out.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::string status(int s1, int s2, int pcid, int score, int len) {
  char line[100];
  std::snprintf(line, sizeof line, "Sequences (%4d:%4d) %%id:  %3d   Score:  %6d   Len:  %6d", s1, s2, pcid, score, len);
  return line;
}

// ---------------------------------------------------------------------------
// Full-matrix references (only here, independent of the linear-space code)
// ---------------------------------------------------------------------------

struct LocalBest {
  ll best = 0;
  int e1 = 0, e2 = 0;
};

// Smith-Waterman with affine gaps over the whole matrix; the end cell is the
// first cell in row-major order that holds the maximum.
LocalBest reference_local(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                          const ScoreTable& w, ll go, ll ge) {
  std::vector<std::vector<ll>> h(l1 + 1, std::vector<ll>(l2 + 1, 0)), e = h, d = h;
  for (int i = 0; i <= l1; ++i) e[i][0] = -go;
  for (int j = 0; j <= l2; ++j) d[0][j] = -go;
  LocalBest r;
  for (int i = 1; i <= l1; ++i) {
    for (int j = 1; j <= l2; ++j) {
      e[i][j] = std::max(e[i][j - 1] - ge, h[i][j - 1] - go - ge);
      d[i][j] = std::max(d[i - 1][j] - ge, h[i - 1][j] - go - ge);
      h[i][j] = std::max({h[i - 1][j - 1] + w[a[i]][b[j]], e[i][j], d[i][j], 0LL});
      if (h[i][j] > r.best) {
        r.best = h[i][j];
        r.e1 = i;
        r.e2 = j;
      }
    }
  }
  return r;
}

// Best global score of a[s1..e1] against b[s2..e2], affine gaps go + k*ge, where
// the first and the last gap run of the path pay no opening.
ll reference_global(const std::vector<ResidueCode>& a, int s1, int e1, const std::vector<ResidueCode>& b, int s2,
                    int e2, const ScoreTable& w, ll go, ll ge) {
  const int m = e1 - s1 + 1;
  const int n = e2 - s2 + 1;
  const ll neg = -(1LL << 50);
  // mm: ends with a pair; ins: ends with b against a gap; del: ends with a against a gap.
  std::vector<std::vector<ll>> mm(m + 1, std::vector<ll>(n + 1, neg)), ins = mm, del = mm;
  mm[0][0] = 0;
  for (int j = 1; j <= n; ++j) ins[0][j] = -j * ge;  // run from the start: no opening
  for (int i = 1; i <= m; ++i) del[i][0] = -i * ge;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      ll prev = std::max({mm[i - 1][j - 1], ins[i - 1][j - 1], del[i - 1][j - 1]});
      mm[i][j] = prev + w[a[s1 + i - 1]][b[s2 + j - 1]];
      ins[i][j] = std::max({mm[i][j - 1] - go - ge, del[i][j - 1] - go - ge, ins[i][j - 1] - ge});
      del[i][j] = std::max({mm[i - 1][j] - go - ge, ins[i - 1][j] - go - ge, del[i - 1][j] - ge});
    }
  }
  ll best = mm[m][n];
  // A run that ends the path pays no opening either (unless it also began it).
  best = std::max(best, ins[m][n] + (m > 0 ? go : 0));
  best = std::max(best, del[m][n] + (n > 0 ? go : 0));
  return best;
}

// The score of a displacement list walked from (s1, s2): each nonzero entry is
// one gap run, paying no opening at either end of the list. Also returns where
// the walk stopped and the identity count.
struct Rescored {
  ll score = 0;
  int end1 = 0, end2 = 0;
  int identities = 0;
};

Rescored rescore_path(const std::vector<int>& displ, const std::vector<ResidueCode>& a, int s1,
                      const std::vector<ResidueCode>& b, int s2, const ScoreTable& w, ll go, ll ge) {
  Rescored r;
  int p1 = s1;
  int p2 = s2;
  int same = 0;
  int runs = 0;
  for (std::size_t k = 0; k < displ.size(); ++k) {
    int op = displ[k];
    if (op == 0) {
      r.score += w[a[p1]][b[p2]];
      if (a[p1] == b[p2] && a[p1] < new_gap_code) ++same;
      ++p1;
      ++p2;
      continue;
    }
    ++runs;
    ll len = std::abs(op);
    bool at_end = k == 0 || k + 1 == displ.size();
    r.score -= (at_end ? 0 : go) + len * ge;
    if (op > 0) {
      p2 += op;
    } else {
      p1 -= op;
    }
  }
  r.end1 = p1 - 1;
  r.end2 = p2 - 1;
  r.identities = std::max(same - runs, 1);
  return r;
}

// Checks one pair against the references.
void check_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                const ScoreTable& w, int go, int ge, int* short_paths) {
  PairAlignment pa = align_pair(a, l1, b, l2, w, go, ge);
  LocalBest ref = reference_local(a, l1, b, l2, w, go, ge);
  ASSERT_EQ(pa.best, ref.best);
  ASSERT_EQ(pa.e1, ref.best > 0 ? ref.e1 : 0);
  ASSERT_EQ(pa.e2, ref.best > 0 ? ref.e2 : 0);
  if (pa.best == 0) {
    EXPECT_TRUE(pa.displ.empty());
    EXPECT_EQ(pa.score, 0);
    EXPECT_EQ(pa.identities, 1);
    return;
  }
  ASSERT_GE(pa.s1, 1);
  ASSERT_GE(pa.s2, 1);
  ASSERT_LE(pa.s1, pa.e1);
  ASSERT_LE(pa.s2, pa.e2);
  // The region holds the local alignment, so its global score is at least best.
  ll global = reference_global(a, pa.s1, pa.e1, b, pa.s2, pa.e2, w, go, ge);
  EXPECT_EQ(pa.score, global);
  EXPECT_GE(pa.score, pa.best);
  Rescored r = rescore_path(pa.displ, a, pa.s1, b, pa.s2, w, go, ge);
  // The path rescored gives the score, except on the rare pairs where an
  // insertion beside a split gap was recorded without its opening; the path is
  // then worse than the score, never better.
  if (r.score != pa.score) {
    EXPECT_LT(r.score, pa.score);
    ++*short_paths;
  }
  EXPECT_EQ(r.end1, pa.e1);
  EXPECT_EQ(r.end2, pa.e2);
  EXPECT_EQ(r.identities, pa.identities);
  // Recording rules: deletions merge, and an insertion never follows a deletion.
  for (std::size_t k = 1; k < pa.displ.size(); ++k) {
    EXPECT_FALSE(pa.displ[k - 1] < 0 && pa.displ[k] != 0) << "entry " << k;
  }
}

// ---------------------------------------------------------------------------
// Penalties
// ---------------------------------------------------------------------------

TEST(PairPenalties, FromLengthsSettingsAndAverageMismatch) {
  PairSettings settings;
  struct Case {
    int l1, l2;
    float open, ext;
    int avscore;
    int go, ge;
  };
  const Case cases[] = {
      {100, 100, 1.0f, 0.1f, 0, 1121, 10},   // trunc((ln 100 + 1) * 200); 0.1f * 100 in double
      {250, 100, 1.0f, 0.1f, 0, 1121, 10},   // the shorter full length
      {16, 20, 1.0f, 0.1f, 0, 754, 10},
      {1, 1, 1.0f, 0.1f, 0, 200, 10},
      {100, 100, 1.0f, 0.29f, 0, 1121, 28},  // 0.29f is below 0.29: 28.99999916 truncates to 28
      {100, 100, 1.0f, 0.1f, 150, 1681, 10}, // a positive average mismatch replaces 100
      {100, 100, 1.0f, 0.1f, -5, 1121, 10},
      {100, 100, 0.0f, 0.0f, 0, 921, 0},
      {100, 100, 1e30f, 1e30f, 0, INT_MAX, INT_MAX},  // saturated, never wrapped
  };
  const int saved_avscore = mat_avscore;
  for (const Case& c : cases) {
    pwgapopen = c.open;
    pwgapext = c.ext;
    mat_avscore = c.avscore;
    int go = -1;
    int ge = -1;
    pair_gap_penalties(c.l1, c.l2, go, ge);
    EXPECT_EQ(go, c.go) << c.l1 << " " << c.open << " " << c.avscore;
    EXPECT_EQ(ge, c.ge) << c.ext;
  }
  mat_avscore = saved_avscore;
}

// ---------------------------------------------------------------------------
// The two oracles on random pairs
// ---------------------------------------------------------------------------

// Random symmetric tables over the 4 words and the two gap codes, with negative
// and tied values, random penalties, and sequences that hold gap codes.
void random_pairs(unsigned seed, int count, int max_length, int* short_paths) {
  word_length = 1;
  reset_alphabet();
  ASSERT_EQ(collect_alphabet_words("ACGT", 0), 1);
  set_gap_codes();
  const int n = residue_word_count;
  std::mt19937 rng(seed);
  for (int it = 0; it < count; ++it) {
    const int spread = 1 + static_cast<int>(rng() % 3);  // small spreads give many ties
    ScoreTable w(n + 3, std::vector<int>(n + 4, 0));
    for (int x = 0; x < n + 2; ++x) {
      for (int y = x; y < n + 2; ++y) {
        int v = x == y ? static_cast<int>(rng() % (400 * spread)) : static_cast<int>(rng() % (300 * spread)) - 200 * spread;
        if (spread == 1) v = (v / 100) * 100;
        w[x][y] = w[y][x] = v;
      }
    }
    const int l1 = 1 + static_cast<int>(rng() % max_length);
    const int l2 = 1 + static_cast<int>(rng() % max_length);
    const int codes = rng() % 4 == 0 ? n + 2 : n;
    std::vector<ResidueCode> a(l1 + 2), b(l2 + 2);
    for (int p = 1; p <= l1; ++p) a[p] = static_cast<ResidueCode>(rng() % codes);
    for (int p = 1; p <= l2; ++p) b[p] = static_cast<ResidueCode>(rng() % codes);
    a[l1 + 1] = b[l2 + 1] = SEQ_END_CODE;
    const int go = rng() % 5 == 0 ? 0 : static_cast<int>(rng() % 1500);
    const int ge = rng() % 5 == 0 ? 0 : static_cast<int>(rng() % 60);
    SCOPED_TRACE("pair " + std::to_string(it) + " go " + std::to_string(go) + " ge " + std::to_string(ge));
    check_pair(a, l1, b, l2, w, go, ge, short_paths);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(PairOracles, ShortRandomPairsMatchTheFullMatrixReferences) {
  PairSettings settings;
  int short_paths = 0;
  random_pairs(20240501u, 20000, 10, &short_paths);
  EXPECT_LT(short_paths, 10);
}

TEST(PairOracles, LongerRandomPairsMatchTheFullMatrixReferences) {
  PairSettings settings;
  int short_paths = 0;
  random_pairs(777u, 3000, 40, &short_paths);
  // A few of these pairs record a path one opening short of the score.
  EXPECT_LT(short_paths, 30);
}

// A pair where the recorded path leaves an insertion beside the gap that
// crosses the middle row unpaid: it scores 986, one opening (191) below the
// 1177 that the recursion returns (the optimum of the region).
TEST(PairOracles, InsertionBesideASplitGapGoesUnpaidInThePath) {
  PairSettings settings;
  reset_alphabet();
  ASSERT_EQ(collect_alphabet_words("ACGT", 0), 1);
  set_gap_codes();
  const int rows[6][6] = {{240, -154, 98, -359, -18, 15},   {-154, 568, -486, -286, 176, -188},
                          {98, -486, 611, -490, -175, 4},   {-359, -286, -490, 673, -37, 41},
                          {-18, 176, -175, -37, -51, -45},  {15, -188, 4, 41, -45, 195}};
  ScoreTable w(7, std::vector<int>(8, 0));
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) w[x][y] = rows[x][y];
  }
  std::vector<ResidueCode> a{0, 0, 1, 0, 2, 1, 5, 2, 0, 0, SEQ_END_CODE};
  std::vector<ResidueCode> b{0, 0, 3, 1, 1, 3, 1, 1, 5, SEQ_END_CODE};
  PairAlignment pa = align_pair(a, 9, b, 8, w, 191, 2);
  EXPECT_EQ(pa.score, 1177);
  EXPECT_EQ(reference_global(a, pa.s1, pa.e1, b, pa.s2, pa.e2, w, 191, 2), 1177);
  Rescored r = rescore_path(pa.displ, a, pa.s1, b, pa.s2, w, 191, 2);
  EXPECT_EQ(r.score, 986);
  EXPECT_EQ(r.end1, pa.e1);
  EXPECT_EQ(r.end2, pa.e2);
}

// ---------------------------------------------------------------------------
// Pairs through the store: distances and status lines
// ---------------------------------------------------------------------------

TEST(AlignPairsFull, IdenticalSequencesScoreTenPerPosition) {
  PairSettings settings;
  fill_store({"ACDEFGHIKL", "ACDEFGHIKL"});
  std::vector<std::string> lines = run_pairs(0, seq_count, 0, seq_count);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], status(1, 2, 100, 100, 10));
  EXPECT_EQ(tmat[1][2], 0.0);
  EXPECT_EQ(tmat[2][1], 0.0);

  PairAlignment pa = align_pair(seq_codes[1], 10, seq_codes[2], 10, [] {
    ScoreTable t;
    build_score_matrix(nullptr, t, true, 100);
    return t;
  }(), 1000, 10);
  EXPECT_EQ(pa.displ, std::vector<int>(10, 0));
}

TEST(AlignPairsFull, BlockRemovedFromTheMiddleGivesOneGapRun) {
  PairSettings settings;
  // B is A without HIKL: 16 matches, one deletion of 4; go = trunc((ln 16 + 1) * 200) = 754.
  fill_store({"ACDEFGHIKLMNPQRSTVWY", "ACDEFGMNPQRSTVWY"});
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2);
  ASSERT_EQ(lines.size(), 1u);
  // Identities 16 - 1 = 15 over 16 residues: 93.75 %; score 16000 - 754 - 40.
  EXPECT_EQ(lines[0], status(1, 2, 93, 152, 17));
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.0625);
  ScoreTable t;
  build_score_matrix(nullptr, t, true, 100);
  PairAlignment pa = align_pair(seq_codes[1], 20, seq_codes[2], 16, t, 754, 10);
  std::vector<int> expected(6, 0);
  expected.push_back(-4);
  expected.insert(expected.end(), 10, 0);
  EXPECT_EQ(pa.displ, expected);
  EXPECT_EQ(pa.identities, 15);
}

// Worked by hand: the middle row (2) is crossed with equal scores at columns 1
// and 2; the tie goes to column 2, where neither half is in a vertical gap, so
// the second A is deleted rather than the first.
TEST(AlignPairsFull, TieAtTheMiddleRowGoesToTheLaterColumn) {
  PairSettings settings;
  fill_store({"CAAG", "CAG"});
  int go = 0;
  int ge = 0;
  pair_gap_penalties(4, 3, go, ge);
  ASSERT_EQ(go, 419);
  ScoreTable t;
  build_score_matrix(nullptr, t, true, 100);
  PairAlignment pa = align_pair(seq_codes[1], 4, seq_codes[2], 3, t, go, ge);
  EXPECT_EQ(pa.displ, (std::vector<int>{0, 0, -1, 0}));
  EXPECT_EQ(pa.score, 2571);
  EXPECT_EQ(pa.identities, 2);
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{status(1, 2, 66, 25, 4)}));
}

// Worked by hand: three of the four C's are deleted, either after C2 stands
// against the second A (column 2) or before C5 does (column 1). Both cross the
// middle row (3) inside the deletion with equal scores, and no crossing at a
// cell does as well; the scan from the last column keeps column 2.
TEST(AlignPairsFull, TieInsideAGapAtTheMiddleRowKeepsTheLaterColumn) {
  PairSettings settings;
  fill_store({"ACCCCA", "AAA"});
  ScoreTable t;
  build_score_matrix(nullptr, t, true, 100);
  PairAlignment pa = align_pair(seq_codes[1], 6, seq_codes[2], 3, t, 419, 10);
  EXPECT_EQ(pa.displ, (std::vector<int>{0, 0, -3, 0}));
  EXPECT_EQ(pa.score, 2000 - 419 - 30);
  EXPECT_EQ(pa.identities, 1);
}

TEST(AlignPairsFull, NothingInCommonGivesAnEmptyRegion) {
  PairSettings settings;
  fill_store({"AAAA", "CCC"});
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2);
  ASSERT_EQ(lines.size(), 1u);
  // Identity count floored to 1: pcid = 100 / 3 in single precision.
  EXPECT_EQ(lines[0], status(1, 2, 33, 0, 0));
  const double expected = (100.0 - static_cast<double>(100.0f / 3.0f)) / 100.0;
  EXPECT_EQ(tmat[1][2], expected);
  EXPECT_NE(tmat[1][2], 1.0 - 1.0 / 3.0);  // the single-precision pcid shows
  EXPECT_EQ(tmat[2][1], expected);
}

TEST(AlignPairsFull, EmptyAndGapOnlySequences) {
  PairSettings settings;
  fill_store({"ACGT", "", "----", "ACGA"});
  std::vector<std::string> lines = run_pairs(0, 4, 0, 4);
  // The empty sequence is never aligned; the gap-only one has no residues.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(tmat[1][2], 1.0);
  EXPECT_EQ(tmat[2][1], 1.0);
  EXPECT_EQ(tmat[2][3], 1.0);
  EXPECT_EQ(tmat[2][4], 1.0);
  EXPECT_EQ(tmat[1][3], 1.0);
  EXPECT_EQ(tmat[3][4], 1.0);
  EXPECT_EQ(lines[0].substr(0, 26), "Sequences (   1:   3) %id:");
  EXPECT_EQ(lines[0].substr(26, 5), "    0");
  EXPECT_EQ(lines[2].substr(0, 21), "Sequences (   3:   4)");
  // ACGT / ACGA: ACG matches, 3 identities over 4 residues.
  EXPECT_EQ(lines[1], status(1, 4, 75, 30, 3));
  EXPECT_DOUBLE_EQ(tmat[1][4], 0.25);
}

TEST(AlignPairsFull, DebugOutputShowsThePath) {
  PairSettings settings;
  fill_store({"ACDEFGHIKLMNPQRSTVWY", "ACDEFGMNPQRSTVWY"});
  debug = 2;
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2);
  const std::vector<std::string> expected{
      "pairwise matrix id",
      "go 754 ge 10 mat_avscore 0",
      "displacements: 0 0 0 0 0 0 -4 0 0 0 0 0 0 0 0 0 0",
      "ACDEFGHIKLMNPQRSTVWY",
      "ACDEFG----MNPQRSTVWY",
      "identity 15 r1 20 r2 16",
      status(1, 2, 93, 152, 17)};
  EXPECT_EQ(lines, expected);
}

TEST(AlignPairsFull, RangeArgumentsSelectPairs) {
  PairSettings settings;
  fill_store({"ACGT", "ACGA", "TTGA", "ACCT"});
  for (int i = 1; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) tmat[i][j] = 9.0;
  }
  std::vector<std::string> lines = run_pairs(0, 4, 1, 4);
  // Only pairs whose second sequence number is above 2.
  std::vector<std::string> pairs;
  for (const std::string& l : lines) pairs.push_back(l.substr(11, 9));
  EXPECT_EQ(pairs, (std::vector<std::string>{"   1:   3", "   1:   4", "   2:   3", "   2:   4", "   3:   4"}));
  EXPECT_EQ(tmat[1][2], 9.0);
  EXPECT_EQ(tmat[2][1], 9.0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(tmat[i][i], 9.0);
  EXPECT_NE(tmat[3][4], 9.0);

  // Out-of-range bounds are clamped to the sequences there are.
  lines = run_pairs(-3, 99, -3, 99);
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_NE(tmat[1][2], 9.0);
  EXPECT_EQ(tmat[1][2], tmat[2][1]);
  EXPECT_EQ(tmat[2][2], 9.0);
}

TEST(AlignPairsFull, UnusableMatrixLeavesTmatAlone) {
  PairSettings settings;
  std::string path = temp_path("pair_align_full_an.mat");
  {
    std::ofstream out(path);
    out << "A N\nA 1 0\nN 0 1\n";
  }
  pw_user_matrix = load_matrix_file(path);
  ASSERT_NE(pw_user_matrix, nullptr);
  pwmatrix = path;
  fill_store({"ANNA", "ANDA"});
  tmat[1][2] = tmat[2][1] = 5.0;
  int result = 0;
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2, &result);
  EXPECT_EQ(result, -1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERROR: residue D not found in user matrix");
  EXPECT_EQ(tmat[1][2], 5.0);
  EXPECT_EQ(tmat[2][1], 5.0);

  // "ID" in any case names the identity, whatever matrix is loaded.
  pwmatrix = "ID";
  lines = run_pairs(0, 2, 0, 2, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{status(1, 2, 75, 30, 4)}));
  EXPECT_NE(tmat[1][2], 5.0);
}

TEST(AlignPairsFull, UserMatrixScalesTheOpeningPenalty) {
  PairSettings settings;
  std::string path = shared_data_file("matrices/ncbi_BLOSUM62");
  SKIP_WITHOUT_SHARED_FILE(path);
  pw_user_matrix = load_matrix_file(path);
  ASSERT_NE(pw_user_matrix, nullptr);
  pwmatrix = path;
  const std::string a = "MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHF";
  const std::string b = "MVHLTPEEKSAVTALWGKVNVDEVGGEALGRLLVVYPWTQRFFESFGDL";
  fill_store({a, b});
  std::vector<std::string> lines = run_pairs(0, 2, 0, 2);
  ASSERT_EQ(lines.size(), 1u);

  // The same pair by hand: BLOSUM62 at scale 100 over this alphabet, and the
  // opening penalty from its average mismatch.
  ScoreTable t;
  ASSERT_GT(build_score_matrix(pw_user_matrix, t, true, 100), 0);
  ASSERT_GT(mat_avscore, 0);
  const double shorter = static_cast<double>(std::min(a.size(), b.size()));
  const int go = static_cast<int>((std::log(shorter) + 1.0) * 2 * mat_avscore);
  int go_used = 0;
  int ge_used = 0;
  pair_gap_penalties(static_cast<int>(a.size()), static_cast<int>(b.size()), go_used, ge_used);
  EXPECT_EQ(go_used, go);
  PairAlignment pa = align_pair(seq_codes[1], seq_lengths[1], seq_codes[2], seq_lengths[2], t, go, 10);
  int short_paths = 0;
  check_pair(seq_codes[1], seq_lengths[1], seq_codes[2], seq_lengths[2], t, go, 10, &short_paths);
  EXPECT_EQ(short_paths, 0);
  const int residues = static_cast<int>(std::min(a.size(), b.size()));
  const float pcid = static_cast<float>(pa.identities * 100) / static_cast<float>(residues);
  EXPECT_EQ(lines[0], status(1, 2, static_cast<int>(pcid), static_cast<int>(pa.score / 100),
                             static_cast<int>(pa.displ.size())));
  EXPECT_EQ(tmat[1][2], (100.0 - static_cast<double>(pcid)) / 100.0);
}

// ---------------------------------------------------------------------------
// Whole stages against the oracle
// ---------------------------------------------------------------------------

// A family of related sequences with gaps read from the file ('-'), so that
// pairs have long regions, gap runs and residue counts below their lengths.
std::vector<std::string> gapped_family(unsigned seed, int count, int length) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::mt19937 rng(seed);
  std::string root;
  for (int p = 0; p < length; ++p) root += letters[rng() % letters.size()];
  std::vector<std::string> family;
  for (int k = 0; k < count; ++k) {
    std::string s;
    for (char c : root) {
      const unsigned r = rng() % 100;
      if (r < 4) continue;
      if (r < 8) s += "--";
      if (r < 10) s += letters[rng() % letters.size()];
      s += r < 30 ? letters[rng() % letters.size()] : c;
    }
    family.push_back(s);
  }
  return family;
}

// What align_pairs_full must print and store for all pairs, from the oracle and
// the steps of the distance rule.
void expect_stage_matches_oracle(const ScoreTable& t) {
  const int n = seq_count;
  std::vector<std::string> want_lines;
  std::vector<std::vector<double>> want(n + 1, std::vector<double>(n + 1, 0.0));
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      int go = 0;
      int ge = 0;
      pair_gap_penalties(seq_lengths[i], seq_lengths[j], go, ge);
      PairAlignment pa = oracle_align_pair(seq_codes[i], seq_lengths[i], seq_codes[j], seq_lengths[j], t, go, ge);
      int r[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const int s = k == 0 ? i : j;
        for (int p = 1; p <= seq_lengths[s]; ++p) {
          if (seq_codes[s][p] != new_gap_code && seq_codes[s][p] != input_gap_code) ++r[k];
        }
      }
      const float pcid = static_cast<float>(pa.identities * 100) / static_cast<float>(std::min(r[0], r[1]));
      want[i][j] = want[j][i] = (100.0 - static_cast<double>(pcid)) / 100.0;
      want_lines.push_back(status(i, j, static_cast<int>(pcid), static_cast<int>(pa.score / 100),
                                  static_cast<int>(pa.displ.size())));
    }
  }
  EXPECT_EQ(run_pairs(0, n, 0, n), want_lines);
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      EXPECT_EQ(tmat[i][j], want[i][j]) << i << " " << j;
      EXPECT_EQ(tmat[j][i], want[i][j]) << j << " " << i;
    }
  }
}

int input_gaps(int s) {
  return static_cast<int>(std::count(seq_codes[s].begin() + 1, seq_codes[s].begin() + 1 + seq_lengths[s],
                                     static_cast<ResidueCode>(input_gap_code)));
}

TEST(AlignPairsFull, WholeStageMatchesTheOracle) {
  PairSettings settings;
  fill_store(gapped_family(99u, 9, 180));
  ASSERT_GT(input_gaps(1), 10);
  ScoreTable t;
  ASSERT_GT(build_score_matrix(nullptr, t, true, 100), 0);
  expect_stage_matches_oracle(t);
}

TEST(AlignPairsFull, WholeStageWithAUserMatrixMatchesTheOracle) {
  PairSettings settings;
  std::string path = shared_data_file("matrices/ncbi_BLOSUM62");
  SKIP_WITHOUT_SHARED_FILE(path);
  pw_user_matrix = load_matrix_file(path);
  ASSERT_NE(pw_user_matrix, nullptr);
  pwmatrix = path;
  fill_store(gapped_family(7u, 8, 240));
  ScoreTable t;
  ASSERT_GT(build_score_matrix(pw_user_matrix, t, true, 100), 0);
  ASSERT_GT(mat_avscore, 0);
  expect_stage_matches_oracle(t);
}

}  // namespace
