// Full pairwise alignment: local region, linear-space global alignment of the
// region, percent identity and the distances in tmat.
//
// 1. Score rows of a pair and the choice of row loops
// 2. Row loops: plain, AVX2 and AVX-512
// 3. Local passes
// 4. Path recording and the linear-space recursion
// 5. Identity
// 6. One pair, and all requested pairs
//
// Every pass is written as a sequence of rows, each computed by one row loop
// from the row before. The cell values are maxima of integers, the same
// whichever order a loop evaluates them in; the only order-dependent choices
// (the first cell to reach a best score, the tie rules at the middle row) are
// made outside the row loops, over the finished rows, in the order the
// recurrences define. So the vector loops give exactly what the plain ones give.

#include "core/pair_align_full.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUENLORA_HAVE_AVX2_LOOPS 1
#endif

#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// ===========================================================================
// 1. Score rows of a pair and the choice of row loops
// ===========================================================================

// Room after the last position of every row, so that a vector loop may read and
// write a whole vector past it.
constexpr int ROW_PAD = 16;

// "id" names the identity in any case.
bool names_identity(const std::string& name) {
  if (name.size() != 2) return false;
  return (name[0] == 'i' || name[0] == 'I') && (name[1] == 'd' || name[1] == 'D');
}

// Saturates a real penalty into the 32-bit range, truncating toward zero.
int penalty_value(double x) {
  constexpr double limit = static_cast<double>(std::numeric_limits<int>::max());
  if (std::isnan(x)) return 0;
  if (x >= limit) return std::numeric_limits<int>::max();
  if (x <= -limit) return -std::numeric_limits<int>::max();
  return static_cast<int>(x);
}

#ifdef QUENLORA_HAVE_AVX2_LOOPS
bool have_avx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl");
  return has;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The score rows of one code of at most 32 entries: fwd[j] = w_row[b[j]] and
// rev[j] = fwd[l2 + 1 - j], j = 1..l2, sixteen at a time by lookups in the row
// held in two vectors.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void avx512_score_rows(const std::vector<int>& w_row,
                                                                            const ResidueCode* b, int l2,
                                                                            std::int32_t* fwd, std::int32_t* rev) {
  std::int32_t table[32] = {};
  std::copy(w_row.begin(), w_row.end(), table);
  const __m512i low = _mm512_loadu_si512(table);
  const __m512i high = _mm512_loadu_si512(table + 16);
  int j = 1;
  for (; j + 15 <= l2; j += 16) {
    const __m512i codes = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + j)));
    _mm512_storeu_si512(fwd + j, _mm512_permutex2var_epi32(low, codes, high));
  }
  for (; j <= l2; ++j) fwd[j] = w_row[static_cast<std::size_t>(b[j])];
  const __m512i backwards = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  j = 1;
  for (; j + 15 <= l2; j += 16) {
    // rev[j..j+15] = fwd[l2+1-j .. l2-14-j], read upwards and turned round.
    const __m512i v = _mm512_loadu_si512(fwd + (l2 - 14 - j));
    _mm512_storeu_si512(rev + j, _mm512_permutexvar_epi32(backwards, v));
  }
  for (; j <= l2; ++j) rev[j] = fwd[l2 + 1 - j];
}
#pragma GCC diagnostic pop
#endif

// Builds the score rows of the pair (or prepares gather mode) and returns the
// largest magnitude of a score the pair can meet.
long long prepare_score_rows(PairWorkspace& ws) {
  const ScoreTable& w = *ws.w;
  if (ws.code_slot.size() < w.size()) ws.code_slot.resize(w.size(), -1);
  for (ResidueCode c : ws.slot_codes) ws.code_slot[c] = -1;
  ws.slot_codes.clear();
  for (int p = 1; p <= ws.l1; ++p) {
    const ResidueCode c = ws.a[p];
    if (ws.code_slot[c] < 0) {
      ws.code_slot[c] = static_cast<int>(ws.slot_codes.size());
      ws.slot_codes.push_back(c);
    }
  }
  if (ws.b_code_seen.size() < w.size()) ws.b_code_seen.resize(w.size(), 0);
  for (ResidueCode c : ws.b_codes) ws.b_code_seen[c] = 0;
  ws.b_codes.clear();
  for (int p = 1; p <= ws.l2; ++p) {
    const ResidueCode c = ws.b[p];
    if (!ws.b_code_seen[c]) {
      ws.b_code_seen[c] = 1;
      ws.b_codes.push_back(c);
    }
  }
  // Only the pairs of codes that occur can meet.
  long long largest = 0;
  for (ResidueCode ca : ws.slot_codes) {
    const int* w_row = w[ca].data();
    for (ResidueCode cb : ws.b_codes) {
      const long long v = w_row[cb];
      largest = std::max(largest, v < 0 ? -v : v);
    }
  }

  const std::size_t stride = static_cast<std::size_t>(ws.l2) + ROW_PAD;
  const std::size_t rows = ws.slot_codes.size();
  ws.profile_stride = stride;
  ws.gather_rows = rows * stride > ws.profile_limit;
  if (ws.gathered.size() < stride) ws.gathered.resize(stride, 0);
  if (ws.gather_rows) return largest;

  if (ws.fwd_profile.size() < rows * stride) {
    ws.fwd_profile.resize(rows * stride, 0);
    ws.rev_profile.resize(rows * stride, 0);
  }
  const int l2 = ws.l2;
  const ResidueCode* b = ws.b;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::vector<int>& w_row = w[ws.slot_codes[k]];
    std::int32_t* fwd = ws.fwd_profile.data() + k * stride;
    std::int32_t* rev = ws.rev_profile.data() + k * stride;
#ifdef QUENLORA_HAVE_AVX2_LOOPS
    if (ws.allowed == PAIR_LOOPS_VECTOR && w_row.size() <= 32 && have_avx512()) {
      avx512_score_rows(w_row, b, l2, fwd, rev);
      continue;
    }
#endif
    for (int j = 1; j <= l2; ++j) fwd[j] = w_row[b[j]];
    for (int j = 1; j <= l2; ++j) rev[j] = fwd[l2 + 1 - j];
  }
  return largest;
}

// The scores of code c (a code of the first sequence) against positions b+1..b+n
// of the second, at 1..n.
const std::int32_t* forward_scores(PairWorkspace& ws, ResidueCode c, int b, int n) {
  if (!ws.gather_rows) return ws.fwd_profile.data() + ws.code_slot[c] * ws.profile_stride + b;
  const int* w_row = (*ws.w)[c].data();
  std::int32_t* row = ws.gathered.data();
  for (int p = 1; p <= n; ++p) row[p] = w_row[ws.b[b + p]];
  return row;
}

