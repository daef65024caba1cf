// Helpers of the tree tests: a store filled from text, captured report files and
// status lines, a scratch directory, and the joining done literally step by step
// (every sum recomputed for every pair) as the reference for the fast joining.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/nj_tree.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace tree_test {

// Loads aligned one-letter sequences ('-' a gap read from the file) into the store.
inline void load_alignment(const std::vector<std::pair<std::string, std::string>>& seqs) {
  // The alphabet is collected from all sequences, and the gap codes set, before the loop below
  // turns letters into codes with both.
  word_length = 1;
  reset_alphabet();
  for (const auto& s : seqs) collect_alphabet_words(s.second.c_str(), 0);
  set_gap_codes();
  const int n = static_cast<int>(seqs.size());
  alloc_sequence_store(n);
  max_name_length = 10;
  for (int i = 1; i <= n; ++i) {
    const std::string& text = seqs[i - 1].second;
    seq_names[i] = seqs[i - 1].first;
    if (static_cast<int>(seq_names[i].size()) > max_name_length) max_name_length = seq_names[i].size();
    seq_lengths[i] = static_cast<int>(text.size());
    // Codes fill positions 1 to the length and the end mark follows at length + 1, while the text
    // is read from 0.
    alloc_sequence(i, seq_lengths[i]);
    for (int k = 1; k <= seq_lengths[i]; ++k) {
      char c = text[k - 1];
      if (c == '-') {
        seq_codes[i][k] = static_cast<ResidueCode>(input_gap_code);
      } else {
        char letter[2] = {c, 0};
        seq_codes[i][k] =
            static_cast<ResidueCode>(find_alphabet_word(residue_words, capitalize_word(word_from_text(letter))));
      }
    }
    seq_codes[i][seq_lengths[i] + 1] = SEQ_END_CODE;
  }
  seq_count = n;
  no_sequences = n == 0;
}

// Sequences named s1..sn with the given distances in tmat (upper triangle given
// row by row: d(1,2), d(1,3), ..., d(2,3), ...), both cells set.
inline void load_distances(int n, const std::vector<double>& upper, int first = 1, int total = 0) {
  // A total of 0 ends the store at the last sequence given. With n = 3, first = 2 and total = 5,
  // the distances go to sequences 2 to 4 of a store of five. The tree range is not set here.
  if (total == 0) total = first + n - 1;
  alloc_sequence_store(total);
  max_name_length = 10;
  for (int i = 1; i <= total; ++i) seq_names[i] = "s" + std::to_string(i);
  seq_count = total;
  no_sequences = false;
  std::size_t p = 0;
  for (int a = 1; a <= n; ++a) {
    for (int b = a + 1; b <= n; ++b) {
      // Too short a list throws from at(); surplus values are ignored.
      tmat[first + a - 1][first + b - 1] = tmat[first + b - 1][first + a - 1] = upper.at(p++);
    }
  }
}

inline std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file; file_exists
  // tells the two apart.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Everything a function writes into a report file.
template <typename F>
std::string capture_file(F&& write) {
  // The temporary file has no name to clean up and vanishes at fclose. The callable must leave the
  // stream open, since it is read back here.
  std::FILE* f = std::tmpfile();
  write(f);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  // An int, so that a byte of 0xFF is not mistaken for EOF.
  int c;
  while ((c = std::fgetc(f)) != EOF) text.push_back(static_cast<char>(c));
  std::fclose(f);
  return text;
}

// Collects information lines as the status line of the window would show them.
struct StatusCapture {
  // The handler is a plain function pointer and cannot carry an object, so one static list serves
  // every capture. A new capture empties it, including lines gathered by an enclosing one.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void handler(const char* text) { lines().push_back(text); }
  StatusCapture() : saved_interactive(interactive), saved_handler(status_line_handler) {
    lines().clear();
    interactive = true;
    status_line_handler = handler;
  }
  ~StatusCapture() {
    interactive = saved_interactive;
    status_line_handler = saved_handler;
  }
  bool saved_interactive;
  void (*saved_handler)(const char*);
};

