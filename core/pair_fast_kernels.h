// The inner loops of the fast pairwise distances for alphabets whose codes fit
// in a byte: the k-tuple matches per diagonal, counted by comparing the two
// sequences shifted against each other, and the best path of fragments over a
// band of consecutive diagonals, evaluated row by row.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The loops the fast pairwise stage runs on. Every choice gives the same
// distances and lines; tests set it to compare them.
enum FastPairLoops {
  FAST_LOOPS_VECTOR,  // byte compares and band rows in vector instructions when the processor has them
  FAST_LOOPS_PLAIN,   // the same counts and band rows in plain loops
  FAST_LOOPS_CHAIN,   // the tuple indexes, the quicksort of the diagonals and the fragment-by-fragment chain
};
extern FastPairLoops fast_pair_loops;

// The widest vectors the loops may use (512, 256, or 0 for none), so that tests
// run the narrower kernels on processors that have wider ones.
extern int fast_pair_vector_bits;

// Whether the processor has the vector instructions of the byte-code loops. The
// stage uses those loops only then: plain byte compares cost more than the
// tuple indexes.
bool fast_pair_vectors_available();

// How the byte-code loops chain a pair's fragments: the cheaper way by a rough
// cost, or always one of them where it applies. Only tests change it.
enum FastChainChoice { FAST_CHAIN_CHEAPER, FAST_CHAIN_BAND, FAST_CHAIN_FRAGMENTS };
extern FastChainChoice fast_chain_choice;

// Room that the byte sequences keep before position 1 and after their last
// position, filled with a byte that never matches, so that whole vectors may be
// read past either end.
constexpr int FAST_BYTE_PAD = 80;

// The first sequence's bytes say 0xFE where no tuple may cover a position, the
// second sequence's 0xFF: the two never compare equal, and neither equals a code.
constexpr std::uint8_t FIRST_NO_CODE = 0xFE;
constexpr std::uint8_t SECOND_NO_CODE = 0xFF;

// counts[d] for d = 1..l1+l2-1 := the k-tuples that start at p1 of the first
// sequence and p2 = p1 - d + l2 of the second and are equal. x1[p] and x2[p] are
// the bytes of positions 1..l1 and 1..l2, both padded by FAST_BYTE_PAD bytes
// that never match. vector chooses the vector loops when the processor has them.
void count_diagonals_bytes(const std::uint8_t* x1, int l1, const std::uint8_t* x2, int l2, int k, int* counts,
                           bool vector);

// The lowest of the `places` highest of counts[0..n-1] (1 <= places <= n), and
// in at_least how many counts reach it; when more than `places` do, at_least
// may be any number above `places`.
int lowest_of_highest_counts(const int* counts, int n, int places, int& at_least, bool vector);

// Writes to out the places d (ascending) of the counts[0..n-1] that are at least
// v and returns their number.
int diagonals_at_least(const int* counts, int n, int v, int* out, bool vector);

// The diagonals that the quicksort of the counts 1..d (sort_diagonals) leaves in
// the places from..d: writes to out[r - from] the diagonal at place r. Only the
// ranges that reach those places are sorted, on a copy; counts stays as it is.
// vector chooses the vector loops when the processor has them.
void best_places_of_sort(const int* counts, int d, int from, int* out, std::vector<std::pair<int, int>>& ranges,
                         bool vector);

// The diagonals' quicksort keeps its ranges on a stack, [1, d] first. Gives in lo
// and hi the next range that reaches the places from..d and holds more than one
// count, dropping the others; false when none is left.
inline bool next_sort_range(std::vector<std::pair<int, int>>& ranges, int from, int& lo, int& hi) {
  while (!ranges.empty()) {
    lo = ranges.back().first;
    hi = ranges.back().second;
    if (lo < hi && hi >= from) return true;
    ranges.pop_back();
  }
  return false;
}

// The two parts of the range [lo, hi] on top of the quicksort's stack, split at
// the pivot's place i, replace it, the smaller on top so that it is sorted first
// and the stack stays about log2(d) deep.
inline void push_partition_parts(std::vector<std::pair<int, int>>& ranges, int lo, int i, int hi) {
  if (i - lo < hi - i) {
    ranges.back() = {i + 1, hi};
    ranges.emplace_back(lo, i - 1);
  } else {
    ranges.back() = {lo, i - 1};
    ranges.emplace_back(i + 1, hi);
  }
}

// The end of one partition of the diagonals' quicksort: the pivot goes to place
// i, and the two parts replace the range [lo, hi] on the stack.
inline void finish_partition(int* counts, int* indexes, std::vector<std::pair<int, int>>& ranges, int lo, int i,
                             int hi) {
  std::swap(counts[i], counts[hi]);
  std::swap(indexes[i], indexes[hi]);
  push_partition_parts(ranges, lo, i, hi);
}

// One pair's band: the diagonals dmin..dmin+lanes-1, of which those with
// marked[m] = 1 (m = d - dmin) may carry fragments.
struct FastBand {
  int k = 1;
  int jump = 0;          // k - pairgap, with pairgap at most 2^28
  int l1 = 0, l2 = 0;
  int dmin = 1, lanes = 0;
  const std::uint8_t* x1 = nullptr;  // as for count_diagonals_bytes
  const std::uint8_t* rv = nullptr;  // the second sequence backwards: position b at rv[-b], never-matching bytes around it
  const std::uint8_t* marked = nullptr;  // per lane, room for lanes rounded up to 16
  long long fragment_limit = 0;  // the fragment number that ends the pair
  long long total_matches = 0;   // the matches on the marked diagonals
};

// The working rows of band_best_score, kept from pair to pair.
struct FastBandWork {
  std::vector<std::int32_t> last_score, last_row, low_max, ring;
  std::vector<std::uint16_t> masks;
};

struct FastBandScore {
  int best = 0;          // the highest fragment score, 0 without fragments
  bool partial = false;  // the fragment table filled
};

// The highest fragment score of the pair, for pairgap >= 0 and pairgap >= k - 1
// (then which of two equally scoring fragments a match follows never changes its
// score). The rows read rv for lanes rounded up to 16, at least 128, and x1 and
// rv up to 80 positions past either end of the sequences: both hold
// never-matching bytes there.
FastBandScore band_best_score(const FastBand& band, FastBandWork& work, bool vector);

// A rough cost of band_best_score over a band of this many diagonals, in the
// unit where chaining one fragment costs 12; fills says whether the marked
// matches fill the fragment table.
long long band_cost_estimate(int l1, int l2, int k, int lanes, bool fills, bool vector);

// The lanes band_best_score works on for this many diagonals.
inline int band_lanes_rounded(int lanes) { return (lanes + 15) / 16 * 16; }