// The same read backwards: position b+n+1-p of the second sequence at p = 1..n.
const std::int32_t* reverse_scores(PairWorkspace& ws, ResidueCode c, int b, int n) {
  if (!ws.gather_rows) {
    return ws.rev_profile.data() + ws.code_slot[c] * ws.profile_stride + (ws.l2 - b - n);
  }
  const int* w_row = (*ws.w)[c].data();
  std::int32_t* row = ws.gathered.data();
  for (int p = 1; p <= n; ++p) row[p] = w_row[ws.b[b + n + 1 - p]];
  return row;
}

// Whether every value the passes of this pair compute, and every intermediate of
// the row loops, stays far inside 32 bits. With go, ge >= 0 each cell value is
// the score of a path, or of a boundary run, so it lies within
//   V = largest * min(l1, l2) + 2 go + ge (l1 + l2 + 1) + 1
// in magnitude (a path aligns at most min(l1, l2) pairs and pays at most two
// openings and l1 + l2 + 1 extensions on its way to any cell). The loops add at
// most one score, one opening, one extension and position * ge (positions run to
// l2 + ROW_PAD) to such a value, and use -2^30 as minus infinity; all of it stays
// within 2^30 when the sum below does. (The 512-bit loops move their minus
// infinity down by at most l2 ge < 2^28 along a row, still far inside 32 bits.)
bool fits_32_bits(long long largest, int l1, int l2, long long go, long long ge) {
  constexpr long long limit = 1LL << 29;
  if (go < 0 || ge < 0 || go > limit || ge > limit || largest > limit) return false;
  const long long len = static_cast<long long>(l1) + l2 + 2 * ROW_PAD;
  if (len > limit) return false;
  const long long shorter = std::min(l1, l2) + 1;
  if (largest > 0 && shorter > limit / largest) return false;
  if (ge > 0 && 2 * len > limit / ge) return false;
  return largest * shorter + 3 * go + 2 * len * ge + 16 <= limit;
}

// ===========================================================================
// 2. Row loops
// ===========================================================================

// One row of the affine recurrences, columns p = 1..n in ascending order:
//   f(p) = max{f(p-1) - ge, H(p-1) - go - ge}            horizontal gap
//   D(p) = max{D'(p) - ge, H'(p) - go - ge}              vertical gap
//   H(p) = max{H'(p-1) + S(p), f(p), D(p)} (and at least 0 for local rows)
// where H' and D' are the row above: hin[0..n] (hin[0] is the cell diagonal to
// column 1) and d[1..n], which receives D. H(0) = h0 and f(0) = e0 are the
// boundary on the left; S(p) = prof[p]. Writes H(1..n) to hout and returns
// their maximum. hout must not be hin.
template <typename Score>
using RowLoop = Score (*)(const Score* hin, Score* hout, Score* d, const std::int32_t* prof, int n, Score h0,
                          Score e0, Score go, Score ge);

// The first p in 1..n with h[p] >= x (the caller knows there is one).
template <typename Score>
using FirstAtLeast = int (*)(const Score* h, int n, Score x);

// Where the path of the recursion crosses its middle row, from the forward rows
// hh, dd and the reverse rows rev, rq over 0..n (the reverse ones by n - j):
//   v(j) = hh[j] + rev[n - j]: the best, the first j to reach it, or a later one
//          reaching it where hh[j] != dd[j] and rev[n - j] == rq[n - j];
//   w(j) = dd[j] + rq[n - j] + go: instead, the last j reaching the largest w
//          if that beats the largest v (type 2).
template <typename Score>
using Crossing = void (*)(const Score* hh, const Score* dd, const Score* rev, const Score* rq, int n, long long go,
                          long long& best, int& col, int& type);

template <typename Score>
struct RowLoops {
  RowLoop<Score> local_row;   // with the floor at 0
  RowLoop<Score> global_row;  // without it
  RowLoop<Score> fill_row;    // the same values as global_row; what it returns is meaningless
  FirstAtLeast<Score> first_at_least;
  Crossing<Score> crossing;
};

// The row in the order the recurrences are written; right for any sign of go.
template <typename Score, bool Floor>
Score literal_row(const Score* hin, Score* hout, Score* d, const std::int32_t* prof, int n, Score h0, Score e0,
                  Score go, Score ge) {
  Score diag = hin[0];
  Score h = h0;
  Score e = e0;
  Score best = std::numeric_limits<Score>::min();
  for (int p = 1; p <= n; ++p) {
    e = std::max(e - ge, h - go - ge);
    const Score up = hin[p];
    const Score dv = std::max(d[p] - ge, up - go - ge);
    d[p] = dv;
    h = std::max(std::max(diag + prof[p], e), dv);
    if (Floor) h = std::max(h, Score(0));
    diag = up;
    hout[p] = h;
    best = std::max(best, h);
  }
  return best;
}

// The same values for go >= 0, with a shorter chain from column to column: as
// H(p-1) = max{T(p-1), f(p-1)} with T = max{H'(p-1) + S(p), D(p)} (and the
// floor), f(p) = max{f(p-1), T(p-1) - go} - ge, because f(p-1) - go - ge never
// beats f(p-1) - ge.
template <typename Score, bool Floor>
Score running_row(const Score* hin, Score* hout, Score* d, const std::int32_t* prof, int n, Score h0, Score e0,
                  Score go, Score ge) {
  Score diag = hin[0];
  Score f = std::max(e0 - ge, h0 - go - ge);
  Score best = std::numeric_limits<Score>::min();
  for (int p = 1; p <= n; ++p) {
    const Score up = hin[p];
    const Score dv = std::max(d[p] - ge, up - go - ge);
    d[p] = dv;
    Score t = std::max(diag + prof[p], dv);
    if (Floor) t = std::max(t, Score(0));
    const Score h = std::max(t, f);
    hout[p] = h;
    best = std::max(best, h);
    f = std::max(f, t - go) - ge;
    diag = up;
  }
  return best;
}

// The crossing in the order of its definition: columns upwards for v, then
// downwards for w, a strictly better value (or the tie rule) replacing.
template <typename Score>
void plain_crossing(const Score* hh, const Score* dd, const Score* rev, const Score* rq, int n, long long go,
                    long long& best, int& col, int& type) {
  best = static_cast<long long>(hh[0]) + rev[n];
  col = 0;
  type = 1;
  for (int j = 0; j <= n; ++j) {
    const long long v = static_cast<long long>(hh[j]) + rev[n - j];
    if (v > best || (v == best && hh[j] != dd[j] && rev[n - j] == rq[n - j])) {
      best = v;
      col = j;
    }
  }
  for (int j = n; j >= 0; --j) {
    const long long v = static_cast<long long>(dd[j]) + rq[n - j] + go;
    if (v > best) {
      best = v;
      col = j;
      type = 2;
    }
  }
}

