// The joining spread over threads and vector lanes: the chain sums in pieces
// against the plain chain, and whole joinings against the single-threaded
// joining kept in join_oracle.h, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/join_sum.h"
#include "core/nj_tree.h"
#include "tests/unit/join_oracle.h"

namespace {

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Sets the vector loops for a scope.
struct WideVectors {
  bool saved;
  explicit WideVectors(bool on) : saved(tree_wide_vectors) { tree_wide_vectors = on && saved; }
  ~WideVectors() { tree_wide_vectors = saved; }
};

// ---------------------------------------------------------------------------
// Chain sums in pieces
// ---------------------------------------------------------------------------

// Cuts x into pieces of random lengths, guesses each piece's starting sum in
// the given way, and joins them.
enum class Guess { exact, near, half, random, zero };

double sum_in_pieces(const std::vector<double>& x, double start, Guess how, std::mt19937& gen, int* on_grid = nullptr) {
  std::vector<ChainPiece> pieces;
  std::size_t at = 0;
  double running = start;
  while (at < x.size()) {
    const std::size_t len = std::min<std::size_t>(x.size() - at, 1 + gen() % 300);
    ChainPiece piece;
    piece.begin = at;
    piece.end = at + len;
    switch (how) {
      case Guess::exact: piece.guess = running; break;
      case Guess::near: piece.guess = running * (1.0 + (static_cast<double>(gen() % 200) - 100.0) * 1e-4); break;
      case Guess::half: piece.guess = running * 0.5; break;
      case Guess::random: piece.guess = std::ldexp(1.0, static_cast<int>(gen() % 60) - 20); break;
      case Guess::zero: piece.guess = 0.0; break;
    }
    sum_chain_piece(x.data(), piece);
    if (on_grid != nullptr && piece.on_grid) ++*on_grid;
    pieces.push_back(piece);
    running = plain_chain(x.data(), piece.begin, piece.end, running);
    at += len;
  }
  std::vector<double> starts;
  const double s = join_chain_pieces(x.data(), pieces, start, &starts);
  // The starts are the running sums of the plain chain.
  double check = start;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_EQ(bits(starts[k]), bits(check)) << "piece " << k;
    check = plain_chain(x.data(), pieces[k].begin, pieces[k].end, check);
  }
  return s;
}

TEST(ChainPieces, GiveThePlainChainsDoubleOnEveryKindOfTerm) {
  std::mt19937 gen(4711);
  struct Kind {
    const char* name;
    std::function<double()> term;
  };
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Kind kinds[] = {
      {"uniform", [&] { return unit(gen); }},
      {"thousandths", [&] { return static_cast<double>(gen() % 1000) / 1000.0; }},
      {"few levels", [&] { return std::vector<double>{0.0, 0.25, 0.5, 0.125, 1.0}[gen() % 5]; }},
      // Odd multiples of small powers of two: many terms lie half-way on the
      // grids of the running sums.
      {"half-way", [&] { return std::ldexp(static_cast<double>(2 * (gen() % 64) + 1), -40 - static_cast<int>(gen() % 16)); }},
      {"half-way mixed", [&] {
         return gen() % 2 ? unit(gen) : std::ldexp(static_cast<double>(2 * (gen() % 8) + 1), -45 - static_cast<int>(gen() % 6));
       }},
      {"zeros", [&] { return gen() % 3 ? 0.0 : unit(gen); }},
      {"negative", [&] { return unit(gen) - 0.3; }},
      {"signed zeros", [&] { return gen() % 2 ? -0.0 : (gen() % 5 ? 0.0 : unit(gen)); }},
      {"huge", [&] { return unit(gen) * 1e300; }},
      {"tiny", [&] { return unit(gen) * 1e-310; }},
      {"wide range", [&] { return std::ldexp(unit(gen), static_cast<int>(gen() % 200) - 100); }},
      {"growing", [&] { return std::ldexp(1.0 + unit(gen), static_cast<int>(gen() % 40)); }},
      {"near powers of two", [&] { return std::ldexp(1.0, static_cast<int>(gen() % 8)) - std::ldexp(1.0, -40); }},
  };
  const Guess guesses[] = {Guess::exact, Guess::near, Guess::half, Guess::random, Guess::zero};
  // Well-guessed pieces of ordinary distances are summed on the grid (the
  // comparisons below test that path, not only the plain one).
  {
    std::vector<double> x(20000);
    for (double& t : x) t = unit(gen);
    for (bool wide : {false, true}) {
      WideVectors loops(wide);
      int on_grid = 0;
      EXPECT_EQ(bits(sum_in_pieces(x, 1.0, Guess::exact, gen, &on_grid)), bits(plain_chain(x.data(), 0, x.size(), 1.0)));
      EXPECT_GT(on_grid, 20);
    }
  }
  for (const Kind& kind : kinds) {
    for (int round = 0; round < 12; ++round) {
      const std::size_t count = 1 + gen() % 5000;
      std::vector<double> x(count);
      for (double& t : x) t = kind.term();
      const double start = round % 3 == 0 ? 0.0 : (round % 3 == 1 ? unit(gen) * 1000.0 : std::ldexp(1.0, 12));
      const double expected = plain_chain(x.data(), 0, count, start);
      for (Guess how : guesses) {
        for (bool wide : {false, true}) {
          WideVectors loops(wide);
          const double got = sum_in_pieces(x, start, how, gen);
          EXPECT_EQ(bits(got), bits(expected)) << kind.name << " round " << round << " guess "
                                               << static_cast<int>(how) << " wide " << wide;
        }
      }
    }
  }
}

