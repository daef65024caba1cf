// The inner loops of the fast pairwise distances on byte codes.
//
// 1. Choosing the loops
// 2. Matches per diagonal, the highest counts and the quicksort's scans
// 3. The best path over a band of diagonals
//
// Why the band gives the chain's score. A new fragment on diagonal d scores at
// least the last one G placed on d plus 1 (whichever fragment it follows), so
// scores grow along a diagonal and G scores highest on it. The chain follows
// the fragment with the highest score, the newest of equal ones, among those
// the match may follow: the earlier ones on d, and those on other diagonals
// whose tuple ends before the match in both sequences. Let S be the best score
// of the latter. Following G gives along = sG + min(k, a - gG); following
// another diagonal's fragment gives max(S - pairgap + k, along). When
// pairgap >= 0 and pairgap >= k - 1 both equal max(S - pairgap + k, along)
// whenever either may be chosen: on a tie S = sG, S - pairgap + k <= S + 1 <=
// along; with sG > S, S - pairgap + k <= sG - 1 - pairgap + k <= along. Earlier
// fragments of d itself that end before the match score below sG and so change
// nothing either. Hence the score is max(R(a - k, b - k) - pairgap + k, along, k)
// where R(a, b) is the best score of the fragments starting at or before a in
// the first sequence and at or before b in the second: a prefix maximum, with
// R(a, b) = max(R(a - 1, b), R(a, b - 1), the fragment at (a, b)). Matches of
// one row never follow each other, so the first fragments up to the table's
// limit, in the chain's order, are those of the earlier rows and the first ones
// of the row where the limit falls, in ascending diagonals.
//
// The row sweeps keep R(a, d) = max(U(a, d), L(a, d)): U the highest last score
// on diagonals >= d after row a, L(a, d) = T(a - 1, d - 1) the part below, with
// T(a, d) = max(last score on d after row a, L(a, d)). The antidiagonal sweeps
// keep R itself; those with 16-bit scores (bands of up to 128 diagonals, tuples
// of 1 or 2, tables that do not fill) read 0 for no fragment and take the best
// score from the last ones.

#include "core/pair_fast_kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FAST_PAIR_X86 1
// GCC 12 takes the undefined pass-through operand inside the unmasked AVX-512
// intrinsics for an uninitialised variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

// ===========================================================================
// 1. Choosing the loops
// ===========================================================================

FastPairLoops fast_pair_loops = FAST_LOOPS_VECTOR;
int fast_pair_vector_bits = 512;
FastChainChoice fast_chain_choice = FAST_CHAIN_CHEAPER;

namespace {

#ifdef FAST_PAIR_X86
bool have_avx512() {
  if (fast_pair_vector_bits < 512) return false;
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl");
  return has;
}
bool have_avx2() {
  if (fast_pair_vector_bits < 256) return false;
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

bool fast_pair_vectors_available() {
#ifdef FAST_PAIR_X86
  return have_avx2();
#else
  return false;
#endif
}

namespace {

constexpr std::int32_t NONE = -(1 << 29);  // no fragment; far below any score, far above overflow

// ===========================================================================
// 2. Matches per diagonal
// ===========================================================================

// Diagonal d pairs p1 with p2 = p1 + (l2 - d), for p1 from max(1, d - l2 + 1) to
// min(l1, d). Reading past the end of either sequence meets bytes that never match.
void count_plain(const std::uint8_t* x1, int l1, const std::uint8_t* x2, int l2, int k, int* counts) {
  const int diagonals = l1 + l2 - 1;
  for (int d = 1; d <= diagonals; ++d) {
    const int shift = l2 - d;
    const int from = std::max(1, d - l2 + 1);
    const int to = std::min(l1, d);
    int count = 0;
    for (int p = from; p <= to; ++p) {
      bool equal = true;
      for (int t = 0; t < k; ++t) equal = equal && x1[p + t] == x2[p + shift + t];
      count += equal;
    }
    counts[d] = count;
  }
}

#ifdef FAST_PAIR_X86
// The lanes of a block of diagonals where the k-tuples at row p are equal.
template <int K>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __mmask64 tuple_row(const std::uint8_t* x1,
                                                                                         const std::uint8_t* y, int p,
                                                                                         int k) {
  const int tuple = K > 0 ? K : k;
  __mmask64 equal = _mm512_cmpeq_epi8_mask(_mm512_set1_epi8(static_cast<char>(x1[p])), _mm512_loadu_si512(y + p));
  for (int t = 1; t < tuple; ++t) {
    equal &= _mm512_cmpeq_epi8_mask(_mm512_set1_epi8(static_cast<char>(x1[p + t])), _mm512_loadu_si512(y + p + t));
  }
  return equal;
}

// Adds 64 byte counts to four vectors of 16 int counts.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void widen_bytes(__m512i* wide, __m512i bytes) {
  wide[0] = _mm512_add_epi32(wide[0], _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 0)));
  wide[1] = _mm512_add_epi32(wide[1], _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 1)));
  wide[2] = _mm512_add_epi32(wide[2], _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 2)));
  wide[3] = _mm512_add_epi32(wide[3], _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 3)));
}

// 64 diagonals at a time: block d0..d0+63 holds diagonal d0 + 63 - m in lane m,
// so that row p of the first sequence meets the 64 consecutive bytes of the
// second from p + l2 - d0 - 63 on. Each row is one broadcast compare per tuple
// position, counted in bytes and widened before a byte may pass 255. The rows
// of a block are those where one of its diagonals lies inside both sequences;
// the other lanes of those rows read the never-matching bytes around them.
template <int K>
__attribute__((target("avx512f,avx512bw,popcnt"))) void count_avx512_k(const std::uint8_t* x1, int l1,
                                                                        const std::uint8_t* x2, int l2, int k,
                                                                        int* counts) {
  const int diagonals = l1 + l2 - 1;
  const __m512i one = _mm512_set1_epi8(1);
  const __m512i backwards = _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int d0 = 1; d0 <= diagonals; d0 += 64) {
    const int first = std::max(1, d0 - l2 + 1);
    const int last = std::min(l1, d0 + 63);
    const std::uint8_t* y = x2 + (l2 - d0 - 63);
    __m512i wide[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(),
                       _mm512_setzero_si512()};
    // Four byte counters take turns, so that no add waits for the one before;
    // 1020 rows give each at most 255.
    for (int p = first; p <= last;) {
      const int stop = std::min(last, p + 1019);
      __m512i c0 = _mm512_setzero_si512(), c1 = c0, c2 = c0, c3 = c0;
      for (; p + 3 <= stop; p += 4) {
        c0 = _mm512_mask_add_epi8(c0, tuple_row<K>(x1, y, p, k), c0, one);
        c1 = _mm512_mask_add_epi8(c1, tuple_row<K>(x1, y, p + 1, k), c1, one);
        c2 = _mm512_mask_add_epi8(c2, tuple_row<K>(x1, y, p + 2, k), c2, one);
        c3 = _mm512_mask_add_epi8(c3, tuple_row<K>(x1, y, p + 3, k), c3, one);
      }
      if (p <= stop) c0 = _mm512_mask_add_epi8(c0, tuple_row<K>(x1, y, p++, k), c0, one);
      if (p <= stop) c1 = _mm512_mask_add_epi8(c1, tuple_row<K>(x1, y, p++, k), c1, one);
      if (p <= stop) c2 = _mm512_mask_add_epi8(c2, tuple_row<K>(x1, y, p++, k), c2, one);
      widen_bytes(wide, c0);
      widen_bytes(wide, c1);
      widen_bytes(wide, c2);
      widen_bytes(wide, c3);
    }
    // Lanes 16q..16q+15 are the diagonals from d0 + 48 - 16q up, backwards.
    for (int q = 0; q < 4; ++q) {
      const int base = d0 + 48 - 16 * q;
      if (base > diagonals) continue;
      const int room = diagonals - base + 1;
      const __mmask16 keep = room >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << room) - 1);
      _mm512_mask_storeu_epi32(counts + base, keep, _mm512_permutexvar_epi32(backwards, wide[q]));
    }
  }
}

void count_avx512(const std::uint8_t* x1, int l1, const std::uint8_t* x2, int l2, int k, int* counts) {
  if (k == 1) return count_avx512_k<1>(x1, l1, x2, l2, k, counts);
  if (k == 2) return count_avx512_k<2>(x1, l1, x2, l2, k, counts);
  count_avx512_k<0>(x1, l1, x2, l2, k, counts);
}

__attribute__((target("avx2,popcnt"))) void count_avx2(const std::uint8_t* x1, int l1, const std::uint8_t* x2, int l2,
                                                        int k, int* counts) {
  const int diagonals = l1 + l2 - 1;
  for (int d = 1; d <= diagonals; ++d) {
    const int shift = l2 - d;
    const int from = std::max(1, d - l2 + 1);
    const int to = std::min(l1, d);
    long long count = 0;
    for (int p = from; p <= to; p += 32) {
      __m256i equal = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + p)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x2 + p + shift)));
      for (int t = 1; t < k; ++t) {
        equal = _mm256_and_si256(
            equal, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + p + t)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x2 + p + shift + t))));
      }
      unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(equal));
      const int left = to - p + 1;
      if (left < 32) bits &= (1u << left) - 1;
      count += __builtin_popcount(bits);
    }
    counts[d] = static_cast<int>(count);
  }
}
#endif

}  // namespace

