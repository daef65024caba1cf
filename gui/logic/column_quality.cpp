// Column quality scores and exceptional residues of a sequence panel.
//
// 1. Settings
// 2. Sorting
// 3. The score and the exception threshold of one column
// 4. The column pass over a record
// 5. The quality curve

#include "gui/logic/column_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/residue_words.h"
#include "core/sequence_store.h"

// ===========================================================================
// 1. Settings
// ===========================================================================

int score_plot_scale = 5;
int exception_cutoff = 5;
int quality_matrix_choice = 1;
std::string quality_matrix_file;
UserMatrix* quality_user_matrix = nullptr;
bool show_exceptions = false;

void set_quality_user_matrix(const std::string& file, UserMatrix* matrix) {
  if (quality_user_matrix != matrix) quality_user_matrix = free_user_matrix(quality_user_matrix);
  quality_user_matrix = matrix;
  quality_matrix_file = file;
  quality_matrix_choice = 2;
}

namespace {

// Working arrays of one column pass, sized on entry.
std::vector<int> code_count;          // 0..n-1: residue rows holding each code in this column
std::vector<int> present_codes;       // the codes with a count, in order of first appearance
std::vector<int> column_mean;         // 0..n-1: the column's mean vector P
std::vector<float> code_distance;     // 0..n-1: distance of a residue code from P
std::vector<int> row_code;            // 0..R-1: each row's code in this column (new_gap_code past its end)
std::vector<int> row_reach;           // 0..R-1: the last position of each row that may be read
std::vector<float> sorted_distances;  // 0..m-1: the residue rows' distances, largest first

}  // namespace

// ===========================================================================
// 2. Sorting
// ===========================================================================

void swap_float(std::vector<float>& values, int i, int j) {
  float t = values[i];
  values[i] = values[j];
  values[j] = t;
}

// Quicksort, largest first: the middle element is swapped to the front as the
// pivot and the elements strictly greater than it go before it. The entries
// equal to the pivot are gathered next to it and left out of both halves, so a
// column of many equal distances (the usual case) costs one pass, not a pass per
// entry; the smaller half is sorted by recursion and the larger by the loop, so
// the depth stays logarithmic.
void sort_descending(std::vector<float>& values, int first, int last) {
  while (first < last) {
    swap_float(values, first, (first + last) / 2);
    const float pivot = values[first];
    int greater_end = first;  // values[first+1..greater_end] > pivot
    int equal_end = first;    // then values[..equal_end] == pivot (the pivot moves there below)
    for (int i = first + 1; i <= last; ++i) {
      if (values[i] > pivot) {
        ++equal_end;
        swap_float(values, equal_end, i);
        ++greater_end;
        swap_float(values, greater_end, equal_end);
      } else if (values[i] == pivot) {
        ++equal_end;
        swap_float(values, equal_end, i);
      }
    }
    // The pivot goes after the greater ones: values[first..greater_end-1] > pivot,
    // values[greater_end..equal_end] == pivot.
    swap_float(values, first, greater_end);
    const int left_last = greater_end - 1;
    const int right_first = equal_end + 1;
    if (left_last - first < last - right_first) {
      sort_descending(values, first, left_last);
      first = right_first;
    } else {
      sort_descending(values, right_first, last);
      last = left_last;
    }
  }
}

// ===========================================================================
// 3. The score and the exception threshold of one column
// ===========================================================================

// exp(f) x 100 x m / R with f = -mean x (6 - s) / 4 up to scale 5, else
// -mean / ((s - 4) x 4); the products of integers and reals in double precision.
int column_quality_score(float mean_distance, int m, int row_count, int s) {
  if (row_count <= 0) return 0;
  double f;
  if (s <= 5) {
    f = -static_cast<double>(mean_distance) * (6 - s) / 4.0;
  } else {
    f = -static_cast<double>(mean_distance) / ((s - 4) * 4.0);
  }
  return static_cast<int>(std::exp(f) * 100.0 * m / row_count);
}

// With q = m / 4 + 0.5 (a real quotient), t its integer part: U and L are the
// upper and lower quartile distances, taken between two entries when m is a
// multiple of 4, and the threshold lies cutoff / 2 quartile ranges above U.
double exception_threshold(const std::vector<float>& sorted, int m, int cutoff) {
  if (m <= 0 || static_cast<int>(sorted.size()) < m) return 0.0;
  if (m < 4) return sorted[0];
  const double q = m / 4.0 + 0.5;
  const int t = static_cast<int>(q);
  const double fraction = q - t;
  float upper, lower;
  if (fraction == 0.5) {
    upper = (sorted[t] + sorted[t + 1]) / 2;
    lower = (sorted[m - t] + sorted[m - t - 1]) / 2;
  } else if (fraction > 0.5) {
    upper = sorted[t + 1];
    lower = sorted[m - t - 1];
  } else {
    upper = sorted[t];
    lower = sorted[m - t];
  }
  return upper + (static_cast<double>(upper) - lower) * cutoff / 2.0;
}

// ===========================================================================
// 4. The column pass over a record
// ===========================================================================

