// Drawing the names and sequence panels from their records.
//
// Drawing reads the panel records only, never the store: a repaint inside a
// message box or during a job's status line must not see a store that is being
// changed. The store is kept in output order whenever the displays are filled,
// so record row r is the row shown in panel row r.
//
// 1. Colour states and geometry
// 2. Whole panels
// 3. Names rows
// 4. Header, footer and quality curve
// 5. Sequence rows, columns and ranges

#include "gui/panels/panel_draw.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/app/window_state.h"
#include "gui/logic/colour_rules.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/panels/panel_extra.h"

int row_scroll_step = 0;
int column_scroll_step = 0;

// ===========================================================================
// 1. Colour states and geometry
// ===========================================================================

namespace {

// Background for erases, then foreground for text.
void set_colors(Nlm_Uint1 background, Nlm_Uint1 foreground) {
  SelectColor(background, background, background);
  InvertColors();
  SelectColor(foreground, foreground, foreground);
}

// The toolkit colour of entry k of the colour table (entry 0, the background,
// for an index the table does not hold).
void select_table_colour(int colour_index) {
  const RgbEntry& entry = rgb_index[colour_index >= 0 && colour_index < RGB_INDEX_SIZE ? colour_index : 0];
  SelectColor(screen_red(entry), screen_green(entry), screen_blue(entry));
}

RecT inner_rect(PaneL panel) {
  RecT p;
  ObjectRect(panel, &p);
  InsetRect(&p, 1, 1);
  return p;
}

int slot_top(const RecT& inner, const PanelRecord& record, int slot) {
  return inner.top + (slot + record.header_count) * record.line_height + record.descent + 1;
}

int slot_baseline(const RecT& inner, const PanelRecord& record, int slot) {
  return slot_top(inner, record, slot) + record.line_height - record.descent - 1;
}

// Rows first..last shown in a repaint: all visible rows, or the one row a
// one-step scroll exposed.
void rows_to_draw(const PanelRecord& record, int& first, int& last) {
  first = record.first_row;
  last = record.first_row + record.visible_rows - 1;
  if (row_scroll_step == -1) last = first;
  if (row_scroll_step == 1) first = last;
  last = std::min(last, record.row_count - 1);
}

void paint_text(const std::string& text, int x, int y) {
  if (text.empty()) return;
  PaintStringEx(const_cast<char*>(text.c_str()), static_cast<Nlm_Int2>(x), static_cast<Nlm_Int2>(y));
}

// A cell's word: its word_length letters, up to a NUL.
std::string cell_text(const ResidueWord& cell) {
  std::string text;
  for (int k = 0; k < word_length && cell.c[k] != '\0'; ++k) text.push_back(cell.c[k]);
  return text;
}

// The boxes below cover the pixels from left up to right and from top down to
// bottom, the right and bottom edges left out, so a cell's box never spills
// into its neighbour: a cell repainted alone, after a one-step scroll or a
// drag, then looks exactly as a full repaint draws it. (The toolkit's fills
// include the rectangle's right and bottom edges.) Boxes across the panel
// pass I.right + 1, so they reach its last pixel column as the panel's own
// erase does; the quality strip likewise reaches I.bottom.
RecT box_rect(int left, int top, int right, int bottom) {
  RecT r;
  LoadRect(&r, static_cast<Nlm_Int2>(left), static_cast<Nlm_Int2>(top), static_cast<Nlm_Int2>(right - 1),
           static_cast<Nlm_Int2>(bottom - 1));
  return r;
}

void erase_box(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  RecT r = box_rect(left, top, right, bottom);
  EraseRect(&r);
}

void paint_box(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  RecT r = box_rect(left, top, right, bottom);
  PaintRect(&r);
}

// The panel made the drawing port, in the display font.
void select_panel(PaneL panel) {
  UseWindow(main_window);
  Select(panel);
  SelectFont(display_font);
}

}  // namespace

