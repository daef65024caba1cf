// The PostScript output of a display.
//
//   1. Strings and the date
//   2. The prologue and the page start
//   3. Header, footer and sequence lines, the quality curve
//   4. The writer: continuous and block layouts
//   5. The print commands

#include "gui/logic/postscript_writer.h"

#include <cctype>
#include <cmath>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/postscript_colours.h"
#include "gui/logic/postscript_layout.h"

// Writes a display as a PostScript print. write_display_postscript cleans up the typed names and
// copies the panel records; write_postscript then opens the file, sets the colours, plans the
// layout and writes the prologue and the pages. The line writers take their positions from the
// shared ps_ variables below, which write_postscript sets before it calls them, so they must be up
// to date first. Positions are in unscaled points, 6 per character and 10 per line, with y falling
// down the page; the page start sets the scale.
int ps_background_coloring = 1;
int ps_show_segments = 0;
int ps_show_exceptions = 0;
std::string ps_date_override;

// Baselines of the first header line, the first row and the first footer line, and the height of a
// score of 100. They are set anew for each page or block.
int ps_top_y = 0;
int ps_rows_y = 0;
int ps_footer_y = 0;
int ps_curve_y = 0;
// The x of the first printed column and the name width in characters; both hold for the whole
// print.
int ps_residue_x = 0;
int ps_name_length = 0;

// ---------------------------------------------------------------------------
// 1. Strings and the date
// ---------------------------------------------------------------------------

std::string ps_string(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // A bare parenthesis or backslash would end or change the PostScript string, so "a(b)" becomes
    // "a\(b\)".
    if (c == '\\' || c == '(' || c == ')') {
      out += '\\';
      // Control characters become blanks, which keeps the length of the text; a line feed and
      // bytes from 128 up pass unchanged.
      out += c;
    } else if ((u < 32 && c != '\n') || u == 127) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string ps_date_text(std::time_t when) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  // If the time cannot be converted, the zeroed fields give "Sun Jan  0 00:00:00 1900" rather than
  // indeterminate values.
  if (localtime_r(&when, &local) == nullptr) local = std::tm{};
  char text[64];
  // The double remainder keeps the index inside the table even for a negative field: -1 % 7 + 7 is
  // 6. The text ends in a line feed.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[(local.tm_wday % 7 + 7) % 7],
                months[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                1900 + local.tm_year);
  return text;
}

