// The fast pairwise stage exactly as its steps read (a copy kept for the tests),
// one pair after another on one thread: the reference that the threaded stage in
// core/ must match line for line and distance for distance.

#include "tests/unit/pair_fast_oracle.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace pair_fast_oracle {

std::vector<KtupleFragment> ktuple_fragments;  // 1-based; [0] reads score 0
int ktuple_fragment_count = 0;
int ktuple_list_head = 0;

// 4096 dense entries cost less to clear per sequence than the pair costs anyway;
// word length 1 with k = 2 (at most 27 x 27 entries for letters) stays dense.
std::uint64_t ktuple_dense_limit = 4096;

namespace {

std::vector<int> first_chain;    // 1-based over the first sequence's positions
KtupleHeads first_heads;         // the first sequence's tuples
std::vector<int> second_chain;   // 1-based over the second sequence's positions
KtupleHeads second_heads;        // the second sequence's tuples
std::vector<int> diag_counts;    // 1-based over the diagonals 1..L1+L2-1; later the last fragment per diagonal
std::vector<int> diag_indexes;   // 1-based: the diagonal whose count sits at this place after the sort
std::vector<char> diag_marks;    // 1-based: 1 = the diagonal may carry fragments

// (n+1)^k, the number of tuple codes, or 0 when it does not fit in 63 bits (a
// k-tuple size no setting allows) or k is below 1.
std::uint64_t tuple_code_count() {
  if (ktuple < 1) return 0;
  const std::uint64_t base = static_cast<std::uint64_t>(residue_word_count) + 1;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 2;
  std::uint64_t count = 1;
  for (int d = 0; d < ktuple; ++d) {
    if (count > limit / base) return 0;
    count *= base;
  }
  return count;
}

void release_storage() {
  std::vector<int>().swap(first_chain);
  std::vector<int>().swap(second_chain);
  first_heads = KtupleHeads();
  second_heads = KtupleHeads();
  std::vector<int>().swap(diag_counts);
  std::vector<int>().swap(diag_indexes);
  std::vector<char>().swap(diag_marks);
  std::vector<KtupleFragment>().swap(ktuple_fragments);
  ktuple_fragment_count = 0;
  ktuple_list_head = 0;
}

}  // namespace

// ===========================================================================
// 2. K-tuple indexes
// ===========================================================================

std::uint64_t ktuple_entry(const std::vector<ResidueCode>& sequence, int p) {
  const int n = residue_word_count;
  const std::uint64_t base = static_cast<std::uint64_t>(n) + 1;
  std::uint64_t code = 0;
  std::uint64_t place = 1;
  // The first position is the least significant digit; new gaps (code n) count
  // as a symbol, input gaps (n+1) and the end code never form a tuple.
  for (int d = 0; d < ktuple; ++d) {
    const int c = sequence[p + d];
    if (c < 0 || c > n) return 0;
    code += static_cast<std::uint64_t>(c) * place;
    place *= base;
  }
  return code + 1;
}

int ktuple_head(const KtupleHeads& head, std::uint64_t entry) {
  if (head.dense) return entry < head.table.size() ? head.table[entry] : 0;
  auto found = head.last_start.find(entry);
  return found == head.last_start.end() ? 0 : found->second;
}

