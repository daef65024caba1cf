// Linear-space dynamic programming of two group profiles: a divide-and-conquer over
// the rows of profile 1 with affine, position-dependent gap costs.
//
// 1. Module state and set-up
// 2. Recording the alignment
// 3. Cost functions and the column score
// 4. Column scores of one row
// 5. The two halves of a block, one row at a time
// 6. The two halves, eight rows at a time
// 7. The recursion
//
// Speed without a changed result: profile_dp_prepare lays out what the inner loops
// read in flat arrays; the column scores of a row are formed in one pass (from profile 2's
// nonzero entries, or with 16-bit multiply-adds when no sum can pass 31 bits); and
// when every value of the recursion is proved to fit in 32 bits, the halves run
// eight rows at once in vector lanes, each lane one column behind the lane above
// it. Integer sums are exact in any order and only values are kept (the path is
// taken from them by the midpoint in its fixed order), so every score and every
// recorded step is the one the plain one-cell-at-a-time recursion gives.

#include "core/profile_dp.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PROFILE_DP_X86 1
#endif

#include "core/settings.h"

// ===========================================================================
// 1. Module state and set-up
// ===========================================================================

// The alignment state is each thread's own (the method setting aside): groups
// that share no sequence are aligned on several threads at once.
thread_local std::vector<int> displacements;
thread_local int last_displacement = 0;
int profile_dp_method = 0;

