// The profile kernels exactly as their steps read, one cell at a time: the
// reference that the fast dynamic programming and profile builders are held to.
// Kept apart from the core so that the core may change and this may not.

#include "tests/unit/profile_oracle.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace profile_oracle {

// ---------------------------------------------------------------------------
// The dynamic programming
// ---------------------------------------------------------------------------

std::vector<int> displacements;
int last_displacement = 0;

const GroupProfile* dp_profile1 = nullptr;  // rows 0..length1+1
const GroupProfile* dp_profile2 = nullptr;  // rows 0..length2+1
int dp_length1 = 0;
int dp_length2 = 0;

// Work rows over the profile-2 positions 0..N of the block (index = offset from B),
// shared by every level of the recursion: each level is done with them before it
// recurses.
std::vector<DpScore> forward_scores;      // best score reaching row midi, any state
std::vector<DpScore> forward_gap_scores;  // the same, ending in a gap in profile 2
std::vector<DpScore> reverse_scores;      // best score from row midi to the end
std::vector<DpScore> reverse_gap_scores;  // the same, starting with a gap in profile 2
std::vector<DpScore> reverse_gap_opens;   // opening charged for that gap's first row

void profile_dp_prepare(const GroupProfile& profile1, int length1, const GroupProfile& profile2,
                        int length2) {
  dp_profile1 = &profile1;
  dp_profile2 = &profile2;
  dp_length1 = length1;
  dp_length2 = length2;
  const std::size_t width = static_cast<std::size_t>(std::max(length2, 0)) + 1;
  forward_scores.assign(width, 0);
  forward_gap_scores.assign(width, 0);
  reverse_scores.assign(width, 0);
  reverse_gap_scores.assign(width, 0);
  reverse_gap_opens.assign(width, 0);
  displacements.clear();
  last_displacement = 0;
}

void profile_dp_release() {
  dp_profile1 = nullptr;
  dp_profile2 = nullptr;
  forward_scores = {};
  forward_gap_scores = {};
  reverse_scores = {};
  reverse_gap_scores = {};
  reverse_gap_opens = {};
}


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


DpScore open1(int i) { return (*dp_profile1)[i][gap_open_column]; }
DpScore ext1(int i) { return (*dp_profile1)[i][gap_extend_column]; }
DpScore open2(int j) { return (*dp_profile2)[j][gap_open_column]; }
DpScore ext2(int j) { return (*dp_profile2)[j][gap_extend_column]; }

// Gaps before the first or after the last column of a profile are free unless end
// gaps are penalised.
bool free_end_1(int i) { return !end_gap_penalties && (i == 0 || i == dp_length1); }
bool free_end_2(int j) { return !end_gap_penalties && (j == 0 || j == dp_length2); }

DpScore open_cost_1(int i, int j) { return free_end_1(i) ? 0 : open1(i) + open2(j); }

DpScore extend_cost_1(int i, int j) { return free_end_1(i) ? 0 : ext2(j); }

DpScore gap_cost_1(int i, int j, int k) {
  if (k <= 0 || free_end_1(i)) return 0;
  DpScore x = j < dp_length2 ? ext2(std::min(j + k - 1, dp_length2 - 1)) : 0;
  return open1(i) + open2(j) + k * x;
}

DpScore open_cost_2(int i, int j) { return free_end_2(j) ? 0 : open1(i) + open2(j); }

DpScore extend_cost_2(int i, int j) { return free_end_2(j) ? 0 : ext1(i); }

DpScore gap_cost_2(int i, int j, int k) {
  if (k <= 0 || free_end_2(j)) return 0;
  DpScore x = i < dp_length1 ? ext1(std::min(i + k - 1, dp_length1 - 1)) : 0;
  return open1(i) + open2(j) + k * x;
}