void count_diagonals_bytes(const std::uint8_t* x1, int l1, const std::uint8_t* x2, int l2, int k, int* counts,
                           bool vector) {
#ifdef FAST_PAIR_X86
  if (vector && have_avx512()) return count_avx512(x1, l1, x2, l2, k, counts);
  if (vector && have_avx2()) return count_avx2(x1, l1, x2, l2, k, counts);
#else
  (void)vector;
#endif
  count_plain(x1, l1, x2, l2, k, counts);
}


// ===========================================================================
// 2b. The highest counts
// ===========================================================================

namespace {

int highest_below_plain(const int* counts, int n, int v) {
  int best = -1;
  for (int d = 0; d < n; ++d) best = std::max(best, counts[d] < v ? counts[d] : -1);
  return best;
}

int count_at_least_plain(const int* counts, int n, int v) {
  int count = 0;
  for (int d = 0; d < n; ++d) count += counts[d] >= v;
  return count;
}

#ifdef FAST_PAIR_X86
__attribute__((target("avx2"))) int highest_below_avx2(const int* counts, int n, int v) {
  const __m256i below = _mm256_set1_epi32(v);
  __m256i best = _mm256_set1_epi32(-1);
  int d = 0;
  for (; d + 8 <= n; d += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + d));
    best = _mm256_max_epi32(best, _mm256_blendv_epi8(_mm256_set1_epi32(-1), c, _mm256_cmpgt_epi32(below, c)));
  }
  alignas(32) int lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), best);
  int result = -1;
  for (int x : lanes) result = std::max(result, x);
  return std::max(result, highest_below_plain(counts + d, n - d, v));
}

__attribute__((target("avx2"))) int count_at_least_avx2(const int* counts, int n, int v) {
  const __m256i below = _mm256_set1_epi32(v - 1);
  __m256i count = _mm256_setzero_si256();
  int d = 0;
  for (; d + 8 <= n; d += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + d));
    count = _mm256_sub_epi32(count, _mm256_cmpgt_epi32(c, below));
  }
  alignas(32) int lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), count);
  int result = 0;
  for (int x : lanes) result += x;
  return result + count_at_least_plain(counts + d, n - d, v);
}

__attribute__((target("avx512f"))) int diagonals_at_least_avx512(const int* counts, int n, int v, int* out, int& d) {
  const __m512i least = _mm512_set1_epi32(v);
  int found = 0;
  for (d = 0; d + 16 <= n; d += 16) {
    const __m512i c = _mm512_loadu_si512(counts + d);
    unsigned bits = _mm512_cmpge_epi32_mask(c, least);
    for (; bits != 0; bits &= bits - 1) out[found++] = d + __builtin_ctz(bits);
  }
  return found;
}

__attribute__((target("avx2"))) int diagonals_at_least_avx2(const int* counts, int n, int v, int* out, int& d) {
  const __m256i below = _mm256_set1_epi32(v - 1);
  int found = 0;
  for (d = 0; d + 8 <= n; d += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + d));
    unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(c, below))));
    for (; bits != 0; bits &= bits - 1) out[found++] = d + __builtin_ctz(bits);
  }
  return found;
}
#endif

}  // namespace

int diagonals_at_least(const int* counts, int n, int v, int* out, bool vector) {
  int found = 0;
  int d = 0;
#ifdef FAST_PAIR_X86
  if (vector && have_avx512()) {
    found = diagonals_at_least_avx512(counts, n, v, out, d);
  } else if (vector && have_avx2()) {
    found = diagonals_at_least_avx2(counts, n, v, out, d);
  }
#else
  (void)vector;
#endif
  for (; d < n; ++d) {
    if (counts[d] >= v) out[found++] = d;
  }
  return found;
}

namespace {

// The lowest of the `places` highest of counts[0..n-1] by passes over all of
// them: the next lower count, then how many reach it, until enough do.
int lowest_of_highest_by_passes(const int* counts, int n, int places, int& at_least, bool vector) {
  int v = std::numeric_limits<int>::max();
  at_least = 0;
  while (at_least < places) {
#ifdef FAST_PAIR_X86
    if (vector && have_avx2()) {
      v = highest_below_avx2(counts, n, v);
      at_least = count_at_least_avx2(counts, n, v);
      continue;
    }
#else
    (void)vector;
#endif
    v = highest_below_plain(counts, n, v);
    at_least = count_at_least_plain(counts, n, v);
  }
  return v;
}

// One pass keeps the KEEP highest counts of each vector lane (the counts d with
// the same d modulo the lane count).

#ifdef FAST_PAIR_X86
// Each count is passed down the KEEP registers, which hold their lane's highest
// counts from the highest down: each keeps the higher, the lower goes on. Then
// the lowest of the `places` highest kept counts is found in the registers: the
// next lower count, then how many reach it, until enough do. The last stretch
// of fewer than 16 counts comes in through a mask, as counts of -1 elsewhere.
template <int KEEP>
__attribute__((target("avx512f"))) int lowest_of_highest_avx512(const int* counts, int n, int places, int& at_least) {
  const __m512i none = _mm512_set1_epi32(-1);
  __m512i top[KEEP];
  for (int r = 0; r < KEEP; ++r) top[r] = none;
  for (int d = 0; d < n; d += 16) {
    const __mmask16 block = n - d >= 16 ? static_cast<__mmask16>(0xffff) : static_cast<__mmask16>((1u << (n - d)) - 1);
    __m512i c = _mm512_mask_loadu_epi32(none, block, counts + d);
    for (int r = 0; r < KEEP; ++r) {
      const __m512i higher = _mm512_max_epi32(top[r], c);
      c = _mm512_min_epi32(top[r], c);
      top[r] = higher;
    }
  }
  int v = std::numeric_limits<int>::max();
  at_least = 0;
  while (at_least < places) {
    const __m512i below = _mm512_set1_epi32(v);
    __m512i best = none;
    for (int r = 0; r < KEEP; ++r) best = _mm512_mask_max_epi32(best, _mm512_cmplt_epi32_mask(top[r], below), best, top[r]);
    v = _mm512_reduce_max_epi32(best);
    const __m512i least = _mm512_set1_epi32(v);
    at_least = 0;
    for (int r = 0; r < KEEP; ++r) at_least += __builtin_popcount(_mm512_cmpge_epi32_mask(top[r], least));
  }
  return v;
}

// The same registers, 8 lanes wide; writes the 8 x KEEP kept counts and the
// tail of fewer than 8 to kept, and returns their number.
template <int KEEP>
__attribute__((target("avx2"))) int highest_per_lane_avx2(const int* counts, int n, int* kept) {
  __m256i top[KEEP];
  for (int r = 0; r < KEEP; ++r) top[r] = _mm256_set1_epi32(-1);
  int d = 0;
  for (; d + 8 <= n; d += 8) {
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + d));
    for (int r = 0; r < KEEP; ++r) {
      const __m256i higher = _mm256_max_epi32(top[r], c);
      c = _mm256_min_epi32(top[r], c);
      top[r] = higher;
    }
  }
  for (int r = 0; r < KEEP; ++r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + 8 * r), top[r]);
  int found = 8 * KEEP;
  for (; d < n; ++d) kept[found++] = counts[d];
  return found;
}

template <int KEEP>
int lowest_of_highest_kept(const int* counts, int n, int places, int& at_least) {
  if (have_avx512()) return lowest_of_highest_avx512<KEEP>(counts, n, places, at_least);
  int kept[8 * KEEP + 8];
  const int found = highest_per_lane_avx2<KEEP>(counts, n, kept);
  return lowest_of_highest_by_passes(kept, found, places, at_least, true);
}
#endif

}  // namespace

// The `places` highest counts are among the places + 1 highest of each lane, so
// their lowest is the lowest of the `places` highest kept counts. A lane's
// counts reaching it can exceed those kept only when all places + 1 kept of the
// lane reach it, and then more than `places` kept counts reach it too: the kept
// counts tell at_least exactly when it is at most `places`, and that it is above
// `places` otherwise (then at_least is the number among the kept counts).
int lowest_of_highest_counts(const int* counts, int n, int places, int& at_least, bool vector) {
#ifdef FAST_PAIR_X86
  // Every lane holds at least places + 1 counts, none of them -1.
  if (vector && have_avx2() && n > 16 * (places + 1)) {
    switch (places + 1) {
      case 2: return lowest_of_highest_kept<2>(counts, n, places, at_least);
      case 3: return lowest_of_highest_kept<3>(counts, n, places, at_least);
      case 4: return lowest_of_highest_kept<4>(counts, n, places, at_least);
      case 5: return lowest_of_highest_kept<5>(counts, n, places, at_least);
      case 6: return lowest_of_highest_kept<6>(counts, n, places, at_least);
      case 7: return lowest_of_highest_kept<7>(counts, n, places, at_least);
      case 8: return lowest_of_highest_kept<8>(counts, n, places, at_least);
      default: break;
    }
  }
#endif
  return lowest_of_highest_by_passes(counts, n, places, at_least, vector);
}