namespace {

using Narrow = std::int32_t;

// What the recursion reads of the two profiles, taken from them by
// profile_dp_prepare so that the inner loops run over contiguous memory.
thread_local int dp_length1 = 0;
thread_local int dp_length2 = 0;
thread_local int dp_symbols = 0;                 // the words and the two gap codes (n+2)
thread_local std::vector<DpScore> dp_open1;      // rows 0..length1+1: profile 1's opening coefficient
thread_local std::vector<DpScore> dp_ext1;       // rows 0..length1+1: its extension coefficient
thread_local std::vector<DpScore> dp_open2;      // rows 0..length2+1: profile 2's opening coefficient
thread_local std::vector<DpScore> dp_ext2;       // rows 0..length2+1: its extension coefficient
thread_local std::vector<DpScore> dp_charged1;   // rows 0..length1+1: 0 where the _1 costs are free (an end), else all bits set
thread_local std::vector<DpScore> dp_charged2;   // rows 0..length2+1: the same for the _2 costs
// Profile 1's rows 0..length1+1 as they lie in the profile (each row is one run of
// memory already; a copy would double the largest block of a large alphabet).
thread_local std::vector<const int*> dp_rows1;
thread_local std::vector<int> dp_zero_row;       // stands for rows the profile does not hold
// Profile 2's rows in sparse form: a frequency profile holds few nonzero entries.
thread_local std::vector<int> dp_sparse_start;   // rows 0..length2+2: first entry of row j in the two below
thread_local std::vector<int> dp_sparse_code;    // the symbol of a nonzero entry
thread_local std::vector<int> dp_sparse_value;   // its value

// The paired form of the column scores, taken when it is exact and cheaper: the
// symbols that occur in profile 2, two at a time, their two 16-bit entries packed
// into one 32-bit word, so that one multiply-add forms both products. Profile 2's
// pairs lie by pair and then by column, so that one profile-1 row against a run of
// columns is one vector loop.
thread_local bool dp_paired = false;
thread_local int dp_pair_stride = 0;                    // columns per pair row, padded for whole vectors
thread_local std::vector<Narrow> dp_pairs2;             // [pair * stride + (j-1)] for the columns j = 1..length2
thread_local std::vector<int> dp_pair_start1;           // rows 0..length1+2: first nonzero pair of row i
thread_local std::vector<int> dp_pair_index1;           // the pair's number
thread_local std::vector<Narrow> dp_pair_value1;        // profile 1's two entries of that pair, packed
thread_local std::vector<Narrow> dp_pair_sums;          // one row's column scores from the paired form, index j-1

// True when every value the recursion forms fits in 32 bits (see values_fit_32_bits).
thread_local bool dp_narrow = false;

// Column scores of one profile-1 row against the columns B+1..B+N of a block,
// index j = 1..N (entry 0 unused).
thread_local std::vector<DpScore> dp_row_scores;

// Work rows over the profile-2 positions 0..N of the block (index = offset from B),
// shared by every level of the recursion: each level is done with them before it
// recurses. 64-bit or, when dp_narrow holds, 32-bit; padded by a vector's width.
template <typename T>
struct WorkRows {
  std::vector<T> forward_scores;      // best score reaching row midi, any state
  std::vector<T> forward_gap_scores;  // the same, ending in a gap in profile 2
  std::vector<T> reverse_scores;      // best score from row midi to the end
  std::vector<T> reverse_gap_scores;  // the same, starting with a gap in profile 2
  std::vector<T> reverse_gap_opens;   // opening charged for that gap's first row
};
template <typename T>
void assign_work_rows(WorkRows<T>& work, std::size_t width) {
  for (std::vector<T>* v : {&work.forward_scores, &work.forward_gap_scores, &work.reverse_scores,
                            &work.reverse_gap_scores, &work.reverse_gap_opens}) {
    v->assign(width, 0);
  }
}
thread_local WorkRows<DpScore> wide_rows;
thread_local WorkRows<Narrow> narrow_rows;

// The eight-row kernels' inputs of one half: profile 2's coefficients of the block
// in 32 bits with room on both sides, and the column scores of eight rows skewed so
// that one step reads one vector.
thread_local std::vector<Narrow> strip_open2;       // by column, as prepare_strip lays them out
thread_local std::vector<Narrow> strip_ext2;
thread_local std::vector<Narrow> strip_charged2;
thread_local std::vector<Narrow> strip_row_scores;  // the strip's rows of column scores, strip_row_width apart
thread_local int strip_row_width = 0;
thread_local std::vector<Narrow> strip_scores;      // [step * 8 + lane]

bool fits_16_bits(long long v) { return v >= -32767 && v <= 32767; }

std::int32_t pack_pair(int low, int high) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                                   (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}

// The instruction set of the vector kernels, chosen once, or as profile_dp_method
// asks (never one the processor lacks).
enum class Kernel { scalar, sse2, avx2 };
Kernel best_kernel() {
#if PROFILE_DP_X86
  static const Kernel kernel = __builtin_cpu_supports("avx2") ? Kernel::avx2 : Kernel::sse2;
  return kernel;
#else
  return Kernel::scalar;
#endif
}
Kernel pair_kernel() {
  switch (profile_dp_method) {
    case PROFILE_DP_PAIRED_SCALAR:
      return Kernel::scalar;
    case PROFILE_DP_PAIRED_SSE2:
      return best_kernel() == Kernel::scalar ? Kernel::scalar : Kernel::sse2;
    default:
      return best_kernel();
  }
}
bool paired_allowed() {
  return profile_dp_method == PROFILE_DP_AUTO || profile_dp_method >= PROFILE_DP_PAIRED_SCALAR;
}
bool paired_forced() { return profile_dp_method >= PROFILE_DP_PAIRED_SCALAR; }
bool narrow_allowed() { return profile_dp_method != PROFILE_DP_PLAIN; }
bool use_strips() {
  const bool allowed = profile_dp_method == PROFILE_DP_AUTO || profile_dp_method == PROFILE_DP_SPARSE_STRIPS ||
                       profile_dp_method == PROFILE_DP_PAIRED_AVX2;
  return allowed && dp_narrow && best_kernel() == Kernel::avx2;
}

// The symbols with a nonzero entry in some column 1..length2 of profile 2; the
// others add nothing to any column score.
std::vector<int> symbols_of_profile2() {
  std::vector<char> used(dp_symbols, 0);
  for (int j = 1; j <= dp_length2; ++j) {
    for (int e = dp_sparse_start[j]; e < dp_sparse_start[j + 1]; ++e) used[dp_sparse_code[e]] = 1;
  }
  std::vector<int> codes;
  for (int c = 0; c < dp_symbols; ++c) {
    if (used[c]) codes.push_back(c);
  }
  return codes;
}

// Bounds of the entries that take part in column scores: the largest |entry| of
// profile 1 at those symbols, the largest sum of |entries| in one column of
// profile 2. Every column score sum, and every partial sum in any order, is at
// most their product in size.
void entry_bounds(const std::vector<int>& codes, long long& largest1, long long& largest_row2,
                  bool& all_16_bits) {
  largest1 = 0;
  largest_row2 = 0;
  all_16_bits = true;
  for (int j = 1; j <= dp_length2; ++j) {
    long long sum = 0;
    for (int e = dp_sparse_start[j]; e < dp_sparse_start[j + 1]; ++e) {
      const long long v = dp_sparse_value[e];
      if (!fits_16_bits(v)) all_16_bits = false;
      sum += std::llabs(v);
    }
    largest_row2 = std::max(largest_row2, sum);
  }
  for (int i = 1; i <= dp_length1; ++i) {
    const int* a = dp_rows1[i];
    for (int c : codes) {
      const long long v = a[c];
      if (!fits_16_bits(v)) all_16_bits = false;
      largest1 = std::max(largest1, std::llabs(v));
    }
  }
}

long long largest_magnitude(const std::vector<DpScore>& v) {
  long long m = 0;
  for (DpScore x : v) m = std::max(m, static_cast<long long>(std::llabs(x)));
  return m;
}

// Every value of the recursion is the best score of some path (or that score with
// one opening given back or charged ahead), a sum of at most length1 + length2 + 2
// steps, each a column score or at most two openings and an extension. When four
// times that bound, plus the costs subtracted from it, stays within 32 bits, the
// recursion may keep its work rows in 32 bits, and every value stays the same.
bool values_fit_32_bits(long long largest1, long long largest_row2) {
  const long long limit = INT_MAX;
  if (largest1 > limit || largest_row2 > limit) return false;
  const long long column = largest1 * largest_row2 / 10 + 1;
  const long long open = largest_magnitude(dp_open1) + largest_magnitude(dp_open2);
  const long long extend = std::max(largest_magnitude(dp_ext1), largest_magnitude(dp_ext2));
  if (column > limit || open > limit || extend > limit) return false;
  const long long step = column + 2 * open + extend;
  const long long steps = static_cast<long long>(dp_length1) + dp_length2 + 2;
  if (step > limit / steps) return false;
  return 4 * (steps * step + open + extend) <= limit;
}

// Builds the paired form when it is exact (every entry taking part within 16 bits,
// never -32768, and the largest sum of absolute products below 2^31, so that no
// partial sum in any order can wrap) and cheaper than the sparse form: one
// multiply-add for two symbols and eight columns, against one step per nonzero
// entry of profile 2.
void prepare_pairs(std::vector<int> codes, long long largest1, long long largest_row2, bool all_16_bits) {
  dp_paired = false;
  if (!paired_allowed()) return;
  if (codes.empty() || !all_16_bits || largest1 * largest_row2 > INT_MAX) return;
  const int l1 = dp_length1, l2 = dp_length2;
  const int pairs = (static_cast<int>(codes.size()) + 1) / 2;
  if (codes.size() % 2 != 0) codes.push_back(-1);
  dp_pair_start1.assign(l1 + 3, 0);
  dp_pair_index1.clear();
  dp_pair_value1.clear();
  for (int i = 0; i <= l1 + 2; ++i) {
    dp_pair_start1[i] = static_cast<int>(dp_pair_index1.size());
    if (i < 1 || i > l1) continue;  // rows that are never scored
    const int* a = dp_rows1[i];
    for (int k = 0; k < pairs; ++k) {
      const int low = a[codes[2 * k]];
      const int high = codes[2 * k + 1] < 0 ? 0 : a[codes[2 * k + 1]];
      if (low == 0 && high == 0) continue;
      dp_pair_index1.push_back(k);
      dp_pair_value1.push_back(pack_pair(low, high));
    }
  }
  const long long pair_work = static_cast<long long>(dp_pair_index1.size()) * ((l2 + 7) / 8);
  const long long sparse_work = static_cast<long long>(l1) * static_cast<long long>(dp_sparse_code.size());
  if (!paired_forced() && pair_work > 2 * sparse_work) return;

  dp_pair_stride = (l2 + 31) / 16 * 16;  // whole vectors past the last column
  dp_pairs2.assign(static_cast<std::size_t>(pairs) * dp_pair_stride, 0);
  std::vector<int> symbol_place(dp_symbols, -1);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    if (codes[k] >= 0) symbol_place[codes[k]] = static_cast<int>(k);
  }
  for (int j = 1; j <= l2; ++j) {
    for (int e = dp_sparse_start[j]; e < dp_sparse_start[j + 1]; ++e) {
      const int place = symbol_place[dp_sparse_code[e]];
      std::int32_t& packed = dp_pairs2[static_cast<std::size_t>(place / 2) * dp_pair_stride + (j - 1)];
      const std::uint32_t v = static_cast<std::uint16_t>(dp_sparse_value[e]);
      packed = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed) | (place % 2 == 0 ? v : v << 16));
    }
  }
  dp_pair_sums.assign(static_cast<std::size_t>(dp_pair_stride), 0);
  dp_paired = true;
}

}  // namespace

