// Linear-space dynamic programming of two group profiles: a divide-and-conquer over
// the rows of profile 1 with affine, position-dependent gap costs.
//
// 1. Module state and set-up
// 2. Recording the alignment
// 3. Cost functions and the column score
// 4. The recursion

#include "core/profile_dp.h"

#include <algorithm>
#include <cstdio>

#include "core/settings.h"

// ===========================================================================
// 1. Module state and set-up
// ===========================================================================

std::vector<int> displacements;
int last_displacement = 0;

static const GroupProfile* dp_profile1 = nullptr;  // rows 0..length1+1
static const GroupProfile* dp_profile2 = nullptr;  // rows 0..length2+1
static int dp_length1 = 0;
static int dp_length2 = 0;

// Work rows over the profile-2 positions 0..N of the block (index = offset from B),
// shared by every level of the recursion: each level is done with them before it
// recurses.
static std::vector<DpScore> forward_scores;      // best score reaching row midi, any state
static std::vector<DpScore> forward_gap_scores;  // the same, ending in a gap in profile 2
static std::vector<DpScore> reverse_scores;      // best score from row midi to the end
static std::vector<DpScore> reverse_gap_scores;  // the same, starting with a gap in profile 2
static std::vector<DpScore> reverse_gap_opens;   // opening charged for that gap's first row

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

static DpScore open1(int i) { return (*dp_profile1)[i][gap_open_column]; }
static DpScore ext1(int i) { return (*dp_profile1)[i][gap_extend_column]; }
static DpScore open2(int j) { return (*dp_profile2)[j][gap_open_column]; }
static DpScore ext2(int j) { return (*dp_profile2)[j][gap_extend_column]; }

// Gaps before the first or after the last column of a profile are free unless end
// gaps are penalised.
static bool free_end_1(int i) { return !end_gap_penalties && (i == 0 || i == dp_length1); }
static bool free_end_2(int j) { return !end_gap_penalties && (j == 0 || j == dp_length2); }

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

// ===========================================================================
// 4. The recursion
// ===========================================================================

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