void set_inverse_colors() { set_colors(0, 255); }
void set_normal_colors() { set_colors(255, 0); }
void set_band_colors() { set_colors(220, 0); }
void set_plain_colors() { set_colors(255, 0); }

// ===========================================================================
// 2. Whole panels
// ===========================================================================

void draw_panel(PaneL panel) {
  if (panel == nullptr || main_window == nullptr || display_font == nullptr) return;
  select_panel(panel);
  PanelRecord& record = record_of_panel(panel);
  if (row_scroll_step == 0 && column_scroll_step == 0) {
    RecT p;
    ObjectRect(panel, &p);
    // The cells are measured in the display font at every full draw, so a font
    // change takes effect here whatever font was used last.
    const int sw = display_char_width();
    record.line_height = LineHeight();
    record.ascent = Ascent();
    record.descent = Descent();
    record.cell_width = CharWidth('A') * (record.kind == SEQUENCE_PANEL ? word_length : 1);
    record.visible_columns = (p.right - p.left - 2 * sw) / std::max(record.cell_width, 1);
    if (record.kind == NAMES_PANEL) record.visible_columns -= 6;
    record.fit_rows = (p.bottom - p.top - 50) / std::max(record.line_height, 1) - 1;
    record.visible_rows = record.fit_rows - record.header_count - record.footer_count;
    record.visible_rows = std::max(record.visible_rows, 0);
    record.visible_columns = std::max(record.visible_columns, 0);
    set_normal_colors();
    FrameRect(&p);
    InsetRect(&p, 1, 1);
    set_plain_colors();
    EraseRect(&p);
    if (record.row_count <= 0) return;
  }
  if (row_scroll_step == 0) {
    draw_header_lines(panel);
    draw_footer_lines(panel);
    draw_quality_curve(panel);
  }
  if (record.kind == NAMES_PANEL) {
    draw_names_panel(panel);
  } else {
    draw_sequence_panel(panel);
  }
}

// ===========================================================================
// 3. Names rows
// ===========================================================================

void draw_names_panel(PaneL panel) {
  const PanelRecord& record = record_of_panel(panel);
  if (record.names.empty()) return;
  int first = 0;
  int last = -1;
  rows_to_draw(record, first, last);
  for (int row = first; row <= last; ++row) {
    draw_names_rows(panel, row, row, record.row_selected[row]);
  }
}

void draw_names_rows(PaneL panel, int start, int end, int selected) {
  PanelRecord& record = record_of_panel(panel);
  if (record.row_count <= 0 || record.names.empty()) return;
  select_panel(panel);
  const int digits = static_cast<int>(std::to_string(record.row_count).size());
  if (start > end) std::swap(start, end);
  start = std::max(start, 0);
  end = std::min(end, record.row_count - 1);
  for (int row = start; row <= end; ++row) record.row_selected[row] = selected;
  start = std::max(start, record.first_row);
  start = std::min(start, record.first_row + record.visible_rows);
  end = std::max(end, record.first_row);
  end = std::min(end, record.first_row + record.visible_rows - 1);
  if (start > end) return;
  const RecT inner = inner_rect(panel);
  const int lh = record.line_height;
  const int cw = record.cell_width;
  for (int row = start; row <= end; ++row) {
    const int top = slot_top(inner, record, row - record.first_row);
    if (selected != 0) {
      set_inverse_colors();
    } else {
      set_plain_colors();
    }
    erase_box(inner.left, top, inner.right + 1, top + lh);
  }
  for (int row = start; row <= end; ++row) {
    const int baseline = slot_baseline(inner, record, row - record.first_row);
    char number[32];
    std::snprintf(number, sizeof number, "%*d", digits, row + 1);
    SelectColor(127, 127, 127);
    paint_text(number, inner.left + cw, baseline);
    const std::string& name = record.names[row];
    std::string shown;
    for (int c = record.first_column; c < record.first_column + record.visible_columns && c < record.length; ++c) {
      if (c < 0 || c >= static_cast<int>(name.size())) break;
      shown.push_back(name[static_cast<std::size_t>(c)]);
    }
    if (selected != 0) {
      SelectColor(255, 255, 255);
    } else {
      SelectColor(0, 0, 0);
    }
    paint_text(shown, inner.left + 6 * cw, baseline);
  }
  set_normal_colors();
}