// ===========================================================================
// 2c. The quicksort of the diagonals
// ===========================================================================

// The quicksort runs on keys count x 2^s + diagonal (s = 16 when both fit, else
// 32), so that a swap moves one number: a key is at least pivot x 2^s exactly
// when its count is at least the pivot, and below (pivot + 1) x 2^s exactly
// when its count is at most it.
//
// One partition step pairs the places that stop the upward scan (count >=
// pivot, ascending from lo; hi is one) with those that stop the downward one
// (count <= pivot, descending from hi - 1), the m-th with the m-th, and swaps
// each pair while the upward place lies below the downward one. The places
// strictly between the last two swapped are untouched while the scans cross
// them, so the stops can be listed a stretch at a time from the keys as they
// are when the stretch is read: a stop listed from a place the other scan has
// already swapped lies beyond the crossing and only ends the step. The step
// ends at place i, where the pivot is to go: the upward stop when the downward
// scan finds nothing above it, or the last downward place swapped when the
// upward scan reaches it first. Listing long stretches keeps the swaps free of
// hard-to-guess branches.

namespace {

constexpr int STOPS_STRETCH = 256;

template <typename Key>
constexpr int key_shift() {
  return sizeof(Key) == 4 ? 16 : 32;
}

// Lists reads the places from..from+n-1 (n <= STOPS_STRETCH) and writes to out,
// which has room for STOPS_STRETCH + 16, the stops among them in ascending
// order, returning their number: upward(keys, from, n, least, out) those whose
// key is at least `least`, downward(keys, from, n, most, out) those whose key is
// at most `most`.
template <typename Key, typename Lists>
int partition_by_lists(Key* keys, int lo, int hi) {
  constexpr Key unit = Key{1} << key_shift<Key>();
  const Key least = static_cast<Key>((keys[hi] >> key_shift<Key>()) * unit);  // the pivot's count x 2^s
  const Key most = least + (unit - 1);
  int up_stops[STOPS_STRETCH + 16], down_stops[STOPS_STRETCH + 16];
  int up_at = 0, up_end = 0;  // the upward stops listed and not yet used: up_stops[up_at..up_end-1]
  int down_left = 0;          // the downward ones: down_stops[0..down_left-1], the highest last
  int up = lo;                // the next place the upward listing reads
  int down = hi - 1;          // the next place the downward listing reads
  int swapped = hi;           // the last downward place swapped (hi before the first swap)
  int up_stretch = 32, down_stretch = 32;  // short at first: small ranges are common
  for (;;) {
    while (up_at == up_end) {
      if (up >= swapped) return swapped;
      const int n = std::min(up_stretch, swapped - up);
      up_end = Lists::upward(keys, up, n, least, up_stops);
      up_at = 0;
      up += n;
      up_stretch = STOPS_STRETCH;
    }
    const int a = up_stops[up_at];
    if (a >= swapped) return swapped;
    while (down_left == 0) {
      if (down <= a) return a;
      const int n = std::min(down_stretch, down - a);
      down_left = Lists::downward(keys, down - n + 1, n, most, down_stops);
      down -= n;
      down_stretch = STOPS_STRETCH;
    }
    const int b = down_stops[down_left - 1];
    if (b <= a) return a;
    std::swap(keys[a], keys[b]);
    ++up_at;
    --down_left;
    swapped = b;
  }
}

struct PlainStopLists {
  template <typename Key>
  static int upward(const Key* keys, int from, int n, Key least, int* out) {
    int found = 0;
    for (int x = from; x < from + n; ++x) {
      out[found] = x;
      found += keys[x] >= least;
    }
    return found;
  }
  template <typename Key>
  static int downward(const Key* keys, int from, int n, Key most, int* out) {
    int found = 0;
    for (int x = from; x < from + n; ++x) {
      out[found] = x;
      found += keys[x] <= most;
    }
    return found;
  }
};

#ifdef FAST_PAIR_X86
// 32 keys of 32 bits a step, then 16; the last stretch of fewer is read through a mask.
struct Avx512StopLists {
  template <bool UP>
  __attribute__((target("avx512f,popcnt"))) static int stops(const std::int32_t* keys, int from, int n,
                                                            std::int32_t bound, int* out) {
    const __m512i limit = _mm512_set1_epi32(bound);
    __m512i places = _mm512_add_epi32(_mm512_set1_epi32(from),
                                      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m512i sixteen = _mm512_set1_epi32(16);
    int found = 0;
    int x = 0;
    // Two blocks a step: the second's place in out does not wait for the first's count.
    for (; x + 32 <= n; x += 32) {
      const __m512i k0 = _mm512_loadu_si512(keys + from + x);
      const __m512i k1 = _mm512_loadu_si512(keys + from + x + 16);
      const __mmask16 s0 = UP ? _mm512_cmpge_epi32_mask(k0, limit) : _mm512_cmple_epi32_mask(k0, limit);
      const __mmask16 s1 = UP ? _mm512_cmpge_epi32_mask(k1, limit) : _mm512_cmple_epi32_mask(k1, limit);
      const int c0 = __builtin_popcount(s0);
      _mm512_storeu_si512(out + found, _mm512_maskz_compress_epi32(s0, places));
      _mm512_storeu_si512(out + found + c0, _mm512_maskz_compress_epi32(s1, _mm512_add_epi32(places, sixteen)));
      found += c0 + __builtin_popcount(s1);
      places = _mm512_add_epi32(places, _mm512_add_epi32(sixteen, sixteen));
    }
    for (; x < n; x += 16) {
      const __mmask16 block = n - x >= 16 ? static_cast<__mmask16>(0xffff) : static_cast<__mmask16>((1u << (n - x)) - 1);
      const __m512i k = _mm512_maskz_loadu_epi32(block, keys + from + x);
      const __mmask16 stop =
          UP ? _mm512_mask_cmpge_epi32_mask(block, k, limit) : _mm512_mask_cmple_epi32_mask(block, k, limit);
      _mm512_storeu_si512(out + found, _mm512_maskz_compress_epi32(stop, places));
      found += __builtin_popcount(stop);
      places = _mm512_add_epi32(places, sixteen);
    }
    return found;
  }
  static int upward(const std::int32_t* keys, int from, int n, std::int32_t least, int* out) {
    return stops<true>(keys, from, n, least, out);
  }
  static int downward(const std::int32_t* keys, int from, int n, std::int32_t most, int* out) {
    return stops<false>(keys, from, n, most, out);
  }
};

// 8 keys of 32 bits at a time, packed by a table of lane orders (4 bits a lane).
struct Avx2StopLists {
  struct LaneOrders {
    std::uint32_t of[256];
    LaneOrders() {
      for (unsigned bits = 0; bits < 256; ++bits) {
        std::uint32_t order = 0;
        int lane = 0;
        for (unsigned b = 0; b < 8; ++b) {
          if ((bits >> b & 1) != 0) order |= b << (4 * lane++);
        }
        of[bits] = order;
      }
    }
  };
  template <bool UP>
  __attribute__((target("avx2,popcnt"))) static int stops(const std::int32_t* keys, int from, int n,
                                                          std::int32_t bound, int* out) {
    static const LaneOrders orders;
    // Upward: key >= bound, that is key > bound - 1; downward: key <= bound, not key > bound.
    const __m256i limit = _mm256_set1_epi32(UP ? bound - 1 : bound);
    const __m256i nibbles = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    __m256i places = _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i eight = _mm256_set1_epi32(8);
    int found = 0;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
      const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + from + x));
      const unsigned above =
          static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(k, limit))));
      const unsigned stop = UP ? above : ~above & 0xffu;
      const __m256i order = _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(orders.of[stop])), nibbles);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + found), _mm256_permutevar8x32_epi32(places, order));
      found += __builtin_popcount(stop);
      places = _mm256_add_epi32(places, eight);
    }
    for (; x < n; ++x) {
      out[found] = from + x;
      found += UP ? keys[from + x] >= bound : keys[from + x] <= bound;
    }
    return found;
  }
  static int upward(const std::int32_t* keys, int from, int n, std::int32_t least, int* out) {
    return stops<true>(keys, from, n, least, out);
  }
  static int downward(const std::int32_t* keys, int from, int n, std::int32_t most, int* out) {
    return stops<false>(keys, from, n, most, out);
  }
};
#endif

template <typename Key, typename Lists>
void sort_keys_top(Key* keys, int d, int from, std::vector<std::pair<int, int>>& ranges) {
  ranges.clear();
  ranges.emplace_back(1, d);
  int lo = 0, hi = 0;
  while (next_sort_range(ranges, from, lo, hi)) {
    const int i = partition_by_lists<Key, Lists>(keys, lo, hi);
    std::swap(keys[i], keys[hi]);
    push_partition_parts(ranges, lo, i, hi);
  }
}