namespace {

// Character k of a cell, a blank past the cell or the line.
char cell_char(const CellLine* line, int column, int k) {
  // A missing line reads as blanks, so callers can pass the null pointer from line_at straight on.
  if (line == nullptr || column < 0 || static_cast<std::size_t>(column) >= line->size()) return ' ';
  if (k < 0 || k >= MAX_WORD_LENGTH) return ' ';
  char c = (*line)[static_cast<std::size_t>(column)].c[k];
  return c == '\0' ? ' ' : c;
}

const CellLine* line_at(const std::vector<CellLine>& lines, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return nullptr;
  return &lines[static_cast<std::size_t>(index)];
}

// The colour of a colour index as printed; entry 0 for an index the table does
// not hold, white when there is no table at all.
void colour_of(int index, float& r, float& g, float& b) {
  if (ps_colours.empty()) {
    r = g = b = 1.0f;
    return;
  }
  // This must follow the test for an empty table, because entry 0 has to exist before it can stand
  // in.
  if (index < 0 || static_cast<std::size_t>(index) >= ps_colours.size()) index = 0;
  const PsColour& colour = ps_colours[static_cast<std::size_t>(index)];
  r = printable_component(colour.ps_red);
  g = printable_component(colour.ps_green);
  b = printable_component(colour.ps_blue);
}

// A letter of the standard library's letter class.
bool is_letter_char(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The letters among the first characters of a row's cells first..last (from 0).
int count_letters(const PanelRecord& sequences, int row, int first, int last) {
  const CellLine* line = line_at(sequences.rows, row);
  if (line == nullptr) return 0;
  int count = 0;
  // Gaps and other signs are not counted, so the sum is a residue number and not a column number.
  // A range whose end lies before its start gives 0.
  for (int c = first; c <= last; ++c) {
    if (is_letter_char(cell_char(line, c, 0))) ++count;
  }
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. The prologue and the page start
// ---------------------------------------------------------------------------

void write_ps_prologue(std::FILE* fp, int page_size) {
  std::fputs("%!PS-Adobe-1.0\n", fp);
  std::fputs("%%Creator: Orbellan\n", fp);
  std::fputs("%%Title:Quenlora Alignment\n", fp);
  std::fputs("%%EndComments\n", fp);
  // box: the 6 by 10 point cell of one character, from y -3 to 7.
  std::fputs("/box { newpath\n", fp);
  std::fputs("\t-0 -3 moveto\n", fp);
  std::fprintf(fp, "\t-0 %d lineto\n", 7);
  std::fprintf(fp, "\t%d %d lineto\n", 6, 7);
  std::fprintf(fp, "\t%d -3 lineto\n", 6);
  std::fputs("\tclosepath\n", fp);
  std::fputs("      } def\n\n", fp);
  // color_char (string x y r g b): the string at x, y in the colour.
  std::fputs("/color_char { gsave\n", fp);
  // setrgbcolor takes r g b, moveto then x y, and show the string left at the bottom. The gsave
  // and grestore around them keep the colour from reaching later text.
  std::fputs("\tsetrgbcolor\n", fp);
  std::fputs("\tmoveto\n", fp);
  std::fputs("\tshow\n", fp);
  std::fputs("\tgrestore\n", fp);
  std::fputs("      } def\n\n", fp);
  // color_inv (string x y x y r g b): the cell filled in the colour, the string
  // over it in the colour current before.
  std::fputs("/color_inv { gsave\n", fp);
  std::fputs("\tsetrgbcolor\n", fp);
  // The box is drawn around the origin, so the origin moves to the cell first. The grestore undoes
  // both the move and the fill colour, which is why x and y are given twice: the second pair is
  // left for the text.
  std::fputs("\ttranslate\n", fp);
  std::fputs("\tbox fill\n", fp);
  std::fputs("\tgrestore\n", fp);
  std::fputs("\tmoveto\n", fp);
  std::fputs("\tshow\n", fp);
  std::fputs("      } def\n\n", fp);
  // white_inv (string x y r1 g1 b1 x y r2 g2 b2): the cell filled in the second
  // colour, the string over it in the first.
  std::fputs("/white_inv { gsave\n", fp);
  std::fputs("\tsetrgbcolor\n", fp);
  std::fputs("\ttranslate\n", fp);
  std::fputs("\tbox fill\n", fp);
  std::fputs("\tgrestore\n", fp);
  // The second gsave and grestore pair limits the text colour to this one string.
  std::fputs("\tgsave\n", fp);
  std::fputs("\tsetrgbcolor\n", fp);
  std::fputs("\tmoveto\n", fp);
  std::fputs("\tshow\n", fp);
  std::fputs("\tgrestore\n", fp);
  std::fputs("      } def\n\n", fp);
  // For A3 the printer is asked to change its page; for A4 nothing is written.
  if (page_size == 1) std::fputs("statusdict begin a3 end\n\n", fp);
}

void write_ps_page_start(std::FILE* fp, int rotation, int width, int height, int page, int pages, int header,
                         const std::string& date, const std::string& output_name, int x_offset, int y_offset,
                         float scale) {
  std::fprintf(fp, "%%%%Page: P%d\n", page);
  // Saves the state before the page is turned, moved and scaled. write_postscript writes the
  // matching "restore" after "showpage", so every page starts from the same state.
  std::fputs("save\n\n", fp);
  // A landscape page lies on upright paper: the origin goes to the top left corner of the sheet,
  // and after the turn x runs down the paper and y to its right.
  if (rotation == -90) {
    std::fprintf(fp, "0 %d translate\n", width);
    std::fprintf(fp, "%d rotate\n", -90);
  }
  if (header) {
    // The header stands before the translation and the scale: it is never scaled.
    std::string title = std::string("TAMBRIL ") + revision + " MULTIPLE SEQUENCE ALIGNMENT";
    // Centred on an estimate of 10 points per character; the date line below is set from the right
    // edge in the same way, with 8 points per character.
    std::fprintf(fp, "%d %d moveto\n", (width - 10 * static_cast<int>(title.size())) / 2, height - 20);
    std::fputs("/Times-Bold findfont 14 scalefont setfont\n", fp);
    std::fprintf(fp, "(%s) show\n\n", ps_string(title).c_str());
    std::fprintf(fp, "%d %d moveto\n", 20, height - 40);
    std::fprintf(fp, "(File: %s) show\n\n", ps_string(output_name).c_str());
    std::string date_line = "Date: " + date;
    std::fprintf(fp, "%d %d moveto\n", width - 8 * static_cast<int>(date_line.size()) - 20, height - 40);
    std::fprintf(fp, "(%s) show\n\n", ps_string(date_line).c_str());
    std::fprintf(fp, "%d %d moveto\n", 20, height - 54);
    // Pages are counted from 0 inside the writer and shown from 1.
    std::fprintf(fp, "(Page %d of %d) show\n\n", page + 1, pages);
  }
  // The move comes before the scale, so the offsets are in page points, as plan_ps_layout works
  // them out.
  std::fprintf(fp, "%d %d translate\n", x_offset, y_offset);
  std::fprintf(fp, "%#3.2f %#3.2f scale\n", static_cast<double>(scale), static_cast<double>(scale));
  std::fputs("/Courier-Bold findfont 10 scalefont setfont\n", fp);
}

// ---------------------------------------------------------------------------
// 3. Header, footer and sequence lines, the quality curve
// ---------------------------------------------------------------------------

namespace {

// One header or footer line at y: its title from the names record, then every
// character of each cell in black on a white box.
void write_ps_text_line(std::FILE* fp, const CellLine* title, const CellLine* cells, int y, int first, int last) {
  std::fprintf(fp, "%d %d moveto\n", 20, y);
  std::string name;
  if (title != nullptr) {
    // The title is the first character of each cell, cut at the name width. Characters that cannot
    // be printed are dropped and nothing is padded, so titles stand at the left while sequence
    // names stand at the right.
    for (int i = 0; i < ps_name_length && static_cast<std::size_t>(i) < title->size(); ++i) {
      char c = (*title)[static_cast<std::size_t>(i)].c[0];
      if (std::isprint(static_cast<unsigned char>(c))) name += c;
    }
  }
  std::fprintf(fp, "(%s ) show\n", ps_string(name).c_str());
  for (int c = first; c <= last; ++c) {
    // Columns are placed relative to the first one printed, so each block starts at the same x.
    const int x = ps_residue_x + 6 * (c - first);
    std::string text;
    for (int k = 0; k < word_length; ++k) text += cell_char(cells, c, k);
    // The position is written twice because color_inv uses one pair for the box and the other for
    // the text.
    std::fprintf(fp, "(%s) %d %d %d %d 1.0 1.0 1.0 color_inv\n", ps_string(text).c_str(), x, y, x, y);
  }
  std::fputs("\n", fp);
}

}  // namespace

void write_ps_top_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int line, int first,
                       int last) {
  write_ps_text_line(fp, line_at(names.header_lines, line), line_at(sequences.header_lines, line),
                     ps_top_y - 10 * line, first, last);
}

void write_ps_bottom_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int line, int first,
                          int last) {
  write_ps_text_line(fp, line_at(names.footer_lines, line), line_at(sequences.footer_lines, line),
                     ps_footer_y - 10 * line, first, last);
}

// page_row is the place on the page and sets y; row picks the data from the records. They differ
// from the second page of the continuous layout on, where page_row starts again at 0.
void write_ps_sequence_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int page_row,
                            int row, int first, int last, int residues) {
  const int y = ps_rows_y - 10 * page_row;
  std::fprintf(fp, "%d %d moveto\n", 20, y);
  std::string name;
  if (row >= 0 && static_cast<std::size_t>(row) < names.names.size()) name = names.names[static_cast<std::size_t>(row)];
  // Right-aligned in the name width before escaping, so the backslashes take no room.
  if (static_cast<int>(name.size()) < ps_name_length) name.insert(0, static_cast<std::size_t>(ps_name_length) - name.size(), ' ');
  std::fprintf(fp, "(%s ) show\n", ps_string(name).c_str());

  const CellLine* cells = line_at(sequences.rows, row);
  // These stay null when the record has no such row, and the cell then falls through to the next
  // kind of colouring.
  const std::vector<std::int16_t>* marks = nullptr;
  const std::vector<std::uint8_t>* flags = nullptr;
  const std::vector<std::uint8_t>* colours = nullptr;
  if (row >= 0 && static_cast<std::size_t>(row) < sequences.segment_marks.size()) marks = &sequences.segment_marks[static_cast<std::size_t>(row)];
  if (row >= 0 && static_cast<std::size_t>(row) < sequences.exception_flags.size()) flags = &sequences.exception_flags[static_cast<std::size_t>(row)];
  if (row >= 0 && static_cast<std::size_t>(row) < sequences.colour_rows.size()) colours = &sequences.colour_rows[static_cast<std::size_t>(row)];
  for (int c = first; c <= last; ++c) {
    const int x = ps_residue_x + 6 * (c - first);
    const std::size_t at = static_cast<std::size_t>(c < 0 ? 0 : c);
    std::string text(1, cell_char(cells, c, 0));
    std::fprintf(fp, "(%s) ", ps_string(text).c_str());
    // Marks are tested in order of rank: a segment mark above 0 wins over an exception flag, and
    // either replaces the cell's own colour. Both print white letters, on a darker box (0.1) for
    // segments than for exceptions (0.4).
    if (ps_show_segments && marks != nullptr && c >= 0 && at < marks->size() && (*marks)[at] > 0) {
      std::fprintf(fp, "%d %d %1.1f %1.1f %1.1f %d %d %1.1f %1.1f %1.1f white_inv\n", x, y, 1.0, 1.0, 1.0, x, y, 0.1,
                   0.1, 0.1);
    } else if (ps_show_exceptions && flags != nullptr && c >= 0 && at < flags->size() && (*flags)[at] == 1) {
      std::fprintf(fp, "%d %d %1.1f %1.1f %1.1f %d %d %1.1f %1.1f %1.1f white_inv\n", x, y, 1.0, 1.0, 1.0, x, y, 0.4,
                   0.4, 0.4);
    } else {
      // A cell without a colour of its own prints with index 0, the background.
      int index = (colours != nullptr && c >= 0 && at < colours->size()) ? (*colours)[at] : 0;
      float r, g, b;
      colour_of(index, r, g, b);
      // The colour goes either to the box behind the letter or to the letter itself.
      if (ps_background_coloring) {
        std::fprintf(fp, "%d %d %d %d %1.1f %1.1f %1.1f color_inv\n", x, y, x, y, static_cast<double>(r),
                     static_cast<double>(g), static_cast<double>(b));
      } else {
        std::fprintf(fp, "%d %d %1.1f %1.1f %1.1f color_char\n", x, y, static_cast<double>(r), static_cast<double>(g),
                     static_cast<double>(b));
      }
    }
  }
  // Without residue numbers the writer keeps every count at 0.
  if (residues > 0) {
    // The number follows straight after the last column, right-aligned in 6 characters. The name
    // width in plan_ps_layout leaves room for these 6 and for the blank after the name.
    std::fprintf(fp, "%d %d moveto\n", ps_residue_x + 6 * (last - first + 1), y);
    std::fprintf(fp, "(%*d) show\n", 6, residues);
  }
  std::fputs("\n", fp);
}

