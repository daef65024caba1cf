// Low-scoring segments of a sequence panel and the sequence weights they need.
//
// 1. Settings
// 2. Sequence weights from a guide tree of the panel's rows
// 3. The weighted profile and the passes of one row
// 4. Segments of a record and the minimum-length filter
// 5. Cell shading

#include "gui/logic/low_scoring_segments.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/guide_tree.h"
#include "core/messages.h"
#include "core/nj_tree.h"
#include "core/tree_jobs.h"
#include "core/pair_stage.h"
#include "core/progressive.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "gui/logic/column_quality.h"

// ===========================================================================
// 1. Settings
// ===========================================================================

int segment_min_length = 1;
int segment_matrix_choice = 1;
std::string segment_matrix_file;
UserMatrix* segment_user_matrix = nullptr;
bool show_segments = false;

void set_segment_user_matrix(const std::string& file, UserMatrix* matrix) {
  if (segment_user_matrix != matrix) segment_user_matrix = free_user_matrix(segment_user_matrix);
  segment_user_matrix = matrix;
  segment_matrix_file = file;
  segment_matrix_choice = 2;
}

namespace {

// Working arrays of one segment calculation, sized on entry.
std::vector<int> gap_count;               // 1..L: rows with no residue at each position; [0] unused
WeightedProfile segment_profile;          // 1..L x 0..n+1, see make_weighted_profile
std::vector<std::int64_t> code_weight;    // 0..n+1: summed weights of the rows holding each code
std::vector<char> code_seen;              // 0..n+1: 1 once a row holds the code at the current position
std::vector<int> codes_here;              // the codes held at the current position, in order of first appearance
std::vector<float> position_score;        // 1..len of one row; [0] unused
std::vector<char> position_is_residue;    // 1..len of one row; [0] unused
std::vector<float> forward_sum;           // 1..len; [0] unused
std::vector<float> backward_sum;          // 1..len; [0] unused
std::vector<int> store_weights;           // by 0-based store position, from the tree

// Whether the record's rows are store sequences.
bool rows_in_store(const PanelRecord& record) {
  const int end = record.first_sequence + record.row_count;
  return record.kind == SEQUENCE_PANEL && record.row_count > 0 && record.first_sequence >= 0 && end <= seq_count &&
         static_cast<int>(seq_lengths.size()) > end && static_cast<int>(seq_codes.size()) > end;
}

// The last position of store sequence s that may be read within limit columns.
int readable_length(int s, int limit) {
  int len = std::min(seq_lengths[s], limit);
  len = std::min(len, static_cast<int>(seq_codes[s].size()) - 1);
  return std::max(len, 0);
}

// The code of store sequence s at position p (1..readable), with anything that
// is neither a word nor a gap code taken as a gap.
int code_at(int s, int p) {
  const int code = seq_codes[s][p];
  return code < 0 || code > input_gap_code ? new_gap_code : code;
}

}  // namespace

// ===========================================================================
// 2. Sequence weights from a guide tree of the panel's rows
// ===========================================================================

namespace {

// The tree module's state that writing a guide tree replaces; kept aside so
// that the jobs find it as they left it.
struct TreeModuleState {
  int first = 0, last = 0;
  std::vector<int> columns;
  std::vector<char> gaps;
  std::vector<double> left, right, height;
  bool has_distances = true, is_rooted = true;
};

TreeModuleState set_tree_state_aside() {
  TreeModuleState saved;
  saved.first = tree_first;
  saved.last = tree_last;
  saved.columns.swap(column_index);
  saved.gaps.swap(gap_columns);
  saved.left.swap(left_branch);
  saved.right.swap(right_branch);
  saved.height.swap(node_height);
  saved.has_distances = tree_has_distances;
  saved.is_rooted = tree_is_rooted;
  return saved;
}

void restore_tree_state(TreeModuleState& saved) {
  tree_first = saved.first;
  tree_last = saved.last;
  column_index.swap(saved.columns);
  gap_columns.swap(saved.gaps);
  left_branch.swap(saved.left);
  right_branch.swap(saved.right);
  node_height.swap(saved.height);
  tree_has_distances = saved.has_distances;
  tree_is_rooted = saved.is_rooted;
}

// The system's folder for temporary files: the first of TMPDIR, TMP, TEMP and
// TEMPDIR that is set, else /tmp.
std::string temporary_folder() {
  for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "/tmp";
}

// Writes the tree of store sequences first+1..first+rows (distances in tmat)
// to a new file of its own in the system's temporary folder, reads it back and
// takes the weights into store_weights. The file is removed on every path.
bool weights_through_tree_file(int first, int rows) {
  std::string name = temporary_folder() + "/quenlora-weights-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    show_error("Cannot open output file [%s]", name.c_str());
    return false;
  }
  name = buffer.data();
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlink(name.c_str());
    show_error("Cannot open output file [%s]", name.c_str());
    return false;
  }
  bool ok = write_guide_tree(file, first + 1, rows);  // completes the file
  if (ok) ok = read_guide_tree(name, first, first + rows) != 0;
  unlink(name.c_str());
  if (!ok) return false;
  compute_sequence_weights(first, first + rows, store_weights);
  free_guide_tree(nullptr);
  return true;
}

}  // namespace