void profile_dp_prepare(const GroupProfile& profile1, int length1, const GroupProfile& profile2,
                        int length2) {
  dp_length1 = std::max(length1, 0);
  dp_length2 = std::max(length2, 0);
  dp_symbols = residue_word_count + 2;
  const int rows1 = dp_length1 + 2, rows2 = dp_length2 + 2;

  dp_open1.assign(rows1, 0);
  dp_ext1.assign(rows1, 0);
  dp_charged1.assign(rows1, -1);
  dp_zero_row.assign(dp_symbols, 0);
  dp_rows1.assign(rows1, dp_zero_row.data());
  for (int i = 0; i < rows1 && i < static_cast<int>(profile1.size()); ++i) {
    dp_open1[i] = profile1[i][gap_open_column];
    dp_ext1[i] = profile1[i][gap_extend_column];
    dp_rows1[i] = profile1[i].data();
  }
  dp_open2.assign(rows2, 0);
  dp_ext2.assign(rows2, 0);
  dp_charged2.assign(rows2, -1);
  dp_sparse_start.assign(rows2 + 1, 0);
  dp_sparse_code.clear();
  dp_sparse_value.clear();
  for (int j = 0; j < rows2; ++j) {
    dp_sparse_start[j] = static_cast<int>(dp_sparse_code.size());
    if (j >= static_cast<int>(profile2.size())) continue;
    dp_open2[j] = profile2[j][gap_open_column];
    dp_ext2[j] = profile2[j][gap_extend_column];
    for (int c = 0; c < dp_symbols; ++c) {
      if (profile2[j][c] == 0) continue;
      dp_sparse_code.push_back(c);
      dp_sparse_value.push_back(profile2[j][c]);
    }
  }
  dp_sparse_start[rows2] = static_cast<int>(dp_sparse_code.size());
  // Gaps before the first or after the last column of a profile are free unless
  // end gaps are penalised.
  if (!end_gap_penalties) {
    dp_charged1[0] = dp_charged1[dp_length1] = 0;
    dp_charged2[0] = dp_charged2[dp_length2] = 0;
  }

  const std::vector<int> codes = symbols_of_profile2();
  long long largest1 = 0, largest_row2 = 0;
  bool all_16_bits = true;
  entry_bounds(codes, largest1, largest_row2, all_16_bits);
  prepare_pairs(codes, largest1, largest_row2, all_16_bits);
  dp_narrow = narrow_allowed() && values_fit_32_bits(largest1, largest_row2);

  const std::size_t width = static_cast<std::size_t>(dp_length2) + 1 + 16;
  if (dp_narrow) {
    assign_work_rows(narrow_rows, width);
    wide_rows = {};
  } else {
    assign_work_rows(wide_rows, width);
    narrow_rows = {};
  }
  dp_row_scores.assign(width, 0);
  displacements.clear();
  last_displacement = 0;
}

void profile_dp_release() {
  dp_length1 = dp_length2 = 0;
  dp_paired = false;
  dp_narrow = false;
  for (std::vector<DpScore>* v : {&dp_open1, &dp_ext1, &dp_open2, &dp_ext2, &dp_charged1,
                                  &dp_charged2, &dp_row_scores}) {
    *v = {};
  }
  dp_rows1 = {};
  for (std::vector<int>* v : {&dp_zero_row, &dp_sparse_start, &dp_sparse_code, &dp_sparse_value,
                              &dp_pair_start1, &dp_pair_index1}) {
    *v = {};
  }
  for (std::vector<Narrow>* v : {&dp_pairs2, &dp_pair_value1, &dp_pair_sums, &strip_open2,
                                 &strip_ext2, &strip_charged2, &strip_scores, &strip_row_scores}) {
    *v = {};
  }
  wide_rows = {};
  narrow_rows = {};
}

int profile_dp_form() { return (dp_paired ? 1 : 0) | (dp_narrow ? 2 : 0) | (use_strips() ? 4 : 0); }

// ===========================================================================
// 2. Recording the alignment
// ===========================================================================

void profile_record_match() {
  displacements.push_back(0);
  last_displacement = 0;
}

void profile_record_delete(int k) {
  if (last_displacement < 0 && !displacements.empty()) {
    displacements.back() -= k;
    last_displacement = displacements.back();
  } else {
    displacements.push_back(-k);
    last_displacement = -k;
  }
}

void profile_record_insert(int k) {
  if (last_displacement < 0 && !displacements.empty()) {
    // The pending deletion moves behind the insertion.
    displacements.back() = k;
    displacements.push_back(last_displacement);
  } else {
    displacements.push_back(k);
    last_displacement = k;
  }
}

// ===========================================================================
// 3. Cost functions and the column score
// ===========================================================================

DpScore open_cost_1(int i, int j) { return dp_charged1[i] & (dp_open1[i] + dp_open2[j]); }

DpScore extend_cost_1(int i, int j) { return dp_charged1[i] & dp_ext2[j]; }

DpScore gap_cost_1(int i, int j, int k) {
  if (k <= 0 || dp_charged1[i] == 0) return 0;
  DpScore x = j < dp_length2 ? dp_ext2[std::min(j + k - 1, dp_length2 - 1)] : 0;
  return dp_open1[i] + dp_open2[j] + k * x;
}

DpScore open_cost_2(int i, int j) { return dp_charged2[j] & (dp_open1[i] + dp_open2[j]); }

DpScore extend_cost_2(int i, int j) { return dp_charged2[j] & dp_ext1[i]; }

DpScore gap_cost_2(int i, int j, int k) {
  if (k <= 0 || dp_charged2[j] == 0) return 0;
  DpScore x = i < dp_length1 ? dp_ext1[std::min(i + k - 1, dp_length1 - 1)] : 0;
  return dp_open1[i] + dp_open2[j] + k * x;
}

// The sum in 64 bits over profile 2's nonzero entries (the zero ones add nothing).
DpScore profile_column_score(int i, int j) {
  const int* a = dp_rows1[i];
  DpScore sum = 0;
  for (int e = dp_sparse_start[j]; e < dp_sparse_start[j + 1]; ++e) {
    sum += static_cast<DpScore>(a[dp_sparse_code[e]]) * dp_sparse_value[e];
  }
  return sum / 10;
}

