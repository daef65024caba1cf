// Exact chain sums in pieces (see core/join_sum.h).

#include "core/join_sum.h"

#include <cmath>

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
#pragma GCC diagnostic pop
#else
void grid_sum_avx2(const double* x, std::size_t count, double scale, double& units, bool& on_grid) {
  grid_sum_vec<Double2, Mask2, 2>(x, count, scale, units, on_grid);
}
double approx_sum_avx2(const double* x, std::size_t count) { return approx_sum_vec<Double2, 2>(x, count); }
#endif

// The binade of a positive normal s within the usable range, else false.
bool binade_of(double s, int& e) {
  if (!(s > 0.0) || !std::isfinite(s)) return false;
  e = std::ilogb(s);
  return e >= LOWEST_EXPONENT && e <= HIGHEST_EXPONENT;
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
    piece.scale = std::ldexp(1.0, 52 - e);
    piece.unit = std::ldexp(1.0, e - 52);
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
      const double m = std::ldexp(s, 52 - e);
      const double end = m + piece.units;
      if (end < TWO_53) {
        s = std::ldexp(end, e - 52);
        continue;
      }
    }
    s = plain_chain(x, piece.begin, piece.end, s);
  }
  return s;
}