// A piece whose sum reaches the top of its binade exactly, or one unit short
// of it, and terms exactly half-way at the end of a piece.
TEST(ChainPieces, EdgesOfTheBinadeAndHalfWayTermsAreExact) {
  const double u = std::ldexp(1.0, -52);  // the grid of [1, 2)
  const std::vector<std::vector<double>> cases = {
      {1.0, 1.0 - u},                 // ends one unit below 2
      {1.0, 1.0 - u, u},              // reaches 2 exactly on the last term
      {1.0, 1.0 - 2 * u, u, u},       // reaches 2 on a later term
      {1.0, u / 2},                   // half-way, 1 is even: stays 1
      {1.0 + u, u / 2},               // half-way, odd: rounds up
      {1.0, 0.5, 0.25, 1.5 * u, 0.5 * u},
      {1.5, 0.5 - u / 2},             // half-way onto 2
      {1.0, 3 * u / 2, u / 2, u / 2},
      {1.0, 0.9999999999999999, 1e-17, 1e-16},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const std::vector<double>& x = cases[c];
    const double expected = plain_chain(x.data(), 0, x.size(), 0.0);
    for (bool wide : {false, true}) {
      WideVectors loops(wide);
      // One piece per term after the first, each guessed right.
      std::vector<ChainPiece> pieces;
      double running = 0.0;
      for (std::size_t k = 0; k < x.size(); ++k) {
        ChainPiece piece;
        piece.begin = k;
        piece.end = k + 1;
        piece.guess = running;
        sum_chain_piece(x.data(), piece);
        pieces.push_back(piece);
        running += x[k];
      }
      EXPECT_EQ(bits(join_chain_pieces(x.data(), pieces, 0.0, nullptr)), bits(expected)) << "case " << c;
      // The terms after the first as one piece guessed at the first term.
      ChainPiece first, rest;
      first.begin = 0;
      first.end = 1;
      rest.begin = 1;
      rest.end = x.size();
      rest.guess = x[0];
      sum_chain_piece(x.data(), first);
      sum_chain_piece(x.data(), rest);
      EXPECT_EQ(bits(join_chain_pieces(x.data(), {first, rest}, 0.0, nullptr)), bits(expected)) << "case " << c;
    }
  }
}