namespace {

// Whether the record's rows are store sequences, and then the last position
// of each row that exists in both the store and the record (row_reach).
bool rows_in_store(const PanelRecord& record) {
  const int rows = record.row_count;
  if (record.kind != SEQUENCE_PANEL || record.first_sequence < 0 || record.first_sequence + rows > seq_count) {
    return false;
  }
  if (static_cast<int>(seq_lengths.size()) <= record.first_sequence + rows ||
      static_cast<int>(seq_codes.size()) <= record.first_sequence + rows) {
    return false;
  }
  row_reach.assign(static_cast<std::size_t>(rows), 0);
  for (int r = 0; r < rows; ++r) {
    const int s = record.first_sequence + r + 1;
    int reach = std::min(seq_lengths[s], record.length);
    reach = std::min(reach, static_cast<int>(seq_codes[s].size()) - 1);
    row_reach[r] = std::max(reach, 0);
  }
  return true;
}

// The record's score and flag arrays in the shape its counts say.
void shape_quality_arrays(PanelRecord& record) {
  const std::size_t cells = static_cast<std::size_t>(record.length) + 1;
  if (record.column_scores.size() < cells) record.column_scores.resize(cells, 0);
  record.exception_flags.resize(static_cast<std::size_t>(record.row_count));
  for (auto& flags : record.exception_flags) {
    if (flags.size() < cells) flags.resize(cells, 0);
  }
}

}  // namespace

// Per column c (position p = c + 1), with R rows and the n residue words:
//   P[j] = trunc(sum_k M(k,j) x count[k] / R)                  mean vector
//   D(x) = sqrt(sum_k ((P[k] - M(k,x)) / 1000)^2)              a row holding x
// over the m residue rows: score = exp(f(mean D)) x 100 x m / R and a row is
// exceptional when its D exceeds the column's threshold. D depends only on the
// code a row holds, so it is computed once per code present in the column.
void calc_column_quality(PanelRecord& record) {
  const int rows = record.row_count;
  const int length = record.length;
  if (rows <= 0 || length <= 0 || !rows_in_store(record)) return;

  // The expansion sets the matrix statistics that the alignment reads after
  // building its own table; the quality's table must leave them as they were.
  ScoreTable table;
  const int saved_avscore = mat_avscore;
  const UserMatrix* matrix = quality_matrix_choice == 2 ? quality_user_matrix : nullptr;
  const int symbols = build_score_matrix(matrix, table, false, 100);
  mat_avscore = saved_avscore;
  if (symbols <= 0) return;

  shape_quality_arrays(record);
  const int n = residue_word_count;
  code_count.assign(static_cast<std::size_t>(n), 0);
  column_mean.assign(static_cast<std::size_t>(n), 0);
  code_distance.assign(static_cast<std::size_t>(n), 0.0f);
  row_code.assign(static_cast<std::size_t>(rows), new_gap_code);
  present_codes.clear();
  sorted_distances.clear();

  for (int c = 0; c < length; ++c) {
    const int position = c + 1;
    int m = 0;
    present_codes.clear();
    for (int r = 0; r < rows; ++r) {
      int code = new_gap_code;
      if (position <= row_reach[r]) {
        code = seq_codes[record.first_sequence + r + 1][position];
        // Only words and the two gap codes take part; anything else is no residue.
        if (code < 0 || code > input_gap_code) code = new_gap_code;
      }
      row_code[r] = code;
      if (code < n) {
        if (code_count[code]++ == 0) present_codes.push_back(code);
        ++m;
      }
    }
    if (m == 0) {
      record.column_scores[c] = 0;
      continue;
    }

    for (int j = 0; j < n; ++j) {
      std::int64_t sum = 0;
      for (int k : present_codes) sum += static_cast<std::int64_t>(table[k][j]) * code_count[k];
      column_mean[j] = static_cast<int>(static_cast<double>(sum) / rows);
    }
    for (int x : present_codes) {
      float squares = 0.0f;
      for (int k = 0; k < n; ++k) {
        const float d = static_cast<float>(column_mean[k] - table[k][x]) / 1000.0f;
        squares += d * d;
      }
      code_distance[x] = std::sqrt(squares);
    }

    float total = 0.0f;
    sorted_distances.clear();
    for (int r = 0; r < rows; ++r) {
      if (row_code[r] >= n) continue;
      total += code_distance[row_code[r]];
      sorted_distances.push_back(code_distance[row_code[r]]);
    }
    const float mean = total / m;
    record.column_scores[c] = column_quality_score(mean, m, rows, score_plot_scale);

    sort_descending(sorted_distances, 0, m - 1);
    const double threshold = exception_threshold(sorted_distances, m, exception_cutoff);
    for (int r = 0; r < rows; ++r) {
      const bool exceptional = row_code[r] < n && code_distance[row_code[r]] > threshold;
      record.exception_flags[r][c] = exceptional ? 1 : 0;
    }
    for (int k : present_codes) code_count[k] = 0;
  }
}

// ===========================================================================
// 5. The quality curve
// ===========================================================================

int quality_curve_y(int bottom, int score) { return static_cast<int>(bottom - score * 50 / 100.0); }

std::vector<QualityCurvePoint> quality_curve_points(const PanelRecord& record, int inner_left, int inner_bottom,
                                                    int std_char_width) {
  std::vector<QualityCurvePoint> points;
  if (record.row_count <= 0 || record.column_scores.empty() || record.visible_columns <= 0) return points;
  const int cw = record.cell_width;
  int x = inner_left + std_char_width + static_cast<int>(cw * 0.5);
  const int last = std::min(record.first_column + record.visible_columns - 1, record.length - 1);
  for (int column = record.first_column; column <= last; ++column, x += cw) {
    int y = inner_bottom;
    if (column >= 0 && column < static_cast<int>(record.column_scores.size())) {
      y = quality_curve_y(inner_bottom, record.column_scores[column]);
    }
    points.push_back(QualityCurvePoint{x, y});
  }
  return points;
}