template <typename Score>
int plain_first_at_least(const Score* h, int n, Score x) {
  for (int p = 1; p <= n; ++p) {
    if (h[p] >= x) return p;
  }
  return n;
}

#ifdef QUENLORA_HAVE_AVX2_LOOPS

constexpr std::int32_t VECTOR_MINUS_INFINITY = -(1 << 30);

// The AVX2 row, eight columns at a time. Vertical gaps and diagonals need only
// the row above, so T(p) = max{H'(p-1) + S(p), D(p)} (and the floor) is computed
// for a whole vector at once. With go >= 0 the horizontal gap becomes a running
// maximum over T alone:
//   f(p) = max{f(p-1), T(p-1) - go} - ge    (p >= 2; H(p-1) = max{T(p-1), f(p-1)})
// or, with G(p) = f(p) + p ge,
//   G(p) = max{G(p-1), T(p-1) + p ge - go - ge},
// a prefix maximum taken inside the vector by three shifted maxima and carried
// from vector to vector. f(1) comes from the boundary: it is put in as a T(0) of
// max{e0 + go, h0}. Then H(p) = max{T(p), f(p)}. Lanes past n compute values
// nobody reads (the recurrences only look back), and are left out of the maximum.
template <bool Floor, bool Max = true>
__attribute__((target("avx2"))) std::int32_t avx2_row(const std::int32_t* hin, std::int32_t* hout, std::int32_t* d,
                                                       const std::int32_t* prof, int n, std::int32_t h0,
                                                       std::int32_t e0, std::int32_t go, std::int32_t ge) {
  const __m256i v_ge = _mm256_set1_epi32(ge);
  const __m256i v_goge = _mm256_set1_epi32(go + ge);
  const __m256i v_step = _mm256_set1_epi32(8 * ge);
  const __m256i v_neg = _mm256_set1_epi32(VECTOR_MINUS_INFINITY);
  const __m256i v_zero = _mm256_setzero_si256();
  const __m256i v_last = _mm256_set1_epi32(7);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i v_pge = _mm256_mullo_epi32(_mm256_add_epi32(lanes, _mm256_set1_epi32(1)), v_ge);  // p ge, p = 1..8
  __m256i t_before = _mm256_set1_epi32(std::max(e0 + go, h0));  // lane 7 is T(0)
  __m256i carry = v_neg;
  __m256i row_max = v_neg;
  int p0 = 1;
  for (; p0 <= n; p0 += 8) {
    const __m256i diag = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hin + p0 - 1));
    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hin + p0));
    const __m256i score = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prof + p0));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + p0));
    dv = _mm256_max_epi32(_mm256_sub_epi32(dv, v_ge), _mm256_sub_epi32(up, v_goge));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + p0), dv);
    __m256i t = _mm256_max_epi32(_mm256_add_epi32(diag, score), dv);
    if (Floor) t = _mm256_max_epi32(t, v_zero);

    // T(p-1) in lane p: the lanes moved up by one, lane 7 of the vector before first.
    __m256i x = _mm256_permute2x128_si256(t_before, t, 0x21);
    const __m256i t_prev = _mm256_alignr_epi8(t, x, 12);
    t_before = t;
    __m256i y = _mm256_sub_epi32(_mm256_add_epi32(t_prev, v_pge), v_goge);
    // Prefix maximum inside each half, minus infinity moved in from below; then
    // the last lane of the lower half into the upper half.
    y = _mm256_max_epi32(y, _mm256_alignr_epi8(y, v_neg, 12));
    y = _mm256_max_epi32(y, _mm256_alignr_epi8(y, v_neg, 8));
    y = _mm256_max_epi32(y, _mm256_shuffle_epi32(_mm256_permute2x128_si256(y, v_neg, 0x02), 0xff));
    const __m256i g = _mm256_max_epi32(y, carry);
    carry = _mm256_max_epi32(carry, _mm256_permutevar8x32_epi32(y, v_last));

    const __m256i h = _mm256_max_epi32(t, _mm256_sub_epi32(g, v_pge));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(hout + p0), h);
    if (!Max) {
    } else if (p0 + 7 <= n) {
      row_max = _mm256_max_epi32(row_max, h);
    } else {
      const __m256i past = _mm256_cmpgt_epi32(_mm256_add_epi32(lanes, _mm256_set1_epi32(p0)), _mm256_set1_epi32(n));
      row_max = _mm256_max_epi32(row_max, _mm256_blendv_epi8(h, v_neg, past));
    }
    v_pge = _mm256_add_epi32(v_pge, v_step);
  }
  if (!Max) return 0;
  __m256i m = _mm256_max_epi32(row_max, _mm256_permute2x128_si256(row_max, row_max, 0x01));
  m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0x4e));
  m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0xb1));
  return _mm256_cvtsi256_si32(m);
}

__attribute__((target("avx2"))) int avx2_first_at_least(const std::int32_t* h, int n, std::int32_t x) {
  const __m256i below = _mm256_set1_epi32(x - 1);
  for (int p0 = 1; p0 <= n; p0 += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + p0));
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v, below)));
    if (mask != 0) return std::min(p0 + __builtin_ctz(static_cast<unsigned>(mask)), n);
  }
  return n;
}