// keys[r] := counts[r] x 2^16 + r for r = 1..d; returns false, leaving keys
// unfinished, when a count lies outside 0..2^15 - 1. d < 2^16. The compiler
// vectorises the loop; short_keys_avx2 lets it use 256-bit vectors.
__attribute__((always_inline)) inline bool short_keys_loop(const int* counts, int d, std::int32_t* keys) {
  int outside = 0;
  for (int r = 1; r <= d; ++r) {
    outside |= counts[r];
    keys[r] = static_cast<std::int32_t>((counts[r] & 0x7fff) << 16 | r);
  }
  return (outside & ~0x7fff) == 0;
}

bool short_keys_plain(const int* counts, int d, std::int32_t* keys) { return short_keys_loop(counts, d, keys); }

#ifdef FAST_PAIR_X86
__attribute__((target("avx2"))) bool short_keys_avx2(const int* counts, int d, std::int32_t* keys) {
  return short_keys_loop(counts, d, keys);
}
#endif

// The keys of each thread's pairs, kept from pair to pair.
thread_local std::vector<std::int32_t> short_sort_keys;
thread_local std::vector<std::int64_t> long_sort_keys;

}  // namespace

void best_places_of_sort(const int* counts, int d, int from, int* out, std::vector<std::pair<int, int>>& ranges,
                         bool vector) {
#ifdef FAST_PAIR_X86
  const bool avx512 = vector && have_avx512();
  const bool avx2 = vector && have_avx2();
#else
  (void)vector;
  const bool avx2 = false;
#endif
  if (d < (1 << 16)) {
    if (static_cast<int>(short_sort_keys.size()) < d + 1) short_sort_keys.resize(static_cast<std::size_t>(d) + 1);
    std::int32_t* keys = short_sort_keys.data();
#ifdef FAST_PAIR_X86
    const bool fit = avx2 ? short_keys_avx2(counts, d, keys) : short_keys_plain(counts, d, keys);
#else
    const bool fit = short_keys_plain(counts, d, keys);
#endif
    if (fit) {
#ifdef FAST_PAIR_X86
      if (avx512) {
        sort_keys_top<std::int32_t, Avx512StopLists>(keys, d, from, ranges);
      } else if (avx2) {
        sort_keys_top<std::int32_t, Avx2StopLists>(keys, d, from, ranges);
      } else {
        sort_keys_top<std::int32_t, PlainStopLists>(keys, d, from, ranges);
      }
#else
      sort_keys_top<std::int32_t, PlainStopLists>(keys, d, from, ranges);
#endif
      for (int r = from; r <= d; ++r) out[r - from] = keys[r] & 0xffff;
      return;
    }
  }
  // Long sequences or large counts: keys of 64 bits.
  if (static_cast<int>(long_sort_keys.size()) < d + 1) long_sort_keys.resize(static_cast<std::size_t>(d) + 1);
  std::int64_t* keys = long_sort_keys.data();
  for (int r = 1; r <= d; ++r) keys[r] = counts[r] * (std::int64_t{1} << 32) + r;
  sort_keys_top<std::int64_t, PlainStopLists>(keys, d, from, ranges);
  for (int r = from; r <= d; ++r) out[r - from] = static_cast<int>(keys[r] & 0xffffffff);
}

// ===========================================================================
// 3. The best path over a band of diagonals
// ===========================================================================

namespace {

// Keeps the first `keep` set bits of the row's masks, lanes in ascending order
// (the order in which the chain numbers a row's fragments: second sequence
// descending).
void keep_first_matches(std::uint16_t* masks, int vectors, long long keep) {
  for (int v = 0; v < vectors; ++v) {
    std::uint16_t kept = 0;
    for (std::uint16_t m = masks[v]; m != 0 && keep > 0; m &= static_cast<std::uint16_t>(m - 1), --keep) {
      kept |= static_cast<std::uint16_t>(m & -m);
    }
    masks[v] = kept;
  }
}

// The matches of row a, one mask of 16 lanes per vector; returns their number.
inline long long row_masks(const FastBand& b, int a, std::uint16_t* masks, int vectors) {
  long long total = 0;
  for (int v = 0; v < vectors; ++v) {
    std::uint16_t mask = 0;
    for (int m = 0; m < 16; ++m) {
      const int lane = v * 16 + m;
      if (!b.marked[lane]) continue;
      const std::uint8_t* q = b.rv - (a + b.l2 - b.dmin) + lane;
      bool equal = true;
      for (int t = 0; t < b.k; ++t) equal = equal && b.x1[a + t] == q[-t];
      if (equal) mask = static_cast<std::uint16_t>(mask | (1u << m));
    }
    masks[v] = mask;
    total += __builtin_popcount(mask);
  }
  return total;
}

void start_band(const FastBand& b, FastBandWork& w, int width) {
  w.last_score.assign(width, NONE);
  w.last_row.assign(width, 0);
  w.low_max.assign(width, NONE);
  w.ring.assign(static_cast<std::size_t>(width) * b.k, NONE);
  w.masks.assign(width / 16, 0);
}

FastBandScore band_plain(const FastBand& b, FastBandWork& w) {
  const int width = band_lanes_rounded(b.lanes);
  const int vectors = width / 16;
  start_band(b, w, width);
  std::int32_t* last = w.last_score.data();
  std::int32_t* last_row = w.last_row.data();
  std::int32_t* low = w.low_max.data();  // T of the row before
  std::uint16_t* masks = w.masks.data();
  const int k = b.k;
  FastBandScore result;
  long long fragments = 0;
  int slot = 1 % k;  // a mod k
  for (int a = 1; a <= b.l1 - k + 1; ++a, slot = slot + 1 == k ? 0 : slot + 1) {
    std::int32_t* r = w.ring.data() + static_cast<std::size_t>(slot) * width;  // R(a - k), then R(a)
    const long long matches = row_masks(b, a, masks, vectors);
    if (fragments + matches > b.fragment_limit - 1) {
      keep_first_matches(masks, vectors, std::max(0LL, b.fragment_limit - 1 - fragments));
      result.partial = true;
    }
    fragments += matches;
    std::int32_t above = NONE;  // U: the highest last score on the lanes above
    for (int m = width - 1; m >= 0; --m) {
      const std::int32_t below = m == 0 ? NONE : low[m - 1];
      std::int32_t p = last[m];
      if (masks[m / 16] >> (m % 16) & 1) {
        const std::int32_t along = std::max<std::int32_t>(k, last[m] + std::min(k, a - last_row[m]));
        const std::int32_t s = std::max(r[m] + b.jump, along);
        p = s;
        last[m] = s;
        last_row[m] = a;
        result.best = std::max(result.best, s);
      }
      above = std::max(above, p);
      low[m] = std::max(p, below);
      r[m] = std::max(above, below);
    }
    if (result.partial) break;
  }
  return result;
}

#ifdef FAST_PAIR_X86
__attribute__((target("avx512f,avx512bw,avx512vl"))) FastBandScore band_avx512(const FastBand& b, FastBandWork& w) {
  const int width = band_lanes_rounded(b.lanes);
  const int vectors = width / 16;
  start_band(b, w, width);
  std::int32_t* last = w.last_score.data();
  std::int32_t* last_row = w.last_row.data();
  std::int32_t* low = w.low_max.data();
  std::uint16_t* masks = w.masks.data();
  std::uint16_t marked[64 + 1];
  std::vector<std::uint16_t> marked_long;
  std::uint16_t* marked_masks = marked;
  if (vectors > 64) {
    marked_long.resize(vectors);
    marked_masks = marked_long.data();
  }
  for (int v = 0; v < vectors; ++v) {
    std::uint16_t mask = 0;
    for (int m = 0; m < 16; ++m) mask = static_cast<std::uint16_t>(mask | (b.marked[v * 16 + m] ? 1u << m : 0u));
    marked_masks[v] = mask;
  }
  const int k = b.k;
  const __m512i none = _mm512_set1_epi32(NONE);
  const __m512i kv = _mm512_set1_epi32(k);
  const __m512i jump = _mm512_set1_epi32(b.jump);
  __m512i best = _mm512_setzero_si512();
  FastBandScore result;
  long long fragments = 0;
  int slot = 1 % k;
  for (int a = 1; a <= b.l1 - k + 1; ++a, slot = slot + 1 == k ? 0 : slot + 1) {
    std::int32_t* r = w.ring.data() + static_cast<std::size_t>(slot) * width;
    long long matches = 0;
    const std::uint8_t* q = b.rv - (a + b.l2 - b.dmin);
    for (int v = 0; v < vectors; ++v) {
      __mmask16 mask = marked_masks[v];
      for (int t = 0; t < k && mask != 0; ++t) {
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - t + v * 16));
        mask &= _mm_cmpeq_epi8_mask(second, _mm_set1_epi8(static_cast<char>(b.x1[a + t])));
      }
      masks[v] = mask;
      matches += __builtin_popcount(mask);
    }
    if (matches == 0 && fragments == 0) continue;  // nothing placed yet: every row stays empty
    if (fragments + matches > b.fragment_limit - 1) {
      keep_first_matches(masks, vectors, std::max(0LL, b.fragment_limit - 1 - fragments));
      result.partial = true;
    }
    fragments += matches;
    const __m512i av = _mm512_set1_epi32(a);
    __m512i above = none;  // broadcast: the highest last score on the vectors above
    for (int v = vectors - 1; v >= 0; --v) {
      const __m512i own_low = _mm512_loadu_si512(low + v * 16);
      const __m512i lower_low = v == 0 ? none : _mm512_loadu_si512(low + (v - 1) * 16);
      const __m512i below = _mm512_alignr_epi32(own_low, lower_low, 15);  // lane m: T(a - 1) of lane m - 1
      __m512i p = _mm512_loadu_si512(last + v * 16);
      const __mmask16 mask = masks[v];
      if (mask != 0) {
        const __m512i rows = _mm512_loadu_si512(last_row + v * 16);
        const __m512i along =
            _mm512_max_epi32(kv, _mm512_add_epi32(p, _mm512_min_epi32(kv, _mm512_sub_epi32(av, rows))));
        const __m512i s = _mm512_max_epi32(_mm512_add_epi32(_mm512_loadu_si512(r + v * 16), jump), along);
        p = _mm512_mask_mov_epi32(p, mask, s);
        best = _mm512_mask_max_epi32(best, mask, best, s);
        _mm512_storeu_si512(last + v * 16, p);
        _mm512_storeu_si512(last_row + v * 16, _mm512_mask_mov_epi32(rows, mask, av));
      }
      // The maximum over the lanes at and above each lane.
      __m512i u = _mm512_max_epi32(p, _mm512_alignr_epi32(none, p, 1));
      u = _mm512_max_epi32(u, _mm512_alignr_epi32(none, u, 2));
      u = _mm512_max_epi32(u, _mm512_alignr_epi32(none, u, 4));
      u = _mm512_max_epi32(u, _mm512_alignr_epi32(none, u, 8));
      u = _mm512_max_epi32(u, above);
      above = _mm512_permutexvar_epi32(_mm512_setzero_si512(), u);
      // The vector above has read this vector's T of the row before already (vectors go downwards).
      _mm512_storeu_si512(low + v * 16, _mm512_max_epi32(p, below));
      _mm512_storeu_si512(r + v * 16, _mm512_max_epi32(u, below));
    }
    if (result.partial) break;
  }
  result.best = _mm512_reduce_max_epi32(best);
  return result;
}