// Pieces kept up to date term by term: the tally of a run of terms is the
// sum of its terms one by one, and with no term off the grid its units are
// those of the piece summed whole.
TEST(ChainPieces, TalliesAgreeTermByTermAndWithTheWholePiece) {
  std::mt19937 gen(31337);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double grid_unit = 0.0;
  const std::vector<std::function<double()>> kinds = {
      [&] { return unit(gen); },
      [&] { return static_cast<double>(gen() % 8) * 0.125; },
      [&] { return gen() % 7 == 0 ? -unit(gen) : unit(gen); },
      // Exactly half-way on the grid of the piece below (unit is its grid).
      [&] { return gen() % 9 == 0 ? (static_cast<double>(gen() % 5) + 0.5) * grid_unit : unit(gen); },
      [&] { return gen() % 11 == 0 ? 1e18 : unit(gen); },
      [&] { return gen() % 2 ? -0.0 : 0.0; },
  };
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    for (int round = 0; round < 20; ++round) {
      ChainPiece piece;
      start_chain_piece(piece, 0, std::ldexp(1.0 + unit(gen), static_cast<int>(gen() % 24)));
      grid_unit = piece.unit;
      std::vector<double> x(1 + gen() % 3000);
      for (double& t : x) t = kinds[kind]();
      piece.end = x.size();
      double units_one = 0.0, off_one = 0.0;
      for (double t : x) {
        double r = 0.0;
        if (grid_term(piece, t, r)) {
          units_one += r;
        } else {
          off_one += 1.0;
          EXPECT_EQ(r, 0.0);
        }
      }
      ChainPiece whole = piece;
      sum_chain_piece(x.data(), whole);
      for (bool wide : {false, true}) {
        WideVectors loops(wide);
        double units = -1.0, off = -1.0;
        grid_tally(piece, x.data(), x.size(), units, off);
        // Units from 2^52 on are never used (they cannot be on the grid of a
        // running sum in the binade) and need not be exact; below it they are.
        const double two_52 = std::ldexp(1.0, 52);
        if (units_one < two_52) {
          EXPECT_EQ(bits(units), bits(units_one)) << "kind " << kind << " round " << round << " wide " << wide;
        } else {
          EXPECT_GE(units, two_52) << "kind " << kind << " round " << round << " wide " << wide;
        }
        EXPECT_EQ(off, off_one) << "kind " << kind << " round " << round << " wide " << wide;
        if (off == 0.0 && units_one < two_52) {
          EXPECT_TRUE(whole.on_grid) << "kind " << kind << " round " << round;
          EXPECT_EQ(bits(units), bits(whole.units)) << "kind " << kind << " round " << round;
        }
      }
      if (kind == 2 || kind == 3) {
        EXPECT_GT(off_one, 0.0) << "kind " << kind << " round " << round;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Whole joinings against the single-threaded one
// ---------------------------------------------------------------------------

struct JoinResult {
  TreeRows rows;
  std::vector<double> left, right, height;
  std::vector<int> counts;
  std::vector<double> totals;  // the triangle's sum in every cycle: it only sways the choice of pairs
  std::string report;
};

std::string read_back(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return text;
}

template <typename Join>
JoinResult run_join(int n, const std::vector<double>& lower, int threads, bool verbose, Join join) {
  JoinWorkspace w;
  prepare_join_workspace(w, n);
  w.lower = lower;
  w.threads = threads;
  JoinResult r;
  w.cycle_totals = &r.totals;
  std::FILE* f = verbose ? std::tmpfile() : nullptr;
  join(w, r.rows, f, &r.counts);
  if (f != nullptr) r.report = read_back(f);
  r.left = w.left;
  r.right = w.right;
  r.height = w.height;
  return r;
}

void expect_same(const JoinResult& got, const JoinResult& want, const std::string& label) {
  EXPECT_EQ(got.report, want.report) << label;
  EXPECT_EQ(got.counts, want.counts) << label;
  EXPECT_TRUE(got.rows == want.rows) << label;
  ASSERT_EQ(got.totals.size(), want.totals.size()) << label;
  for (std::size_t k = 0; k < want.totals.size(); ++k) {
    ASSERT_EQ(bits(got.totals[k]), bits(want.totals[k])) << label << " total of cycle " << k + 1;
  }
  ASSERT_EQ(got.left.size(), want.left.size()) << label;
  for (std::size_t k = 0; k < want.left.size(); ++k) {
    ASSERT_EQ(bits(got.left[k]), bits(want.left[k])) << label << " left " << k;
    ASSERT_EQ(bits(got.right[k]), bits(want.right[k])) << label << " right " << k;
    ASSERT_EQ(bits(got.height[k]), bits(want.height[k])) << label << " height " << k;
  }
}

// The distances of n sequences, lower triangle order, of one kind.
std::vector<double> make_distances(int n, int kind, std::mt19937& gen) {
  std::vector<double> d(static_cast<std::size_t>(n) * (n - 1) / 2);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double levels[] = {0.25, 0.5};
  for (double& v : d) {
    switch (kind) {
      case 0: v = unit(gen); break;                                     // random
      case 1: v = 0.5; break;                                           // all equal
      case 2: v = levels[gen() % 2]; break;                             // two values
      case 3: v = static_cast<double>(gen() % 1000) / 1000.0; break;    // thousandths
      case 4: v = gen() % 4 == 0 ? 0.0 : static_cast<double>(1 + gen() % 8) / 16.0; break;  // zeros
      case 5: v = unit(gen) * 0.01 + 0.3; break;                       // close values
      // Terms off the grid of the running sums: negative distances, odd
      // multiples of small powers of two (half-way cases), huge values whose
      // rounded units would not stay exact, and a mixture with ordinary ones.
      case 6: v = unit(gen) - 0.2; break;
      case 7: v = std::ldexp(static_cast<double>(2 * (gen() % 16) + 1), -44 - static_cast<int>(gen() % 6)) + (gen() % 2 ? 0.5 : 0.0); break;
      case 8: v = gen() % 50 == 0 ? unit(gen) * 1e17 : unit(gen); break;
      default: v = gen() % 3 == 0 ? static_cast<double>(gen() % 4) * 0.25 : unit(gen); break;
    }
  }
  if (kind == 3 || kind == 4 || kind == 9) {
    // Duplicated rows: sequence b a copy of a (distance 0 between them).
    for (int copy = 0; copy < std::max(1, n / 10); ++copy) {
      const int a = 1 + static_cast<int>(gen() % n), b = 1 + static_cast<int>(gen() % n);
      if (a == b) continue;
      auto at = [&](int i, int j) -> double& {
        if (i > j) std::swap(i, j);
        return d[static_cast<std::size_t>(j - 1) * (j - 2) / 2 + (i - 1)];
      };
      for (int k = 1; k <= n; ++k) {
        if (k != a && k != b) at(b, k) = at(a, k);
      }
      at(a, b) = 0.0;
    }
  }
  return d;
}

void check_against_oracle(int n, int kind, std::mt19937& gen, bool verbose) {
  const std::vector<double> lower = make_distances(n, kind, gen);
  JoinResult want = run_join(n, lower, 1, verbose, [](JoinWorkspace& w, TreeRows& rows, std::FILE* f, std::vector<int>* c) {
    join_oracle::join_workspace(w, rows, f, c);
  });
  for (int threads : {1, 8}) {
    for (bool wide : {false, true}) {
      WideVectors loops(wide);
      JoinResult got = run_join(n, lower, threads, verbose, join_workspace);
      expect_same(got, want,
                  "n " + std::to_string(n) + " kind " + std::to_string(kind) + " threads " + std::to_string(threads) +
                      " wide " + std::to_string(wide));
    }
  }
}

TEST(ParallelJoining, MatchesTheSingleThreadedJoiningOnSmallTrees) {
  std::mt19937 gen(97);
  for (int n = 3; n <= 300; n += (n < 40 ? 1 : 23)) {
    for (int kind = 0; kind < 10; ++kind) check_against_oracle(n, kind, gen, n % 2 == 0);
  }
}

// Trees large enough for the thread team (and for dropping merged slots many
// times on the way).
TEST(ParallelJoining, MatchesTheSingleThreadedJoiningOnLargeTrees) {
  std::mt19937 gen(2025);
#if defined(__SANITIZE_ADDRESS__)
  const int sizes[] = {420};
#else
  const int sizes[] = {420, 900};
#endif
  for (int n : sizes) {
    for (int kind : {0, 1, 2, 3, 4, 6, 7, 8, 9}) check_against_oracle(n, kind, gen, true);
  }
}

}  // namespace