DpScore profile_column_score(int i, int j) {
  const std::vector<int>& a = (*dp_profile1)[i];
  const std::vector<int>& b = (*dp_profile2)[j];
  const int symbols = residue_word_count + 2;  // the words and the two gap codes
  DpScore sum = 0;
  for (int c = 0; c < symbols; ++c) sum += static_cast<DpScore>(a[c]) * b[c];
  return sum / 10;
}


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
    for (int j = 1; j <= N; ++j) {
      h = -gap_cost_1(A, B + 1, j - 1) + profile_column_score(A + 1, B + j) -
          gap_cost_1(A + 1, B + j + 1, N - j);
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
  std::vector<DpScore>& F = forward_scores;
  std::vector<DpScore>& Fg = forward_gap_scores;
  std::vector<DpScore>& R = reverse_scores;
  std::vector<DpScore>& Rg = reverse_gap_scores;
  std::vector<DpScore>& Ro = reverse_gap_opens;

  // Forward half over rows A+1..A+midi. Gotoh's three states, kept in one row:
  //   e (gap in profile 1):  E(i,j) = max{H(i,j-1) - open_cost_1 - extend_cost_1, E(i,j-1) - extend_cost_1}
  //   f (gap in profile 2):  V(i,j) = max{H(i-1,j) - open_cost_2 - extend_cost_2, V(i-1,j) - extend_cost_2}
  //   H(i,j) = max{H(i-1,j-1) + column score, E(i,j), V(i,j)}, the diagonal first on ties, then e.
  // Entering column j of row i: F[j] = H(i-1,j), Fg[j] = V(i-1,j), s = H(i-1,j-1),
  // h = H(i,j-1).
  {
    DpScore t = -open_cost_1(A, B + 1);
    DpScore tl = -extend_cost_1(A, B + 1);
    F[0] = 0;
    for (int j = 1; j <= N; ++j) {
      t = t + tl;
      F[j] = t;
      Fg[j] = t - open_cost_2(A + 1, B + j);
    }
    t = go1 == 0 ? 0 : -open_cost_2(A + 1, B);
    tl = -extend_cost_2(A + 1, B);
    for (int i = 1; i <= midi; ++i) {
      DpScore s = F[0];
      t = t + tl;
      DpScore h = t;
      F[0] = h;
      DpScore e = t - open_cost_1(A + i, B + 1);
      for (int j = 1; j <= N; ++j) {
        h = h - open_cost_1(A + i, B + j) - extend_cost_1(A + i, B + j);
        e = e - extend_cost_1(A + i, B + j);
        if (h > e) e = h;
        h = F[j] - open_cost_2(A + i, B + j) - extend_cost_2(A + i, B + j);
        DpScore f = Fg[j] - extend_cost_2(A + i, B + j);
        if (h > f) f = h;
        h = s + profile_column_score(A + i, B + j);
        if (e > h) h = e;
        if (f > h) h = f;
        s = F[j];
        F[j] = h;
        Fg[j] = f;
      }
    }
    Fg[0] = F[0];
  }

  // Reverse half over rows A+M down to A+midi+1, the same recurrences from the far
  // corner. A gap's opening belongs to its first column (or row), which the reverse
  // pass reaches last, so each extension gives back the opening charged one step
  // before and charges the new one; Ro[j] keeps the opening charged for the
  // profile-2 gap that starts at row midi+1.
  {
    R[N] = 0;
    DpScore tl = 0;
    for (int j = N - 1; j >= 0; --j) {
      DpScore g = -open_cost_1(A + M, B + j + 1);
      tl = tl - extend_cost_1(A + M, B + j + 1);
      R[j] = g + tl;
      Rg[j] = R[j] - open_cost_2(A + M, B + j);
      Ro[j] = open_cost_2(A + M, B + j);
    }
    tl = 0;
    for (int i = M - 1; i >= midi; --i) {
      DpScore s = R[N];
      DpScore g = go2 == 0 ? 0 : -open_cost_2(A + i + 1, B + N);
      tl = tl - extend_cost_2(A + i + 1, B + N);
      DpScore h = g + tl;
      R[N] = h;
      DpScore t = open_cost_1(A + i, B + N);
      DpScore e = h - t;
      for (int j = N - 1; j >= 0; --j) {
        g = open_cost_1(A + i, B + j + 1);
        DpScore x = extend_cost_1(A + i, B + j + 1);
        h = h - g - x;
        e = e - x - g + t;
        if (h > e) e = h;
        t = g;
        g = open_cost_2(A + i + 1, B + j);
        x = extend_cost_2(A + i + 1, B + j);
        h = R[j] - g - x;
        DpScore f;
        if (i == M - 1) {
          f = Rg[j] - x;
        } else {
          f = Rg[j] - x - g + open_cost_2(A + i + 2, B + j);
          Ro[j] = g;
        }
        if (h > f) f = h;
        h = s + profile_column_score(A + i + 1, B + j + 1);
        if (e > h) h = e;
        if (f > h) h = f;
        s = R[j];
        R[j] = h;
        Rg[j] = f;
      }
    }
    Rg[N] = R[N];
    Ro[N] = go2 == 0 ? 0 : open_cost_2(A + midi + 1, B + N);
  }

  // Midpoint: where the best path crosses row midi (type 1), or a gap in profile 2
  // that runs through rows midi and midi+1 (type 2, its second opening given back).
  DpScore midh = F[0] + R[0];
  int midj = 0;
  int type = 1;
  for (int j = 0; j <= N; ++j) {
    DpScore h = F[j] + R[j];
    if (h > midh || (h == midh && F[j] != Fg[j] && R[j] == Rg[j])) {
      midh = h;
      midj = j;
    }
  }
  for (int j = N; j >= 0; --j) {
    DpScore h = Fg[j] + Rg[j] + Ro[j];
    if (h > midh) {
      midh = h;
      midj = j;
      type = 2;
    }
  }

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

// ---------------------------------------------------------------------------
// The profile builders
// ---------------------------------------------------------------------------

// Index of a code among the profile's symbols 0..n+1, -1 for anything else.
static int symbol_index(int code) {
  return (code >= 0 && code <= input_gap_code) ? code : -1;
}


void build_scored_profile(GroupProfile& profile, const GroupRows& rows,
                          const std::vector<int>& gap_counts, const ScoreTable& table,
                          const std::vector<int>& weights, int length, int first, int last) {
  const int n = residue_word_count;
  const int symbols = n + 2;
  const int group_size = last - first;
  std::int64_t total_weight = 0;
  for (int r = first; r < last; ++r) total_weight += weights[r];

  std::vector<std::int64_t> count(symbols, 0);  // summed weights per code at one column
  std::vector<int> present;                     // the codes that occur at that column
  for (int p = 0; p < length; ++p) {
    std::vector<int>& out = profile[p + 1];
    if (gap_counts[p] == group_size) {
      // Nothing but gaps: the column scores as a gap against every symbol.
      for (int r = 0; r < n; ++r) out[r] = table[r][new_gap_code];
      out[new_gap_code] = table[new_gap_code][new_gap_code];
      out[input_gap_code] = table[input_gap_code][new_gap_code];
      continue;
    }
    present.clear();
    for (int r = first; r < last; ++r) {
      int c = p < static_cast<int>(rows[r].size()) ? symbol_index(rows[r][p]) : new_gap_code;
      if (c < 0) continue;
      // Each code once: a row of weight 0 leaves its count at 0.
      if (std::find(present.begin(), present.end(), c) == present.end()) present.push_back(c);
      count[c] += weights[r];
    }
    const float frac = static_cast<float>(static_cast<double>(group_size - gap_counts[p]) / group_size);
    for (int r = 0; r < symbols; ++r) {
      if (total_weight == 0) {
        out[r] = 0;
        continue;
      }
      // An exact integer sum, so the order of the codes does not matter.
      std::int64_t total = 0;
      for (int c : present) total += count[c] * table[c][r];
      out[r] = truncate_to_int(static_cast<double>(total) / static_cast<double>(total_weight) *
                               static_cast<double>(frac));
    }
    for (int c : present) count[c] = 0;
  }
}

void build_frequency_profile(GroupProfile& profile, const GroupRows& rows,
                             const std::vector<int>& weights, int length, int first, int last) {
  const int symbols = residue_word_count + 2;
  std::int64_t total_weight = 0;
  for (int r = first; r < last; ++r) total_weight += weights[r];
  std::vector<std::int64_t> count(symbols, 0);
  for (int p = 0; p < length; ++p) {
    for (int c = 0; c < symbols; ++c) count[c] = 0;
    for (int r = first; r < last; ++r) {
      int c = p < static_cast<int>(rows[r].size()) ? symbol_index(rows[r][p]) : new_gap_code;
      if (c >= 0) count[c] += weights[r];
    }
    std::vector<int>& out = profile[p + 1];
    for (int c = 0; c < symbols; ++c) {
      out[c] = total_weight == 0
                   ? 0
                   : truncate_to_int(static_cast<double>(count[c]) * 10.0 / static_cast<double>(total_weight));
    }
  }
}

}  // namespace profile_oracle