// With more marked matches than the table holds, the fragments end in row
// a_cut, after its matches up to diagonal d_cut (ascending diagonals are the
// chain's order within a row; d_cut < dmin: none of that row). Returns whether
// the table fills. Rows are read as the row sweeps read them.
__attribute__((target("avx512f,avx512bw,avx512vl"))) bool find_cut(const FastBand& b, int& a_cut, int& d_cut) {
  const int k = b.k;
  a_cut = b.l1 - k + 1;
  d_cut = b.dmin + b.lanes;
  if (b.fragment_limit - 1 >= b.total_matches) return false;
  const int vectors = band_lanes_rounded(b.lanes) / 16;
  long long fragments = 0;
  const long long room = std::max(0LL, b.fragment_limit - 1);  // the match that finds no room is number room (from 0)
  for (int a = 1; a <= b.l1 - k + 1; ++a) {
    const std::uint8_t* q = b.rv - (a + b.l2 - b.dmin);
    for (int v = 0; v < vectors; ++v) {
      __mmask16 mask = _mm_cmpgt_epi8_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b.marked + 16 * v)),
                                           _mm_setzero_si128());
      for (int t = 0; t < k && mask != 0; ++t) {
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - t + v * 16));
        mask &= _mm_cmpeq_epi8_mask(second, _mm_set1_epi8(static_cast<char>(b.x1[a + t])));
      }
      const int count = __builtin_popcount(mask);
      if (fragments + count > room) {
        unsigned bits = mask;
        for (long long skip = room - fragments; skip > 0; --skip) bits &= bits - 1;
        a_cut = a;
        d_cut = b.dmin + 16 * v + __builtin_ctz(bits) - 1;
        return true;
      }
      fragments += count;
    }
  }
  return true;  // not reached: the marked matches number more than the room
}

// The antidiagonals c_from..c_to that hold the band's cells up to row a_cut.
void antidiagonal_range(const FastBand& b, int a_cut, int& c_from, int& c_to) {
  const int b_last = b.l2 - b.k + 1;
  auto last_c = [&](int d) {
    const int a = std::min(a_cut, b_last + d - b.l2);
    return 2 * a - d + b.l2;
  };
  const int dmax = b.dmin + b.lanes - 1;
  c_from = 2 + std::min(std::abs(b.dmin - b.l2), std::abs(dmax - b.l2));
  if (b.dmin <= b.l2 && b.l2 <= dmax) c_from = 2;
  const int d_peak = std::min(dmax, std::max(b.dmin, a_cut - b_last + b.l2));
  c_to = std::max({last_c(b.dmin), last_c(dmax), last_c(d_peak)});
}

// The lanes of antidiagonal c (first position a0 + j, diagonal e + 2j) that lie
// before the cut: j < a_cut - a0, and j = a_cut - a0 when e + 2j <= d_cut.
inline std::uint32_t lanes_before_cut(int a0, int e, int a_cut, int d_cut, int first_lane) {
  long long open = static_cast<long long>(a_cut) - a0 - first_lane;
  if (open >= 0 && open < 16 && e + 2 * (a_cut - a0) <= d_cut) ++open;
  if (open <= 0) return 0;
  if (open >= 16) return 0xffff;
  return (1u << open) - 1;
}

// The same scores swept by antidiagonals c = a + b of the first and second
// positions instead of by rows. On one antidiagonal the band's cells are every
// other diagonal, and R(a, b) = max(R(a - 1, b), R(a, b - 1), own fragment)
// takes both neighbours from the antidiagonal before, so no maximum runs along
// the antidiagonal itself: each step is a few independent vector operations.
// Lane j of antidiagonal c holds diagonal e + 2j, e = dmin or dmin + 1 by the
// parity of c, at first position a0 + j and second position b0 - j. Works on at
// most 4 vectors of 16 lanes per parity (bands of up to 128 diagonals).
__attribute__((target("avx512f,avx512bw,avx512vl"))) FastBandScore band_antidiagonals_avx512(const FastBand& b,
                                                                                              FastBandWork& w) {
  const int k = b.k;
  const int half = (b.lanes + 1) / 2;  // lanes of the even parity, at least those of the odd
  const int vectors = (half + 15) / 16;
  const int width = vectors * 16;
  FastBandScore result;

  int a_cut = 0, d_cut = 0;
  result.partial = find_cut(b, a_cut, d_cut);

  // Per parity: the marks, the last score and row on each diagonal.
  __mmask16 marks[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int parity = 0; parity < 2; ++parity) {
    for (int j = 0; j < width; ++j) {
      const int m = parity + 2 * j;
      if (m < b.lanes && b.marked[m]) marks[parity][j / 16] = static_cast<__mmask16>(marks[parity][j / 16] | (1u << (j % 16)));
    }
  }
  const __m512i none = _mm512_set1_epi32(NONE);
  __m512i last[2][4], last_row[2][4];
  for (int parity = 0; parity < 2; ++parity) {
    for (int v = 0; v < 4; ++v) {
      last[parity][v] = none;
      last_row[parity][v] = _mm512_setzero_si512();
    }
  }
  // R of the last 2k antidiagonals: slot c mod 2k holds R of c - 2k until c is done.
  const int slots = 2 * k;
  w.ring.assign(static_cast<std::size_t>(slots) * width, NONE);
  std::int32_t* ring = w.ring.data();

  int c_from = 0, c_to = 0;
  antidiagonal_range(b, a_cut, c_from, c_to);

  const __m512i kv = _mm512_set1_epi32(k);
  const __m512i jump = _mm512_set1_epi32(b.jump);
  const __m512i lane_index = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512i best = _mm512_setzero_si512();
  bool started = false;
  int slot = c_from % slots;                       // c mod 2k
  int slot_before = (slot + slots - 1) % slots;    // (c - 1) mod 2k
  for (int c = c_from; c <= c_to; ++c, slot_before = slot, slot = slot + 1 == slots ? 0 : slot + 1) {
    const int parity = (c + b.l2 + b.dmin) & 1;
    const int e = b.dmin + parity;
    const int a0 = (c + e - b.l2) / 2;
    const int b0 = (c - e + b.l2) / 2;
    __mmask16 match[4];
    bool any = false;
    for (int v = 0; v < vectors; ++v) {
      __mmask16 m = marks[parity][v];
      for (int t = 0; t < k && m != 0; ++t) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.x1 + a0 + 16 * v + t));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.rv - b0 - t + 16 * v));
        m &= _mm_cmpeq_epi8_mask(first, second);
      }
      if (result.partial && m != 0) m &= static_cast<__mmask16>(lanes_before_cut(a0, e, a_cut, d_cut, 16 * v));
      match[v] = m;
      any = any || m != 0;
    }
    if (!started) {
      if (!any) continue;  // no fragment yet: every R stays NONE
      started = true;
    }
    std::int32_t* own = ring + static_cast<std::size_t>(slot) * width;            // R of c - 2k, then of c
    const std::int32_t* before = ring + static_cast<std::size_t>(slot_before) * width;  // R of c - 1
    const __m512i av0 = _mm512_add_epi32(_mm512_set1_epi32(a0), lane_index);
    for (int v = 0; v < vectors; ++v) {
      const __m512i here = _mm512_loadu_si512(before + 16 * v);
      __m512i neighbours;
      if (parity == 0) {
        // Diagonals e + 2j - 1 and e + 2j + 1 are lanes j - 1 and j of the odd parity.
        const __m512i lower = v == 0 ? none : _mm512_loadu_si512(before + 16 * (v - 1));
        neighbours = _mm512_max_epi32(here, _mm512_alignr_epi32(here, lower, 15));
      } else {
        // Lanes j and j + 1 of the even parity.
        const __m512i upper = v + 1 == vectors ? none : _mm512_loadu_si512(before + 16 * (v + 1));
        neighbours = _mm512_max_epi32(here, _mm512_alignr_epi32(upper, here, 1));
      }
      __m512i r = neighbours;
      const __mmask16 m = match[v];
      if (m != 0) {
        const __m512i av = _mm512_add_epi32(av0, _mm512_set1_epi32(16 * v));
        const __m512i p = last[parity][v];
        const __m512i along =
            _mm512_max_epi32(kv, _mm512_add_epi32(p, _mm512_min_epi32(kv, _mm512_sub_epi32(av, last_row[parity][v]))));
        const __m512i score = _mm512_max_epi32(_mm512_add_epi32(_mm512_loadu_si512(own + 16 * v), jump), along);
        last[parity][v] = _mm512_mask_mov_epi32(p, m, score);
        last_row[parity][v] = _mm512_mask_mov_epi32(last_row[parity][v], m, av);
        best = _mm512_mask_max_epi32(best, m, best, score);
        r = _mm512_mask_max_epi32(r, m, r, score);
      }
      _mm512_storeu_si512(own + 16 * v, r);
    }
  }
  result.best = _mm512_reduce_max_epi32(best);
  return result;
}