bool have_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// GCC 12 fills the unused source of its unmasked AVX-512 builtins with a vector
// left undefined on purpose, and warns about it wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The same row sixteen columns at a time, with the vector of T moved up by one
// lane, the prefix maximum taken in four shifted maxima (1, 2, 4, 8 lanes) and
// the lanes past n masked out of the row's maximum. G is kept relative to the
// vector, L(p) = G(p) - (p0 - 1) ge for the vector starting at p0, so that the
// offsets inside a vector are the same constants in every vector:
//   L(p0 + k) = max{L(p0 + k - 1), T(p0 + k - 1) + (k + 1) ge - go - ge}
// and the maximum carried to the next vector is moved down by 16 ge.
template <bool Floor, bool Max = true>
__attribute__((target("avx512f,avx512bw,avx512vl"))) std::int32_t avx512_row(
    const std::int32_t* hin, std::int32_t* hout, std::int32_t* d, const std::int32_t* prof, int n, std::int32_t h0,
    std::int32_t e0, std::int32_t go, std::int32_t ge) {
  const __m512i v_ge = _mm512_set1_epi32(ge);
  const __m512i v_goge = _mm512_set1_epi32(go + ge);
  const __m512i v_step = _mm512_set1_epi32(16 * ge);
  const __m512i v_neg = _mm512_set1_epi32(VECTOR_MINUS_INFINITY);
  const __m512i v_zero = _mm512_setzero_si512();
  const __m512i v_last = _mm512_set1_epi32(15);
  const __m512i v_kge = _mm512_mullo_epi32(_mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
                                           v_ge);          // (k + 1) ge
  const __m512i v_kgo = _mm512_sub_epi32(v_kge, v_goge);  // (k + 1) ge - go - ge
  __m512i t_before = _mm512_set1_epi32(std::max(e0 + go, h0));  // lane 15 is T(0)
  __m512i carry = v_neg;
  __m512i row_max = v_neg;
  int p0 = 1;
  for (; p0 <= n; p0 += 16) {
    const __m512i diag = _mm512_loadu_si512(hin + p0 - 1);
    const __m512i up = _mm512_loadu_si512(hin + p0);
    const __m512i score = _mm512_loadu_si512(prof + p0);
    __m512i dv = _mm512_loadu_si512(d + p0);
    dv = _mm512_max_epi32(_mm512_sub_epi32(dv, v_ge), _mm512_sub_epi32(up, v_goge));
    _mm512_storeu_si512(d + p0, dv);
    __m512i t = _mm512_max_epi32(_mm512_add_epi32(diag, score), dv);
    if (Floor) t = _mm512_max_epi32(t, v_zero);

    // T(p-1) in lane p: lane 15 of the vector before in lane 0.
    const __m512i t_prev = _mm512_alignr_epi32(t, t_before, 15);
    t_before = t;
    __m512i y = _mm512_add_epi32(t_prev, v_kgo);
    y = _mm512_max_epi32(y, _mm512_alignr_epi32(y, v_neg, 15));
    y = _mm512_max_epi32(y, _mm512_alignr_epi32(y, v_neg, 14));
    y = _mm512_max_epi32(y, _mm512_alignr_epi32(y, v_neg, 12));
    y = _mm512_max_epi32(y, _mm512_alignr_epi32(y, v_neg, 8));
    const __m512i g = _mm512_max_epi32(y, carry);
    carry = _mm512_sub_epi32(_mm512_max_epi32(carry, _mm512_permutexvar_epi32(v_last, y)), v_step);

    const __m512i h = _mm512_max_epi32(t, _mm512_sub_epi32(g, v_kge));
    _mm512_storeu_si512(hout + p0, h);
    if (!Max) {
    } else if (p0 + 15 <= n) {
      row_max = _mm512_max_epi32(row_max, h);
    } else {
      const __mmask16 inside = static_cast<__mmask16>((1u << (n - p0 + 1)) - 1);
      row_max = _mm512_mask_max_epi32(row_max, inside, row_max, h);
    }
  }
  return Max ? _mm512_reduce_max_epi32(row_max) : 0;
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) int avx512_first_at_least(const std::int32_t* h, int n,
                                                                              std::int32_t x) {
  const __m512i below = _mm512_set1_epi32(x - 1);
  for (int p0 = 1; p0 <= n; p0 += 16) {
    const __m512i v = _mm512_loadu_si512(h + p0);
    const unsigned mask = _mm512_cmpgt_epi32_mask(v, below);
    if (mask != 0) return std::min(p0 + __builtin_ctz(mask), n);
  }
  return n;
}

// The crossing sixteen columns at a time: the largest v and w in one sweep, then
// the first column reaching the largest v, the last one reaching it under the
// tie rule and the last one reaching the largest w, each found from its own end.
// With 32-bit scores every v and w (go left out) fits 32 bits. Gives what
// plain_crossing gives: its scan upwards first holds the largest v at the first
// column reaching it, and later ties under the rule move it on to the last of
// them; its scan downwards over w ends on the last column of the largest w.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void avx512_crossing(
    const std::int32_t* hh, const std::int32_t* dd, const std::int32_t* rev, const std::int32_t* rq, int n,
    long long go, long long& best, int& col, int& type) {
  const __m512i backwards = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  // Columns 0..vector_end-1 in whole vectors (rev[n - j] read downwards from
  // n - j - 15 >= 0), the rest one at a time.
  const int vector_end = ((n + 1) / 16) * 16;
  std::int32_t top_v = std::numeric_limits<std::int32_t>::min();
  std::int32_t top_w = std::numeric_limits<std::int32_t>::min();
  __m512i max_v = _mm512_set1_epi32(top_v);
  __m512i max_w = max_v;
  for (int j = 0; j < vector_end; j += 16) {
    const __m512i r = _mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(rev + (n - j - 15)));
    const __m512i q = _mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(rq + (n - j - 15)));
    max_v = _mm512_max_epi32(max_v, _mm512_add_epi32(_mm512_loadu_si512(hh + j), r));
    max_w = _mm512_max_epi32(max_w, _mm512_add_epi32(_mm512_loadu_si512(dd + j), q));
  }
  top_v = _mm512_reduce_max_epi32(max_v);
  top_w = _mm512_reduce_max_epi32(max_w);
  for (int j = vector_end; j <= n; ++j) {
    top_v = std::max(top_v, hh[j] + rev[n - j]);
    top_w = std::max(top_w, dd[j] + rq[n - j]);
  }
  const __m512i want_v = _mm512_set1_epi32(top_v);
  const __m512i want_w = _mm512_set1_epi32(top_w);

  // The first column with the largest v.
  int first = -1;
  for (int j = 0; j < vector_end && first < 0; j += 16) {
    const __m512i r = _mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(rev + (n - j - 15)));
    const unsigned hit = _mm512_cmpeq_epi32_mask(_mm512_add_epi32(_mm512_loadu_si512(hh + j), r), want_v);
    if (hit != 0) first = j + __builtin_ctz(hit);
  }
  for (int j = vector_end; j <= n && first < 0; ++j) {
    if (hh[j] + rev[n - j] == top_v) first = j;
  }

  // The last column with the largest v under the tie rule, and the last with the largest w.
  int tied = -1;
  int last_w = -1;
  for (int j = n; j >= vector_end && (tied < 0 || last_w < 0); --j) {
    if (tied < 0 && hh[j] + rev[n - j] == top_v && hh[j] != dd[j] && rev[n - j] == rq[n - j]) tied = j;
    if (last_w < 0 && dd[j] + rq[n - j] == top_w) last_w = j;
  }
  for (int j = vector_end - 16; j >= 0 && (tied < 0 || last_w < 0); j -= 16) {
    const __m512i h = _mm512_loadu_si512(hh + j);
    const __m512i d = _mm512_loadu_si512(dd + j);
    const __m512i r = _mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(rev + (n - j - 15)));
    const __m512i q = _mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(rq + (n - j - 15)));
    if (tied < 0) {
      const unsigned hit = _mm512_cmpeq_epi32_mask(_mm512_add_epi32(h, r), want_v) &
                           _mm512_cmpneq_epi32_mask(h, d) & _mm512_cmpeq_epi32_mask(r, q);
      if (hit != 0) tied = j + 31 - __builtin_clz(hit);
    }
    if (last_w < 0) {
      const unsigned hit = _mm512_cmpeq_epi32_mask(_mm512_add_epi32(d, q), want_w);
      if (hit != 0) last_w = j + 31 - __builtin_clz(hit);
    }
  }

  best = top_v;
  col = std::max(first, tied);
  type = 1;
  if (static_cast<long long>(top_w) + go > best) {
    best = static_cast<long long>(top_w) + go;
    col = last_w;
    type = 2;
  }
}

