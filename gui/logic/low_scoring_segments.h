// Low-scoring segments of a sequence panel: runs of residues that score badly
// against a weighted profile of their own alignment, with the panel's sequence
// weights from a guide tree of its rows, and the minimum-length filter.
// Toolkit-free; the Low-Scoring Segments dialog sets the settings below, and the
// panel drawing asks cell_shade how to paint a cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/score_matrix.h"
#include "gui/logic/panel_record.h"

// ---- Settings (for the run; set by the Low-Scoring Segments dialog) --------
extern int segment_min_length;           // shorter runs are hidden, 1..20 (1)
extern int segment_matrix_choice;        // 1 identity, 2 user matrix (1)
extern std::string segment_matrix_file;  // file of segment_user_matrix, empty until one is loaded
extern UserMatrix* segment_user_matrix;  // the user matrix for the segments, or null
extern bool show_segments;               // low-scoring segments are drawn (off)

// Keeps matrix (read from file) as the segment matrix, releasing the one it
// replaces, and makes it the choice (2). The caller has read it successfully.
void set_segment_user_matrix(const std::string& file, UserMatrix* matrix);

// Gives the record its sequence weights (one per row) unless it has them: from
// the neighbour-joining tree of its rows' percent-identity distances, written to
// a unique temporary file that is removed again on every path. The store's
// distance matrix and the tree module's state are left as they were. Shows
// "Calculating sequence weights..." and "Done.". False when the record has no
// rows or the tree could not be written or read back (the tree code says why);
// the record then keeps no weights.
bool calc_panel_weights(PanelRecord& record);

// One weighted profile: [position 1..length][code 0..n+1]; position 0 unused.
using WeightedProfile = std::vector<std::vector<std::int64_t>>;
// Fills profile for the columns 1..length of the store sequences first+1..end
// (0-based first and end, as the tree reader takes them): at each position
// Profile[c][j] = sum over the codes x there (the residue words and both gap
// codes) of the weights of the rows holding x times M(x, j), for j over the
// residue words and both gap codes. weights[i] belongs to store sequence i + 1;
// positions past a sequence's end add nothing.
void make_weighted_profile(int length, int first, int end, const ScoreTable& table, const std::vector<int>& weights,
                           WeightedProfile& profile);

// The passes of one row over its positions 1..len: score[c] and residue[c]
// (1-based; a position that is no residue has score 0 and restarts both running
// sums). Each position where the trimmed forward and backward sums are both
// negative gets the provisional mark -1 in marks[c - 1]; other marks are left.
void mark_low_scoring_positions(const std::vector<float>& score, const std::vector<char>& residue, int len,
                                std::vector<std::int16_t>& marks);

// Computes the record's segment_marks: weights (calc_panel_weights), the
// weighted profile under the segment matrix, the passes of every row, then
// filter_segments. Shows "Calculating profile scores..." and "Done.". Nothing
// changes when the record has no rows or no weights, or when the segment matrix
// cannot be expanded (the matrix code says why). mat_avscore is left as it was.
void calc_segments(PanelRecord& record);

// Applies segment_min_length to the marks: every mark becomes shown (1), then
// each run of marks shorter than the minimum becomes hidden (-1).
void filter_segments(PanelRecord& record);

// ---- What the cell drawing needs -------------------------------------------

enum CellShade {
  CELL_PLAIN,      // the residue's own colours
  CELL_SEGMENT,    // in a shown low-scoring segment: a dark grey box, white text
  CELL_EXCEPTION,  // an exceptional residue: a grey (150) box, white text
};
// How the cell of record row `row` (already mapped through output_index) and
// column `column` is painted under show_segments and show_exceptions; a segment
// wins over an exception. CELL_PLAIN outside the record's arrays.
CellShade cell_shade(const PanelRecord& record, int row, int column);