// band_antidiagonals_avx512 for bands of at most 32 V diagonals (V vectors per
// parity) and tuples of K, everything of the last 2K antidiagonals in registers.
template <int K, int V>
struct NarrowBand {
  const FastBand* b;
  bool partial;
  int a_cut, d_cut;
  std::uint32_t marks[2][V];
  __m512i none, kv, jump, lane_index, best;
  __m512i history[2 * K][V];  // history[h][v] = R of antidiagonal c - 1 - h
  __m512i last[2][V];         // the last score on each diagonal of either parity
  __m512i last_row[2][V];     // and the row where it lies
};

// The matches of antidiagonal c on parity P's lanes of vector v.
template <int K, int V, int P>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __mmask16 narrow_matches(
    const NarrowBand<K, V>& n, int a0, int b0, int v) {
  const FastBand& b = *n.b;
  __mmask16 m = static_cast<__mmask16>(n.marks[P][v]);
  for (int t = 0; t < K; ++t) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.x1 + a0 + t + 16 * v));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.rv - b0 - t + 16 * v));
    m &= _mm_cmpeq_epi8_mask(first, second);
  }
  if (n.partial) m &= static_cast<__mmask16>(lanes_before_cut(a0, b.dmin + P, n.a_cut, n.d_cut, 16 * v));
  return m;
}

// One antidiagonal c of parity P: lane j is diagonal dmin + P + 2j.
template <int K, int V, int P>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void narrow_step(NarrowBand<K, V>& n,
                                                                                             int c) {
  const FastBand& b = *n.b;
  const int e = b.dmin + P;
  const int a0 = (c + e - b.l2) / 2;
  const int b0 = (c - e + b.l2) / 2;
  __m512i r[V];
  for (int v = 0; v < V; ++v) {
    const __mmask16 m = narrow_matches<K, V, P>(n, a0, b0, v);
    const __m512i here = n.history[0][v];
    if (P == 0) {
      // Diagonals e + 2j - 1 and e + 2j + 1 are lanes j - 1 and j of the other parity.
      const __m512i lower = v == 0 ? n.none : n.history[0][v - 1];
      r[v] = _mm512_max_epi32(here, _mm512_alignr_epi32(here, lower, 15));
    } else {
      // Lanes j and j + 1 of the other parity.
      const __m512i upper = v + 1 == V ? n.none : n.history[0][v + 1];
      r[v] = _mm512_max_epi32(here, _mm512_alignr_epi32(upper, here, 1));
    }
    const __m512i av = _mm512_add_epi32(_mm512_set1_epi32(a0 + 16 * v), n.lane_index);
    const __m512i along = _mm512_max_epi32(
        n.kv, _mm512_add_epi32(n.last[P][v], _mm512_min_epi32(n.kv, _mm512_sub_epi32(av, n.last_row[P][v]))));
    const __m512i score = _mm512_max_epi32(_mm512_add_epi32(n.history[2 * K - 1][v], n.jump), along);
    n.last[P][v] = _mm512_mask_mov_epi32(n.last[P][v], m, score);
    n.last_row[P][v] = _mm512_mask_mov_epi32(n.last_row[P][v], m, av);
    n.best = _mm512_mask_max_epi32(n.best, m, n.best, score);
    r[v] = _mm512_mask_max_epi32(r[v], m, r[v], score);
  }
  for (int h = 2 * K - 1; h > 0; --h) {
    for (int v = 0; v < V; ++v) n.history[h][v] = n.history[h - 1][v];
  }
  for (int v = 0; v < V; ++v) n.history[0][v] = r[v];
}

template <int K, int V, int P>
__attribute__((target("avx512f,avx512bw,avx512vl"))) bool narrow_any_match(const NarrowBand<K, V>& n, int c) {
  const FastBand& b = *n.b;
  const int e = b.dmin + P;
  const int a0 = (c + e - b.l2) / 2;
  const int b0 = (c - e + b.l2) / 2;
  for (int v = 0; v < V; ++v) {
    if (narrow_matches<K, V, P>(n, a0, b0, v) != 0) return true;
  }
  return false;
}

template <int K, int V>
__attribute__((target("avx512f,avx512bw,avx512vl"))) FastBandScore band_narrow_avx512(const FastBand& b) {
  NarrowBand<K, V> n;
  n.b = &b;
  FastBandScore result;
  n.partial = result.partial = find_cut(b, n.a_cut, n.d_cut);
  int c_from = 0, c_to = 0;
  antidiagonal_range(b, n.a_cut, c_from, c_to);
  for (int parity = 0; parity < 2; ++parity) {
    for (int v = 0; v < V; ++v) n.marks[parity][v] = 0;
  }
  for (int m = 0; m < b.lanes; ++m) {
    if (b.marked[m]) n.marks[m & 1][(m >> 1) / 16] |= 1u << ((m >> 1) % 16);
  }
  n.none = _mm512_set1_epi32(NONE);
  n.kv = _mm512_set1_epi32(K);
  n.jump = _mm512_set1_epi32(b.jump);
  n.lane_index = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  n.best = _mm512_setzero_si512();
  for (auto& h : n.history) {
    for (__m512i& x : h) x = n.none;
  }
  for (int parity = 0; parity < 2; ++parity) {
    for (int v = 0; v < V; ++v) {
      n.last[parity][v] = n.none;
      n.last_row[parity][v] = _mm512_setzero_si512();
    }
  }
  // Before the first match every R stays NONE: start at it.
  int c = c_from;
  for (; c <= c_to; ++c) {
    const bool odd = ((c + b.l2 + b.dmin) & 1) != 0;
    if (odd ? narrow_any_match<K, V, 1>(n, c) : narrow_any_match<K, V, 0>(n, c)) break;
  }
  if (c <= c_to && ((c + b.l2 + b.dmin) & 1) == 1) {
    narrow_step<K, V, 1>(n, c);
    ++c;
  }
  for (; c + 1 <= c_to; c += 2) {
    narrow_step<K, V, 0>(n, c);
    narrow_step<K, V, 1>(n, c + 1);
  }
  if (c <= c_to) narrow_step<K, V, 0>(n, c);
  result.best = _mm512_reduce_max_epi32(n.best);
  return result;
}
// The narrow bands once more with scores of 16 bits, eight lanes to a 128-bit
// vector: moving lanes by one then costs a byte rotation, and a step costs
// fewer and cheaper instructions than on 512-bit vectors. A fragment at
// positions (a, b) scores at most a + k - 1 and b + k - 1 (by induction over
// the fragment it follows), so scores fit when both sequences are shorter than
// SHORT_BAND_LENGTH. No fragment reads 0 here instead of NONE: a jump from no
// fragment, 0 - pairgap + k, never beats the score k of a match that follows
// nothing. The last score on a diagonal is its highest, so the pair's best is
// the highest last score. Pairs whose fragment table fills go to the loops
// above.
constexpr int SHORT_BAND_LENGTH = 30000;