void build_ktuple_index(std::vector<int>& chain, KtupleHeads& head,
                        const std::vector<ResidueCode>& sequence, int length) {
  const std::uint64_t entries = tuple_code_count();
  head.dense = entries <= ktuple_dense_limit;
  if (head.dense) {
    head.table.assign(entries + 1, 0);
    head.last_start.clear();
  } else {
    head.table.clear();
    head.last_start.clear();
    head.last_start.reserve(length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  chain.assign(std::max(length, 0) + 1, 0);
  for (int p = 1; p <= length - ktuple + 1; ++p) {
    const std::uint64_t h = ktuple_entry(sequence, p);
    if (h == 0) continue;
    int& last = head.dense ? head.table[h] : head.last_start[h];
    if (last != 0) chain[p] = last;
    last = p;
  }
}

// ===========================================================================
// 3. Fragments
// ===========================================================================

void insert_fragment(int score, int p1, int p2) {
  const int f = ktuple_fragment_count;
  if (static_cast<int>(ktuple_fragments.size()) <= f) {
    ktuple_fragments.resize(f + 1, KtupleFragment{0, 0, 0, 0});
  }
  ktuple_fragments[f] = KtupleFragment{score, p1, p2, 0};
  if (ktuple_list_head == 0) {
    ktuple_list_head = f;
    return;
  }
  if (score >= ktuple_fragments[ktuple_list_head].score) {
    ktuple_fragments[f].next = ktuple_list_head;
    ktuple_list_head = f;
    return;
  }
  // The head scores more: go down to the last fragment that still scores more.
  int before = ktuple_list_head;
  while (ktuple_fragments[before].next != 0 &&
         ktuple_fragments[ktuple_fragments[before].next].score > score) {
    before = ktuple_fragments[before].next;
  }
  ktuple_fragments[f].next = ktuple_fragments[before].next;
  ktuple_fragments[before].next = f;
}

int fragments_compatible(int p1, int p2, int f1, int f2) {
  if (p1 - p2 == f1 - f2) return f1 < p1 ? 1 : 0;
  return (f1 + ktuple - 1 < p1 && f2 + ktuple - 1 < p2) ? 1 : 0;
}

// ===========================================================================
// 4. Sorting the diagonals
// ===========================================================================

void sort_diagonals(std::vector<int>& counts, std::vector<int>& indexes, int d) {
  // The smaller part is always sorted first, so the stack stays about log2(d) deep.
  std::vector<std::pair<int, int>> ranges;
  ranges.emplace_back(1, d);
  while (!ranges.empty()) {
    const int lo = ranges.back().first;
    const int hi = ranges.back().second;
    if (lo >= hi) {
      ranges.pop_back();
      continue;
    }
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
    std::swap(counts[i], counts[hi]);
    std::swap(indexes[i], indexes[hi]);
    if (i - lo < hi - i) {
      ranges.back() = {i + 1, hi};
      ranges.emplace_back(lo, i - 1);
    } else {
      ranges.back() = {lo, i - 1};
      ranges.emplace_back(i + 1, hi);
    }
  }
}

// ===========================================================================
// 5. Scoring one pair
// ===========================================================================

void ktuple_pair_score(const std::vector<ResidueCode>& first_sequence, int l1, int l2) {
  const int k = ktuple;
  const int diagonals = l1 + l2 - 1;
  const int slots = std::max(diagonals, 0) + 1;
  diag_counts.assign(slots, 0);
  diag_marks.assign(slots, 0);
  diag_indexes.resize(slots);
  for (int d = 0; d < slots; ++d) diag_indexes[d] = d;

  // Matches per diagonal, over every tuple that both sequences hold.
  auto count_tuple = [&](std::uint64_t h, int last1) {
    const int last2 = pair_fast_oracle::ktuple_head(second_heads, h);
    if (last2 == 0) return;
    for (int p1 = last1; p1 != 0; p1 = first_chain[p1]) {
      for (int p2 = last2; p2 != 0; p2 = second_chain[p2]) ++diag_counts[p1 - p2 + l2];
    }
  };
  if (first_heads.dense) {
    for (std::uint64_t h = 1; h < first_heads.table.size(); ++h) {
      if (first_heads.table[h] != 0) count_tuple(h, first_heads.table[h]);
    }
  } else {
    // Sums do not depend on the order in which the tuples are visited.
    for (const auto& tuple : first_heads.last_start) count_tuple(tuple.first, tuple.second);
  }

  sort_diagonals(diag_counts, diag_indexes, diagonals);

  for (int r = diagonals; r >= std::max(1, diagonals - topdiags + 1); --r) {
    if (diag_counts[r] <= 0) continue;
    const int d = diag_indexes[r];
    // In 64 bits: any window above ktuple is accepted, and d + window must not wrap.
    const long long from = std::max(1LL, static_cast<long long>(d) - window);
    const long long to = std::min(static_cast<long long>(diagonals), static_cast<long long>(d) + window);
    for (long long m = from; m <= to; ++m) diag_marks[m] = 1;
  }

  // From here on diag_counts[d] is the last fragment placed on diagonal d.
  std::vector<int>& last_on = diag_counts;
  std::fill(last_on.begin(), last_on.end(), 0);
  ktuple_fragments.assign(1, KtupleFragment{0, 0, 0, 0});
  ktuple_fragment_count = 0;
  ktuple_list_head = 0;
  const long long fragment_limit = 2LL * max_aln_length;

  for (int p1 = 1; p1 <= l1 - k + 1; ++p1) {
    const std::uint64_t h = ktuple_entry(first_sequence, p1);
    if (h == 0) continue;
    for (int p2 = pair_fast_oracle::ktuple_head(second_heads, h); p2 != 0; p2 = second_chain[p2]) {
      const int d = p1 - p2 + l2;
      if (diag_marks[d] != 1) continue;

      // The best earlier fragment that this match can follow.
      int f = ktuple_list_head;
      while (f != 0 && !fragments_compatible(p1, p2, ktuple_fragments[f].p1, ktuple_fragments[f].p2)) {
        f = ktuple_fragments[f].next;
      }
      int score;
      if (f == 0) {
        score = k;
      } else {
        const KtupleFragment& from = ktuple_fragments[f];
        if (p1 - p2 == from.p1 - from.p2) {
          // Overlapping tuples on one diagonal count only their new part.
          score = p1 > from.p1 + k - 1 ? from.score + k : from.score + (p1 - from.p1);
        } else {
          int along = k;
          if (last_on[d] != 0) {
            const KtupleFragment& g = ktuple_fragments[last_on[d]];
            along = p1 > g.p1 + k - 1 ? g.score + k : g.score + (p1 - g.p1);
          }
          const int jump = from.score - pairgap + k;
          score = jump > along ? jump : along;
        }
      }

      ++ktuple_fragment_count;
      if (ktuple_fragment_count >= fragment_limit) {
        // The table is full: the fragments so far give the pair's score.
        show_info("(Partial alignment)");
        return;
      }
      last_on[d] = ktuple_fragment_count;
      insert_fragment(score, p1, p2);
    }
  }
}

// ===========================================================================
// 6. The pairwise stage
// ===========================================================================

void align_pairs_fast(int first_row, int end_row, int first_col, int end_col) {
  if (tuple_code_count() == 0) {
    show_error("K-tuple size %d cannot index %d residue words\n", ktuple, residue_word_count);
    return;
  }
  std::fputs("\n\n", stdout);

  // Never past the sequences that the store holds.
  int last_seq = seq_count;
  last_seq = std::min(last_seq, static_cast<int>(seq_lengths.size()) - 1);
  last_seq = std::min(last_seq, static_cast<int>(seq_codes.size()) - 1);
  last_seq = std::min(last_seq, static_cast<int>(tmat.size()) - 1);
  const int last_i = std::min(end_row, last_seq);
  const int last_j = std::min(end_col, last_seq);

  for (int i = std::max(first_row, 0) + 1; i <= last_i; ++i) {
    const int li = seq_lengths[i];
    pair_fast_oracle::build_ktuple_index(first_chain, first_heads, seq_codes[i], li);
    for (int j = std::max(i + 1, first_col + 2); j <= last_j; ++j) {
      const int lj = seq_lengths[j];
      pair_fast_oracle::build_ktuple_index(second_chain, second_heads, seq_codes[j], lj);
      ktuple_pair_score(seq_codes[i], li, lj);

      const int raw = ktuple_list_head != 0 ? ktuple_fragments[ktuple_list_head].score : 0;
      double score = raw;
      if (percent_score && raw != 0) {
        score = static_cast<double>(raw) / static_cast<double>(std::min(li, lj)) * 100.0;
      }
      // Absolute scores above 100 give negative distances; they are kept as they are.
      tmat[i][j] = (100.0 - score) / 100.0;
      tmat[j][i] = tmat[i][j];
      if (score > 0.1) {
        show_info("Sequences (%d:%d) Aligned. Score: %lg", i, j, score);
      } else {
        show_info("Sequences (%d:%d) Not Aligned", i, j);
      }
    }
  }
  release_storage();
}

}  // namespace pair_fast_oracle