void write_ps_quality_curve(std::FILE* fp, const PanelRecord& sequences, int first, int last, int curve_lines) {
  auto score = [&](int c) {
    // A column without a score counts as 0, so the curve drops to its lowest line there instead of
    // breaking off.
    if (c < 0 || static_cast<std::size_t>(c) >= sequences.column_scores.size()) return 0;
    return sequences.column_scores[static_cast<std::size_t>(c)];
  };
  // The score's share is a real fraction (a score of 100 touches ps_curve_y, a
  // score of 0 lies curve_lines lines lower), computed in double precision.
  auto curve_y = [&](int c) {
    // With ps_curve_y at 200 and 3 curve lines, a score of 50 lies at 200 - 30 * 0.5 = 185.
    double y = static_cast<double>(ps_curve_y) -
               static_cast<double>(10 * curve_lines) * (1.0 - static_cast<double>(score(c)) / 100.0);
    return static_cast<int>(std::trunc(y));
  };
  // Half a cell further right, so the curve passes through the middle of each column.
  int x = static_cast<int>(ps_residue_x + 3.0);
  std::fprintf(fp, "%d %d moveto\n", x, curve_y(first));
  for (int c = first + 1; c <= last; ++c) {
    x += 6;
    std::fprintf(fp, "%d %d lineto\n", x, curve_y(c));
  }
  std::fputs("stroke\n", fp);
}