// ===========================================================================
// 4. Column scores of one row
// ===========================================================================

namespace {

#if PROFILE_DP_X86
__attribute__((target("avx2"))) inline __m256i load8(const Narrow* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void store8(Narrow* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// x / 10 in every lane, truncated toward zero as C++ divides: the high half of
// x * 0x66666667 shifted right by 2, plus one for a negative x. Exact for every
// 32-bit x.
__attribute__((target("avx2"))) inline __m256i divide_by_10(__m256i x) {
  const __m256i magic = _mm256_set1_epi32(0x66666667);
  const __m256i even = _mm256_mul_epi32(x, magic);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(x, 32), magic);
  const __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
  return _mm256_sub_epi32(_mm256_srai_epi32(high, 2), _mm256_srai_epi32(x, 31));
}

// One vector of eight columns: the sum over the row's pairs of both products.
__attribute__((target("avx2"))) inline __m256i pair_sum8(const Narrow* columns, int stride, const int* index,
                                                        const Narrow* value, int pairs) {
  __m256i acc = _mm256_setzero_si256();
  for (int t = 0; t < pairs; ++t) {
    const Narrow* col = columns + static_cast<std::ptrdiff_t>(index[t]) * stride;
    acc = _mm256_add_epi32(acc, _mm256_madd_epi16(load8(col), _mm256_set1_epi32(value[t])));
  }
  return acc;
}

// quotients[j] = (sum over the row's pairs of both products against column j) / 10
// for j = 0..count-1, the columns' packed pairs starting at columns2 (one row of
// dp_pairs2 per pair, stride apart). Whole vectors are written: up to 7 entries
// past count.
__attribute__((target("avx2"))) void pair_quotients_avx2(const Narrow* columns2, int stride, const int* index,
                                                         const Narrow* value, int pairs, int count,
                                                         Narrow* quotients) {
  int j = 0;
  for (; j + 24 < count; j += 32) {
    __m256i acc0 = _mm256_setzero_si256(), acc1 = acc0, acc2 = acc0, acc3 = acc0;
    for (int t = 0; t < pairs; ++t) {
      const Narrow* col = columns2 + static_cast<std::ptrdiff_t>(index[t]) * stride + j;
      const __m256i w = _mm256_set1_epi32(value[t]);
      acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(load8(col), w));
      acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(load8(col + 8), w));
      acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(load8(col + 16), w));
      acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(load8(col + 24), w));
    }
    store8(quotients + j, divide_by_10(acc0));
    store8(quotients + j + 8, divide_by_10(acc1));
    store8(quotients + j + 16, divide_by_10(acc2));
    store8(quotients + j + 24, divide_by_10(acc3));
  }
  for (; j < count; j += 8) {
    store8(quotients + j, divide_by_10(pair_sum8(columns2 + j, stride, index, value, pairs)));
  }
}

void pair_quotients_sse2(const Narrow* columns2, int stride, const int* index, const Narrow* value,
                         int pairs, int count, Narrow* quotients) {
  for (int j = 0; j < count; j += 4) {
    __m128i acc = _mm_setzero_si128();
    for (int t = 0; t < pairs; ++t) {
      const Narrow* col = columns2 + static_cast<std::ptrdiff_t>(index[t]) * stride + j;
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col)),
                                              _mm_set1_epi32(value[t])));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(quotients + j), acc);
  }
  for (int j = 0; j < count; ++j) quotients[j] /= 10;
}
#endif

void pair_quotients_scalar(const Narrow* columns2, int stride, const int* index, const Narrow* value,
                           int pairs, int count, Narrow* quotients) {
  for (int j = 0; j < count; ++j) {
    Narrow acc = 0;
    for (int t = 0; t < pairs; ++t) {
      const Narrow packed = columns2[static_cast<std::ptrdiff_t>(index[t]) * stride + j];
      acc += static_cast<std::int16_t>(packed & 0xffff) * static_cast<std::int16_t>(value[t] & 0xffff) +
             static_cast<std::int16_t>(packed >> 16) * static_cast<std::int16_t>(value[t] >> 16);
    }
    quotients[j] = acc / 10;
  }
}

// The paired form's column scores of row i against the columns B+1..B+N into
// out[0..N-1] (and up to 7 entries past them).
void paired_row_scores(int i, int B, int N, Narrow* out) {
  const int first = dp_pair_start1[i];
  const int pairs = dp_pair_start1[i + 1] - first;
  const Narrow* columns2 = dp_pairs2.data() + B;  // column B+1 at offset 0
  const int* index = dp_pair_index1.data() + first;
  const Narrow* value = dp_pair_value1.data() + first;
  switch (pair_kernel()) {
#if PROFILE_DP_X86
    case Kernel::avx2:
      pair_quotients_avx2(columns2, dp_pair_stride, index, value, pairs, N, out);
      break;
    case Kernel::sse2:
      pair_quotients_sse2(columns2, dp_pair_stride, index, value, pairs, N, out);
      break;
#endif
    default:
      pair_quotients_scalar(columns2, dp_pair_stride, index, value, pairs, N, out);
      break;
  }
}

// out[j] = profile_column_score(i, B + j) for j = 1..N (out may be written up to 7
// entries past N).
template <typename T>
void row_column_scores(int i, int B, int N, T* out) {
  if (dp_paired) {
    if constexpr (std::is_same<T, Narrow>::value) {
      paired_row_scores(i, B, N, out + 1);
    } else {
      Narrow* quotients = dp_pair_sums.data();
      paired_row_scores(i, B, N, quotients);
      for (int j = 1; j <= N; ++j) out[j] = quotients[j - 1];
    }
    return;
  }
  const int* a = dp_rows1[i];
  const int* start = dp_sparse_start.data() + B;
  const int* code = dp_sparse_code.data();
  const int* value = dp_sparse_value.data();
  for (int j = 1; j <= N; ++j) {
    DpScore sum = 0;
    for (int e = start[j]; e < start[j + 1]; ++e) sum += static_cast<DpScore>(a[code[e]]) * value[e];
    out[j] = static_cast<T>(sum / 10);
  }
}

// ===========================================================================
// 5. The two halves of a block, one row at a time
// ===========================================================================