// With two rows or more: distance 1 - identity/100 for every pair of rows, a
// neighbour-joining tree through a temporary file, and the tree's weights. The
// distances go into a matrix of their own that stands in for tmat while the
// tree is built, so the store's distances stay as the last job left them.
bool calc_panel_weights(PanelRecord& record) {
  const int rows = record.row_count;
  if (!rows_in_store(record)) return false;
  if (static_cast<int>(record.weights.size()) == rows) return true;
  show_info("Calculating sequence weights...");
  const int first = record.first_sequence;
  store_weights.assign(static_cast<std::size_t>(first + rows), 0);
  if (rows == 1) {
    compute_sequence_weights(first, first + 1, store_weights);
  } else {
    const std::size_t size = static_cast<std::size_t>(first + rows + 1);
    std::vector<std::vector<double>> distances(size);  // rows first+1..first+rows used
    for (int i = first + 1; i <= first + rows; ++i) distances[i].assign(size, 0.0);
    // The identities of the pairs are independent: they run on the cores the
    // process may use, and each lands in its own cells.
    PairOrder pairs;
    pairs.first_i = first + 1;
    pairs.last_i = first + rows;
    pairs.first_j = first + 1;
    pairs.last_j = first + rows;
    run_pair_stage(
        pairs, [] { return 0; }, [](int&, int i, int j) { return compute_percent_identity(i, j); },
        [&distances](int i, int j, float identity) {
          distances[i][j] = distances[j][i] = (100.0 - identity) / 100.0;
        });
    TreeModuleState saved = set_tree_state_aside();
    tmat.swap(distances);
    const bool ok = weights_through_tree_file(first, rows);
    tmat.swap(distances);
    restore_tree_state(saved);
    if (!ok) {
      record.weights.clear();
      return false;
    }
  }
  record.weights.assign(store_weights.begin() + first, store_weights.begin() + first + rows);
  show_info("Done.");
  return true;
}

// ===========================================================================
// 3. The weighted profile and the passes of one row
// ===========================================================================

void make_weighted_profile(int length, int first, int end, const ScoreTable& table, const std::vector<int>& weights,
                           WeightedProfile& profile) {
  const int n = residue_word_count;
  const int codes = n + 2;  // the words and both gap codes
  if (length < 0) length = 0;
  profile.assign(static_cast<std::size_t>(length) + 1, std::vector<std::int64_t>(static_cast<std::size_t>(codes), 0));
  if (first < 0 || end > seq_count || static_cast<int>(weights.size()) < end) return;
  code_weight.assign(static_cast<std::size_t>(codes), 0);
  code_seen.assign(static_cast<std::size_t>(codes), 0);
  for (int c = 1; c <= length; ++c) {
    codes_here.clear();
    for (int i = first; i < end; ++i) {
      const int s = i + 1;
      if (c > readable_length(s, length)) continue;
      const int x = code_at(s, c);
      if (!code_seen[x]) {
        code_seen[x] = 1;
        codes_here.push_back(x);
      }
      code_weight[x] += weights[i];
    }
    std::vector<std::int64_t>& column = profile[c];
    for (int j = 0; j < codes; ++j) {
      std::int64_t sum = 0;
      for (int x : codes_here) sum += code_weight[x] * table[x][j];
      column[j] = sum;
    }
    for (int x : codes_here) {
      code_weight[x] = 0;
      code_seen[x] = 0;
    }
  }
}

namespace {

// Cuts the non-negative scores off the end of each negative run of sums, walking
// from `from` towards `to` (step +1 or -1): a position is trimmed while the one
// before it in that walk is not negative.
void trim_running_sums(std::vector<float>& sums, const std::vector<float>& score, int from, int to, int step) {
  float previous = 0.0f;
  for (int c = from; c != to + step; c += step) {
    if (previous >= 0.0f && sums[c] < 0.0f && score[c] >= 0.0f) sums[c] = 0.0f;
    previous = sums[c];
  }
}

}  // namespace

// sum(c) = min(sum(c-1) + score(c), 0), restarting at 0 on a non-residue, run
// forwards into fwd and backwards into bwd; each is trimmed from its far end,
// and a residue lies in a low-scoring segment when both trimmed sums are negative.
void mark_low_scoring_positions(const std::vector<float>& score, const std::vector<char>& residue, int len,
                                std::vector<std::int16_t>& marks) {
  len = std::min({len, static_cast<int>(score.size()) - 1, static_cast<int>(residue.size()) - 1,
                  static_cast<int>(marks.size())});
  if (len <= 0) return;
  forward_sum.assign(static_cast<std::size_t>(len) + 1, 0.0f);
  backward_sum.assign(static_cast<std::size_t>(len) + 1, 0.0f);
  float sum = 0.0f;
  for (int c = 1; c <= len; ++c) {
    sum = residue[c] ? std::min(sum + score[c], 0.0f) : 0.0f;
    forward_sum[c] = sum;
  }
  trim_running_sums(forward_sum, score, len, 1, -1);
  sum = 0.0f;
  for (int c = len; c >= 1; --c) {
    sum = residue[c] ? std::min(sum + score[c], 0.0f) : 0.0f;
    backward_sum[c] = sum;
  }
  trim_running_sums(backward_sum, score, 1, len, 1);
  for (int c = 1; c <= len; ++c) {
    if (residue[c] && forward_sum[c] < 0.0f && backward_sum[c] < 0.0f) marks[c - 1] = -1;
  }
}

