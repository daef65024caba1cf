// The profile alignment exactly as its steps read, one cell at a time: the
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
#include "core/test_hooks.h"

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
// Profiles, paths and the store
// ---------------------------------------------------------------------------

bool group_swap = false;

static bool is_residue(int code) { return code >= 0 && code < residue_word_count; }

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


int displacements_to_aln_path(AlnPath& path1, AlnPath& path2) {
  path1.clear();
  path2.clear();
  for (int v : displacements) {
    if (v == 0) {
      path1.push_back(2);
      path2.push_back(2);
    } else if (v > 0) {
      path1.insert(path1.end(), v, 1);
      path2.insert(path2.end(), v, 2);
    } else {
      path1.insert(path1.end(), -v, 2);
      path2.insert(path2.end(), -v, 1);
    }
  }
  if (debug > 1) {
    for (int v : displacements) std::printf("%d ", v);
    std::printf("\n");
  }
  return static_cast<int>(path1.size());
}

// Rebuilds one row along a path. A position the path cannot fill (an inconsistent
// path, or a row that ran out of codes) becomes a gap, never a residue code.
static void rebuild_row(std::vector<ResidueCode>& row, int length, const AlnPath& path) {
  std::vector<ResidueCode> rebuilt(length, static_cast<ResidueCode>(new_gap_code));
  std::size_t next = 0;
  for (int p = 0; p < length; ++p) {
    unsigned char step = p < static_cast<int>(path.size()) ? path[p] : 0;
    if (step == 2) {
      if (next < row.size()) rebuilt[p] = row[next];
      ++next;
    } else if (step != 1) {
      std::printf("Error in aln_path\n");
    }
  }
  row.swap(rebuilt);
}

void apply_aln_path(GroupRows& rows, int length, const AlnPath& path1, const AlnPath& path2,
                    int first1, int last1, int first2, int last2) {
  for (int r = first1; r < last1; ++r) rebuild_row(rows[r], length, path1);
  for (int r = first2; r < last2; ++r) rebuild_row(rows[r], length, path2);
  if (profile1_mask_type != 0)
    profile1_gap_mask = insert_mask_gaps(profile1_gap_mask, length, path1, path2);
  if (profile2_mask_type != 0)
    profile2_gap_mask = insert_mask_gaps(profile2_gap_mask, length, path2, path1);
}

std::vector<int> insert_mask_gaps(const std::vector<int>& mask, int length, const AlnPath& path_a,
                                  const AlnPath& path_b) {
  const AlnPath& path = group_swap ? path_b : path_a;
  std::vector<int> result(length + 2, 0);
  std::size_t next = 0;
  for (int p = 0; p < length; ++p) {
    unsigned char step = p < static_cast<int>(path.size()) ? path[p] : 1;
    if (step == 2) {
      // A mask shorter than its profile reads on as the reader's fill, '1'.
      result[p] = next < mask.size() ? mask[next] : '1';
      ++next;
    } else {
      result[p] = MASK_NEW_GAP;
    }
  }
  return result;
}


// Residues (codes 0..n-1) in a row.
static int residue_count(const std::vector<ResidueCode>& row) {
  int k = 0;
  for (ResidueCode c : row) {
    if (is_residue(c)) ++k;
  }
  return k;
}

static bool is_identity_name(const std::string& name) {
  return name.size() == 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'i' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'd';
}