// Runs a test body in a fresh directory of its own, with the settings at their
// defaults, and removes the directory afterwards.
struct ScratchDir {
  ScratchDir() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char buffer[] = "/tmp/quenlora-trees-XXXXXX";
    path = mkdtemp(buffer);
    // getcwd allocates the buffer when given null; it is freed once copied.
    char* cwd = getcwd(nullptr, 0);
    old_dir = cwd;
    std::free(cwd);
    // ADD_FAILURE works in a constructor or destructor, where the fatal assertions, which return,
    // do not compile.
    if (chdir(path.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path;
    reset_settings();
  }
  ~ScratchDir() {
    // Goes back first, so that the process does not stand in the directory being removed.
    if (chdir(old_dir.c_str()) != 0) ADD_FAILURE() << "cannot leave " << path;
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path;
    reset_settings();
  }
  std::string path, old_dir;
};

// ---------------------------------------------------------------------------
// The joining as its steps read, on a full 1-based matrix D (D[a][b]).
// ---------------------------------------------------------------------------

struct LiteralTree {
  TreeRows rows;
  // left[c] and right[c] are the branch lengths of cycle c, and left[N-2] to left[N] those of the
  // trichotomy. height[i] is half the distance at which cluster i was last joined, 0 while i is a
  // single sequence.
  std::vector<double> left, right, height;
  std::string report;
  std::vector<int> counts;  // sequences counted in each cycle, the last cycle included
};

inline std::string format(const char* fmt, int i, double v) {
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, fmt, i, v);
  return buffer;
}

