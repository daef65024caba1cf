// Column quality of a sequence panel: a score of 0 to 100 per column from how
// closely the column's residues agree under a weight matrix, and the residues
// that lie unusually far from their column's mean (exceptional residues).
// Toolkit-free; the Quality dialogs set the settings below and the panel
// drawing reads the scores through the small helpers at the end.
#pragma once

#include <string>
#include <vector>

#include "core/score_matrix.h"
#include "gui/logic/panel_record.h"

// ---- Settings (for the run; set by the Score Parameters dialog) ------------
extern int score_plot_scale;             // steepness of the score, 1..10 (5)
extern int exception_cutoff;             // cutoff of the exception rule, 1..10 (5)
extern int quality_matrix_choice;        // 1 identity, 2 user matrix (1)
extern std::string quality_matrix_file;  // file of quality_user_matrix, empty until one is loaded
extern UserMatrix* quality_user_matrix;  // the user matrix for the scores, or null
extern bool show_exceptions;             // exceptional residues are drawn grey (off)

// Keeps matrix (read from file) as the quality matrix, releasing the one it
// replaces, and makes it the choice (2). The caller has read it successfully.
void set_quality_user_matrix(const std::string& file, UserMatrix* matrix);

// Fills the record's column_scores and exception_flags from the store rows it
// shows (store sequences first_sequence + 1 onward; column c is position c + 1).
// Only the arrays change, sized to row_count x (length + 1) when they are not.
// Nothing changes when the record has no rows, its rows are not in the store,
// or the quality matrix cannot be expanded (the matrix code says why). The
// core's mat_avscore is left as it was.
void calc_column_quality(PanelRecord& record);

// Sorts values[first..last] from largest to smallest.
void sort_descending(std::vector<float>& values, int first, int last);
// Exchanges values[i] and values[j].
void swap_float(std::vector<float>& values, int i, int j);

// The score of a column whose m residue rows (of row_count rows) lie at the
// given mean distance from the column's mean, at plot scale s: 0..100.
int column_quality_score(float mean_distance, int m, int row_count, int s);
// The distance above which a residue is exceptional, from the m distances of a
// column's residue rows sorted from largest to smallest, with the given cutoff.
// Below 4 residues it is the largest distance, so nothing is flagged.
double exception_threshold(const std::vector<float>& sorted, int m, int cutoff);

// ---- What the quality curve needs ------------------------------------------

// The y coordinate of a score (0..100) on a strip whose bottom is at bottom:
// 100 is drawn 50 pixels above the bottom, 0 on it.
int quality_curve_y(int bottom, int score);

struct QualityCurvePoint {
  int x;
  int y;
};
// The points of the quality curve of a sequence record, one per visible column
// first_column .. first_column + visible_columns - 1 below length, from the
// panel's inner left edge and bottom and the standard character width. A column
// below 0 (scroll lock) lies on the bottom. Empty when there is nothing to draw
// (no rows, no scores, no visible columns).
std::vector<QualityCurvePoint> quality_curve_points(const PanelRecord& record, int inner_left, int inner_bottom,
                                                    int std_char_width);