// The forward half (rows A+1..A+midi, P2 columns B+1..B+N). Gotoh's three states,
// kept in one row:
//   e (gap in profile 1):  E(i,j) = max{H(i,j-1) - open_cost_1 - extend_cost_1, E(i,j-1) - extend_cost_1}
//   f (gap in profile 2):  V(i,j) = max{H(i-1,j) - open_cost_2 - extend_cost_2, V(i-1,j) - extend_cost_2}
//   H(i,j) = max{H(i-1,j-1) + column score, E(i,j), V(i,j)}
// Entering column j of row i: F[j] = H(i-1,j), Fg[j] = V(i-1,j), s = H(i-1,j-1),
// h = H(i,j-1). The costs of row i are its coefficients masked by the charged
// flags (0 at a free end). border is H(i-1,0) before the call and H(i,0) after.
template <typename T>
void forward_row(int A, int B, int N, int i, DpScore& border, DpScore border_step, T* F, T* Fg) {
  const int row = A + i;
  DpScore* cs = dp_row_scores.data();
  row_column_scores(row, B, N, cs);
  const DpScore* open2 = dp_open2.data() + B;
  const DpScore* ext2 = dp_ext2.data() + B;
  const DpScore* charged2 = dp_charged2.data() + B;
  const DpScore open1 = dp_open1[row], ext1 = dp_ext1[row], charged1 = dp_charged1[row];
  DpScore s = F[0];
  border = border + border_step;
  DpScore h = border;
  F[0] = static_cast<T>(h);
  DpScore e = border - open_cost_1(row, B + 1);
  for (int j = 1; j <= N; ++j) {
    const DpScore open = open1 + open2[j];
    const DpScore cost1 = charged1 & (open + ext2[j]);   // open_cost_1 + extend_cost_1
    const DpScore ext_1 = charged1 & ext2[j];            // extend_cost_1
    const DpScore ext_2 = charged2[j] & ext1;            // extend_cost_2
    const DpScore cost2 = (charged2[j] & open) + ext_2;  // open_cost_2 + extend_cost_2
    h = h - cost1;
    e = std::max(e - ext_1, h);
    const DpScore f = std::max(DpScore(Fg[j]) - ext_2, DpScore(F[j]) - cost2);
    h = std::max(std::max(s + cs[j], e), f);
    s = F[j];
    F[j] = static_cast<T>(h);
    Fg[j] = static_cast<T>(f);
  }
}

// The reverse half (rows A+M down to A+midi+1) from the far corner, row i (block
// relative, M-1 down to midi) setting P1 row A+i+1 against the columns. A gap's
// opening belongs to its first column (or row), which the reverse pass reaches
// last, so each extension gives back the opening charged one step before and
// charges the new one; Ro[j] keeps the opening charged for the profile-2 gap that
// starts at row midi+1. Row A+i pays the gaps in profile 1, row A+i+1 those in
// profile 2 and its column scores; row A+i+2 had charged the opening that a
// longer gap gives back (none on the first row, i = M-1). border is the
// accumulated extension of profile 1's column at B+N.
template <typename T>
void reverse_row(int A, int B, int N, int M, int i, int go2, DpScore& border, T* R, T* Rg, T* Ro) {
  DpScore s = R[N];
  DpScore g = go2 == 0 ? 0 : -open_cost_2(A + i + 1, B + N);
  border = border - extend_cost_2(A + i + 1, B + N);
  DpScore h = g + border;
  R[N] = static_cast<T>(h);
  DpScore t = open_cost_1(A + i, B + N);
  DpScore e = h - t;
  const int row = A + i, below = A + i + 1;
  DpScore* cs = dp_row_scores.data();
  row_column_scores(below, B, N, cs);
  const DpScore* open2 = dp_open2.data() + B;
  const DpScore* ext2 = dp_ext2.data() + B;
  const DpScore* charged2 = dp_charged2.data() + B;
  const DpScore open_a = dp_open1[row], charged_a = dp_charged1[row];
  const DpScore open_b = dp_open1[below], ext_b = dp_ext1[below];
  const bool first_row = i == M - 1;
  const DpScore open_c = first_row ? 0 : dp_open1[A + i + 2];
  for (int j = N - 1; j >= 0; --j) {
    g = charged_a & (open_a + open2[j + 1]);
    DpScore x = charged_a & ext2[j + 1];
    h = h - g - x;
    e = std::max(e - x - g + t, h);
    t = g;
    g = charged2[j] & (open_b + open2[j]);
    x = charged2[j] & ext_b;
    h = DpScore(R[j]) - g - x;
    DpScore f;
    if (first_row) {
      f = std::max(DpScore(Rg[j]) - x, h);
    } else {
      f = std::max(DpScore(Rg[j]) - x - g + (charged2[j] & (open_c + open2[j])), h);
      Ro[j] = static_cast<T>(g);
    }
    h = std::max(std::max(s + cs[j + 1], e), f);
    s = R[j];
    R[j] = static_cast<T>(h);
    Rg[j] = static_cast<T>(f);
  }
}

// ===========================================================================
// 6. The two halves, eight rows at a time
// ===========================================================================

// Up to eight consecutive rows run in the lanes of a vector, lane r one column
// behind lane r-1: at step t lane r is at column t - r, so what it needs of the
// row above (H and V at its column, and H one column before) is what lane r-1
// produced at the step before, moved one lane along. Lane 0 reads the work rows
// left by the rows before the strip, the strip's last lane writes them for the
// rows after. A lane outside its row's columns (or beyond the strip's rows)
// computes values that are never used; at its border column it takes the border
// values of its row. Each lane does what forward_row / reverse_row do for its
// row, in 32 bits (dp_narrow proves them exact).

#if PROFILE_DP_X86

struct StripRows {
  int count;                              // rows in the strip, 1..8
  Narrow open1[8], ext1[8], charged1[8];  // forward: the lane's row
  Narrow open_a[8], charged_a[8];         // reverse: rows A+i, A+i+1, A+i+2
  Narrow open_b[8], ext_b[8], open_c[8];
  Narrow later[8];                        // reverse: all bits set unless the lane is row M-1
  Narrow border[8], border_e[8], border_t[8];
};

// Lane r gets lane r-1 of v, lane 0 gets first.
__attribute__((target("avx2"))) inline __m256i shift_in(__m256i v, Narrow first) {
  const __m256i rotated = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6));
  return _mm256_blend_epi32(rotated, _mm256_set1_epi32(first), 1);
}

__attribute__((target("avx2"))) inline Narrow lane_of(__m256i v, int lane) {
  return _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(lane)));
}

