// Fast pairwise distances from k-tuple matches on the best diagonals of each pair.
//
// 1. Working storage
// 2. K-tuple indexes
// 3. Fragments
// 4. Sorting the diagonals
// 5. Scoring one pair
// 6. The pairwise stage on several threads
//
// The pairs are independent: the pair stage runner (core/pair_stage.h) scores them
// on worker threads, each with working storage of its own; the calling thread
// writes each pair's two cells of tmat and prints its lines in pair order, so
// standard output (or the status line and the log) reads exactly as if the pairs
// had been scored one after another.
//
// Two ways give every pair the same score. Through the tuple indexes, one
// fragment after another, as the steps read (pair_score). Or, where the codes
// fit in a byte and the processor has vector instructions, from byte codes
// (pair_score_bytes): the matches per diagonal counted by comparing the
// sequences shifted against each other (core/pair_fast_kernels.h), the best
// diagonals taken from the counts unless equal counts at the edge of the best
// places leave the choice to the quicksort, and the fragments' best score swept
// over the band of marked diagonals where the order of equally scoring
// fragments cannot change a score.

#include "core/pair_align_fast.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "core/messages.h"
#include "core/pair_fast_kernels.h"
#include "core/pair_stage.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Working storage
// ===========================================================================

// 4096 dense entries cost less to clear per sequence than the pair costs anyway;
// word length 1 with k = 2 (at most 27 x 27 entries for letters) stays dense.
std::uint64_t ktuple_dense_limit = 4096;

namespace {

// The settings one stage reads, taken once when it starts.
struct FastPairParams {
  int k = 1;
  int pairgap = 0;
  int topdiags = 0;
  long long window = 0;
  int n = 0;                   // residue_word_count
  std::uint64_t entries = 0;   // (n+1)^k tuple codes, 0 when they cannot be counted
  bool dense = true;           // head tables hold every entry
  long long fragment_limit = 0;  // 2 x max_aln_length: the fragment number that ends a pair
};

// The k-tuples of one sequence: the starts of each tuple in one run of memory,
// the last start first (the order in which the chains of build_ktuple_index list
// them), so that the matches of a tuple are read without hopping from link to link.
struct TupleIndex {
  bool dense = true;
  std::vector<std::uint64_t> entry_at;  // 1-based: the entry of the tuple starting at p, 0 = none
  std::vector<int> starts;              // the starts, grouped by entry
  std::vector<int> first_start;         // dense: entry h's starts at [first_start[h], first_start[h+1])
  std::unordered_map<std::uint64_t, std::pair<int, int>> runs;  // sparse: entry -> [begin, end) in starts
  std::vector<std::pair<std::uint64_t, int>> sorting;           // sparse: room to group the starts
};

// A fragment's place in the score list, as one number: higher score first, then
// the newer (score x 2^32 + number orders exactly as the pair (score, number)).
using FragmentKey = std::int64_t;
constexpr FragmentKey NO_FRAGMENT = std::numeric_limits<std::int64_t>::min();
inline FragmentKey fragment_key(int score, int number) {
  return static_cast<std::int64_t>(score) * (std::int64_t{1} << 32) + number;
}
inline int key_number(FragmentKey key) { return key == NO_FRAGMENT ? 0 : static_cast<int>(key & 0xffffffff); }

// The working storage of one thread: everything one pair needs, reused from pair
// to pair. All of it belongs to one call of align_pairs_fast.
struct SecondBytes;

struct FastPairWork {
  TupleIndex first;                // the first sequence's tuples
  TupleIndex second;               // the second sequence's tuples
  std::vector<int> diag_counts;    // 1-based over the diagonals 1..L1+L2-1; later the last fragment per diagonal
  std::vector<int> diag_indexes;   // 1-based: the diagonal whose count sits at this place after the sort
  std::vector<char> diag_marks;    // 1-based: 1 = the diagonal may carry fragments
  std::vector<std::pair<int, int>> ranges;  // the quicksort's stack
  std::vector<int> marked_matches;  // the matches of one p1 on marked diagonals
  std::vector<FragmentKey> best_before;     // 1-based over f2: prefix maxima (a Fenwick tree) of followable fragments
  std::vector<int> previous_on_diagonal;    // per fragment: the fragment before it on its diagonal
  std::vector<KtupleFragment> fragments;    // 1-based; [0] reads score 0
  int fragment_count = 0;          // the number of the newest fragment
  int list_head = 0;               // a highest-scoring fragment, 0 = empty list
  bool partial = false;            // the last pair filled the fragment table
  int indexed = 0;                 // the sequence the first index holds, 0 = none
  // Byte codes, for alphabets whose codes fit in a byte.
  std::vector<std::uint8_t> first_bytes;   // the first sequence, padded
  int bytes_of = 0;                        // the sequence first_bytes holds, 0 = none
  const SecondBytes* stage_bytes = nullptr;  // every second sequence's bytes, made by the stage
  std::vector<std::uint8_t> backwards;     // the second sequence backwards, for the band's rows
  std::vector<std::uint8_t> lane_marks;    // the marks of the band's diagonals
  std::vector<int> best_diagonals;         // the best diagonals when the counts decide them (0-based)
  int marked_from = 0, marked_to = 0;      // the marked diagonals lie in marked_from..marked_to, 0 = none
  FastBandWork band;
};

// The score list that insert_fragment builds; the stage's threads keep storage
// of their own.
FastPairWork stage_work;

// (n+1)^k, the number of tuple codes, or 0 when it does not fit in 63 bits (a
// k-tuple size no setting allows) or k is below 1.
std::uint64_t tuple_code_count(int k, int n) {
  if (k < 1) return 0;
  const std::uint64_t base = static_cast<std::uint64_t>(n) + 1;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 2;
  std::uint64_t count = 1;
  for (int d = 0; d < k; ++d) {
    if (count > limit / base) return 0;
    count *= base;
  }
  return count;
}

FastPairParams current_params() {
  FastPairParams p;
  p.k = ktuple;
  p.pairgap = pairgap;
  p.topdiags = topdiags;
  p.window = window;
  p.n = residue_word_count;
  p.entries = tuple_code_count(ktuple, residue_word_count);
  p.dense = p.entries <= ktuple_dense_limit;
  p.fragment_limit = 2LL * max_aln_length;
  return p;
}

}  // namespace

