// Profile-to-profile alignment: builds a profile of each of two groups of the store,
// aligns the profiles and writes the result back into the store and the masks.
//
// 1. The profiles of the two groups
// 2. From displacements to rebuilt rows and masks
// 3. align_profile_groups and its steps

#include "core/profile_align.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/profile_dp.h"
#include "core/sequence_store.h"
#include "core/settings.h"

thread_local bool group_swap = false;

// Index of a code among the profile's symbols 0..n+1, -1 for anything else.
static int symbol_index(int code) {
  return (code >= 0 && code <= input_gap_code) ? code : -1;
}

// ===========================================================================
// 1. The profiles of the two groups
// ===========================================================================

// Columns counted at a time: the block's counts stay within 64K entries.
static int count_block_columns(int symbols) { return std::max(1, std::min(64, 65536 / std::max(symbols, 1))); }

// The summed weights of the rows first..last-1 per code at the columns p0..p1-1:
// column p0+b, code c at counts[b * symbols + c]. Rows outer and columns inner, so
// that repeated codes of one column never wait on each other.
static void count_columns(const GroupRows& rows, const std::vector<int>& weights, int first, int last,
                          int p0, int p1, int symbols, std::vector<std::int64_t>& counts) {
  std::fill(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(p1 - p0) * symbols, 0);
  for (int r = first; r < last; ++r) {
    const std::int64_t w = weights[r];
    const std::vector<ResidueCode>& row = rows[r];
    const int have = std::max(p0, std::min(p1, static_cast<int>(row.size())));
    std::int64_t* column = counts.data();
    for (int p = p0; p < have; ++p, column += symbols) {
      const int c = symbol_index(row[p]);
      if (c >= 0) column[c] += w;
    }
    for (int p = have; p < p1; ++p, column += symbols) column[new_gap_code] += w;  // a short row reads on as gaps
  }
}

// The codes with a nonzero count into present; returns how many. A code whose
// count is 0 adds nothing to any entry (0 x score, or 0 x 10.0 / W).
static int counted_codes(const std::int64_t* count, int symbols, int* present) {
  int kinds = 0;
  for (int c = 0; c < symbols; ++c) {
    present[kinds] = c;
    kinds += count[c] != 0;
  }
  return kinds;
}

void build_scored_profile(GroupProfile& profile, const GroupRows& rows,
                          const std::vector<int>& gap_counts, const ScoreTable& table,
                          const std::vector<int>& weights, int length, int first, int last) {
  const int n = residue_word_count;
  const int symbols = n + 2;
  const int group_size = last - first;
  std::int64_t total_weight = 0;
  for (int r = first; r < last; ++r) total_weight += weights[r];

  const int block = count_block_columns(symbols);
  std::vector<std::int64_t> counts(static_cast<std::size_t>(block) * symbols, 0);  // see count_columns
  std::vector<std::int64_t> totals(symbols, 0);  // per symbol: the sum of count x score
  std::vector<int> present(symbols, 0);          // the codes counted at one column
  for (int p0 = 0; p0 < length; p0 += block) {
    const int p1 = std::min(length, p0 + block);
    count_columns(rows, weights, first, last, p0, p1, symbols, counts);
    for (int p = p0; p < p1; ++p) {
      int* out = profile[p + 1].data();
      if (gap_counts[p] == group_size) {
        // Nothing but gaps: the column scores as a gap against every symbol.
        for (int r = 0; r < n; ++r) out[r] = table[r][new_gap_code];
        out[new_gap_code] = table[new_gap_code][new_gap_code];
        out[input_gap_code] = table[input_gap_code][new_gap_code];
        continue;
      }
      if (total_weight == 0) {
        for (int r = 0; r < symbols; ++r) out[r] = 0;
        continue;
      }
      const std::int64_t* count = counts.data() + static_cast<std::ptrdiff_t>(p - p0) * symbols;
      const int kinds = counted_codes(count, symbols, present.data());
      // Exact integer sums, one score row per code that occurs, so the order of
      // the codes does not matter.
      std::fill(totals.begin(), totals.end(), 0);
      for (int k = 0; k < kinds; ++k) {
        const int c = present[k];
        const std::int64_t w = count[c];
        const int* scores = table[c].data();
        for (int r = 0; r < symbols; ++r) totals[r] += w * scores[r];
      }
      const double frac = static_cast<float>(static_cast<double>(group_size - gap_counts[p]) / group_size);
      const double weight = static_cast<double>(total_weight);
      for (int r = 0; r < symbols; ++r) out[r] = truncate_to_int(static_cast<double>(totals[r]) / weight * frac);
    }
  }
}

