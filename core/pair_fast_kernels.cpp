// The inner loops of the fast pairwise distances on byte codes.
//
// 1. Choosing the loops
// 2. Matches per diagonal
// 3. The best path over a band of diagonals
//
// The band's rows. Let s(x) be the score of fragment x and R(a, d) the highest
// score of a fragment that starts at or before row a of the first sequence and
// at or before the position of diagonal d in that row in the second (a prefix
// maximum over both sequences). A match at (a, d) may follow, from another
// diagonal, exactly the fragments counted by R(a - k, d), and along its own
// diagonal the last fragment placed there, which scores highest on it, since
// scores grow along a diagonal. With pairgap >= 0 and pairgap >= k - 1 its score is
//   max(R(a - k, d) - pairgap + k, last + min(k, a - last row), k)
// whichever fragment of a tie is followed (the fragment-by-fragment chain in
// core/pair_align_fast.cpp is the reference the tests hold it to). In the row
// R(a, d) = max(U(a, d), L(a, d)) where U is the maximum over diagonals >= d of
// the last scores after row a, and L(a, d) = T(a - 1, d - 1) the part below it,
// T(a, d) = max(last score on d after row a, L(a, d)).

#include "core/pair_fast_kernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FAST_PAIR_X86 1
// GCC 12 takes the undefined pass-through operand inside the unmasked AVX-512
// intrinsics for an uninitialised variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// ===========================================================================
// 1. Choosing the loops
// ===========================================================================

FastPairLoops fast_pair_loops = FAST_LOOPS_VECTOR;
FastChainChoice fast_chain_choice = FAST_CHAIN_CHEAPER;

namespace {

#ifdef FAST_PAIR_X86
bool have_avx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl");
  return has;
}
bool have_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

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
__attribute__((target("avx512f,avx512bw"))) void count_avx512(const std::uint8_t* x1, int l1, const std::uint8_t* x2,
                                                               int l2, int k, int* counts) {
  const int diagonals = l1 + l2 - 1;
  for (int d = 1; d <= diagonals; ++d) {
    const int shift = l2 - d;
    const int from = std::max(1, d - l2 + 1);
    const int to = std::min(l1, d);
    long long count = 0;
    for (int p = from; p <= to; p += 64) {
      __mmask64 equal = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(x1 + p), _mm512_loadu_si512(x2 + p + shift));
      for (int t = 1; t < k; ++t) {
        equal &= _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(x1 + p + t), _mm512_loadu_si512(x2 + p + shift + t));
      }
      // Only the positions up to `to` belong to this diagonal.
      const int left = to - p + 1;
      if (left < 64) equal &= (__mmask64{1} << left) - 1;
      count += __builtin_popcountll(equal);
    }
    counts[d] = static_cast<int>(count);
  }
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
  for (int a = 1; a <= b.l1 - k + 1; ++a) {
    std::int32_t* r = w.ring.data() + static_cast<std::size_t>(a % k) * width;  // R(a - k), then R(a)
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
  for (int a = 1; a <= b.l1 - k + 1; ++a) {
    std::int32_t* r = w.ring.data() + static_cast<std::size_t>(a % k) * width;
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
      // low of this vector is read once more, as lower_low of the vector above: that one is done.
      _mm512_storeu_si512(low + v * 16, _mm512_max_epi32(p, below));
      _mm512_storeu_si512(r + v * 16, _mm512_max_epi32(u, below));
    }
    if (result.partial) break;
  }
  result.best = _mm512_reduce_max_epi32(best);
  return result;
}
#endif

}  // namespace

FastBandScore band_best_score(const FastBand& band, FastBandWork& work, bool vector) {
#ifdef FAST_PAIR_X86
  if (vector && have_avx512()) return band_avx512(band, work);
#else
  (void)vector;
#endif
  return band_plain(band, work);
}
