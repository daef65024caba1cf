// Full pairwise alignment: distances for tmat from a local region of each pair,
// aligned globally in linear space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/residue_words.h"
#include "core/score_matrix.h"

// Aligns sequence i+1 with sequence j+1 (store numbering) for every 0-based i
// from max(first_row, 0) while i < end_row and i < seq_count, and every j from
// max(i, first_col) + 1 while j < end_col and j < seq_count, and writes the
// distance (1 - percent identity / 100) into tmat[i+1][j+1] and tmat[j+1][i+1],
// with a status line for every pair aligned. All pairs: (0, seq_count, 0, seq_count).
// Returns 1, or -1 when the score matrix cannot be built (tmat untouched).
// The pairs run on pair_thread_count threads (core/pair_stage.h); the calling
// thread writes tmat and prints every line (the debug lines too) in pair order,
// exactly as one pair after another would.
int align_pairs_full(int first_row, int end_row, int first_col, int end_col);

// The gap penalties of one pair, in the units of a scale-100 matrix: the opening
// penalty from the shorter full length (gaps included) and mat_avscore, and the
// extension penalty from pwgapext. Both saturate at the 32-bit range.
void pair_gap_penalties(int length1, int length2, int& go, int& ge);

// One aligned pair, as align_pairs_full computes it.
struct PairAlignment {
  long long best = 0;      // best local score; 0 means the region is empty
  int s1 = 0, s2 = 0;      // first cell of the region (1-based positions), 0 when empty
  int e1 = 0, e2 = 0;      // last cell of the region
  long long score = 0;     // score of the global alignment of the region
  // The path through the region from (s1, s2): 0 one position of each sequence
  // aligned, +k k positions of the second against gaps, -k k of the first.
  std::vector<int> displ;  // empty when the workspace does not keep the path
  int length = 0;          // operations of the path
  int identities = 0;      // identical aligned residues minus one per gap run, at least 1
};

// The row loops a pair may run on. Every choice gives the same results; the
// narrower ones are taken only for pairs whose scores are proven to fit them.
enum PairLoops {
  PAIR_LOOPS_VECTOR,    // the widest vectors the processor has (512 or 256 bits), 32-bit scores
  PAIR_LOOPS_AVX2,      // 256-bit vectors at most, 32-bit scores
  PAIR_LOOPS_SCALAR32,  // plain loops with 32-bit scores
  PAIR_LOOPS_WIDE,      // plain loops with 64-bit scores
};

// All working state of one pair: the pair's sequences and penalties, the score
// rows of the first sequence's words laid out along the second sequence, the
// dynamic-programming rows and the path. One workspace serves one pair at a
// time, so pairs on different threads each need their own; the rows keep their
// capacity from pair to pair.
struct PairWorkspace {
  PairLoops allowed = PAIR_LOOPS_VECTOR;    // the fastest loops a pair may use
  PairLoops used = PAIR_LOOPS_WIDE;         // the loops the last pair of non-empty sequences ran on
  bool keep_path = true;                    // whether results carry the path (displ), or only its length
  std::size_t profile_limit = 1u << 20;     // entries the score rows of one direction may take

  // The pair being aligned.
  const ScoreTable* w = nullptr;
  const ResidueCode* a = nullptr;  // first sequence, positions 1..l1
  const ResidueCode* b = nullptr;  // second sequence, positions 1..l2
  int l1 = 0, l2 = 0;
  long long go = 0, ge = 0;

  // Score rows: for the k-th distinct code c of the first sequence, row k holds
  // W[c][B[j]] at j (forward) and W[c][B[l2+1-j]] at j (reverse), j = 1..l2.
  // Beyond profile_limit (large alphabets) one row is gathered at a time instead.
  std::vector<int> code_slot;             // code -> row, -1 when not in the first sequence
  std::vector<ResidueCode> slot_codes;    // the codes that have a row
  std::vector<std::int32_t> fwd_profile;  // rows of profile_stride entries
  std::vector<std::int32_t> rev_profile;
  std::size_t profile_stride = 0;
  bool gather_rows = false;
  std::vector<std::int32_t> gathered;     // the row of gather mode
  std::vector<char> b_code_seen;          // codes met in the second sequence
  std::vector<ResidueCode> b_codes;       // the same as a list

  // Dynamic-programming rows, by position of the second sequence (with room for
  // a whole vector past the end): two score rows and a vertical-gap row for the
  // forward direction, the same for the reverse one; 32-bit or 64-bit scores.
  std::vector<std::int32_t> rows32[6];
  std::vector<long long> rows64[6];

  // Rows of the linear-space recursion kept for later sub-problems. A
  // sub-problem that starts where an earlier pass started (same positions, same
  // opening charged at the start) has that pass's forward rows over the columns
  // they share, and one that ends where an earlier pass ended its reverse rows;
  // a pass keeps the rows its sub-problems on that side will ask for.
  // [0] forward, keyed by the start; [1] reverse, keyed by the end.
  struct KeptRows {
    bool valid = false;
    int a = 0, b = 0;                  // positions before the start, or the last ones
    long long t = 0;                   // the opening charged at that end
    int n = 0;                         // columns kept, 0..n
    std::vector<int> numbers;          // rows kept, ascending
    std::vector<std::int32_t> rows32;  // per row kept: score row, gap row, n + 1 entries each
    std::vector<long long> rows64;
  };
  KeptRows kept[2];

  // Path operations from index 1 (index 0 unused), and the last one recorded.
  std::vector<int> displ;
  int last_op = 0;
};

// Aligns codes a[1..l1] with b[1..l2] with the score table w (indexed [code of
// a][code of b]) and the penalties go, ge, using ws for all working state.
PairAlignment align_pair(PairWorkspace& ws, const ResidueCode* a, int l1, const ResidueCode* b, int l2,
                         const ScoreTable& w, int go, int ge);

// The same with a workspace of its own (arrays of length+2 codes, as in the store).
PairAlignment align_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                         const ScoreTable& w, int go, int ge);