template <int K, int X>
struct ShortBand {
  static constexpr int GROUPS = (X + 1) / 2;  // 16 lanes of one parity to a byte compare
  __mmask16 marks[2][GROUPS];
  __m128i jump, kv, lane_index;
  __m128i history[2 * K][X];  // history[h][v] = R of antidiagonal c - 1 - h
  __m128i last[2][X];         // the last score on each diagonal of either parity, 0 = none
  __m128i last_row[2][X];     // and the row where it lies (tuples of 2)
};

// The lanes among marks (16 of one parity, group g) whose K-tuples match on
// one antidiagonal: the first sequence from first[16 g], the second backwards
// from second[16 g].
template <int K>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __mmask16 tuple_lanes(
    __mmask16 marks, const std::uint8_t* first, const std::uint8_t* second, int g) {
  __mmask16 m = marks;
  #pragma GCC unroll 8
  for (int t = 0; t < K; ++t) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + t + 16 * g));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second - t + 16 * g));
    m = _mm_mask_cmpeq_epi8_mask(m, x, y);
  }
  return m;
}

// The band's marked lanes by parity: lane m is bit (m >> 1) % 16 of
// marks[m & 1][(m >> 1) / 16].
template <int G>
void parity_marks(const FastBand& b, __mmask16 (&marks)[2][G]) {
  for (auto& row : marks) {
    for (__mmask16& x : row) x = 0;
  }
  for (int m = 0; m < b.lanes; ++m) {
    if (b.marked[m]) marks[m & 1][(m >> 1) / 16] = static_cast<__mmask16>(marks[m & 1][(m >> 1) / 16] | (1u << ((m >> 1) % 16)));
  }
}

// The first antidiagonal of c_from..c_to with a match on a marked lane (c_to +
// 1 when none has): before it every R stays 0, so the sweeps start there.
// Antidiagonal c of parity P starts at a0 = (c + dmin + P - l2) / 2 and
// b0 = (c - dmin - P + l2) / 2.
template <int K, int G>
__attribute__((target("avx512f,avx512bw,avx512vl"))) int first_matching_antidiagonal(
    const FastBand& b, const __mmask16 (&marks)[2][G], int c_from, int c_to) {
  int c = c_from;
  for (; c <= c_to; ++c) {
    const int parity = (c + b.l2 + b.dmin) & 1;
    const std::uint8_t* first = b.x1 + (c + b.dmin + parity - b.l2) / 2;
    const std::uint8_t* second = b.rv - (c - b.dmin - parity + b.l2) / 2;
    for (int g = 0; g < G; ++g) {
      if (tuple_lanes<K>(marks[parity][g], first, second, g) != 0) return c;
    }
  }
  return c;
}

// One antidiagonal of parity P whose lane j is diagonal dmin + P + 2j, at first
// position a0 + j (first = x1 + a0) and second position b0 - j (second = rv - b0).
template <int K, int X, int P>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void short_step(
    ShortBand<K, X>& n, const std::uint8_t* first, const std::uint8_t* second, int a0) {
  __mmask8 m[X];
  #pragma GCC unroll 8
  for (int g = 0; g < ShortBand<K, X>::GROUPS; ++g) {
    const __mmask16 matches = tuple_lanes<K>(n.marks[P][g], first, second, g);
    m[2 * g] = static_cast<__mmask8>(matches);
    if (2 * g + 1 < X) m[2 * g + 1] = static_cast<__mmask8>(_kshiftri_mask16(matches, 8));
  }
  __m128i r[X];
  #pragma GCC unroll 8
  for (int v = 0; v < X; ++v) {
    __m128i along;
    if (K == 1) {
      along = _mm_add_epi16(n.last[P][v], n.kv);
    } else {
      const __m128i av = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(a0 + 8 * v)), n.lane_index);
      along = _mm_add_epi16(n.last[P][v], _mm_min_epi16(n.kv, _mm_subs_epi16(av, n.last_row[P][v])));
      n.last_row[P][v] = _mm_mask_mov_epi16(n.last_row[P][v], m[v], av);
    }
    const __m128i score = _mm_max_epi16(_mm_adds_epi16(n.history[2 * K - 1][v], n.jump), along);
    n.last[P][v] = _mm_mask_mov_epi16(n.last[P][v], m[v], score);
    // R = max(R before, its lanes moved by one, the last scores): the last
    // scores lie at or before this antidiagonal on their own diagonals. The
    // moved lanes come last, so that from one antidiagonal to the next only
    // the move and one maximum wait for each other.
    const __m128i here = n.history[0][v];
    const __m128i own = _mm_max_epi16(here, n.last[P][v]);
    if (P == 0) {
      // Diagonals e + 2j - 1 and e + 2j + 1 are lanes j - 1 and j of the other parity.
      const __m128i lower = v == 0 ? _mm_slli_si128(here, 2) : _mm_alignr_epi8(here, n.history[0][v - 1], 14);
      r[v] = _mm_max_epi16(own, lower);
    } else {
      // Lanes j and j + 1 of the other parity.
      const __m128i upper = v + 1 == X ? _mm_srli_si128(here, 2) : _mm_alignr_epi8(n.history[0][v + 1], here, 2);
      r[v] = _mm_max_epi16(own, upper);
    }
  }
  #pragma GCC unroll 8
  for (int h = 2 * K - 1; h > 0; --h) {
    #pragma GCC unroll 8
    for (int v = 0; v < X; ++v) n.history[h][v] = n.history[h - 1][v];
  }
  #pragma GCC unroll 8
  for (int v = 0; v < X; ++v) n.history[0][v] = r[v];
}

// band_narrow_avx512 for bands of at most 16 X diagonals, tuples of K, both
// sequences shorter than SHORT_BAND_LENGTH and a fragment table that does not fill.
template <int K, int X>
__attribute__((target("avx512f,avx512bw,avx512vl"))) FastBandScore band_short_avx512(const FastBand& b) {
  ShortBand<K, X> n;
  int c_from = 0, c_to = 0;
  antidiagonal_range(b, b.l1 - b.k + 1, c_from, c_to);
  parity_marks(b, n.marks);
  n.jump = _mm_set1_epi16(static_cast<short>(std::max(b.jump, -32768)));
  n.kv = _mm_set1_epi16(K);
  n.lane_index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  for (auto& h : n.history) {
    for (__m128i& x : h) x = _mm_setzero_si128();
  }
  for (int parity = 0; parity < 2; ++parity) {
    #pragma GCC unroll 8
    for (int v = 0; v < X; ++v) {
      n.last[parity][v] = _mm_setzero_si128();
      n.last_row[parity][v] = _mm_set1_epi16(-32768);
    }
  }
  // From c to c + 1 the first position a0 grows by 1 when c is even, the
  // second b0 when c is odd.
  int c = first_matching_antidiagonal<K>(b, n.marks, c_from, c_to);
  if (c <= c_to && ((c + b.l2 + b.dmin) & 1) == 1) {
    const int a0 = (c + b.dmin + 1 - b.l2) / 2;
    const int b0 = (c - b.dmin - 1 + b.l2) / 2;
    short_step<K, X, 1>(n, b.x1 + a0, b.rv - b0, a0);
    ++c;
  }
  if (c <= c_to) {
    int a0 = (c + b.dmin - b.l2) / 2;
    const std::uint8_t* first = b.x1 + a0;
    const std::uint8_t* second = b.rv - (c - b.dmin + b.l2) / 2;
    for (; c + 1 <= c_to; c += 2, ++a0, ++first, --second) {
      short_step<K, X, 0>(n, first, second, a0);
      short_step<K, X, 1>(n, first + 1, second, a0 + 1);
    }
    if (c <= c_to) short_step<K, X, 0>(n, first, second, a0);
  }
  __m128i best = _mm_setzero_si128();
  for (int parity = 0; parity < 2; ++parity) {
    #pragma GCC unroll 8
    for (int v = 0; v < X; ++v) best = _mm_max_epi16(best, n.last[parity][v]);
  }
  best = _mm_max_epi16(best, _mm_srli_si128(best, 8));
  best = _mm_max_epi16(best, _mm_srli_si128(best, 4));
  best = _mm_max_epi16(best, _mm_srli_si128(best, 2));
  FastBandScore result;
  result.best = static_cast<std::int16_t>(_mm_extract_epi16(best, 0));
  return result;
}

// Bands of up to 256 diagonals with the same 16-bit scores, sixteen lanes to a
// 256-bit vector and two antidiagonals to a step. The lane moves across a
// 256-bit vector wait longer than the byte rotations, so the second
// antidiagonal of a step takes its moved lanes from the step's start:
// O(c + 1) = max(E(c), down E(c), odd last scores), and
// down E(c) = max(down O(c - 1), down up O(c - 1), down even last scores),
// where down up O(c - 1) <= O(c - 1) <= E(c) drops out. Lane J of either
// parity's vectors is diagonal dmin + parity + 2J; up moves lanes to J + 1,
// down to J - 1, both reading 0 past the ends.
template <int K, int Y>
struct PairedBand {
  __mmask16 marks[2][Y];
  __m256i jump, kv, lane_index, up_index, down_index;
  __m256i even[K][Y];  // even[h] = R of the even antidiagonal 2 (h + 1) before the next one
  __m256i odd[K][Y];   // odd[h] = R of the odd antidiagonal 2 h + 1 before the next even one
  __m256i last[2][Y];  // the last score on each diagonal of either parity, 0 = none
  __m256i last_row[2][Y];
};