std::vector<KtupleFragment>& ktuple_fragments = stage_work.fragments;
int& ktuple_fragment_count = stage_work.fragment_count;
int& ktuple_list_head = stage_work.list_head;

// ===========================================================================
// 2. K-tuple indexes
// ===========================================================================

namespace {

std::uint64_t entry_of(const FastPairParams& params, const std::vector<ResidueCode>& sequence, int p) {
  const int n = params.n;
  const std::uint64_t base = static_cast<std::uint64_t>(n) + 1;
  std::uint64_t code = 0;
  std::uint64_t place = 1;
  // The first position is the least significant digit; new gaps (code n) count
  // as a symbol, input gaps (n+1) and the end code never form a tuple.
  for (int d = 0; d < params.k; ++d) {
    const int c = sequence[p + d];
    if (c < 0 || c > n) return 0;
    code += static_cast<std::uint64_t>(c) * place;
    place *= base;
  }
  return code + 1;
}

// The chained index of build_ktuple_index. The stage itself reads the same starts
// in the same order from a TupleIndex.
void build_index(const FastPairParams& params, std::vector<int>& chain, KtupleHeads& head,
                 const std::vector<ResidueCode>& sequence, int length) {
  head.dense = params.dense;
  if (head.dense) {
    head.table.assign(params.entries + 1, 0);
    head.last_start.clear();
  } else {
    head.table.clear();
    head.last_start.clear();
    head.last_start.reserve(length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  chain.assign(std::max(length, 0) + 1, 0);
  for (int p = 1; p <= length - params.k + 1; ++p) {
    const std::uint64_t h = entry_of(params, sequence, p);
    if (h == 0) continue;
    int& last = head.dense ? head.table[h] : head.last_start[h];
    if (last != 0) chain[p] = last;
    last = p;
  }
}

// Fills index with the tuples of sequence positions 1..length.
void build_tuple_index(const FastPairParams& params, TupleIndex& index, const std::vector<ResidueCode>& sequence,
                       int length) {
  index.dense = params.dense;
  const int last = length - params.k + 1;
  index.entry_at.assign(std::max(length, 0) + 1, 0);
  for (int p = 1; p <= last; ++p) index.entry_at[p] = entry_of(params, sequence, p);
  index.starts.clear();
  if (index.dense) {
    std::vector<int>& first = index.first_start;
    first.assign(params.entries + 2, 0);
    for (int p = 1; p <= last; ++p) {
      if (index.entry_at[p] != 0) ++first[index.entry_at[p] + 1];
    }
    for (std::size_t h = 1; h < first.size(); ++h) first[h] += first[h - 1];
    index.starts.resize(static_cast<std::size_t>(first.back()));
    // Filled from the last start down, each entry's run from its front: moving the
    // fronts on makes them the next entry's fronts, which are then moved back.
    for (int p = last; p >= 1; --p) {
      const std::uint64_t h = index.entry_at[p];
      if (h != 0) index.starts[first[h]++] = p;
    }
    for (std::size_t h = first.size() - 1; h > 0; --h) first[h] = first[h - 1];
    first[0] = 0;
  } else {
    index.sorting.clear();
    for (int p = last; p >= 1; --p) {
      if (index.entry_at[p] != 0) index.sorting.emplace_back(index.entry_at[p], p);
    }
    std::stable_sort(index.sorting.begin(), index.sorting.end(),
                     [](const std::pair<std::uint64_t, int>& a, const std::pair<std::uint64_t, int>& b) {
                       return a.first < b.first;
                     });
    index.runs.clear();
    for (std::size_t q = 0; q < index.sorting.size(); ++q) {
      const std::uint64_t h = index.sorting[q].first;
      index.starts.push_back(index.sorting[q].second);
      auto& run = index.runs[h];
      if (run.second == 0) run.first = static_cast<int>(q);
      run.second = static_cast<int>(q) + 1;
    }
  }
}

// The run [begin, end) in index.starts of the tuple with this entry (empty when it
// does not occur).
inline std::pair<int, int> tuple_run(const TupleIndex& index, std::uint64_t h) {
  if (index.dense) {
    if (h + 1 >= index.first_start.size()) return {0, 0};
    return {index.first_start[h], index.first_start[h + 1]};
  }
  auto found = index.runs.find(h);
  return found == index.runs.end() ? std::pair<int, int>{0, 0} : found->second;
}

}  // namespace

std::uint64_t ktuple_entry(const std::vector<ResidueCode>& sequence, int p) {
  return entry_of(current_params(), sequence, p);
}

int ktuple_head(const KtupleHeads& head, std::uint64_t entry) {
  if (head.dense) return entry < head.table.size() ? head.table[entry] : 0;
  auto found = head.last_start.find(entry);
  return found == head.last_start.end() ? 0 : found->second;
}

void build_ktuple_index(std::vector<int>& chain, KtupleHeads& head,
                        const std::vector<ResidueCode>& sequence, int length) {
  build_index(current_params(), chain, head, sequence, length);
}

// ===========================================================================
// 3. Fragments
// ===========================================================================

namespace {

void insert_fragment_into(FastPairWork& w, int score, int p1, int p2) {
  std::vector<KtupleFragment>& frag = w.fragments;
  const int f = w.fragment_count;
  if (static_cast<int>(frag.size()) <= f) frag.resize(f + 1, KtupleFragment{0, 0, 0, 0});
  frag[f] = KtupleFragment{score, p1, p2, 0};
  if (w.list_head == 0) {
    w.list_head = f;
    return;
  }
  if (score >= frag[w.list_head].score) {
    frag[f].next = w.list_head;
    w.list_head = f;
    return;
  }
  // The head scores more: go down to the last fragment that still scores more.
  int before = w.list_head;
  while (frag[before].next != 0 && frag[frag[before].next].score > score) before = frag[before].next;
  frag[f].next = frag[before].next;
  frag[before].next = f;
}

inline bool compatible(int k, int p1, int p2, int f1, int f2) {
  if (p1 - p2 == f1 - f2) return f1 < p1;
  return f1 + k - 1 < p1 && f2 + k - 1 < p2;
}

}  // namespace

void insert_fragment(int score, int p1, int p2) { insert_fragment_into(stage_work, score, p1, p2); }

int fragments_compatible(int p1, int p2, int f1, int f2) {
  return compatible(ktuple, p1, p2, f1, f2) ? 1 : 0;
}

// ===========================================================================
// 4. Sorting the diagonals
// ===========================================================================

namespace {

// The quicksort of sort_diagonals, carried out only on the ranges that reach the
// places from..d. A partition moves entries only inside its own range, so the
// ranges below from hold nothing those places will receive: the places from..d
// end exactly as a full sort leaves them.
void sort_top(std::vector<int>& counts, std::vector<int>& indexes, int d, int from,
              std::vector<std::pair<int, int>>& ranges) {
  ranges.clear();
  ranges.emplace_back(1, d);
  int lo = 0, hi = 0;
  while (next_sort_range(ranges, from, lo, hi)) {
    const int pivot = counts[hi];
    int i = lo - 1;
    int j = hi;
    // counts[hi] stays in place during the partition, so i never passes hi.
    while (i < j) {
      ++i;
      while (counts[i] < pivot) ++i;
      --j;
      while (j > i && counts[j] > pivot) --j;
      if (i < j) {
        std::swap(counts[i], counts[j]);
        std::swap(indexes[i], indexes[j]);
      }
    }
    finish_partition(counts.data(), indexes.data(), ranges, lo, i, hi);
  }
}

}  // namespace

void sort_diagonals(std::vector<int>& counts, std::vector<int>& indexes, int d) {
  std::vector<std::pair<int, int>> ranges;
  sort_top(counts, indexes, d, 1, ranges);
}

// ===========================================================================
// 5. Scoring one pair
// ===========================================================================

namespace {

// Counts into w.diag_counts the matches per diagonal (p1 - p2 + l2), over every
// tuple that both indexed sequences hold; counts are sums, so the order of the
// matches does not matter.
void count_diagonal_matches(FastPairWork& w, int l2) {
  int* counts = w.diag_counts.data();
  const int* starts1 = w.first.starts.data();
  const int* starts2 = w.second.starts.data();
  auto count_tuple = [&](std::uint64_t h, std::pair<int, int> run1) {
    const std::pair<int, int> run2 = tuple_run(w.second, h);
    for (int a = run1.first; a < run1.second; ++a) {
      int* diagonal = counts + starts1[a] + l2;
      for (int b = run2.first; b < run2.second; ++b) ++diagonal[-starts2[b]];
    }
  };
  if (w.first.dense) {
    const std::vector<int>& first = w.first.first_start;
    for (std::size_t h = 1; h + 1 < first.size(); ++h) {
      if (first[h] != first[h + 1]) count_tuple(h, {first[h], first[h + 1]});
    }
  } else {
    for (const auto& tuple : w.first.runs) count_tuple(tuple.first, tuple.second);
  }
}

// Marks in w.diag_marks the diagonals within window of the topdiags diagonals
// with the most matches (those with none left out). Only the best topdiags
// places of the sorted order are read, so only they are sorted.
void mark_best_diagonals(FastPairWork& w, const FastPairParams& params, int diagonals) {
  const int* counts = w.diag_counts.data();
  const int best_from = std::max(1, diagonals - params.topdiags + 1);
  sort_top(w.diag_counts, w.diag_indexes, diagonals, best_from, w.ranges);
  for (int r = diagonals; r >= best_from; --r) {
    if (counts[r] <= 0) continue;
    const int d = w.diag_indexes[r];
    // In 64 bits: any window above ktuple is accepted, and d + window must not wrap.
    const long long from = std::max(1LL, static_cast<long long>(d) - params.window);
    const long long to = std::min(static_cast<long long>(diagonals), static_cast<long long>(d) + params.window);
    for (long long m = from; m <= to; ++m) w.diag_marks[m] = 1;
  }
}

}  // namespace

int chained_fragment_score(int k, int pairgap, int p1, int p2, const KtupleFragment* from,
                           const KtupleFragment* last_on_diagonal) {
  if (from == nullptr) return k;
  if (p1 - p2 == from->p1 - from->p2) {
    // Overlapping tuples on one diagonal count only their new part.
    return p1 > from->p1 + k - 1 ? from->score + k : from->score + (p1 - from->p1);
  }
  int along = k;
  if (last_on_diagonal != nullptr) {
    const KtupleFragment& g = *last_on_diagonal;
    along = p1 > g.p1 + k - 1 ? g.score + k : g.score + (p1 - g.p1);
  }
  const int jump = from->score - pairgap + k;
  return jump > along ? jump : along;
}

namespace {

int chain_marked_matches(FastPairWork& w, const FastPairParams& params, int l1, int l2);

// Scores the first sequence (of length l1) against the second (of length l2)
// through the two indexes in w; leaves the fragment list in w and returns the raw
// score (the head's, 0 for an empty list). w.partial tells whether the table filled.
int pair_score(FastPairWork& w, const FastPairParams& params, int l1, int l2) {
  const int diagonals = l1 + l2 - 1;
  const int slots = std::max(diagonals, 0) + 1;
  w.diag_counts.assign(slots, 0);
  w.diag_marks.assign(slots, 0);
  w.diag_indexes.resize(slots);
  for (int d = 0; d < slots; ++d) w.diag_indexes[d] = d;

  count_diagonal_matches(w, l2);
  mark_best_diagonals(w, params, diagonals);
  return chain_marked_matches(w, params, l1, l2);
}

// The fragments of the matches on the marked diagonals, one by one; diag_counts
// and diag_marks hold the pair's counts and marks. Returns the raw score.
int chain_marked_matches(FastPairWork& w, const FastPairParams& params, int l1, int l2) {
  const int k = params.k;
  int* counts = w.diag_counts.data();
  const int* starts2 = w.second.starts.data();
  // From here on diag_counts[d] is the last fragment placed on diagonal d.
  int* last_on = counts;
  std::fill(w.diag_counts.begin(), w.diag_counts.end(), 0);
  const char* marks = w.diag_marks.data();
  if (w.fragments.empty()) w.fragments.assign(1, KtupleFragment{0, 0, 0, 0});
  w.fragments[0] = KtupleFragment{0, 0, 0, 0};
  w.fragment_count = 0;
  w.list_head = 0;
  w.partial = false;

  // The walk down the score list stops at the first fragment that the match may
  // follow. The list runs by score, and among equal scores newest first: that
  // fragment is the one with the highest (score, number) among those the match may
  // follow. Those are the fragments whose tuple ends before the match starts in
  // both sequences (f1 + k - 1 < p1 and f2 + k - 1 < p2, which on the match's own
  // diagonal says f1 + k - 1 < p1 alone), and the up to k - 1 newer ones on its
  // diagonal that start before it. The first kind enters best_before (a prefix
  // maximum over f2) once p1 has moved past its tuple; the second kind is found
  // back along the diagonal. The list itself is not needed for the score.
  const int places = std::max(l2, 0) + 1;
  w.best_before.assign(places, NO_FRAGMENT);
  w.previous_on_diagonal.resize(1);
  FragmentKey* best = w.best_before.data();
  FragmentKey head = NO_FRAGMENT;  // the list head: the highest (score, number)
  int waiting = 1;           // the oldest fragment not yet in best_before
  w.marked_matches.resize(places);
  int* matches = w.marked_matches.data();

  for (int p1 = 1; p1 <= l1 - k + 1; ++p1) {
    const std::uint64_t h = w.first.entry_at[p1];
    if (h == 0) continue;
    // Fragments whose tuple ended before p1 may now be followed from anywhere
    // after them in the second sequence.
    for (; waiting <= w.fragment_count && w.fragments[waiting].p1 + k - 1 < p1; ++waiting) {
      const FragmentKey key = fragment_key(w.fragments[waiting].score, waiting);
      for (int x = w.fragments[waiting].p2; x < places; x += x & -x) best[x] = std::max(best[x], key);
    }
    // The matches on marked diagonals, in chain order (descending p2).
    int marked = 0;
    const std::pair<int, int> run2 = tuple_run(w.second, h);
    for (int b = run2.first; b < run2.second; ++b) {
      const int p2 = starts2[b];
      matches[marked] = p2;
      marked += marks[p1 - p2 + l2] == 1;
    }
    for (int m = 0; m < marked; ++m) {
      const int p2 = matches[m];
      const int d = p1 - p2 + l2;
      const KtupleFragment* frag = w.fragments.data();

      // The best earlier fragment that this match can follow.
      FragmentKey from_key = NO_FRAGMENT;
      for (int x = std::min(p2 - k, places - 1); x > 0; x -= x & -x) from_key = std::max(from_key, best[x]);
      for (int g = last_on[d]; g != 0 && frag[g].p1 + k - 1 >= p1; g = w.previous_on_diagonal[g]) {
        from_key = std::max(from_key, fragment_key(frag[g].score, g));
      }
      const int f = key_number(from_key);
      const int score = chained_fragment_score(k, params.pairgap, p1, p2, f == 0 ? nullptr : &frag[f],
                                               last_on[d] == 0 ? nullptr : &frag[last_on[d]]);
      ++w.fragment_count;
      if (w.fragment_count >= params.fragment_limit) {
        // The table is full: the fragments so far give the pair's score.
        w.partial = true;
        --w.fragment_count;
        w.list_head = key_number(head);
        return w.list_head != 0 ? w.fragments[w.list_head].score : 0;
      }
      const int number = w.fragment_count;
      if (static_cast<int>(w.fragments.size()) <= number) w.fragments.resize(number + 1, KtupleFragment{0, 0, 0, 0});
      w.fragments[number] = KtupleFragment{score, p1, p2, 0};
      w.previous_on_diagonal.push_back(last_on[d]);
      last_on[d] = number;
      head = std::max(head, fragment_key(score, number));
    }
  }
  w.list_head = key_number(head);
  return w.list_head != 0 ? w.fragments[w.list_head].score : 0;
}

// ---------------------------------------------------------------------------
// The same score from byte codes
// ---------------------------------------------------------------------------

// Above this many tuple codes the byte-code loops count the matches per diagonal
// through the tuple indexes.
std::uint64_t byte_count_entries = 256;

// Codes 0..n fit in a byte below the two bytes that stand for "no tuple here".
bool fits_bytes(const FastPairParams& params) { return params.n >= 0 && params.n < FIRST_NO_CODE; }

// The padding of the byte sequences: whole vectors and k - 1 more may be read past the end.
int byte_pad(const FastPairParams& params) { return FAST_BYTE_PAD + params.k; }

// bytes[pad + p - 1] := the code at position p = 1..length, or no_code where no
// tuple may cover p (input gaps, end codes); no_code around the sequence.
// The room fill_bytes takes for a sequence of this length.
std::size_t padded_bytes(const FastPairParams& params, int length) {
  return static_cast<std::size_t>(std::max(length, 0)) + 2 * static_cast<std::size_t>(byte_pad(params));
}

void fill_bytes_at(const FastPairParams& params, std::uint8_t* bytes, const std::vector<ResidueCode>& sequence,
                   int length, std::uint8_t no_code) {
  const int pad = byte_pad(params);
  std::fill(bytes, bytes + padded_bytes(params, length), no_code);
  std::uint8_t* x = bytes + pad - 1;
  const std::uint16_t n = static_cast<std::uint16_t>(params.n);
  const ResidueCode* codes = sequence.data();
  for (int p = 1; p <= length; ++p) {
    // Negative codes read as large unsigned ones.
    const std::uint16_t c = static_cast<std::uint16_t>(codes[p]);
    x[p] = c <= n ? static_cast<std::uint8_t>(c) : no_code;
  }
}

void fill_bytes(const FastPairParams& params, std::vector<std::uint8_t>& bytes, const std::vector<ResidueCode>& sequence,
                int length, std::uint8_t no_code) {
  bytes.resize(padded_bytes(params, length));
  fill_bytes_at(params, bytes.data(), sequence, length, no_code);
}

// Every sequence's bytes as a second sequence, made once for a stage.
struct SecondBytes {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> start;  // sequence s from bytes[start[s]]
};

void fill_second_bytes(const FastPairParams& params, SecondBytes& second) {
  second.start.assign(static_cast<std::size_t>(seq_count) + 1, 0);
  std::size_t total = 0;
  for (int s = 1; s <= seq_count; ++s) {
    second.start[s] = total;
    total += padded_bytes(params, seq_lengths[s]);
  }
  second.bytes.resize(total);
  for (int s = 1; s <= seq_count; ++s) {
    fill_bytes_at(params, second.bytes.data() + second.start[s], seq_codes[s], seq_lengths[s], SECOND_NO_CODE);
  }
}

// Marks the diagonals within window of diagonal d, and widens the marked range to them.
void mark_window(FastPairWork& w, const FastPairParams& params, int diagonals, int d) {
  const int from = static_cast<int>(std::max(1LL, static_cast<long long>(d) - params.window));
  const int to = static_cast<int>(std::min(static_cast<long long>(diagonals), static_cast<long long>(d) + params.window));
  for (int m = from; m <= to; ++m) w.diag_marks[m] = 1;
  if (w.marked_from == 0 || from < w.marked_from) w.marked_from = from;
  w.marked_to = std::max(w.marked_to, to);
}

// Marks the diagonals as mark_best_diagonals does, without sorting when the
// counts alone decide. The best topdiags places of the sorted order hold every
// diagonal whose count is above the lowest count T among those places, and some
// of the diagonals whose count equals T: all of them when their number just fills
// the places. Only when more diagonals than the places can hold count T > 0 does
// the quicksort's order of equal counts choose among them, and then it is run on
// a copy of the counts. Diagonals without matches mark nothing either way.
// Returns whether the quicksort was needed.
bool mark_best_diagonals_by_counts(FastPairWork& w, const FastPairParams& params, int diagonals, bool vector) {
  const int* counts = w.diag_counts.data();
  w.marked_from = 0;
  w.marked_to = 0;
  const int places = std::min(params.topdiags, diagonals);
  if (places <= 0) return false;
  int at_least = 0;
  const int threshold = lowest_of_highest_counts(counts + 1, diagonals, places, at_least, vector);
  if (threshold > 0 && at_least > places) {
    const int best_from = diagonals - places + 1;
    w.best_diagonals.resize(places);
    best_places_of_sort(counts, diagonals, best_from, w.best_diagonals.data(), w.ranges, vector);
    for (int f = 0; f < places; ++f) {
      const int d = w.best_diagonals[f];
      if (counts[d] > 0) mark_window(w, params, diagonals, d);
    }
    return true;
  }
  // At most `places` diagonals reach max(threshold, 1).
  w.best_diagonals.resize(places);
  const int found = diagonals_at_least(counts + 1, diagonals, std::max(threshold, 1), w.best_diagonals.data(), vector);
  for (int f = 0; f < found; ++f) mark_window(w, params, diagonals, w.best_diagonals[f] + 1);
  return false;
}

// Whether which of two equally scoring fragments a match follows can never
// change its score, so that the band's rows give the chain's score.
bool band_applies(const FastPairParams& params, int l1, int l2) {
  return params.pairgap >= 0 && params.pairgap >= params.k - 1 && l1 < (1 << 26) && l2 < (1 << 26) &&
         params.k < (1 << 20);
}

// Scores pair (i, j) from byte codes: the first sequence's bytes are in
// w.first_bytes, the second's in the stage's w.stage_bytes. The chain runs over
// the band of marked diagonals row by row when that costs less than one
// fragment after another, else through the tuple indexes as pair_score does.
int pair_score_bytes(FastPairWork& w, const FastPairParams& params, int i, int j, bool vector) {
  const int l1 = seq_lengths[i];
  const int l2 = seq_lengths[j];
  const int k = params.k;
  w.partial = false;
  w.fragment_count = 0;
  w.list_head = 0;
  if (l1 < k || l2 < k) return 0;  // no tuple in one of them
  const int diagonals = l1 + l2 - 1;
  const int slots = diagonals + 1;
  const int pad = byte_pad(params);
  const std::uint8_t* x1 = w.first_bytes.data() + pad - 1;
  const std::uint8_t* x2 = w.stage_bytes->bytes.data() + w.stage_bytes->start[j] + pad - 1;
  // Comparing every position pair costs the same whatever the matches; going
  // through the tuple indexes costs per match, and with many tuple codes
  // matches are few.
  bool indexed = false;
  if (params.entries > byte_count_entries) {
    if (w.indexed != i) {
      build_tuple_index(params, w.first, seq_codes[i], l1);
      w.indexed = i;
    }
    build_tuple_index(params, w.second, seq_codes[j], l2);
    indexed = true;
    w.diag_counts.assign(slots, 0);
    count_diagonal_matches(w, l2);
  } else {
    w.diag_counts.resize(slots);
    w.diag_counts[0] = 0;
    count_diagonals_bytes(x1, l1, x2, l2, k, w.diag_counts.data(), vector);
  }
  w.diag_marks.assign(slots, 0);
  mark_best_diagonals_by_counts(w, params, diagonals, vector);

  const int dmin = w.marked_from;
  const int dmax = w.marked_to;
  if (dmin == 0) return 0;
  long long fragments = 0;
  for (int d = dmin; d <= dmax; ++d) fragments += w.diag_marks[d] ? w.diag_counts[d] : 0;
  if (fragments == 0) return 0;
  const long long total_matches = fragments;
  fragments = std::min(fragments, std::max(params.fragment_limit, 0LL));
  const int lanes = dmax - dmin + 1;
  const int width = band_lanes_rounded(lanes);
  // Rough costs in the same unit: the band's sweep against chaining fragment by fragment.
  const long long band_cost = band_cost_estimate(l1, l2, k, lanes, total_matches >= params.fragment_limit, vector);
  const long long chain_cost = fragments * 12 + l2;
  const bool band = fast_chain_choice == FAST_CHAIN_BAND ||
                    (fast_chain_choice == FAST_CHAIN_CHEAPER && band_cost <= chain_cost);
  if (band && band_applies(params, l1, l2)) {
    // rv[-b] is position b of the second sequence, never-matching bytes around
    // it, for every b the sweeps read: from below l2 - dmin - reach to
    // l1 + l2 - dmin + k - 1, and up to 16 lanes past the band either way. The
    // sweeps of bands up to 128 diagonals read whole vectors of 64 lanes per
    // parity, as far as for a band of 128.
    const long long reach = std::max(width, 128);
    const long long top = std::max(static_cast<long long>(l1) + l2 - dmin, l2 + 96LL) + k;  // largest b read
    const long long bottom = std::min(static_cast<long long>(l2) - dmin - reach - k, -96LL - k);  // below the smallest
    w.backwards.assign(static_cast<std::size_t>(top - bottom + 32), SECOND_NO_CODE);
    std::uint8_t* rv = w.backwards.data() + 16 + top;  // rv[-top] is backwards[16]
    // bottom < 1 and top > l2: every position has its place, rv[-l2] first.
    std::reverse_copy(x2 + 1, x2 + l2 + 1, rv - l2);
    w.lane_marks.assign(width, 0);
    for (int m = 0; m < lanes; ++m) w.lane_marks[m] = w.diag_marks[dmin + m];
    FastBand band;
    band.k = k;
    band.jump = k - std::min(params.pairgap, 1 << 28);
    band.l1 = l1;
    band.l2 = l2;
    band.dmin = dmin;
    band.lanes = lanes;
    band.x1 = x1;
    band.rv = rv;
    band.marked = w.lane_marks.data();
    band.fragment_limit = params.fragment_limit;
    band.total_matches = total_matches;
    const FastBandScore score = band_best_score(band, w.band, vector);
    w.partial = score.partial;
    return score.best;
  }
  if (w.indexed != i) {
    build_tuple_index(params, w.first, seq_codes[i], l1);
    w.indexed = i;
  }
  if (!indexed) build_tuple_index(params, w.second, seq_codes[j], l2);
  if (w.fragments.empty()) w.fragments.assign(1, KtupleFragment{0, 0, 0, 0});
  return chain_marked_matches(w, params, l1, l2);
}

}  // namespace

// ===========================================================================
// 6. The pairwise stage on several threads
// ===========================================================================

namespace {

// What the calling thread needs of one scored pair: the score for tmat and the
// pair's line, formatted where the pair was scored.
struct FastPairResult {
  double score = 0;
  bool partial = false;
  char line[72] = {};
};

}  // namespace

void format_pair_line(char* line, std::size_t size, int i, int j, double score) {
  // "Sequences (i:j) Aligned. Score: %lg" or "Sequences (i:j) Not Aligned", put
  // together by hand: snprintf cost a few percent of each pair. The longest line
  // is far below the 70 characters an information line keeps.
  char text[96];
  char* const end = text + sizeof text;
  char* p = text;
  auto put = [&](const char* s) {
    while (*s != '\0' && p < end) *p++ = *s++;
  };
  auto put_number = [&](auto value, auto... format) {
    const std::to_chars_result r = std::to_chars(p, end, value, format...);
    if (r.ec == std::errc()) p = r.ptr;
  };
  put("Sequences (");
  put_number(i);
  put(":");
  put_number(j);
  if (score > 0.1) {
    put(") Aligned. Score: ");
    // %g: six significant digits, trailing zeros dropped.
    put_number(score, std::chars_format::general, 6);
  } else {
    put(") Not Aligned");
  }
  const std::size_t length = std::min(static_cast<std::size_t>(p - text), size - 1);
  std::memcpy(line, text, length);
  line[length] = '\0';
}

namespace {

// Whether the pairs are scored from byte codes.
bool uses_bytes(const FastPairParams& params) {
  const bool loops = fast_pair_loops == FAST_LOOPS_PLAIN ||
                     (fast_pair_loops == FAST_LOOPS_VECTOR && fast_pair_vectors_available());
  return loops && fits_bytes(params);
}

// Scores pair (i, j) with w, whose first index is built for i when it holds
// another sequence, and returns what the pair's lines and tmat need.
FastPairResult score_pair(FastPairWork& w, const FastPairParams& params, int i, int j) {
  const int li = seq_lengths[i];
  const int lj = seq_lengths[j];
  int raw = 0;
  if (uses_bytes(params)) {
    if (w.bytes_of != i) {
      fill_bytes(params, w.first_bytes, seq_codes[i], li, FIRST_NO_CODE);
      w.bytes_of = i;
    }
    raw = pair_score_bytes(w, params, i, j, fast_pair_loops == FAST_LOOPS_VECTOR);
  } else {
    if (w.indexed != i) {
      build_tuple_index(params, w.first, seq_codes[i], li);
      w.indexed = i;
    }
    build_tuple_index(params, w.second, seq_codes[j], lj);
    raw = pair_score(w, params, li, lj);
  }
  FastPairResult result;
  result.partial = w.partial;
  result.score = raw;
  if (percent_score && raw != 0) {
    result.score = static_cast<double>(raw) / static_cast<double>(std::min(li, lj)) * 100.0;
  }
  format_pair_line(result.line, sizeof result.line, i, j, result.score);
  return result;
}

// The pair's cells of tmat and its lines.
void report_pair(int i, int j, const FastPairResult& result) {
  // Absolute scores above 100 give negative distances; they are kept as they are.
  tmat[i][j] = (100.0 - result.score) / 100.0;
  tmat[j][i] = tmat[i][j];
  if (result.partial) show_info_text("(Partial alignment)");
  show_info_text(result.line);
}

}  // namespace

void align_pairs_fast(int first_row, int end_row, int first_col, int end_col) {
  const FastPairParams params = current_params();
  if (params.entries == 0) {
    show_error("K-tuple size %d cannot index %d residue words\n", ktuple, residue_word_count);
    return;
  }
  std::fputs("\n\n", stdout);

  const PairOrder order = store_pair_order(first_row, end_row, first_col, end_col);
  const std::size_t fragment_slots = static_cast<std::size_t>(std::max(params.fragment_limit, 0LL)) + 1;
  // The byte loops read every sequence as a second one many times over.
  SecondBytes second;
  const bool bytes = uses_bytes(params);
  if (bytes) fill_second_bytes(params, second);
  run_pair_stage(
      order,
      [&]() {
        FastPairWork w;
        w.fragments.assign(fragment_slots, KtupleFragment{0, 0, 0, 0});
        if (bytes) w.stage_bytes = &second;
        return w;
      },
      [&](FastPairWork& w, int i, int j) { return score_pair(w, params, i, j); }, report_pair);
}