#pragma GCC diagnostic pop

#endif

// 32-bit scores imply go >= 0 (fits_32_bits).
const RowLoops<std::int32_t> plain_loops32 = {running_row<std::int32_t, true>, running_row<std::int32_t, false>,
                                              running_row<std::int32_t, false>, plain_first_at_least<std::int32_t>,
                                              plain_crossing<std::int32_t>};
const RowLoops<long long> running_loops64 = {running_row<long long, true>, running_row<long long, false>,
                                             running_row<long long, false>, plain_first_at_least<long long>,
                                             plain_crossing<long long>};
const RowLoops<long long> literal_loops64 = {literal_row<long long, true>, literal_row<long long, false>,
                                             literal_row<long long, false>, plain_first_at_least<long long>,
                                             plain_crossing<long long>};
#ifdef QUENLORA_HAVE_AVX2_LOOPS
const RowLoops<std::int32_t> avx2_loops = {avx2_row<true>, avx2_row<false>, avx2_row<false, false>,
                                           avx2_first_at_least, plain_crossing<std::int32_t>};
const RowLoops<std::int32_t> avx512_loops = {avx512_row<true>, avx512_row<false>, avx512_row<false, false>,
                                             avx512_first_at_least, avx512_crossing};
#endif

// The rows of one pair in the score type of its loops.
template <typename Score>
struct PairRows {
  Score* h[2];  // forward score rows (the row above, the row being computed)
  Score* d;     // forward vertical gaps
  Score* r[2];  // reverse score rows
  Score* q;     // reverse vertical gaps
};

template <typename Score>
PairRows<Score> size_rows(std::vector<Score> (&rows)[6], int l2) {
  const std::size_t size = static_cast<std::size_t>(l2) + 1 + ROW_PAD;
  for (std::vector<Score>& row : rows) {
    if (row.size() < size) row.resize(size, 0);
  }
  return {{rows[0].data(), rows[1].data()}, rows[2].data(), {rows[3].data(), rows[4].data()}, rows[5].data()};
}

// ===========================================================================
// 3. Local passes
// ===========================================================================

// Best local score over all L1 x L2 cells and its end cell, the first cell in
// row-major order that reaches it (strictly greater replaces):
//   e(i,j) = max{e(i,j-1) - ge, H(i,j-1) - go - ge}      gap in the first sequence
//   D(i,j) = max{D(i-1,j) - ge, H(i-1,j) - go - ge}      gap in the second
//   H(i,j) = max{H(i-1,j-1) + W(A[i],B[j]), e(i,j), D(i,j), 0}
// with H = 0 and D = -go above the first row, H = 0 and e = -go left of the
// first column. A row whose maximum beats the best so far replaces it at the
// row's first cell holding that maximum.
template <typename Score>
long long local_forward_pass(PairWorkspace& ws, PairRows<Score>& rows, const RowLoops<Score>& loops, int& e1,
                             int& e2) {
  const Score go = static_cast<Score>(ws.go);
  const Score ge = static_cast<Score>(ws.ge);
  const int l2 = ws.l2;
  Score* above = rows.h[0];
  Score* row = rows.h[1];
  for (int j = 0; j <= l2; ++j) {
    above[j] = 0;
    rows.d[j] = -go;
  }
  row[0] = 0;
  Score best = 0;
  e1 = e2 = 0;
  for (int i = 1; i <= ws.l1; ++i) {
    const Score row_best = loops.local_row(above, row, rows.d, forward_scores(ws, ws.a[i], 0, l2), l2, 0, -go, go, ge);
    if (row_best > best) {
      best = row_best;
      e1 = i;
      e2 = loops.first_at_least(row, l2, row_best);
    }
    std::swap(above, row);
  }
  return best;
}

// From the end cell backwards without a floor at 0: the first cell (scanning
// rows e1..1 and columns e2..1 downwards) where the score back to the end cell
// reaches best is where the region starts. s1 = s2 = 0 when none does. Every
// value outside the rectangle is -1, except the diagonal of the end cell, 0.
// The rows run over p = e2 + 1 - j, so that the columns go upwards.
template <typename Score>
void local_reverse_pass(PairWorkspace& ws, PairRows<Score>& rows, const RowLoops<Score>& loops, int e1, int e2,
                        long long best, int& s1, int& s2) {
  const Score go = static_cast<Score>(ws.go);
  const Score ge = static_cast<Score>(ws.ge);
  const Score target = static_cast<Score>(best);
  Score* above = rows.h[0];
  Score* row = rows.h[1];
  for (int p = 1; p <= e2; ++p) {
    above[p] = -1;
    rows.d[p] = -1;
  }
  Score rbest = 0;
  s1 = s2 = 0;
  for (int i = e1; i >= 1; --i) {
    above[0] = i == e1 ? 0 : -1;
    const Score row_best =
        loops.global_row(above, row, rows.d, reverse_scores(ws, ws.a[i], 0, e2), e2, -1, -1, go, ge);
    if (row_best > rbest) {
      // The scan of this row ends at the first cell reaching best, or else keeps
      // the first cell that holds the row's maximum.
      const int p = loops.first_at_least(row, e2, std::min(row_best, target));
      rbest = row[p];
      s1 = i;
      s2 = e2 + 1 - p;
      if (rbest >= target) return;
    }
    std::swap(above, row);
  }
}

// ===========================================================================
// 4. Path recording and the linear-space recursion
// ===========================================================================

// k positions of the second sequence against gaps. An insertion that follows a
// deletion is put before it, so that runs of deletions can keep merging.
void pair_record_insert(PairWorkspace& ws, int k) {
  if (ws.last_op < 0) {
    ws.displ.back() = k;
    ws.displ.push_back(ws.last_op);
  } else {
    ws.displ.push_back(k);
    ws.last_op = k;
  }
}