__attribute__((target("avx2"))) inline void transpose8(__m256i v[8]) {
  __m256i t[8], u[8];
  for (int k = 0; k < 8; k += 2) {
    t[k] = _mm256_unpacklo_epi32(v[k], v[k + 1]);
    t[k + 1] = _mm256_unpackhi_epi32(v[k], v[k + 1]);
  }
  for (int k = 0; k < 8; k += 4) {
    u[k] = _mm256_unpacklo_epi64(t[k], t[k + 2]);
    u[k + 1] = _mm256_unpackhi_epi64(t[k], t[k + 2]);
    u[k + 2] = _mm256_unpacklo_epi64(t[k + 1], t[k + 3]);
    u[k + 3] = _mm256_unpackhi_epi64(t[k + 1], t[k + 3]);
  }
  for (int k = 0; k < 4; ++k) {
    v[k] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x20);
    v[k + 4] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x31);
  }
}

// The strip's column scores, one row per lane (row r at rows + r * width + 16 + j
// for column j), skewed into one vector per step: skewed[t * 8 + r] is lane r's
// score at step t, column t - r forward, column N + 1 + r - t in reverse. Eight
// unaligned loads a row apart and a transpose give eight steps.
__attribute__((target("avx2"))) void skew_scores(const Narrow* rows, int width, int N, bool reverse,
                                                 Narrow* skewed) {
  const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  for (int t0 = 0; t0 <= N + 7; t0 += 8) {
    __m256i v[8];
    for (int r = 0; r < 8; ++r) {
      const Narrow* row = rows + static_cast<std::ptrdiff_t>(r) * width + 16;
      v[r] = reverse ? _mm256_permutevar8x32_epi32(load8(row + N + 1 + r - t0 - 7), backwards)
                     : load8(row + t0 - r);
    }
    transpose8(v);
    for (int k = 0; k < 8; ++k) store8(skewed + static_cast<std::ptrdiff_t>(t0 + k) * 8, v[k]);
  }
}

// The forward rows of one strip. open2, ext2 and charged2 hold column j at index
// N + 8 - j (j = -8..N+8), so that lane r's column t - r is one load at N + 8 - t.
__attribute__((target("avx2"))) void forward_strip_avx2(int N, const StripRows& rows, const Narrow* open2,
                                                        const Narrow* ext2, const Narrow* charged2,
                                                        const Narrow* scores, Narrow* F, Narrow* Fg) {
  const __m256i open1 = load8(rows.open1), ext1 = load8(rows.ext1), charged1 = load8(rows.charged1);
  const __m256i border = load8(rows.border), border_e = load8(rows.border_e);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const int last = rows.count - 1;
  __m256i h = _mm256_setzero_si256(), e = h, s = h;
  __m256i up_h = _mm256_set1_epi32(F[0]), up_f = _mm256_set1_epi32(Fg[0]);
  for (int t = 0; t <= N + last; ++t) {
    const int k = N + 8 - t;
    const __m256i o2 = load8(open2 + k), x2 = load8(ext2 + k), c2 = load8(charged2 + k);
    const __m256i open = _mm256_add_epi32(open1, o2);
    const __m256i cost1 = _mm256_and_si256(charged1, _mm256_add_epi32(open, x2));
    const __m256i ext_1 = _mm256_and_si256(charged1, x2);
    const __m256i ext_2 = _mm256_and_si256(c2, ext1);
    const __m256i cost2 = _mm256_add_epi32(_mm256_and_si256(c2, open), ext_2);
    h = _mm256_sub_epi32(h, cost1);
    e = _mm256_max_epi32(_mm256_sub_epi32(e, ext_1), h);
    const __m256i f = _mm256_max_epi32(_mm256_sub_epi32(up_f, ext_2), _mm256_sub_epi32(up_h, cost2));
    h = _mm256_max_epi32(_mm256_max_epi32(_mm256_add_epi32(s, load8(scores + 8 * t)), e), f);
    s = up_h;
    if (t < 8) {  // lane t is at its border column 0
      const __m256i lane = _mm256_cmpeq_epi32(lanes, _mm256_set1_epi32(t));
      h = _mm256_blendv_epi8(h, border, lane);
      e = _mm256_blendv_epi8(e, border_e, lane);
    }
    const int done = t - last;  // the last lane's column
    if (done >= 1) {
      F[done] = lane_of(h, last);
      Fg[done] = lane_of(f, last);
    }
    const int next = std::min(t + 1, N);
    up_h = shift_in(h, F[next]);
    up_f = shift_in(f, Fg[next]);
  }
  F[0] = rows.border[last];
}

// The reverse rows of one strip (lane r is row i0 - r). open2, ext2 and charged2
// hold column j at index j + 8 (j = -8..N+9): lane r is at column N - u + r at
// step u, one load at N - u + 8. The first row of the half (M-1, lanes whose
// later mask is clear) gives no opening back and leaves Ro alone.
__attribute__((target("avx2"))) void reverse_strip_avx2(int N, const StripRows& rows, const Narrow* open2,
                                                        const Narrow* ext2, const Narrow* charged2,
                                                        const Narrow* scores, Narrow* R, Narrow* Rg,
                                                        Narrow* Ro) {
  const __m256i open_a = load8(rows.open_a), charged_a = load8(rows.charged_a);
  const __m256i open_b = load8(rows.open_b), ext_b = load8(rows.ext_b), open_c = load8(rows.open_c);
  const __m256i later = load8(rows.later);
  const __m256i border = load8(rows.border), border_e = load8(rows.border_e), border_t = load8(rows.border_t);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const int last = rows.count - 1;
  const bool write_opens = rows.later[last] != 0;
  __m256i h = _mm256_setzero_si256(), e = h, s = h, t = h;
  __m256i up_h = _mm256_set1_epi32(R[N]), up_f = _mm256_set1_epi32(Rg[N]);
  for (int u = 0; u <= N + last; ++u) {
    const int k = N - u + 8;
    const __m256i o2_next = load8(open2 + k + 1), x2_next = load8(ext2 + k + 1);
    const __m256i o2 = load8(open2 + k), c2 = load8(charged2 + k);
    const __m256i g1 = _mm256_and_si256(charged_a, _mm256_add_epi32(open_a, o2_next));
    const __m256i x1 = _mm256_and_si256(charged_a, x2_next);
    const __m256i gx1 = _mm256_add_epi32(g1, x1);
    h = _mm256_sub_epi32(h, gx1);
    e = _mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(e, gx1), t), h);
    t = g1;
    const __m256i g2 = _mm256_and_si256(c2, _mm256_add_epi32(open_b, o2));
    const __m256i x2 = _mm256_and_si256(c2, ext_b);
    // Rg[j] - x - g + the opening the row below charged, or Rg[j] - x on row M-1.
    const __m256i back = _mm256_and_si256(later, _mm256_sub_epi32(_mm256_and_si256(c2, _mm256_add_epi32(open_c, o2)), g2));
    const __m256i f = _mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(up_f, x2), back),
                                       _mm256_sub_epi32(up_h, _mm256_add_epi32(g2, x2)));
    h = _mm256_max_epi32(_mm256_max_epi32(_mm256_add_epi32(s, load8(scores + 8 * u)), e), f);
    s = up_h;
    if (u < 8) {  // lane u is at its border column N
      const __m256i lane = _mm256_cmpeq_epi32(lanes, _mm256_set1_epi32(u));
      h = _mm256_blendv_epi8(h, border, lane);
      e = _mm256_blendv_epi8(e, border_e, lane);
      t = _mm256_blendv_epi8(t, border_t, lane);
    }
    const int done = N - u + last;  // the last lane's column
    if (done <= N - 1) {
      R[done] = lane_of(h, last);
      Rg[done] = lane_of(f, last);
      if (write_opens) Ro[done] = lane_of(g2, last);
    }
    const int next = std::max(N - u - 1, 0);
    up_h = shift_in(h, R[next]);
    up_f = shift_in(f, Rg[next]);
  }
  R[N] = rows.border[last];
}