int align_profile_groups(std::vector<int>& group, const std::vector<int>& include) {
  // Step 1: membership.
  int count1 = 0, count2 = 0;
  for (int i = 1; i <= seq_count; ++i) {
    if (include[i] == 0) group[i] = 0;
    if (group[i] == 1) ++count1;
    if (group[i] == 2) ++count2;
  }
  if (count1 == 0 || count2 == 0) return 0;

  // Step 2: the larger group plays the first role (the scored profile).
  group_swap = count2 > count1;
  if (group_swap) {
    for (int i = 1; i <= seq_count; ++i) {
      if (group[i] == 1)
        group[i] = 2;
      else if (group[i] == 2)
        group[i] = 1;
    }
    std::swap(count1, count2);
  }

  // Step 3: the score table.
  ScoreTable table;
  const UserMatrix* chosen = is_identity_name(matrix) ? nullptr : user_matrix;
  if (build_score_matrix(chosen, table, negative, 10) <= 0) return PROFILE_ALIGN_FAILED;

  // Step 4: the group rows, first group then second, each in store order. Rows
  // shorter than their group's longest are filled with gaps, so that missing
  // positions are counted, scored and written back as gaps.
  const int total_rows = count1 + count2;
  GroupRows rows(total_rows);
  std::vector<int> weights(total_rows, 0);
  std::vector<int> members(total_rows, 0);  // the store number of each row
  int length1 = 0, length2 = 0;
  int r = 0;
  for (int g = 1; g <= 2; ++g) {
    for (int i = 1; i <= seq_count; ++i) {
      if (group[i] != g) continue;
      const int len = seq_lengths[i];
      rows[r].assign(seq_codes[i].begin() + 1, seq_codes[i].begin() + 1 + len);
      weights[r] = seq_weights[i - 1];
      members[r] = i;
      int& longest = g == 1 ? length1 : length2;
      if (len > longest) longest = len;
      ++r;
    }
  }
  for (int k = 0; k < total_rows; ++k) {
    rows[k].resize(k < count1 ? length1 : length2, static_cast<ResidueCode>(new_gap_code));
  }
  max_aln_length = length1 + length2 + 2;
  if (debug > 0) {
    std::printf("sequences profile 1:\n");
    for (int k = 0; k < count1; ++k) std::printf("%s\n", seq_names[members[k]].c_str());
    std::printf("sequences profile 2:\n");
    for (int k = count1; k < total_rows; ++k) std::printf("%s\n", seq_names[members[k]].c_str());
    show_info("average: %d, %d\n", mat_avscore, table[0][0]);
  }

  // Step 5: the most residues in one row of each group.
  int residues1 = 0, residues2 = 0;
  for (int k = 0; k < total_rows; ++k) {
    int& most = k < count1 ? residues1 : residues2;
    int c = residue_count(rows[k]);
    if (c > most) most = c;
  }

  // Step 6: the length-difference factor, rounded half down.
  double logdiff = 1.0;
  if (residues1 != 0 && residues2 != 0) {
    double lo = residues1 < residues2 ? residues1 : residues2;
    double hi = residues1 < residues2 ? residues2 : residues1;
    logdiff = 1.0 - std::log(lo / hi);
  }
  {
    double t = std::floor(logdiff);
    logdiff = (logdiff - t > 0.5) ? std::ceil(logdiff) : std::floor(logdiff);
  }
  if (debug > 1) std::printf("%d %d logmin %f   logdiff %f\n", residues1, residues2, 0.0, logdiff);

  // Step 7: base penalties (gapopen and gapext are single precision; the products
  // are formed in double precision, left to right).
  int open1, extend1;
  if (negative) {
    open1 = truncate_to_int(gapopen * 20.0);
    extend1 = truncate_to_int(gapext * 20.0);
  } else if (mat_avscore <= 0) {
    open1 = truncate_to_int(0.75 * 10.0 * gapopen);
    extend1 = truncate_to_int(0.75 * 10.0 * gapext);
  } else {
    open1 = truncate_to_int(mat_avscore * 0.75 * gapopen);
    extend1 = truncate_to_int(0.75 * gapext);
  }
  int open2 = open1, extend2 = extend1;

  // Step 8: the group with the longer sequences pays more for its gaps.
  if (residues1 >= residues2) {
    open1 = truncate_to_int(open1 * logdiff);
    extend1 = truncate_to_int(extend1 * (logdiff * 15.0));
  } else {
    open2 = truncate_to_int(open2 * logdiff);
    extend2 = truncate_to_int(extend2 * (logdiff * 15.0));
  }
  if (debug > 0) {
    show_info("Gap Open1 %d  Gap Open2 %d  Gap Extend1 %d   Gap Extend2 %d\n", open1, open2,
              extend1, extend2);
    show_info("Matrix  %s\n", matrix.c_str());
  }

  // Steps 9 and 10: the two profiles; each group uses the mask of the profile
  // whose sequences it holds.
  const int width = residue_word_count + 4;
  GroupProfile profile1(length1 + 2, std::vector<int>(width, 0));
  GroupProfile profile2(length2 + 2, std::vector<int>(width, 0));
  std::vector<int> gap_counts((length1 > length2 ? length1 : length2) + 1, 0);
  const bool mask1_on = profile1_mask_type != 0 && use_profile1_mask;
  const bool mask2_on = profile2_mask_type != 0 && use_profile2_mask;
  compute_gap_coefficients(rows, gap_counts, profile1, group_swap ? mask2_on : mask1_on,
                           group_swap ? profile2_gap_mask : profile1_gap_mask, 0, count1, length1,
                           open1, extend1);
  build_scored_profile(profile1, rows, gap_counts, table, weights, length1, 0, count1);
  compute_gap_coefficients(rows, gap_counts, profile2, group_swap ? mask1_on : mask2_on,
                           group_swap ? profile1_gap_mask : profile2_gap_mask, count1, total_rows,
                           length2, open2, extend2);
  build_frequency_profile(profile2, rows, weights, length2, count1, total_rows);

  // Step 11: the dynamic programming.
  profile_dp_prepare(profile1, length1, profile2, length2);
  DpScore score = profile_dp_recursive(0, 0, length1, length2, profile1[0][gap_open_column],
                                       profile1[length1][gap_open_column]);
  profile_dp_release();

  // Steps 12 and 13: rebuild the rows and put them into the store.
  AlnPath path1, path2;
  const int length = displacements_to_aln_path(path1, path2);
  apply_aln_path(rows, length, path1, path2, 0, count1, count1, total_rows);
  for (int k = 0; k < total_rows; ++k) {
    const int i = members[k];
    seq_lengths[i] = length;
    realloc_sequence(i, length);
    for (int p = 0; p < length; ++p) seq_codes[i][p + 1] = rows[k][p];
    seq_codes[i][length + 1] = SEQ_END_CODE;
  }

  DpScore result = score / 100;
  if (result > INT_MAX) result = INT_MAX;
  if (result < INT_MIN) result = INT_MIN;
  return static_cast<int>(result);
}

}  // namespace profile_oracle
