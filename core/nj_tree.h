// Neighbour-joining trees: divergence distances from an alignment and the
// joining itself with its report. The jobs that write trees are in
// core/tree_jobs.h, the tree files in core/tree_files.h.
#pragma once

#include "core/join_sum.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The tree as the joining builds it: rows 0..N of N+1 bytes, used from index 1.
// Row c (1..N-3) marks with 1 the sequences of the cluster formed in cycle c;
// row N-2 gives every sequence its final group 1, 2 or 3. The tree writer
// clears entries as it consumes them, so a tree is written once.
using TreeRows = std::vector<std::vector<char>>;

// ---- Tree state shared with the bootstrap and the tree writer --------------
extern int tree_first;                   // store number of tree sequence 1
extern int tree_last;                    // store number of tree sequence N
extern std::vector<int> column_index;    // sites 1..L: the alignment column of site k; [0] unused
extern std::vector<char> gap_columns;    // columns 1..L: 1 when some sequence of the range has a gap; [0] unused
extern std::vector<double> left_branch;  // 1..N: lower-index side of each cycle; N-2..N the final three
extern std::vector<double> right_branch; // 1..N: higher-index side of each cycle
extern std::vector<double> node_height;  // 1..N: 0 for a single sequence, else half the joining distance

// Sequences in the tree range.
int tree_size();
// Gives rows the shape of a tree of n sequences, all zero.
void alloc_tree_rows(TreeRows& rows, int n);
// Releases the branch arrays, heights, gap columns and column index.
void release_tree_storage();
// The latest row before `before` (searching down to 1) in which index is 1: the
// cluster that index heads there; 0 when index is a single sequence.
int latest_row_with(const TreeRows& rows, int before, int index);

// Fills tmat with the percentage divergence of every pair of the tree range over
// the sites of column_index, writing the report lines into report when it is
// not null. Always 0.
int compute_divergence_distances(std::FILE* report);
// The sites are the columns 1..length in order (column_index the identity).
void use_every_column(int length);
// Fills gap_columns over the columns 1..length of the range's first sequence.
// A column past the end of a shorter sequence counts as a gap there.
void mark_gap_columns();

// Joins the tree range's sequences from their tmat cells into tree_rows (sized
// here when its shape is wrong), left_branch, right_branch and node_height,
// writing the report into report when it is not null, and one status line
// per cycle. tmat itself is only read (its diagonal cells are set to 0).
void neighbour_joining(TreeRows& tree_rows, std::FILE* report);

// ---- The joining on a private matrix (for trees built in parallel) -----------

// Working storage of one joining; reusable from one tree to the next. The
// distances sit in a packed lower triangle over slots; before the joining slot k
// is tree index k, and the joining drops the slots of merged indices now and
// then, keeping the others in ascending order.
struct JoinWorkspace {
  int n = 0;                           // sequences
  int slots = 0;                       // slots in use
  std::vector<double> lower;           // D(p,q), p < q, at row_start[q] + p
  std::vector<std::size_t> row_start;  // 1..slots
  std::vector<int> slot_index;         // 1..slots: the tree index held by each slot
  std::vector<double> dead;            // 1..slots: 0 while present, +infinity once merged away
  std::vector<double> column_sums;     // 1..slots
  std::vector<double> numerators;      // one row of criterion numerators
  std::vector<double> chain_guess;     // 1..slots: the sum of the rows before each, in the last cycle
  int threads = 1;                     // threads the joining may use (more only for large trees)
  std::vector<double>* cycle_totals = nullptr;  // when not null, gets the triangle's sum of every cycle
  std::vector<double> left, right, height;  // 1..n: branch lengths and heights by tree index
};

// Shapes w for n sequences; every distance 0.
void prepare_join_workspace(JoinWorkspace& w, int n);
// The distance of tree sequences a and b (a != b) in w, before its joining.
inline double& join_distance(JoinWorkspace& w, int a, int b) {
  return a < b ? w.lower[w.row_start[b] + a] : w.lower[w.row_start[a] + b];
}
// The joining on the distances in w (filled after prepare_join_workspace). The
// report, when not null, gets the joining report. The sequences counted in each
// cycle (cycles 1..n-3, then n for the last cycle) are shown as status lines, or
// appended to cycle_counts when it is not null (for a caller that shows them in
// order later). Leaves the branches and heights in w.left, w.right, w.height;
// the distances in w are used up.
void join_workspace(JoinWorkspace& w, TreeRows& tree_rows, std::FILE* report, std::vector<int>* cycle_counts);
// The status line of one cycle.
void show_cycle_status(int cycle, int count);

// Divergence distances on codes prepared once per alignment: codes[k] holds tree
// sequence k's residue code in every column 1..L, with -1 for a gap or a column
// past the sequence's end ([k][0] unused; k = 1..N).
using AlignmentCodes = std::vector<std::vector<std::int16_t>>;
// The codes of the tree range over the columns 1..length of its first sequence.
void build_alignment_codes(AlignmentCodes& codes);
// Pair distances over the sites 1..L given by columns (columns[k] in 1..L),
// skipping columns marked in skip (tossgaps); distances go to w (already
// prepared for the n sequences), compared site counts to compared when not null
// (indexed like w.lower). site_codes is scratch storage. Up to threads threads
// share the pairs of a large range (the bootstrap's trials, which run side by
// side already, keep one each).
void divergence_workspace(const AlignmentCodes& codes, const std::vector<int>& columns,
                          const std::vector<char>* skip, JoinWorkspace& w,
                          std::vector<std::vector<std::int16_t>>& site_codes,
                          std::vector<int>* compared, int threads = 1);