void build_frequency_profile(GroupProfile& profile, const GroupRows& rows,
                             const std::vector<int>& weights, int length, int first, int last) {
  const int symbols = residue_word_count + 2;
  std::int64_t total_weight = 0;
  for (int r = first; r < last; ++r) total_weight += weights[r];
  const double weight = static_cast<double>(total_weight);
  const int block = count_block_columns(symbols);
  std::vector<std::int64_t> counts(static_cast<std::size_t>(block) * symbols, 0);
  std::vector<int> present(symbols, 0);
  for (int p0 = 0; p0 < length; p0 += block) {
    const int p1 = std::min(length, p0 + block);
    if (total_weight != 0) count_columns(rows, weights, first, last, p0, p1, symbols, counts);
    for (int p = p0; p < p1; ++p) {
      int* out = profile[p + 1].data();
      for (int c = 0; c < symbols; ++c) out[c] = 0;
      if (total_weight == 0) continue;
      const std::int64_t* count = counts.data() + static_cast<std::ptrdiff_t>(p - p0) * symbols;
      const int kinds = counted_codes(count, symbols, present.data());
      for (int k = 0; k < kinds; ++k) {
        const int c = present[k];
        out[c] = truncate_to_int(static_cast<double>(count[c]) * 10.0 / weight);
      }
    }
  }
}

// ===========================================================================
// 2. From displacements to rebuilt rows and masks
// ===========================================================================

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

void apply_aln_path(GroupRows& rows, int length, const AlnPath& path1, const AlnPath& path2,
                    int first1, int last1, int first2, int last2) {
  for (int r = first1; r < last1; ++r) rebuild_row(rows[r], length, path1);
  for (int r = first2; r < last2; ++r) rebuild_row(rows[r], length, path2);
  if (profile1_mask_type != 0)
    profile1_gap_mask = insert_mask_gaps(profile1_gap_mask, length, path1, path2);
  if (profile2_mask_type != 0)
    profile2_gap_mask = insert_mask_gaps(profile2_gap_mask, length, path2, path1);
}

// ===========================================================================
// 3. align_profile_groups and its steps
// ===========================================================================

// Residues (codes 0..n-1) in a row.
static int residue_count(const std::vector<ResidueCode>& row) {
  int k = 0;
  for (ResidueCode c : row) {
    if (is_residue_code(c)) ++k;
  }
  return k;
}

static bool is_identity_name(const std::string& name) {
  return name.size() == 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'i' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'd';
}

