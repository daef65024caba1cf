// The window side of column quality and low-scoring segments: recomputing them
// for the sequence panels on show and redrawing what changed.
#pragma once

// The sequence panels shown in the current mode are the alignment's, or profile
// 1's then profile 2's.

// Column scores and exceptional residues of every shown sequence panel computed
// again from the current settings; then the rows (redraw_rows) and the quality
// curve (redraw_curve) of each drawn again as asked.
void recalc_quality(bool redraw_rows, bool redraw_curve);
// Low-scoring segments of every shown sequence panel, under the watch cursor
// (the sequence weights are computed on the first call for a record).
void calc_all_segments();
// The minimum-length filter applied again to the segments of every shown
// sequence panel (the segments themselves are not recomputed).
void filter_all_segments();
// The rows of every shown sequence panel drawn again.
void redraw_sequence_panels();
// Every shown sequence panel drawn again whole (frame, lines, curve and rows).
void draw_shown_sequence_panels();