#endif  // PROFILE_DP_X86

// Profile 2's coefficients of the columns B-8..B+N+9 in 32 bits, at index
// (reversed ? N + 8 - j : j + 8) for block column j (columns outside the profile
// read 0), and room for the strip's column scores.
void prepare_strip(int B, int N, bool reversed) {
  // Sized for the widest block and kept: every entry a strip reads for its rows'
  // columns is written first, the rest only feeds lanes whose values are dropped.
  const std::size_t size = static_cast<std::size_t>(N) + 18;
  for (std::vector<Narrow>* v : {&strip_open2, &strip_ext2, &strip_charged2}) {
    if (v->size() < size) v->assign(size, 0);
  }
  for (int k = 0; k < static_cast<int>(size); ++k) {
    const int col = B + (reversed ? N + 8 - k : k - 8);
    const bool inside = col >= 0 && col <= dp_length2 + 1;
    strip_open2[k] = inside ? static_cast<Narrow>(dp_open2[col]) : 0;
    strip_ext2[k] = inside ? static_cast<Narrow>(dp_ext2[col]) : 0;
    strip_charged2[k] = inside ? static_cast<Narrow>(dp_charged2[col]) : 0;
  }
  strip_row_width = N + 48;
  const std::size_t rows = static_cast<std::size_t>(strip_row_width) * 8;
  if (strip_row_scores.size() < rows) strip_row_scores.assign(rows, 0);
  const std::size_t skewed = static_cast<std::size_t>(N + 16) * 8;
  if (strip_scores.size() < skewed) strip_scores.assign(skewed, 0);
}

// Eight-row strips pay for themselves from a few columns on.
bool strips_for(int N) { return use_strips() && N >= 4; }

// Forward rows first..last of the block; 32-bit rows run in strips where they can.
template <typename T>
void forward_rows(int A, int B, int N, int first, int last, DpScore& border, DpScore border_step,
                  WorkRows<T>& work) {
  T* F = work.forward_scores.data();
  T* Fg = work.forward_gap_scores.data();
  int i = first;
#if PROFILE_DP_X86
  if constexpr (std::is_same<T, Narrow>::value) {
    if (strips_for(N)) {
      prepare_strip(B, N, true);
      StripRows rows{};
      for (; i <= last; i += 8) {
        rows = StripRows{};
        rows.count = std::min(8, last - i + 1);
        for (int r = 0; r < rows.count; ++r) {
          const int row = A + i + r;
          rows.open1[r] = static_cast<Narrow>(dp_open1[row]);
          rows.ext1[r] = static_cast<Narrow>(dp_ext1[row]);
          rows.charged1[r] = static_cast<Narrow>(dp_charged1[row]);
          border = border + border_step;
          rows.border[r] = static_cast<Narrow>(border);
          rows.border_e[r] = static_cast<Narrow>(border - open_cost_1(row, B + 1));
          row_column_scores(row, B, N,
                            strip_row_scores.data() + static_cast<std::ptrdiff_t>(r) * strip_row_width + 16);
        }
        skew_scores(strip_row_scores.data(), strip_row_width, N, false, strip_scores.data());
        forward_strip_avx2(N, rows, strip_open2.data(), strip_ext2.data(), strip_charged2.data(),
                           strip_scores.data(), F, Fg);
      }
    }
  }
#endif
  for (; i <= last; ++i) forward_row(A, B, N, i, border, border_step, F, Fg);
}

// Reverse rows first down to last of the block (first = M-1); 32-bit rows run in
// strips where they can.
template <typename T>
void reverse_rows(int A, int B, int N, int M, int first, int last, int go2, DpScore& border,
                  WorkRows<T>& work) {
  T* R = work.reverse_scores.data();
  T* Rg = work.reverse_gap_scores.data();
  T* Ro = work.reverse_gap_opens.data();
  int i = first;
#if PROFILE_DP_X86
  if constexpr (std::is_same<T, Narrow>::value) {
    if (strips_for(N)) {
      prepare_strip(B, N, false);
      StripRows rows{};
      for (; i >= last; i -= 8) {
        rows = StripRows{};
        rows.count = std::min(8, i - last + 1);
        for (int r = 0; r < rows.count; ++r) {
          const int ri = i - r;
          const int row = A + ri, below = A + ri + 1;
          rows.open_a[r] = static_cast<Narrow>(dp_open1[row]);
          rows.charged_a[r] = static_cast<Narrow>(dp_charged1[row]);
          rows.open_b[r] = static_cast<Narrow>(dp_open1[below]);
          rows.ext_b[r] = static_cast<Narrow>(dp_ext1[below]);
          rows.later[r] = ri == M - 1 ? 0 : -1;
          rows.open_c[r] = ri == M - 1 ? 0 : static_cast<Narrow>(dp_open1[A + ri + 2]);
          const DpScore g = go2 == 0 ? 0 : -open_cost_2(below, B + N);
          border = border - extend_cost_2(below, B + N);
          const DpScore h = g + border;
          const DpScore t = open_cost_1(row, B + N);
          rows.border[r] = static_cast<Narrow>(h);
          rows.border_t[r] = static_cast<Narrow>(t);
          rows.border_e[r] = static_cast<Narrow>(h - t);
          row_column_scores(below, B, N,
                            strip_row_scores.data() + static_cast<std::ptrdiff_t>(r) * strip_row_width + 16);
        }
        skew_scores(strip_row_scores.data(), strip_row_width, N, true, strip_scores.data());
        reverse_strip_avx2(N, rows, strip_open2.data(), strip_ext2.data(), strip_charged2.data(),
                           strip_scores.data(), R, Rg, Ro);
      }
    }
  }
#endif
  for (; i >= last; --i) reverse_row(A, B, N, M, i, go2, border, R, Rg, Ro);
}