// D is a copy, because joining overwrites it. N must be at least 2. A joined pair lives on under
// its smaller index i, and j is marked removed.
inline LiteralTree literal_join(std::vector<std::vector<double>> D, int N, bool verbose) {
  LiteralTree t;
  char buffer[200];
  if (verbose) {
    t.report += "\n\n\t\t\tNeighbor-joining Method\n";
    t.report += "\n Saitou, N. and Nei, M. (1987) The Neighbor-joining Method:";
    t.report += "\n A New Method for Reconstructing Phylogenetic Trees.";
    t.report += "\n Mol. Biol. Evol., 4(4), 406-425\n";
    t.report += "\n\n This is an UNROOTED tree\n";
    t.report += "\n Numbers in parentheses are branch lengths\n\n";
  }
  t.rows.assign(N + 1, std::vector<char>(N + 1, 0));
  // Two sequences need no cycle: the rows stay zero, the lengths and counts stay empty, and the
  // report gives the full distance on both sides.
  if (N == 2) {
    if (verbose) {
      std::snprintf(buffer, sizeof buffer, "Cycle   1     =  SEQ:   1 (%9.5f) joins  SEQ:   2 (%9.5f)", D[1][2],
                    D[1][2]);
      t.report += buffer;
    }
    return t;
  }
  t.left.assign(N + 1, 0.0);
  t.right.assign(N + 1, 0.0);
  t.height.assign(N + 1, 0.0);
  std::vector<int> removed(N + 1, 0);
  for (int k = 1; k <= N; ++k) D[k][k] = 0;
  int n = N;
  // Reads a whole column, so both triangles of D must agree; each cycle mirrors the upper one
  // first.
  auto column_sum = [&](int a) {
    double r = 0.0;
    for (int k = 1; k <= N; ++k) r += removed[k] ? 0.0 : D[k][a];
    return r;
  };
  // Copies the members of the cluster that holds index from the latest row marking it. An older
  // row may hold less: if cycle 1 joins 1 and 2 and cycle 2 adds 3, a search for 1 must find {1,
  // 2, 3}.
  auto fill_from_latest = [&](int c, int index, char mark) {
    for (int r = c - 1; r >= 1; --r) {
      if (t.rows[r][index] == 1) {
        for (int k = 1; k <= N; ++k)
          if (t.rows[r][k] == 1) t.rows[c][k] = mark;
        return;
      }
    }
  };
  // Each cycle removes one cluster, so N - 3 cycles leave the three of the trichotomy.
  for (int c = 1; c <= N - 3; ++c) {
    double S = 0.0;
    for (int b = 2; b <= N; ++b)
      for (int a = 1; a < b; ++a) {
        D[b][a] = D[a][b];
        S += D[a][b];
      }
    double best = 99999.0;
    int i = 0, j = 0;
    for (int b = 2; b <= N; ++b) {
      if (removed[b]) continue;
      for (int a = 1; a < b; ++a) {
        if (removed[a]) continue;
        // x sums the distances from the pair to the others, y those among the others; value is the
        // tree's total branch length if a and b are joined. With d12=3, d13=5, d14=6, d23=6,
        // d24=7, d34=7, pair (1,2) has S=34, x=24, y=7 and value 44/4 = 11.
        double Ra = column_sum(a), Rb = column_sum(b);
        double x = Ra + Rb - 2 * D[a][b];
        double y = S - D[a][b] - x;
        double value = (x + (n - 2) * D[a][b] + 2 * y) / (2 * (n - 2));
        // Strictly less, so a tie keeps the pair met first. In that example (3,4) also gives 11,
        // and (1,2) stays.
        if (value < best) {
          best = value;
          i = a;
          j = b;
        }
      }
    }
    double d = D[i][j];
    // Mean distances to the other clusters: (14-3)/2 = 5.5 and (16-3)/2 = 6.5 in the example,
    // which splits d=3 into 1 and 2.
    double ri = (column_sum(i) - d) / (n - 2);
    double rj = (column_sum(j) - d) / (n - 2);
    double bi = (d + ri - rj) * 0.5;
    double bj = d - bi;
    // For a cluster, the length so far reaches down into it; taking off its height leaves the
    // branch above its node.
    bi -= t.height[i];
    bj -= t.height[j];
    if (std::fabs(bi) < 0.0001) bi = 0;
    if (std::fabs(bj) < 0.0001) bj = 0;
    t.left[c] = bi;
    t.right[c] = bj;
    bool i_node = t.height[i] > 0, j_node = t.height[j] > 0;
    if (verbose) {
      std::snprintf(buffer, sizeof buffer, "\n Cycle%4d     = ", c);
      t.report += buffer;
      t.report += format(i_node ? "Node:%4d (%9.5f) joins " : " SEQ:%4d (%9.5f) joins ", i, bi);
      t.report += format(j_node ? "Node:%4d (%9.5f)" : " SEQ:%4d (%9.5f)", j, bj);
      t.report += "\n";
    }
    for (int k = 0; k <= N; ++k) t.rows[c][k] = 0;
    if (!i_node) t.rows[c][i] = 1; else fill_from_latest(c, i, 1);
    if (!j_node) t.rows[c][j] = 1; else fill_from_latest(c, j, 1);
    int count = 0;
    for (int k = 1; k <= N; ++k) count += t.rows[c][k];
    t.counts.push_back(count);
    // Keeps the height above 0 even for identical sequences, since a height of 0 would make later
    // cycles treat the cluster as a single sequence.
    if (d <= 0) d = 0.000001;
    t.height[i] = d * 0.5;
    --n;
    removed[j] = 1;
    // A plain mean, whatever the cluster sizes. Only the upper triangle is written; the next cycle
    // mirrors it.
    for (int k = 1; k <= N; ++k) {
      if (removed[k] || k == i) continue;
      double avg = (D[i][k] + D[j][k]) * 0.5;
      if (i < k) D[i][k] = avg; else D[k][i] = avg;
    }
    // Zeroed so that j adds nothing to S in later cycles.
    for (int k = 0; k <= N; ++k) D[j][k] = D[k][j] = 0;
  }
  // Collected in ascending order, so the cells read below lie in the upper triangle, the one kept
  // current.
  int l[4], m = 1;
  for (int k = 1; k <= N; ++k)
    if (!removed[k]) l[m++] = k;
  // Solves the three distances for the three branches. The example now has 5.5, 6.5 and 7: b1 is
  // 2.5, less the height 1.5 leaves 1, and the others are 3 and 4.
  double b1 = (D[l[1]][l[2]] + D[l[1]][l[3]] - D[l[2]][l[3]]) * 0.5;
  double b2 = D[l[1]][l[2]] - b1;
  double b3 = D[l[1]][l[3]] - b1;
  double bs[4] = {0, b1 - t.height[l[1]], b2 - t.height[l[2]], b3 - t.height[l[3]]};
  for (int g = 1; g <= 3; ++g) {
    if (std::fabs(bs[g]) < 0.0001) bs[g] = 0;
    t.left[N - 3 + g] = bs[g];
  }
  for (int k = 0; k <= N; ++k) t.rows[N - 2][k] = 0;
  // The last row marks members with their branch number, 1 to 3, instead of 1.
  for (int g = 1; g <= 3; ++g) {
    if (t.height[l[g]] > 0) fill_from_latest(N - 2, l[g], static_cast<char>(g));
    else t.rows[N - 2][l[g]] = static_cast<char>(g);
  }
  if (verbose) {
    std::snprintf(buffer, sizeof buffer, "\n Cycle%4d (Last cycle, trichotomy):\n", N - 2);
    t.report += buffer;
    for (int g = 1; g <= 3; ++g) {
      t.report += format(t.height[l[g]] > 0 ? "\n\t\t Node:%4d (%9.5f) " : "\n\t\t  SEQ:%4d (%9.5f) ", l[g], bs[g]);
      if (g < 3) t.report += "joins";
    }
    t.report += "\n";
  }
  t.counts.push_back(N);
  return t;
}

// The tree range's distances as the full matrix the literal joining takes.
inline std::vector<std::vector<double>> range_matrix() {
  int n = tree_size();
  std::vector<std::vector<double>> D(n + 1, std::vector<double>(n + 1, 0.0));
  // Shifts the range so that tree_first becomes 1; row and column 0 stay unused.
  for (int a = 1; a <= n; ++a)
    for (int b = 1; b <= n; ++b) D[a][b] = tmat[tree_first + a - 1][tree_first + b - 1];
  return D;
}

}  // namespace tree_test