// ---------------------------------------------------------------------------
// 4. The writer
// ---------------------------------------------------------------------------

bool write_postscript(const PanelRecord& names, const PanelRecord& sequences, const std::string& output_name,
                      const std::string& colour_file, int page_size, int orientation, int header, int ruler,
                      int seqnos, int resize, int first, int last, int block_length, int curve) {
  std::FILE* fp = open_output_file(output_name);
  if (fp == nullptr) {
    show_error("Cannot open file %s", output_name.c_str());
    return false;
  }
  // Only a warning: the colours then stay those of the screen, which read_ps_colors has already
  // copied. A colour file that stops at a faulty line returns 0 and gives no warning here.
  if (read_ps_colors(colour_file) == 1) show_warning("No PS Colors file: using default colors\n");

  PsLayoutRequest request;
  request.page_size = page_size;
  request.orientation = orientation;
  request.header = header;
  request.ruler = ruler;
  request.seqnos = seqnos;
  request.resize = resize;
  request.curve = curve;
  request.first_column = first;
  request.last_column = last;
  request.block_length = block_length;
  // Only rows the record holds in full are printed.
  request.rows = sequences.row_count < 0 ? 0 : sequences.row_count;
  if (static_cast<std::size_t>(request.rows) > sequences.rows.size()) request.rows = static_cast<int>(sequences.rows.size());
  request.header_count = sequences.header_count;
  request.footer_count = sequences.footer_count;
  request.length = sequences.length;
  request.name_length = names.length;
  // From here on the counts and the range come from the layout, not from the arguments, because it
  // has limited them and filled in the defaults.
  const PsLayout layout = plan_ps_layout(request);
  if (layout.status == PS_BAD_RANGE) {
    show_error("Bad range - cannot write postscript");
    discard_output_file(fp);
    return false;
  }

  const int N = request.rows;
  const int t = layout.header_count;
  const int f = layout.footer_count;
  const int k = layout.curve_lines;
  const int h = layout.header_lines;
  const int F = layout.first;
  const int T = layout.last;
  const int W = layout.page.width;
  const int H = layout.page.height;
  // The line writers use this for names and titles, so it has to be set before the first line is
  // written.
  ps_name_length = names.length < 0 ? 0 : names.length;

  // Each row's residues before the range, so its numbers count from the row's start.
  std::vector<int> counters(static_cast<std::size_t>(N), 0);
  if (seqnos) {
    // Columns count from 1 in the layout and from 0 in the records, so the cells before F end at F
    // - 2. With F = 1 the range is empty and the counts start at 0.
    for (int r = 0; r < N; ++r) counters[static_cast<std::size_t>(r)] = count_letters(sequences, r, 0, F - 2);
  }
  // Taken once, so all pages carry the same date.
  const std::string date = ps_date_override.empty() ? ps_date_text(std::time(nullptr)) : ps_date_override;

  write_ps_prologue(fp, page_size);
  if (layout.status == PS_ILLEGAL_COMBINATION) {
    show_error("illegal combination of print parameters");
    discard_output_file(fp);
    return false;
  }
  // Names start at x = 20 and are followed by one blank: a name width of 10 puts the first column
  // at 6 * 11 + 20 = 86.
  ps_residue_x = 6 * (ps_name_length + 1) + 20;

  if (!layout.block_layout) {
    // Runs on across the pages, while written starts again at 0 on each page.
    int row = 0;
    for (int p = 0; p < layout.pages; ++p) {
      write_ps_page_start(fp, layout.page.rotation, W, H, p, layout.pages, header, date, output_name, layout.x_offset,
                          layout.y_offset, layout.scale);
      ps_top_y = H - 10 * h;
      // The header lines, like the footer and the curve, are repeated on every page.
      for (int i = 0; i < t; ++i) write_ps_top_line(fp, names, sequences, i, F - 1, T - 1);
      ps_rows_y = ps_top_y - 10 * t;
      int written = 0;
      for (; written < layout.rows_per_page && row < N; ++written, ++row) {
        // Each row is printed once here, so its number is the residues before the range plus those
        // within it: 30 before and 45 inside print as 75.
        if (seqnos) counters[static_cast<std::size_t>(row)] += count_letters(sequences, row, F - 1, T - 1);
        write_ps_sequence_line(fp, names, sequences, written, row, F - 1, T - 1, counters[static_cast<std::size_t>(row)]);
      }
      // Measured from the rows really written, so on a short last page the footer follows directly
      // below them.
      ps_footer_y = ps_rows_y - 10 * written;
      for (int i = 0; i < f; ++i) write_ps_bottom_line(fp, names, sequences, i, F - 1, T - 1);
      ps_curve_y = ps_footer_y - 10 * f;
      if (curve) write_ps_quality_curve(fp, sequences, F - 1, T - 1, k);
      std::fputs("\nshowpage\n", fp);
      std::fputs("restore\n", fp);
    }
  } else {
    const int l = layout.block_length;
    const int B = layout.blocks_per_page;
    for (int b = 0; b < layout.blocks; ++b) {
      const int from = F + l * b;
      int to = from + l - 1;
      // The last block may be shorter: with T = 400 and blocks of 150, the third runs from 301 to
      // 400 instead of 450.
      if (to > T) to = T;
      // The first block of a page opens it. This test and the one that closes the page below must
      // agree, or a "save" would lack its "restore".
      if (b % B == 0) {
        write_ps_page_start(fp, layout.page.rotation, W, H, b / B, layout.pages, header, date, output_name,
                            layout.x_offset, layout.y_offset, layout.scale);
      }
      // Blocks on a page lie N + extra_lines lines apart, which includes two blank lines between
      // them. With 20 rows and 8 extra lines the second block starts 280 points below the first.
      ps_top_y = H - 10 * h - (b % B) * 10 * (N + layout.extra_lines);
      ps_rows_y = ps_top_y - 10 * t;
      ps_footer_y = ps_top_y - 10 * (t + N);
      ps_curve_y = ps_top_y - 10 * (t + N + f);
      for (int i = 0; i < t; ++i) write_ps_top_line(fp, names, sequences, i, from - 1, to - 1);
      for (int r = 0; r < N; ++r) {
        // The count grows from block to block, so the number at a line's end is that of the last
        // residue printed so far in its row.
        if (seqnos) counters[static_cast<std::size_t>(r)] += count_letters(sequences, r, from - 1, to - 1);
        write_ps_sequence_line(fp, names, sequences, r, r, from - 1, to - 1, counters[static_cast<std::size_t>(r)]);
      }
      for (int i = 0; i < f; ++i) write_ps_bottom_line(fp, names, sequences, i, from - 1, to - 1);
      if (curve) write_ps_quality_curve(fp, sequences, from - 1, to - 1, k);
      // A page ends when it is full or with the last block. With 3 blocks at 2 per page, pages
      // open at b = 0 and 2 and close at b = 1 and 2.
      if (b % B == B - 1 || b == layout.blocks - 1) {
        std::fputs("\nshowpage\n", fp);
        std::fputs("restore\n", fp);
      }
    }
  }
  return finish_output_file(fp);
}