template <int Y>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m256i paired_up(
    const __m256i* x, int v, __m256i index) {
  if (v == 0) return _mm256_maskz_permutexvar_epi16(0xfffe, index, x[0]);
  return _mm256_permutex2var_epi16(x[v], index, x[v - 1]);
}

template <int Y>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m256i paired_down(
    const __m256i* x, int v, __m256i index) {
  if (v + 1 == Y) return _mm256_maskz_permutexvar_epi16(0x7fff, index, x[v]);
  return _mm256_permutex2var_epi16(x[v], index, x[v + 1]);
}

// The last scores of parity P after the antidiagonal at first = x1 + a0,
// second = rv - b0 (lane J at first position a0 + J, second b0 - J).
template <int K, int Y, int P>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void paired_last(
    PairedBand<K, Y>& n, const __m256i (&before)[K][Y], const std::uint8_t* first, const std::uint8_t* second,
    int a0) {
  #pragma GCC unroll 8
  for (int v = 0; v < Y; ++v) {
    const __mmask16 m = tuple_lanes<K>(n.marks[P][v], first, second, v);
    __m256i along;
    if (K == 1) {
      along = _mm256_add_epi16(n.last[P][v], n.kv);
    } else {
      const __m256i av = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(a0 + 16 * v)), n.lane_index);
      along = _mm256_add_epi16(n.last[P][v], _mm256_min_epi16(n.kv, _mm256_subs_epi16(av, n.last_row[P][v])));
      n.last_row[P][v] = _mm256_mask_mov_epi16(n.last_row[P][v], m, av);
    }
    const __m256i score = _mm256_max_epi16(_mm256_adds_epi16(before[K - 1][v], n.jump), along);
    n.last[P][v] = _mm256_mask_mov_epi16(n.last[P][v], m, score);
  }
}

template <int K, int Y>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void paired_shift(__m256i (&h)[K][Y],
                                                                                              const __m256i* now) {
  #pragma GCC unroll 8
  for (int g = K - 1; g > 0; --g) {
    #pragma GCC unroll 8
    for (int v = 0; v < Y; ++v) h[g][v] = h[g - 1][v];
  }
  #pragma GCC unroll 8
  for (int v = 0; v < Y; ++v) h[0][v] = now[v];
}

// band_short_avx512 for bands of at most 32 Y diagonals, on the same terms.
template <int K, int Y>
__attribute__((target("avx512f,avx512bw,avx512vl"))) FastBandScore band_paired_avx512(const FastBand& b) {
  PairedBand<K, Y> n;
  int c_from = 0, c_to = 0;
  antidiagonal_range(b, b.l1 - b.k + 1, c_from, c_to);
  parity_marks(b, n.marks);
  n.jump = _mm256_set1_epi16(static_cast<short>(std::max(b.jump, -32768)));
  n.kv = _mm256_set1_epi16(K);
  n.lane_index = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  n.up_index = _mm256_setr_epi16(31, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
  n.down_index = _mm256_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  for (int h = 0; h < K; ++h) {
    for (int v = 0; v < Y; ++v) n.even[h][v] = n.odd[h][v] = _mm256_setzero_si256();
  }
  for (int parity = 0; parity < 2; ++parity) {
    for (int v = 0; v < Y; ++v) {
      n.last[parity][v] = _mm256_setzero_si256();
      n.last_row[parity][v] = _mm256_set1_epi16(-32768);
    }
  }
  // As in band_short_avx512: start at the first match, walk by pointers.
  int c = first_matching_antidiagonal<K>(b, n.marks, c_from, c_to);
  if (c <= c_to && ((c + b.l2 + b.dmin) & 1) == 1) {
    // An odd antidiagonal first: the even one before it holds no fragment.
    const int a0 = (c + b.dmin + 1 - b.l2) / 2;
    const int b0 = (c - b.dmin - 1 + b.l2) / 2;
    paired_last<K, Y, 1>(n, n.odd, b.x1 + a0, b.rv - b0, a0);
    paired_shift<K, Y>(n.odd, n.last[1]);
    ++c;
  }
  if (c <= c_to) {
    int a0 = (c + b.dmin - b.l2) / 2;
    const std::uint8_t* first = b.x1 + a0;
    const std::uint8_t* second = b.rv - (c - b.dmin + b.l2) / 2;
    for (; c + 1 <= c_to; c += 2, ++a0, ++first, --second) {
      paired_last<K, Y, 0>(n, n.even, first, second, a0);
      __m256i e[Y], o[Y];
      #pragma GCC unroll 8
      for (int v = 0; v < Y; ++v) {
        e[v] = _mm256_max_epi16(_mm256_max_epi16(n.odd[0][v], n.last[0][v]), paired_up<Y>(n.odd[0], v, n.up_index));
      }
      paired_last<K, Y, 1>(n, n.odd, first + 1, second, a0 + 1);
      #pragma GCC unroll 8
      for (int v = 0; v < Y; ++v) {
        const __m256i moved = _mm256_max_epi16(paired_down<Y>(n.odd[0], v, n.down_index),
                                               paired_down<Y>(n.last[0], v, n.down_index));
        o[v] = _mm256_max_epi16(_mm256_max_epi16(e[v], n.last[1][v]), moved);
      }
      paired_shift<K, Y>(n.even, e);
      paired_shift<K, Y>(n.odd, o);
    }
    // A last even antidiagonal: only its scores matter.
    if (c <= c_to) paired_last<K, Y, 0>(n, n.even, first, second, a0);
  }
  __m256i best = _mm256_setzero_si256();
  for (int parity = 0; parity < 2; ++parity) {
    for (int v = 0; v < Y; ++v) best = _mm256_max_epi16(best, n.last[parity][v]);
  }
  __m128i half = _mm_max_epi16(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
  half = _mm_max_epi16(half, _mm_srli_si128(half, 8));
  half = _mm_max_epi16(half, _mm_srli_si128(half, 4));
  half = _mm_max_epi16(half, _mm_srli_si128(half, 2));
  FastBandScore result;
  result.best = static_cast<std::int16_t>(_mm_extract_epi16(half, 0));
  return result;
}

// Whether the 16-bit sweeps take the band: tuples of 1 or 2, at most 128
// diagonals, both sequences shorter than SHORT_BAND_LENGTH and a fragment
// table that does not fill.
bool short_band_applies(int l1, int l2, int k, int lanes, bool fills) {
  return l1 < SHORT_BAND_LENGTH && l2 < SHORT_BAND_LENGTH && k <= 2 && lanes <= 128 && !fills;
}
#endif

}  // namespace

// The 16-bit sweeps cost about one unit per antidiagonal and 32 diagonals; the
// others a unit per row and 4 diagonals, or per row and 64 diagonals in vectors.
long long band_cost_estimate(int l1, int l2, int k, int lanes, bool fills, bool vector) {
  const long long rows = l1 - k + 1;
  const long long width = band_lanes_rounded(lanes);
#ifdef FAST_PAIR_X86
  if (vector && have_avx512() && short_band_applies(l1, l2, k, lanes, fills)) {
    return (static_cast<long long>(l1) + l2) * ((lanes + 31) / 32);
  }
#endif
  return vector ? rows * (width / 16) * 4 : rows * width;
}

FastBandScore band_best_score(const FastBand& band, FastBandWork& work, bool vector) {
#ifdef FAST_PAIR_X86
  if (vector && have_avx512()) {
    // Up to 16 diagonals the 128-bit rows of one antidiagonal at a time cost
    // least, above that the 256-bit rows of two.
    if (short_band_applies(band.l1, band.l2, band.k, band.lanes, band.fragment_limit - 1 < band.total_matches)) {
      if (band.k == 1) {
        if (band.lanes <= 16) return band_short_avx512<1, 1>(band);
        if (band.lanes <= 32) return band_paired_avx512<1, 1>(band);
        if (band.lanes <= 64) return band_paired_avx512<1, 2>(band);
        return band_paired_avx512<1, 4>(band);
      }
      if (band.lanes <= 16) return band_short_avx512<2, 1>(band);
      if (band.lanes <= 32) return band_paired_avx512<2, 1>(band);
      if (band.lanes <= 64) return band_paired_avx512<2, 2>(band);
      return band_paired_avx512<2, 4>(band);
    }
    if (band.lanes <= 32 && band.k == 1) return band_narrow_avx512<1, 1>(band);
    if (band.lanes <= 64 && band.k == 1) return band_narrow_avx512<1, 2>(band);
    if (band.lanes <= 32 && band.k == 2) return band_narrow_avx512<2, 1>(band);
    if (band.lanes <= 64 && band.k == 2) return band_narrow_avx512<2, 2>(band);
    if (band.lanes <= 128) return band_antidiagonals_avx512(band, work);
    return band_avx512(band, work);
  }
#else
  (void)vector;
#endif
  return band_plain(band, work);
}