// k positions of the first sequence against gaps; merges with a deletion just before.
void pair_record_delete(PairWorkspace& ws, int k) {
  if (ws.last_op < 0) {
    ws.displ.back() -= k;
    ws.last_op = ws.displ.back();
  } else {
    ws.displ.push_back(-k);
    ws.last_op = -k;
  }
}

void pair_record_match(PairWorkspace& ws) {
  ws.displ.push_back(0);
  ws.last_op = 0;
}

// The score of position a+i of the first sequence against b+j of the second.
inline long long pair_residue_score(const PairWorkspace& ws, int i, int j, int a, int b) {
  return (*ws.w)[ws.a[a + i]][ws.b[b + j]];
}

std::vector<std::int32_t>& kept_storage(PairWorkspace::KeptRows& kept, std::int32_t) { return kept.rows32; }
std::vector<long long>& kept_storage(PairWorkspace::KeptRows& kept, long long) { return kept.rows64; }

// The rows worth keeping from a pass whose sub-problem on the same side has
// low..high rows. A sub-problem of x >= 2 rows asks for its forward row x / 2,
// or its reverse row x - x / 2, and its own sub-problem on that side has one row
// fewer or not: x / 2 - 1 or x / 2 rows (forward), x - x / 2 - 1 or x - x / 2
// (reverse). Every range stays two or three rows wide, and a range's rows above
// the one before it are all in the one before, so the rows come out downwards
// by leaving out those not below the last one taken. Rows below KEEP_FROM save
// too little to be worth their memory.
constexpr int KEEP_FROM = 16;

void rows_to_keep(int low, int high, bool forward, std::vector<int>& numbers) {
  numbers.clear();
  while (high >= 2 * KEEP_FROM) {
    low = std::max(low, 2);
    const int first = forward ? low / 2 : low - low / 2;
    const int last = forward ? high / 2 : high - high / 2;
    for (int r = last; r >= std::max(first, KEEP_FROM); --r) {
      if (numbers.empty() || r < numbers.back()) numbers.push_back(r);
    }
    low = first - 1;
    high = last;
  }
  std::reverse(numbers.begin(), numbers.end());
}

// Copies kept row `number` of this start or end into h[0..n] and d[1..n], if it
// is kept; false when it is not.
template <typename Score>
bool take_kept_row(PairWorkspace::KeptRows& kept, int a, int b, long long t, int n, int number, Score* h, Score* d) {
  if (!kept.valid || kept.a != a || kept.b != b || kept.t != t || kept.n < n) return false;
  const auto at = std::lower_bound(kept.numbers.begin(), kept.numbers.end(), number);
  if (at == kept.numbers.end() || *at != number) return false;
  const std::size_t width = static_cast<std::size_t>(kept.n) + 1;
  const Score* row = kept_storage(kept, Score()).data() + static_cast<std::size_t>(at - kept.numbers.begin()) * 2 * width;
  std::copy(row, row + n + 1, h);
  std::copy(row + width + 1, row + width + 1 + n, d + 1);
  return true;
}

// Starts keeping rows of a pass from this start or end over columns 0..n.
template <typename Score>
void start_keeping(PairWorkspace::KeptRows& kept, int a, int b, long long t, int n, int low, int high, bool forward) {
  kept.valid = true;
  kept.a = a;
  kept.b = b;
  kept.t = t;
  kept.n = n;
  rows_to_keep(low, high, forward, kept.numbers);
  std::vector<Score>& storage = kept_storage(kept, Score());
  const std::size_t size = kept.numbers.size() * 2 * (static_cast<std::size_t>(n) + 1);
  if (storage.size() < size) storage.resize(size);
}

// Keeps h[0..n] and d[1..n] as the slot-th row kept.
template <typename Score>
void keep_row(PairWorkspace::KeptRows& kept, std::size_t slot, const Score* h, const Score* d) {
  const std::size_t width = static_cast<std::size_t>(kept.n) + 1;
  Score* row = kept_storage(kept, Score()).data() + slot * 2 * width;
  std::copy(h, h + width, row);
  std::copy(d + 1, d + width, row + width + 1);
}