// ---------------------------------------------------------------------------
// 5. The print commands
// ---------------------------------------------------------------------------

namespace {

// A typed file name without any of its white-space characters.
std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// File names the dialog takes: at most this many characters.
constexpr std::size_t PS_FILE_NAME_MAX = 256;

// A test of the range only, so it relies on all pair numbers lying between these two constants.
bool valid_pair(int pair_number) { return pair_number >= ALIGNMENT_PAIR && pair_number <= PROFILE2_PAIR; }

}  // namespace

bool ps_display_loaded(int pair_number) {
  // Starts as true, so a pair number that matches none of the three is reported as not loaded.
  bool empty = true;
  if (pair_number == ALIGNMENT_PAIR) empty = no_sequences;
  if (pair_number == PROFILE1_PAIR) empty = profile1_empty;
  if (pair_number == PROFILE2_PAIR) empty = profile2_empty;
  if (empty) show_error("No file loaded");
  return !empty;
}

std::string prepare_ps_dialog(int pair_number) {
  ps_from = 1;
  // The range is reset to the whole display each time; for an invalid pair 0 is stored, which the
  // layout reads as the last column.
  ps_to = valid_pair(pair_number) ? panel_record(pair_number, SEQUENCE_PANEL).length : 0;
  const std::string& source =
      pair_number == PROFILE1_PAIR ? profile1 : (pair_number == PROFILE2_PAIR ? profile2 : infile);
  // No '.' is added here, so the one in the name has to come from get_file_root.
  return get_file_root(source) + "ps";
}

