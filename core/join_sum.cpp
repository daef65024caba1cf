// Exact chain sums in pieces (see core/join_sum.h).

#include "core/join_sum.h"

#include <cmath>
#include <cstdint>
#include <cstring>

static bool processor_has_wide_vectors() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // this runs among the static initialisers
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
bool tree_wide_vectors = processor_has_wide_vectors();

namespace {

// Binades whose grid and its scale factor 2^(52-e) are both normal numbers.
constexpr int LOWEST_EXPONENT = -960;
constexpr int HIGHEST_EXPONENT = 960;
constexpr double TWO_52 = 4503599627370496.0;   // 2^52
constexpr double TWO_53 = 9007199254740992.0;   // 2^53

// The rounded terms x * scale on the integer grid, W at a time: r = (v + 2^52) -
// 2^52 rounds a non-negative v below 2^52 to the nearest integer, ties to even,
// and gives at least 2^52 for any larger v, which then fails the joining check.
// Lanes sum non-negative integers, exactly while their total stays below 2^53
// and never below 2^53 once it has passed it. A negative term or a half-way
// case marks the piece as off the grid.
template <typename V, typename M, int W>
__attribute__((always_inline)) inline void grid_sum_vec(const double* x, std::size_t count, double scale, double& units, bool& on_grid) {
  V vscale, magic, half, vunits = {}, vmin = {};
  for (int k = 0; k < W; ++k) {
    vscale[k] = scale;
    magic[k] = TWO_52;
    half[k] = 0.5;
  }
  const V zero = {};
  M bad = {};
  std::size_t k = 0;
  for (; k + W <= count; k += W) {
    V t;
    __builtin_memcpy(&t, x + k, sizeof t);
    const V v = t * vscale;
    const V r = (v + magic) - magic;
    const V d = v - r;
    vunits += r;
    vmin = vmin < t ? vmin : t;
    bad |= (d == half) | (d == -half);
  }
  bad |= vmin < zero;
  double u = 0.0;
  bool ok = true;
  for (int lane = 0; lane < W; ++lane) {
    u += vunits[lane];
    ok = ok && bad[lane] == 0;
  }
  for (; k < count; ++k) {
    const double t = x[k];
    const double v = t * scale;
    const double r = (v + TWO_52) - TWO_52;
    const double d = v - r;
    u += r;
    ok = ok && !(t < 0.0) && d != 0.5 && d != -0.5;
  }
  units = u;
  on_grid = ok;
}

// Units below 2^51 per term: a piece of them stays exact through any number of
// changes while its units stay below 2^52 (the callers see to that).
constexpr double TERM_LIMIT = 2251799813685248.0;  // 2^51

// A term x on the grid of scale: its units rounded to a whole number in r and
// true, or false when it is negative, half-way, not a number or at least
// TERM_LIMIT units. The vector loop below tests the same in its lanes.
inline bool term_on_grid(double x, double scale, double& r) {
  const double v = x * scale;
  r = (v + TWO_52) - TWO_52;
  const double d = v - r;
  return x >= 0.0 && v < TERM_LIMIT && d != 0.5 && d != -0.5;
}

template <typename V, int W>
__attribute__((always_inline)) inline void grid_tally_vec(const double* x, std::size_t count, double scale,
                                                          double& units, double& off_grid) {
  V vscale, magic, half, limit, one, vunits = {}, voff = {};
  for (int k = 0; k < W; ++k) {
    vscale[k] = scale;
    magic[k] = TWO_52;
    half[k] = 0.5;
    limit[k] = TERM_LIMIT;
    one[k] = 1.0;
  }
  const V zero = {};
  std::size_t k = 0;
  for (; k + W <= count; k += W) {
    V t;
    __builtin_memcpy(&t, x + k, sizeof t);
    const V v = t * vscale;
    const V r = (v + magic) - magic;
    const V d = v - r;
    const auto good = (t >= zero) & (v < limit) & (d != half) & (d != -half);
    vunits += good ? r : zero;
    voff += good ? zero : one;
  }
  double u = 0.0, off = 0.0;
  for (int lane = 0; lane < W; ++lane) {
    u += vunits[lane];
    off += voff[lane];
  }
  for (; k < count; ++k) {
    double r = 0.0;
    if (term_on_grid(x[k], scale, r)) {
      u += r;
    } else {
      off += 1.0;
    }
  }
  units = u;
  off_grid = off;
}

template <typename V, int W>
__attribute__((always_inline)) inline double approx_sum_vec(const double* x, std::size_t count) {
  V acc = {};
  std::size_t k = 0;
  for (; k + W <= count; k += W) {
    V t;
    __builtin_memcpy(&t, x + k, sizeof t);
    acc += t;
  }
  double a = 0.0;
  for (int lane = 0; lane < W; ++lane) a += acc[lane];
  for (; k < count; ++k) a += x[k];
  return a;
}

typedef double Double2 __attribute__((vector_size(16)));
typedef long long Mask2 __attribute__((vector_size(16)));
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Double4 __attribute__((vector_size(32)));
typedef long long Mask4 __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void grid_sum_avx2(const double* x, std::size_t count, double scale, double& units,
                                                   bool& on_grid) {
  grid_sum_vec<Double4, Mask4, 4>(x, count, scale, units, on_grid);
}
__attribute__((target("avx2"))) double approx_sum_avx2(const double* x, std::size_t count) {
  return approx_sum_vec<Double4, 4>(x, count);
}
__attribute__((target("avx2"))) void grid_tally_avx2(const double* x, std::size_t count, double scale,
                                                     double& units, double& off_grid) {
  grid_tally_vec<Double4, 4>(x, count, scale, units, off_grid);
}
#pragma GCC diagnostic pop
#else
void grid_sum_avx2(const double* x, std::size_t count, double scale, double& units, bool& on_grid) {
  grid_sum_vec<Double2, Mask2, 2>(x, count, scale, units, on_grid);
}
double approx_sum_avx2(const double* x, std::size_t count) { return approx_sum_vec<Double2, 2>(x, count); }
void grid_tally_avx2(const double* x, std::size_t count, double scale, double& units, double& off_grid) {
  grid_tally_vec<Double2, 2>(x, count, scale, units, off_grid);
}
#endif

// The binade of a positive normal s within the usable range, else false (read
// from the exponent bits: a subnormal's field is 0 and falls below the range).
bool binade_of(double s, int& e) {
  if (!(s > 0.0) || !std::isfinite(s)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  return e >= LOWEST_EXPONENT && e <= HIGHEST_EXPONENT;
}

// 2^k for a normal power of two (-1022 <= k <= 1023), built from its bits.
double power_of_two(int k) {
  const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

double plain_chain(const double* x, std::size_t begin, std::size_t end, double s) {
  for (std::size_t k = begin; k < end; ++k) s += x[k];
  return s;
}

void start_chain_piece(ChainPiece& piece, std::size_t begin, double guess) {
  piece.begin = piece.end = begin;
  piece.guess = guess;
  piece.units = 0.0;
  piece.approx = 0.0;
  int e = 0;
  piece.scaled = binade_of(guess, e);
  piece.exponent = piece.scaled ? e : 0;
  piece.on_grid = piece.scaled;
  if (piece.scaled) {
    piece.scale = power_of_two(52 - e);
    piece.unit = power_of_two(e - 52);
  }
}

void extend_chain_piece(const double* x, ChainPiece& piece, std::size_t end) {
  const double* terms = x + piece.end;
  const std::size_t count = end - piece.end;
  piece.end = end;
  if (count == 0) return;
  if (!piece.scaled) {
    piece.approx += tree_wide_vectors ? approx_sum_avx2(terms, count) : approx_sum_vec<Double2, 2>(terms, count);
    return;
  }
  const double scale = piece.scale;
  double units = 0.0;
  bool ok = true;
  if (tree_wide_vectors) {
    grid_sum_avx2(terms, count, scale, units, ok);
  } else {
    grid_sum_vec<Double2, Mask2, 2>(terms, count, scale, units, ok);
  }
  piece.units += units;
  piece.on_grid = piece.on_grid && ok;
  // The rounded terms tell the piece's sum closely enough for a guess.
  piece.approx = piece.units * piece.unit;
}

bool chain_binade(double s, int& e) { return binade_of(s, e); }

bool grid_term(const ChainPiece& piece, double x, double& r) {
  if (term_on_grid(x, piece.scale, r)) return true;
  r = 0.0;
  return false;
}

void grid_tally(const ChainPiece& piece, const double* x, std::size_t count, double& units, double& off_grid) {
  if (tree_wide_vectors) {
    grid_tally_avx2(x, count, piece.scale, units, off_grid);
  } else {
    grid_tally_vec<Double2, 2>(x, count, piece.scale, units, off_grid);
  }
}

void sum_chain_piece(const double* x, ChainPiece& piece) {
  const std::size_t end = piece.end;
  start_chain_piece(piece, piece.begin, piece.guess);
  extend_chain_piece(x, piece, end);
}

double join_chain_pieces(const double* x, const std::vector<ChainPiece>& pieces, double start,
                         std::vector<double>* starts) {
  double s = start;
  if (starts != nullptr) starts->resize(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const ChainPiece& piece = pieces[k];
    if (starts != nullptr) (*starts)[k] = s;
    int e = 0;
    if (piece.on_grid && binade_of(s, e) && e == piece.exponent) {
      // s is m units of 2^(e-52) with 2^52 <= m < 2^53; the piece's sums stay
      // in the binade while m + units stays below 2^53 (the terms are not
      // negative, so the running sum only grows).
      // Both scalings are by powers of two between normal numbers: exact.
      const double m = s * piece.scale;
      const double end = m + piece.units;
      if (end < TWO_53) {
        s = end * piece.unit;
        continue;
      }
    }
    s = plain_chain(x, piece.begin, piece.end, s);
  }
  return s;
}
