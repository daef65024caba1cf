// Drawing the display panels from their records, in the display font.
#pragma once

#include <vibrant.h>

#include "gui/logic/panel_record.h"

// +1 or -1 while a one-step scroll repaints only the row or column it exposes;
// 0 for a full repaint. Cleared by every sequence panel repaint.
extern int row_scroll_step;
extern int column_scroll_step;

// The draw callback of every panel, and the call that repaints a panel after a
// change: frame, header and footer lines, quality curve and rows.
void draw_panel(PaneL panel);
void draw_names_panel(PaneL panel);
void draw_sequence_panel(PaneL panel);
// Marks the name rows start..end (either order) selected (1) or not (0) and
// repaints those of them that are visible.
void draw_names_rows(PaneL panel, int start, int end, int selected);
// A bar over one row slot of a names panel: black when on is 1, else white.
void draw_row_marker(PaneL panel, int slot, int on);
void draw_header_lines(PaneL panel);
void draw_footer_lines(PaneL panel);
void draw_quality_curve(PaneL panel);
// The cells of panel row r from column c1 to c2 at the point's baseline; block 1
// draws them as part of a selected block.
void draw_sequence_row(const PanelRecord& record, int r, PoinT point, int c1, int c2, int block);
void draw_sequence_column(PaneL panel, int column, int selected);
void draw_column_range(PaneL panel, int c1, int c2, int selected);

// Colour states for the erases and texts that follow.
void set_inverse_colors();
void set_normal_colors();
void set_band_colors();
void set_plain_colors();