bool write_display_postscript(int pair_number, const std::string& typed_output, const std::string& typed_colours) {
  if (!valid_pair(pair_number)) return false;
  const std::string output_name = without_blanks(typed_output);
  const std::string colour_name = without_blanks(typed_colours);
  // Checked after the blanks are removed, so they do not count; a name of exactly 256 characters
  // is accepted.
  if (output_name.size() > PS_FILE_NAME_MAX || colour_name.size() > PS_FILE_NAME_MAX) {
    show_error("File name too long (at most %zu characters)", PS_FILE_NAME_MAX);
    return false;
  }
  // Only the alignment's print changes the proposed colour file. It is stored before writing, so
  // it is kept even when the print fails.
  if (pair_number == ALIGNMENT_PAIR) ps_colors_file = colour_name;
  // The records are copied, so a repaint during a message box cannot change what is printed.
  const PanelRecord names = panel_record(pair_number, NAMES_PANEL);
  const PanelRecord sequences = panel_record(pair_number, SEQUENCE_PANEL);
  if (!write_postscript(names, sequences, output_name, colour_name, ps_page_size, ps_orientation, ps_header, ps_ruler,
                        ps_seqnos, ps_resize, ps_from, ps_to, ps_block_length, ps_curve)) {
    return false;
  }
  // Reached only when write_postscript returned true, which includes the result of
  // finish_output_file.
  show_info("Postscript file %s written", output_name.c_str());
  return true;
}