// Aligns positions a+1..a+M of the first sequence with b+1..b+N of the second
// globally and returns the score, recording the path. tb and te are the openings
// charged for a gap that touches the start or the end of the sub-problem (0 for
// the whole region, so that its end gaps cost extension only).
//
// Where the path crosses the middle row inside a vertical gap, both halves are
// told that a gap touching the split costs no opening. For the deletion that
// continues the crossing gap that is right; an insertion beside the split gets
// the same rebate, so on rare pairs the recorded path scores one opening less
// than the score returned (the score itself is the optimum).
template <typename Score>
long long pair_dp_recursive(PairWorkspace& ws, PairRows<Score>& rows, const RowLoops<Score>& loops, int a, int b,
                            int m, int n, long long tb, long long te) {
  const long long go = ws.go;
  const long long ge = ws.ge;
  auto gap_cost = [&](long long opening, long long k) { return k <= 0 ? 0 : opening + k * ge; };

  if (n <= 0) {
    if (m > 0) pair_record_delete(ws, m);
    return -gap_cost(tb, m);
  }
  if (m <= 0) {
    pair_record_insert(ws, n);
    return -gap_cost(tb, n);
  }

  if (m == 1) {
    // The single residue is deleted at the start or at the end, or aligned with
    // one column j; the rest of the second sequence is gaps on either side.
    long long best = -(tb + ge) - gap_cost(te, n);
    long long alt = -(te + ge) - gap_cost(tb, n);
    if (alt > best) best = alt;
    int col = 0;
    for (int j = 1; j <= n; ++j) {
      long long v = pair_residue_score(ws, 1, j, a, b) - gap_cost(te, n - j) - gap_cost(tb, j - 1);
      if (v > best) {
        best = v;
        col = j;
      }
    }
    if (col == 0) {
      pair_record_delete(ws, 1);
      pair_record_insert(ws, n);
    } else {
      if (col > 1) pair_record_insert(ws, col - 1);
      pair_record_match(ws);
      if (col < n) pair_record_insert(ws, n - col);
    }
    return best;
  }

  const int mid = m / 2;
  const Score sgo = static_cast<Score>(go);
  const Score sge = static_cast<Score>(ge);

  // Forward half, rows 1..mid: hh[j] = best score ending at (i, j), dd[j] the
  // same ending in a vertical gap. Row 0 is the insertion run from the start,
  // column 0 the deletion run.
  // A pass from the same start may have kept row mid already.
  Score* hh = rows.h[0];
  Score* next = rows.h[1];
  Score* dd = rows.d;
  PairWorkspace::KeptRows& kept_fwd = ws.kept[0];
  if (!take_kept_row(kept_fwd, a, b, tb, n, mid, hh, dd)) {
    start_keeping<Score>(kept_fwd, a, b, tb, n, mid - 1, mid, true);
    std::size_t slot = 0;
    hh[0] = 0;
    Score t = static_cast<Score>(-tb);
    for (int j = 1; j <= n; ++j) {
      t -= sge;
      hh[j] = t;
      dd[j] = t - sgo;
    }
    t = static_cast<Score>(-tb);
    for (int i = 1; i <= mid; ++i) {
      t -= sge;
      next[0] = t;
      loops.fill_row(hh, next, dd, forward_scores(ws, ws.a[a + i], b, n), n, t, t - sgo, sgo, sge);
      std::swap(hh, next);
      if (slot < kept_fwd.numbers.size() && kept_fwd.numbers[slot] == i) keep_row(kept_fwd, slot++, hh, dd);
    }
  }
  dd[0] = hh[0];

  // Reverse half, rows M..mid+1 read from the end: the best score from (i, j) to
  // the end, and the same starting in a vertical gap. Kept by p = N - j, so that
  // it is the forward recurrence over both sequences read backwards:
  // rr[j] = rev[N - j], ss[j] = rq[N - j].
  Score* rev = rows.r[0];
  next = rows.r[1];
  Score* rq = rows.q;
  PairWorkspace::KeptRows& kept_rev = ws.kept[1];
  if (!take_kept_row(kept_rev, a + m, b + n, te, n, m - mid, rev, rq)) {
    start_keeping<Score>(kept_rev, a + m, b + n, te, n, m - mid - 1, m - mid, false);
    std::size_t slot = 0;
    rev[0] = 0;
    Score t = static_cast<Score>(-te);
    for (int p = 1; p <= n; ++p) {
      t -= sge;
      rev[p] = t;
      rq[p] = t - sgo;
    }
    t = static_cast<Score>(-te);
    for (int k = 1; k <= m - mid; ++k) {
      t -= sge;
      next[0] = t;
      loops.fill_row(rev, next, rq, reverse_scores(ws, ws.a[a + m - k + 1], b, n), n, t, t - sgo, sgo, sge);
      std::swap(rev, next);
      if (slot < kept_rev.numbers.size() && kept_rev.numbers[slot] == k) keep_row(kept_rev, slot++, rev, rq);
    }
  }
  rq[0] = rev[0];

  // Where the path crosses row mid: at a cell (type 1), or inside a vertical gap
  // (type 2, whose opening both halves paid, hence + go). A tie of type 1 moves
  // to a later column only where neither half is in a vertical gap there.
  long long best = 0;
  int col = 0;
  int type = 1;
  loops.crossing(hh, dd, rev, rq, n, go, best, col, type);

  if (type == 1) {
    pair_dp_recursive(ws, rows, loops, a, b, mid, col, tb, go);
    pair_dp_recursive(ws, rows, loops, a + mid, b + col, m - mid, n - col, go, te);
  } else {
    pair_dp_recursive(ws, rows, loops, a, b, mid - 1, col, tb, 0);
    pair_record_delete(ws, 2);
    pair_dp_recursive(ws, rows, loops, a + mid + 1, b + col, m - mid - 1, n - col, 0, te);
  }
  return best;
}

// The local passes and the recursion of one pair in one score type.
template <typename Score>
void align_region(PairWorkspace& ws, std::vector<Score> (&storage)[6], const RowLoops<Score>& loops,
                  PairAlignment& pa) {
  PairRows<Score> rows = size_rows(storage, ws.l2);
  pa.best = local_forward_pass(ws, rows, loops, pa.e1, pa.e2);
  // With nothing above 0 the region is empty: no path, score 0.
  if (pa.best <= 0) return;
  local_reverse_pass(ws, rows, loops, pa.e1, pa.e2, pa.best, pa.s1, pa.s2);
  if (pa.s1 > 0 && pa.s2 > 0) {
    pa.score = pair_dp_recursive(ws, rows, loops, pa.s1 - 1, pa.s2 - 1, pa.e1 - pa.s1 + 1, pa.e2 - pa.s2 + 1, 0, 0);
  }
}

// ===========================================================================
// 5. Identity
// ===========================================================================

// Identical aligned residues along the path from (s1, s2), minus one for every
// gap run; at least 1.
int count_identities(const PairWorkspace& ws, int s1, int s2) {
  int count = 0;
  int p1 = s1;
  int p2 = s2;
  for (std::size_t k = 1; k < ws.displ.size(); ++k) {
    int op = ws.displ[k];
    if (op == 0) {
      int c = ws.a[p1];
      if (c == ws.b[p2] && c != new_gap_code && c != input_gap_code) ++count;
      ++p1;
      ++p2;
    } else {
      if (op > 0) {
        p2 += op;
      } else {
        p1 -= op;
      }
      --count;
    }
  }
  return count > 0 ? count : 1;
}

// The first letter of the word of a code, '-' for the gap codes.
char code_letter(int code) {
  if (code < 0 || code >= residue_word_count) return '-';
  return residue_words[code].c[0];
}

// The displacement list and the two aligned rows of the region (debug > 1).
void print_pair_path(const PairAlignment& pa, const ResidueCode* seq_a, const ResidueCode* seq_b) {
  std::printf("displacements:");
  for (int op : pa.displ) std::printf(" %d", op);
  std::printf("\n");
  std::string row1, row2;
  int p1 = pa.s1;
  int p2 = pa.s2;
  for (int op : pa.displ) {
    if (op == 0) {
      row1 += code_letter(seq_a[p1++]);
      row2 += code_letter(seq_b[p2++]);
    } else if (op > 0) {
      for (int k = 0; k < op; ++k) {
        row1 += '-';
        row2 += code_letter(seq_b[p2++]);
      }
    } else {
      for (int k = 0; k < -op; ++k) {
        row1 += code_letter(seq_a[p1++]);
        row2 += '-';
      }
    }
  }
  std::printf("%s\n%s\n", row1.c_str(), row2.c_str());
}

// Residues of a stored sequence: positions that are not gaps.
int residue_count(const std::vector<ResidueCode>& codes, int length) {
  int r = 0;
  for (int p = 1; p <= length; ++p) {
    if (codes[p] != new_gap_code && codes[p] != input_gap_code) ++r;
  }
  return r;
}

}  // namespace

// ===========================================================================
// 6. One pair, and all requested pairs
// ===========================================================================