// ===========================================================================
// 4. Segments of a record and the minimum-length filter
// ===========================================================================

namespace {

// The record's segment marks in the shape its counts say, all 0 in the columns
// 0..length-1.
void clear_segment_marks(PanelRecord& record) {
  const std::size_t cells = static_cast<std::size_t>(record.length) + 1;
  record.segment_marks.resize(static_cast<std::size_t>(record.row_count));
  for (auto& marks : record.segment_marks) {
    if (marks.size() < cells) marks.resize(cells, 0);
    std::fill(marks.begin(), marks.begin() + record.length, static_cast<std::int16_t>(0));
  }
}

}  // namespace

// Each row's position c scores (Profile[c][x] - w x M(x,x)) x ((R - g[c]) / R) / W
// for the word x it holds: how well the other rows, weighted, agree with it,
// scaled down where the column has gaps; W is the sum of the weights.
void calc_segments(PanelRecord& record) {
  if (!calc_panel_weights(record)) return;
  const int rows = record.row_count;
  const int length = record.length;
  show_info("Calculating profile scores...");

  ScoreTable table;
  const int saved_avscore = mat_avscore;
  const UserMatrix* matrix = segment_matrix_choice == 2 ? segment_user_matrix : nullptr;
  const int symbols = build_score_matrix(matrix, table, true, 100);
  mat_avscore = saved_avscore;
  if (symbols <= 0) return;

  clear_segment_marks(record);
  const int first = record.first_sequence;
  gap_count.assign(static_cast<std::size_t>(length) + 1, 0);
  for (int r = 0; r < rows; ++r) {
    const int s = first + r + 1;
    const int len = readable_length(s, length);
    for (int c = 1; c <= length; ++c) {
      if (c > len || !is_residue_code(code_at(s, c))) ++gap_count[c];
    }
  }
  store_weights.assign(static_cast<std::size_t>(first + rows), 0);
  long long total_weight = 0;
  for (int r = 0; r < rows; ++r) {
    store_weights[first + r] = record.weights[r];
    total_weight += record.weights[r];
  }
  make_weighted_profile(length, first, first + rows, table, store_weights, segment_profile);
  if (total_weight != 0) {
    const float total = static_cast<float>(total_weight);
    for (int r = 0; r < rows; ++r) {
      const int s = first + r + 1;
      const int len = readable_length(s, length);
      const int w = record.weights[r];
      position_score.assign(static_cast<std::size_t>(len) + 1, 0.0f);
      position_is_residue.assign(static_cast<std::size_t>(len) + 1, 0);
      for (int c = 1; c <= len; ++c) {
        const int x = code_at(s, c);
        if (!is_residue_code(x)) continue;
        position_is_residue[c] = 1;
        const std::int64_t agreement = segment_profile[c][x] - static_cast<std::int64_t>(w) * table[x][x];
        const float present = static_cast<float>(rows - gap_count[c]) / static_cast<float>(rows);
        position_score[c] = static_cast<float>(agreement) * present / total;
      }
      mark_low_scoring_positions(position_score, position_is_residue, len, record.segment_marks[r]);
    }
  }
  filter_segments(record);
  show_info("Done.");
}

// A run ends at a 0 mark or at the last column; gaps are never marked, so a
// run never spans one.
void filter_segments(PanelRecord& record) {
  const int length = record.length;
  for (auto& marks : record.segment_marks) {
    const int cells = std::min(length, static_cast<int>(marks.size()));
    for (int c = 0; c < cells; ++c) {
      if (marks[c] != 0) marks[c] = 1;
    }
    int run_start = 0;
    for (int c = 0; c <= cells; ++c) {
      if (c < cells && marks[c] != 0) continue;
      if (c - run_start < segment_min_length) {
        for (int k = run_start; k < c; ++k) marks[k] = -1;
      }
      run_start = c + 1;
    }
  }
}

// ===========================================================================
// 5. Cell shading
// ===========================================================================

CellShade cell_shade(const PanelRecord& record, int row, int column) {
  if (row < 0 || column < 0 || column >= record.length) return CELL_PLAIN;
  if (show_segments && row < static_cast<int>(record.segment_marks.size()) &&
      column < static_cast<int>(record.segment_marks[row].size()) && record.segment_marks[row][column] > 0) {
    return CELL_SEGMENT;
  }
  if (show_exceptions && row < static_cast<int>(record.exception_flags.size()) &&
      column < static_cast<int>(record.exception_flags[row].size()) && record.exception_flags[row][column] == 1) {
    return CELL_EXCEPTION;
  }
  return CELL_PLAIN;
}