namespace {

// Drops the excluded sequences from their groups and counts both groups; false
// when one is empty (nothing else changed). When the second is the larger,
// exchanges the codes 1 and 2 (group_swap) so that the larger group plays the
// first role (the scored profile).
bool choose_group_roles(std::vector<int>& group, const std::vector<int>& include, int& count1, int& count2) {
  count1 = 0;
  count2 = 0;
  for (int i = 1; i <= seq_count; ++i) {
    if (include[i] == 0) group[i] = 0;
    if (group[i] == 1) ++count1;
    if (group[i] == 2) ++count2;
  }
  if (count1 == 0 || count2 == 0) return false;
  group_swap = count2 > count1;
  if (!group_swap) return true;
  for (int i = 1; i <= seq_count; ++i) {
    if (group[i] == 1)
      group[i] = 2;
    else if (group[i] == 2)
      group[i] = 1;
  }
  std::swap(count1, count2);
  return true;
}

// The rows of both groups, first group then second, each in store order.
struct GroupMembers {
  GroupRows rows;
  std::vector<int> weights;
  std::vector<int> members;  // the store number of each row
  int length1 = 0, length2 = 0;
};

// Copies the groups' sequences into rows. Rows shorter than their group's
// longest are filled with gaps, so that missing positions are counted, scored
// and written back as gaps.
void collect_group_rows(const std::vector<int>& group, int count1, int count2, GroupMembers& m) {
  const int total_rows = count1 + count2;
  m.rows.assign(total_rows, {});
  m.weights.assign(total_rows, 0);
  m.members.assign(total_rows, 0);
  m.length1 = m.length2 = 0;
  int r = 0;
  for (int g = 1; g <= 2; ++g) {
    for (int i = 1; i <= seq_count; ++i) {
      if (group[i] != g) continue;
      const int len = seq_lengths[i];
      m.rows[r].assign(seq_codes[i].begin() + 1, seq_codes[i].begin() + 1 + len);
      m.weights[r] = seq_weights[i - 1];
      m.members[r] = i;
      int& longest = g == 1 ? m.length1 : m.length2;
      if (len > longest) longest = len;
      ++r;
    }
  }
  for (int k = 0; k < total_rows; ++k) {
    m.rows[k].resize(k < count1 ? m.length1 : m.length2, static_cast<ResidueCode>(new_gap_code));
  }
}

// The most residues in one row of rows first..last-1.
int most_residues(const GroupRows& rows, int first, int last) {
  int most = 0;
  for (int k = first; k < last; ++k) most = std::max(most, residue_count(rows[k]));
  return most;
}

// Writes the aligned rows back to their sequences, all of the alignment's length.
void store_group_rows(const GroupMembers& m, int length) {
  for (std::size_t k = 0; k < m.rows.size(); ++k) {
    const int i = m.members[k];
    seq_lengths[i] = length;
    realloc_sequence(i, length);
    for (int p = 0; p < length; ++p) seq_codes[i][p + 1] = m.rows[k][p];
    seq_codes[i][length + 1] = SEQ_END_CODE;
  }
}

}  // namespace

double length_difference_factor(int residues1, int residues2) {
  double logdiff = 1.0;
  if (residues1 != 0 && residues2 != 0) {
    double lo = residues1 < residues2 ? residues1 : residues2;
    double hi = residues1 < residues2 ? residues2 : residues1;
    logdiff = 1.0 - std::log(lo / hi);
  }
  // Rounded half down.
  double t = std::floor(logdiff);
  return (logdiff - t > 0.5) ? std::ceil(logdiff) : std::floor(logdiff);
}

void group_gap_penalties(int residues1, int residues2, double logdiff, int& open1, int& extend1, int& open2,
                         int& extend2) {
  // The base penalties (gapopen and gapext are single precision; the products
  // are formed in double precision, left to right).
  int open, extend;
  if (negative) {
    open = truncate_to_int(gapopen * 20.0);
    extend = truncate_to_int(gapext * 20.0);
  } else if (mat_avscore <= 0) {
    open = truncate_to_int(0.75 * 10.0 * gapopen);
    extend = truncate_to_int(0.75 * 10.0 * gapext);
  } else {
    open = truncate_to_int(mat_avscore * 0.75 * gapopen);
    extend = truncate_to_int(0.75 * gapext);
  }
  open1 = open2 = open;
  extend1 = extend2 = extend;
  // The group with the longer sequences pays more for its gaps.
  if (residues1 >= residues2) {
    open1 = truncate_to_int(open1 * logdiff);
    extend1 = truncate_to_int(extend1 * (logdiff * 15.0));
  } else {
    open2 = truncate_to_int(open2 * logdiff);
    extend2 = truncate_to_int(extend2 * (logdiff * 15.0));
  }
}

bool build_profile_score_table(ScoreTable& table) {
  const UserMatrix* chosen = is_identity_name(matrix) ? nullptr : user_matrix;
  return build_score_matrix(chosen, table, negative, 10) > 0;
}