void pair_gap_penalties(int length1, int length2, int& go, int& ge) {
  const double shorter = static_cast<double>(std::min(length1, length2));
  const double base = std::log(shorter) + static_cast<double>(pwgapopen);
  if (mat_avscore <= 0) {
    go = penalty_value(base * 2 * 100);
  } else {
    go = penalty_value(base * 2 * static_cast<double>(mat_avscore));
  }
  // The single-precision setting, multiplied in double: 0.1f gives 10.
  ge = penalty_value(100.0 * static_cast<double>(pwgapext));
}

PairAlignment align_pair(PairWorkspace& ws, const ResidueCode* a, int l1, const ResidueCode* b, int l2,
                         const ScoreTable& w, int go, int ge) {
  PairAlignment pa;
  ws.w = &w;
  ws.a = a;
  ws.b = b;
  ws.l1 = std::max(l1, 0);
  ws.l2 = std::max(l2, 0);
  ws.go = go;
  ws.ge = ge;
  ws.displ.assign(1, 0);
  ws.last_op = 0;
  ws.kept[0].valid = ws.kept[1].valid = false;

  if (ws.l1 > 0 && ws.l2 > 0) {
    const long long largest = prepare_score_rows(ws);
    if (ws.allowed != PAIR_LOOPS_WIDE && fits_32_bits(largest, ws.l1, ws.l2, ws.go, ws.ge)) {
      const RowLoops<std::int32_t>* loops = &plain_loops32;
      ws.used = PAIR_LOOPS_SCALAR32;
#ifdef QUENLORA_HAVE_AVX2_LOOPS
      if (ws.allowed == PAIR_LOOPS_VECTOR && have_avx512()) {
        loops = &avx512_loops;
        ws.used = PAIR_LOOPS_VECTOR;
      } else if ((ws.allowed == PAIR_LOOPS_VECTOR || ws.allowed == PAIR_LOOPS_AVX2) && have_avx2()) {
        loops = &avx2_loops;
        ws.used = PAIR_LOOPS_AVX2;
      }
#endif
      align_region(ws, ws.rows32, *loops, pa);
    } else {
      ws.used = PAIR_LOOPS_WIDE;
      align_region(ws, ws.rows64, ws.go >= 0 ? running_loops64 : literal_loops64, pa);
    }
  }
  if (pa.best <= 0 || pa.s1 == 0 || pa.s2 == 0) {
    pa.s1 = pa.s2 = pa.e1 = pa.e2 = 0;
  }
  pa.identities = count_identities(ws, pa.s1, pa.s2);
  pa.length = static_cast<int>(ws.displ.size()) - 1;
  if (ws.keep_path) pa.displ.assign(ws.displ.begin() + 1, ws.displ.end());
  return pa;
}

PairAlignment align_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                         const ScoreTable& w, int go, int ge) {
  PairWorkspace ws;
  return align_pair(ws, a.data(), l1, b.data(), l2, w, go, ge);
}

namespace {

// One pair of the store, sequences i and j (store numbers, both of length above
// 0), aligned and measured as align_pairs_full does it, without printing and
// without touching tmat. It only reads the store, the gap codes and the penalty
// settings, so several pairs may run at once, each with its own workspace.
struct StorePairResult {
  int go = 0, ge = 0;    // the pair's penalties
  int r1 = 0, r2 = 0;    // residues (positions that are not gaps) of each sequence
  PairAlignment alignment;
  float pcid = 0.0f;     // percent identity
  double distance = 0.0; // (100 - pcid) / 100, for tmat
};

StorePairResult align_store_pair(PairWorkspace& ws, const ScoreTable& w, int i, int j) {
  StorePairResult res;
  const int l1 = seq_lengths[i];
  const int l2 = seq_lengths[j];
  res.r1 = residue_count(seq_codes[i], l1);
  res.r2 = residue_count(seq_codes[j], l2);
  pair_gap_penalties(l1, l2, res.go, res.ge);
  // Only the debug lines show the path; the results waiting for their turn need
  // not hold it otherwise.
  ws.keep_path = debug > 1;
  res.alignment = align_pair(ws, seq_codes[i].data(), l1, seq_codes[j].data(), l2, w, res.go, res.ge);
  const float identity_result = static_cast<float>(static_cast<long long>(res.alignment.identities) * 100);
  res.pcid = 0.0f;
  if (res.r1 > 0 && res.r2 > 0) res.pcid = identity_result / static_cast<float>(std::min(res.r1, res.r2));
  res.distance = (100.0 - static_cast<double>(res.pcid)) / 100.0;
  return res;
}

// One pair as the calling thread reports it; a pair with an empty sequence is
// not aligned.
struct FullPairResult {
  bool aligned = false;
  StorePairResult pair;
  char line[128] = {};  // the pair's line, formatted where the pair was aligned (70 characters kept)
};

}  // namespace

int align_pairs_full(int first_row, int end_row, int first_col, int end_col) {
  ScoreTable matrix_table;
  const bool identity = names_identity(pwmatrix);
  const int symbols = build_score_matrix(identity ? nullptr : pw_user_matrix, matrix_table, true, 100);
  if (symbols <= 0) return -1;
  if (debug > 1) std::printf("pairwise matrix %s\n", identity ? "id" : pwmatrix.c_str());

  // The pairs are independent and only read the store and the table: the runner
  // aligns them on worker threads, and every line and cell of tmat is written
  // here, on the calling thread, in the order of the loops.
  const ScoreTable& table = matrix_table;
  run_pair_stage(
      store_pair_order(first_row, end_row, first_col, end_col), []() { return PairWorkspace(); },
      [&table](PairWorkspace& ws, int i, int j) {
        FullPairResult result;
        if (seq_lengths[i] == 0 || seq_lengths[j] == 0) return result;
        result.aligned = true;
        result.pair = align_store_pair(ws, table, i, j);
        std::snprintf(result.line, sizeof result.line, "Sequences (%4d:%4d) %%id:  %3d   Score:  %6lld   Len:  %6d",
                      i, j, static_cast<int>(result.pair.pcid), result.pair.alignment.score / 100,
                      result.pair.alignment.length);
        return result;
      },
      [](int i, int j, const FullPairResult& result) {
        if (!result.aligned) {
          tmat[i][j] = 1.0;
          tmat[j][i] = 1.0;
          return;
        }
        const StorePairResult& res = result.pair;
        tmat[i][j] = res.distance;
        tmat[j][i] = res.distance;
        if (debug > 1) {
          std::printf("go %d ge %d mat_avscore %d\n", res.go, res.ge, mat_avscore);
          print_pair_path(res.alignment, seq_codes[i].data(), seq_codes[j].data());
          std::printf("identity %d r1 %d r2 %d\n", res.alignment.identities, res.r1, res.r2);
        }
        show_info_text(result.line);
      });
  return 1;
}