// ===========================================================================
// 7. The recursion
// ===========================================================================

// Both halves of a block with M >= 2 and N >= 1 and the midpoint; T is the width
// of the work rows. Returns the midpoint's score; midj and type receive where and
// how the best path crosses.
template <typename T>
DpScore halves_and_midpoint(int A, int B, int M, int N, int go1, int go2, WorkRows<T>& work,
                            int& midj, int& type) {
  const int midi = M / 2;
  T* F = work.forward_scores.data();
  T* Fg = work.forward_gap_scores.data();
  T* R = work.reverse_scores.data();
  T* Rg = work.reverse_gap_scores.data();
  T* Ro = work.reverse_gap_opens.data();

  // Forward half: the row before the block, then rows 1..midi.
  {
    DpScore t = -open_cost_1(A, B + 1);
    const DpScore tl = -extend_cost_1(A, B + 1);
    F[0] = 0;
    for (int j = 1; j <= N; ++j) {
      t = t + tl;
      F[j] = static_cast<T>(t);
      Fg[j] = static_cast<T>(t - open_cost_2(A + 1, B + j));
    }
    DpScore border = go1 == 0 ? 0 : -open_cost_2(A + 1, B);
    const DpScore border_step = -extend_cost_2(A + 1, B);
    forward_rows(A, B, N, 1, midi, border, border_step, work);
    Fg[0] = F[0];
  }

  // Reverse half: the last row of the block, then rows M-1 down to midi.
  {
    R[N] = 0;
    DpScore tl = 0;
    for (int j = N - 1; j >= 0; --j) {
      DpScore g = -open_cost_1(A + M, B + j + 1);
      tl = tl - extend_cost_1(A + M, B + j + 1);
      R[j] = static_cast<T>(g + tl);
      Rg[j] = static_cast<T>(g + tl - open_cost_2(A + M, B + j));
      Ro[j] = static_cast<T>(open_cost_2(A + M, B + j));
    }
    DpScore border = 0;
    reverse_rows(A, B, N, M, M - 1, midi, go2, border, work);
    Rg[N] = R[N];
    Ro[N] = static_cast<T>(go2 == 0 ? 0 : open_cost_2(A + midi + 1, B + N));
  }

  // Midpoint: where the best path crosses row midi (type 1), or a gap in profile 2
  // that runs through rows midi and midi+1 (type 2, its second opening given back).
  DpScore midh = DpScore(F[0]) + R[0];
  midj = 0;
  type = 1;
  for (int j = 0; j <= N; ++j) {
    DpScore h = DpScore(F[j]) + R[j];
    if (h > midh || (h == midh && F[j] != Fg[j] && R[j] == Rg[j])) {
      midh = h;
      midj = j;
    }
  }
  for (int j = N; j >= 0; --j) {
    DpScore h = DpScore(Fg[j]) + Rg[j] + Ro[j];
    if (h > midh) {
      midh = h;
      midj = j;
      type = 2;
    }
  }
  return midh;
}

}  // namespace

DpScore profile_dp_recursive(int A, int B, int M, int N, int go1, int go2) {
  if (debug > 2)
    std::printf("A %d B %d M %d N %d midi %d go1 %d go2 %d\n", A, B, M, N, M / 2, go1, go2);

  // Blocks without rows on one side are a single gap.
  if (N <= 0) {
    if (M > 0) profile_record_delete(M);
    return -gap_cost_1(A, B, M);
  }
  if (M <= 0) {
    profile_record_insert(N);
    return -gap_cost_2(A, B, N);
  }

  // One row of profile 1: either set against gaps (midj 0) or against column B+midj,
  // with the rest of profile 2's columns inserted around it.
  if (M == 1) {
    DpScore midh;
    if (go1 == 0)
      midh = -gap_cost_1(A + 1, B + 1, N);
    else
      midh = -gap_cost_2(A + 1, B, 1) - gap_cost_1(A + 1, B + 1, N);
    DpScore h;
    if (go2 == 0)
      h = -gap_cost_1(A, B + 1, N);
    else
      h = -gap_cost_1(A, B + 1, N) - gap_cost_2(A + 1, B + N, 1);
    if (h > midh) midh = h;
    int midj = 0;
    DpScore* cs = dp_row_scores.data();
    row_column_scores(A + 1, B, N, cs);
    for (int j = 1; j <= N; ++j) {
      h = -gap_cost_1(A, B + 1, j - 1) + cs[j] - gap_cost_1(A + 1, B + j + 1, N - j);
      if (h > midh) {  // the first best j wins; the gapped row wins ties
        midh = h;
        midj = j;
      }
    }
    if (midj == 0) {
      profile_record_delete(1);
      profile_record_insert(N);
    } else {
      if (midj > 1) profile_record_insert(midj - 1);
      profile_record_match();
      if (midj < N) profile_record_insert(N - midj);
    }
    return midh;
  }

  const int midi = M / 2;
  int midj = 0, type = 1;
  const DpScore midh = dp_narrow ? halves_and_midpoint(A, B, M, N, go1, go2, narrow_rows, midj, type)
                                 : halves_and_midpoint(A, B, M, N, go1, go2, wide_rows, midj, type);

  // Left block first, so the list stays in alignment order.
  if (type == 1) {
    if (debug > 2) std::printf("Type 1,1: midj %d\n", midj);
    profile_dp_recursive(A, B, midi, midj, 1, 1);
    if (debug > 2) std::printf("Type 1,2: midj %d\n", midj);
    profile_dp_recursive(A + midi, B + midj, M - midi, N - midj, 1, 1);
  } else {
    if (debug > 2) std::printf("Type 2,1: midj %d\n", midj);
    profile_dp_recursive(A, B, midi - 1, midj, 1, 0);
    profile_record_delete(2);
    if (debug > 2) std::printf("Type 2,2: midj %d\n", midj);
    profile_dp_recursive(A + midi + 1, B + midj, M - midi - 1, N - midj, 0, 1);
  }
  return midh;
}