void draw_row_marker(PaneL panel, int slot, int on) {
  const PanelRecord& record = record_of_panel(panel);
  select_panel(panel);
  const RecT inner = inner_rect(panel);
  const int top = slot_top(inner, record, slot);
  if (on == 1) {
    SelectColor(0, 0, 0);
  } else {
    SelectColor(255, 255, 255);
  }
  paint_box(inner.left, top, inner.right + 1, top + record.line_height);
  set_normal_colors();
}

// ===========================================================================
// 4. Header, footer and quality curve
// ===========================================================================

namespace {

// The visible part of one line as text: a names panel's titles give one letter
// per cell, a sequence panel's lines word_length letters; columns before 0 give
// blanks; the text ends at the first NUL.
std::string visible_line_text(const PanelRecord& record, const CellLine& line) {
  std::string text;
  const int letters = record.kind == SEQUENCE_PANEL ? word_length : 1;
  for (int c = record.first_column; c < record.first_column + record.visible_columns && c < record.length; ++c) {
    if (c < 0) {
      text.append(static_cast<std::size_t>(letters), ' ');
      continue;
    }
    if (c >= static_cast<int>(line.size())) break;
    for (int k = 0; k < letters; ++k) text.push_back(line[c].c[k]);
  }
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

void draw_lines(PaneL panel, bool header) {
  const PanelRecord& record = record_of_panel(panel);
  const std::vector<CellLine>& lines = header ? record.header_lines : record.footer_lines;
  const int count = header ? record.header_count : record.footer_count;
  if (record.row_count <= 0 || lines.empty() || record.fit_rows < count || record.visible_columns <= 0) return;
  select_panel(panel);
  const RecT inner = inner_rect(panel);
  const int lh = record.line_height;
  const int band_top = header ? inner.top + record.descent / 2
                              : inner.top + record.descent + (record.fit_rows - record.footer_count) * lh +
                                    record.ascent / 2;
  set_band_colors();
  erase_box(inner.left, band_top, inner.right + 1, band_top + count * lh);
  const int x =
      record.kind == NAMES_PANEL ? inner.left + 6 * record.cell_width : inner.left + display_char_width();
  for (int k = 0; k < count && k < static_cast<int>(lines.size()); ++k) {
    const int baseline = header ? inner.top + lh - record.descent / 2 + k * lh : band_top + lh - 1 + k * lh;
    paint_text(visible_line_text(record, lines[k]), x, baseline);
  }
  set_normal_colors();
}

}  // namespace

void draw_header_lines(PaneL panel) { draw_lines(panel, true); }

void draw_footer_lines(PaneL panel) { draw_lines(panel, false); }

void draw_quality_curve(PaneL panel) {
  const PanelRecord& record = record_of_panel(panel);
  if (record.row_count <= 0 || record.column_scores.empty() || record.visible_columns <= 0) return;
  select_panel(panel);
  const RecT inner = inner_rect(panel);
  set_plain_colors();
  erase_box(inner.left, inner.bottom - 51, inner.right + 1, inner.bottom + 1);
  const int cw = record.cell_width;
  auto curve_y = [&](int c) {
    if (c < 0 || c >= static_cast<int>(record.column_scores.size())) return static_cast<int>(inner.bottom);
    return inner.bottom - static_cast<int>(record.column_scores[c] * 50 / 100.0);
  };
  int x = inner.left + display_char_width() + static_cast<int>(cw * 0.5);
  SelectColor(0, 0, 0);
  MoveTo(static_cast<Nlm_Int2>(x), static_cast<Nlm_Int2>(curve_y(record.first_column)));
  for (int c = record.first_column + 1; c < record.first_column + record.visible_columns && c < record.length; ++c) {
    x += cw;
    LineTo(static_cast<Nlm_Int2>(x), static_cast<Nlm_Int2>(curve_y(c)));
  }
  set_normal_colors();
}

// ===========================================================================
// 5. Sequence rows, columns and ranges
// ===========================================================================

void draw_sequence_panel(PaneL panel) {
  const PanelRecord& record = record_of_panel(panel);
  if (record.rows.empty()) {
    row_scroll_step = column_scroll_step = 0;
    return;
  }
  select_panel(panel);
  set_normal_colors();
  const RecT inner = inner_rect(panel);
  if (column_scroll_step != 0) {
    const int column =
        column_scroll_step == -1 ? record.first_column : record.first_column + record.visible_columns - 1;
    const int selected =
        (record.range_first != -1 && column >= record.range_first && column <= record.range_last) ? 1 : 0;
    draw_sequence_column(panel, column, selected);
  } else {
    int first = 0;
    int last = -1;
    rows_to_draw(record, first, last);
    const int lh = record.line_height;
    set_plain_colors();
    for (int row = first; row <= last; ++row) {
      const int top = slot_top(inner, record, row - record.first_row);
      erase_box(inner.left, top, inner.right + 1, top + lh);
    }
    if (record.row_count > 0) {
      const int view_last = record.first_column + record.visible_columns - 1;
      if (record.range_first != -1 && record.range_first <= view_last && record.range_last >= record.first_column &&
          first <= last) {
        const int c1 = std::max(record.range_first, record.first_column);
        const int c2 = std::min(record.range_last, view_last);
        const int left = inner.left + display_char_width() + (c1 - record.first_column) * record.cell_width;
        const int right = inner.left + display_char_width() + (c2 - record.first_column + 1) * record.cell_width;
        set_band_colors();
        erase_box(left, slot_top(inner, record, first - record.first_row), right,
                  slot_top(inner, record, last - record.first_row) + lh);
      }
      for (int row = first; row <= last; ++row) {
        PoinT point;
        point.x = static_cast<Nlm_Int2>(inner.left + display_char_width());
        point.y = static_cast<Nlm_Int2>(slot_baseline(inner, record, row - record.first_row));
        draw_sequence_row(record, row, point, record.first_column, view_last, 0);
      }
    }
  }
  set_normal_colors();
  row_scroll_step = column_scroll_step = 0;
}

void draw_sequence_row(const PanelRecord& record, int r, PoinT point, int c1, int c2, int block) {
  if (r < 0 || r >= static_cast<int>(record.rows.size())) return;
  const CellLine& cells = record.rows[r];
  const std::vector<std::uint8_t>* colours =
      r < static_cast<int>(record.colour_rows.size()) ? &record.colour_rows[r] : nullptr;
  const int cw = record.cell_width;
  const int box_top = point.y - record.line_height + record.descent + 1;
  int x = point.x;
  // Neighbouring cells drawn in one text colour without a box of their own are
  // drawn as one string: the font is fixed pitch and a cell is exactly
  // word_length characters wide. Text colours: -1 black, -2 white, k >= 0 the
  // colour table's entry k.
  std::string run;
  int run_x = x;
  int run_colour = -3;
  auto select_text_colour = [](int colour) {
    if (colour == -1) {
      SelectColor(0, 0, 0);
    } else if (colour == -2) {
      SelectColor(255, 255, 255);
    } else {
      select_table_colour(colour);
    }
  };
  auto flush = [&]() {
    if (run.empty()) return;
    select_text_colour(run_colour);
    paint_text(run, run_x, point.y);
    run.clear();
  };
  for (int c = c1; c <= c2 && c < record.length; ++c, x += cw) {
    if (c < 0 || c >= static_cast<int>(cells.size())) {
      flush();
      continue;  // a column before the start keeps its room blank
    }
    const int colour = (colours != nullptr && c < static_cast<int>(colours->size())) ? (*colours)[c] : 0;
    std::string text = cell_text(cells[c]);
    text.resize(static_cast<std::size_t>(word_length), ' ');
    // The cell's box (none, a grey or a table colour) and its text colour.
    int text_colour = colour;
    bool boxed = true;
    const CellShade shade = cell_shade(record, r, c);
    if (shade == CELL_SEGMENT) {
      SelectColor(63, 63, 63);
      text_colour = -2;
    } else if (shade == CELL_EXCEPTION) {
      SelectColor(150, 150, 150);
      text_colour = -2;
    } else if (background_coloring != 0) {
      text_colour = -1;
      const bool in_range = record.range_first != -1 && c >= record.range_first && c <= record.range_last;
      if (block == 2) {
        SelectColor(191, 191, 191);  // a selected column repainted alone
      } else if (block == 1 || in_range) {
        boxed = false;  // the selection band shows through
      } else {
        select_table_colour(colour);
      }
    } else {
      boxed = false;
    }
    if (boxed) {
      flush();
      paint_box(x, box_top, x + cw, box_top + record.line_height);
      select_text_colour(text_colour);
      paint_text(text, x, point.y);
      continue;
    }
    if (text_colour != run_colour || run.empty()) {
      flush();
      run_colour = text_colour;
      run_x = x;
    }
    run += text;
  }
  flush();
  SelectColor(0, 0, 0);
}

void draw_sequence_column(PaneL panel, int column, int selected) {
  const PanelRecord& record = record_of_panel(panel);
  if (record.row_count <= 0 || record.length == 0 || record.rows.empty()) return;
  select_panel(panel);
  column = std::clamp(column, record.first_column, record.first_column + std::max(record.visible_columns, 1) - 1);
  const RecT inner = inner_rect(panel);
  const int rows = std::min(record.visible_rows, record.row_count - record.first_row);
  if (rows <= 0) return;
  const int left = inner.left + display_char_width() + (column - record.first_column) * record.cell_width;
  const int top = slot_top(inner, record, 0);
  if (selected != 0) {
    set_band_colors();
  } else {
    set_plain_colors();
  }
  erase_box(left, top, left + record.cell_width, top + rows * record.line_height);
  if (column >= 0) {
    for (int slot = 0; slot < rows; ++slot) {
      PoinT point;
      point.x = static_cast<Nlm_Int2>(left);
      point.y = static_cast<Nlm_Int2>(slot_baseline(inner, record, slot));
      draw_sequence_row(record, record.first_row + slot, point, column, column, selected != 0 ? 2 : 0);
    }
  }
  set_normal_colors();
}

void draw_column_range(PaneL panel, int c1, int c2, int selected) {
  const PanelRecord& record = record_of_panel(panel);
  if (record.row_count <= 0 || record.length == 0 || record.rows.empty()) return;
  if (c1 > c2) std::swap(c1, c2);
  const int view_last = record.first_column + record.visible_columns - 1;
  if (c2 < record.first_column || c1 > view_last) return;
  c1 = std::max(c1, record.first_column);
  c2 = std::min(c2, view_last);
  select_panel(panel);
  const RecT inner = inner_rect(panel);
  const int rows = std::min(record.visible_rows, record.row_count - record.first_row);
  if (rows <= 0) return;
  const int left = inner.left + display_char_width() + (c1 - record.first_column) * record.cell_width;
  const int right = inner.left + display_char_width() + (c2 - record.first_column + 1) * record.cell_width;
  const int top = slot_top(inner, record, 0);
  if (selected != 0) {
    set_band_colors();
  } else {
    set_plain_colors();
  }
  erase_box(left, top, right, top + rows * record.line_height);
  for (int slot = 0; slot < rows; ++slot) {
    PoinT point;
    point.x = static_cast<Nlm_Int2>(left);
    point.y = static_cast<Nlm_Int2>(slot_baseline(inner, record, slot));
    draw_sequence_row(record, record.first_row + slot, point, c1, c2, selected);
  }
  set_normal_colors();
}