int align_profile_groups(std::vector<int>& group, const std::vector<int>& include) {
  return align_profile_groups_using(group, include, nullptr, max_aln_length);
}

int align_profile_groups_using(std::vector<int>& group, const std::vector<int>& include, const ScoreTable* built,
                               int& aln_room) {
  int count1 = 0, count2 = 0;
  if (!choose_group_roles(group, include, count1, count2)) return 0;

  // The score table.
  ScoreTable own_table;
  if (built == nullptr && !build_profile_score_table(own_table)) return PROFILE_ALIGN_FAILED;
  const ScoreTable& table = built != nullptr ? *built : own_table;

  const int total_rows = count1 + count2;
  GroupMembers m;
  collect_group_rows(group, count1, count2, m);
  GroupRows& rows = m.rows;
  const int length1 = m.length1, length2 = m.length2;
  aln_room = length1 + length2 + 2;
  if (debug > 0) {
    std::printf("sequences profile 1:\n");
    for (int k = 0; k < count1; ++k) std::printf("%s\n", seq_names[m.members[k]].c_str());
    std::printf("sequences profile 2:\n");
    for (int k = count1; k < total_rows; ++k) std::printf("%s\n", seq_names[m.members[k]].c_str());
    show_info("average: %d, %d\n", mat_avscore, table[0][0]);
  }

  // The gap penalties of each group, from the most residues in one of its rows.
  const int residues1 = most_residues(rows, 0, count1);
  const int residues2 = most_residues(rows, count1, total_rows);
  const double logdiff = length_difference_factor(residues1, residues2);
  if (debug > 1) std::printf("%d %d logmin %f   logdiff %f\n", residues1, residues2, 0.0, logdiff);
  int open1, extend1, open2, extend2;
  group_gap_penalties(residues1, residues2, logdiff, open1, extend1, open2, extend2);
  if (debug > 0) {
    show_info("Gap Open1 %d  Gap Open2 %d  Gap Extend1 %d   Gap Extend2 %d\n", open1, open2,
              extend1, extend2);
    show_info("Matrix  %s\n", matrix.c_str());
  }

  // The two profiles; each group uses the mask of the profile whose sequences
  // it holds.
  const int width = residue_word_count + 4;
  GroupProfile profile1(length1 + 2, std::vector<int>(width, 0));
  GroupProfile profile2(length2 + 2, std::vector<int>(width, 0));
  std::vector<int> gap_counts((length1 > length2 ? length1 : length2) + 1, 0);
  const bool mask1_on = profile1_mask_type != 0 && use_profile1_mask;
  const bool mask2_on = profile2_mask_type != 0 && use_profile2_mask;
  compute_gap_coefficients(rows, gap_counts, profile1, group_swap ? mask2_on : mask1_on,
                           group_swap ? profile2_gap_mask : profile1_gap_mask, 0, count1, length1,
                           open1, extend1);
  build_scored_profile(profile1, rows, gap_counts, table, m.weights, length1, 0, count1);
  compute_gap_coefficients(rows, gap_counts, profile2, group_swap ? mask1_on : mask2_on,
                           group_swap ? profile1_gap_mask : profile2_gap_mask, count1, total_rows,
                           length2, open2, extend2);
  build_frequency_profile(profile2, rows, m.weights, length2, count1, total_rows);

  // The dynamic programming.
  profile_dp_prepare(profile1, length1, profile2, length2);
  DpScore score = profile_dp_recursive(0, 0, length1, length2, profile1[0][gap_open_column],
                                       profile1[length1][gap_open_column]);
  profile_dp_release();

  // Rebuild the rows along the alignment and put them into the store.
  AlnPath path1, path2;
  const int length = displacements_to_aln_path(path1, path2);
  apply_aln_path(rows, length, path1, path2, 0, count1, count1, total_rows);
  store_group_rows(m, length);

  DpScore result = score / 100;
  if (result > INT_MAX) result = INT_MAX;
  if (result < INT_MIN) result = INT_MIN;
  return static_cast<int>(result);
}
