// The print settings of the PostScript output and the layout of an alignment on
// its pages: page sizes, scale, offsets, rows or blocks per page, page count.
#pragma once

#include <string>

// ---- Print settings (kept for the whole run; the dialog sets them) ----------
extern int ps_page_size;     // 0 A4, 1 A3
extern int ps_orientation;   // 0 landscape, 1 portrait
extern int ps_header;        // print the page header
extern int ps_curve;         // print the quality curve under each block
extern int ps_ruler;         // print the last footer line (the ruler)
extern int ps_seqnos;        // print residue numbers at the line ends
extern int ps_resize;        // scale the print to fit the page
extern int ps_from;          // first column to print, from 1 (0 or less: the first)
extern int ps_to;            // last column to print (0 or less, or past the end: the last)
extern int ps_block_length;  // columns per block (0: the whole range)
extern std::string ps_colors_file;  // the PostScript colour file the dialog proposes

// Block lengths that suit each page: A4 landscape 150, A3 landscape 250,
// A4 portrait 80, A3 portrait 150.
int default_ps_block_length(int page_size, int orientation);
// Chooses a page size (0 A4, 1 A3) or an orientation (0 landscape, 1 portrait)
// and sets ps_block_length to the new page's default; returns that length.
int set_ps_page_size_value(int page_size);
int set_ps_orientation_value(int orientation);
// All settings back to their values at start (the block length of A4 landscape).
void reset_ps_settings();

// ---- Page layout -------------------------------------------------------------

// A page in PostScript points: portrait pages stand as they are, landscape
// pages are turned by -90 degrees. Page size 1 is A3, any other A4;
// orientation 1 is portrait, any other landscape.
struct PsPage {
  int width;
  int height;
  int rotation;  // 0 or -90
};
PsPage ps_page(int page_size, int orientation);

// What a print needs to know about the display and the settings.
struct PsLayoutRequest {
  int page_size = 0;
  int orientation = 0;
  int header = 1;
  int ruler = 1;
  int seqnos = 1;
  int resize = 1;
  int curve = 1;
  int first_column = 1;   // as given: 0 or less means the first
  int last_column = 0;    // as given: 0 or less, or past length, means the last
  int block_length = 0;   // as given: 0 or longer than the range means the range
  int rows = 0;           // N, the sequence rows of the display
  int header_count = 0;   // header lines of the display
  int footer_count = 0;   // footer lines of the display (the last is the ruler)
  int length = 0;         // columns of the display
  int name_length = 0;    // characters of the longest name
};

// The result: where everything goes and how many pages it takes.
enum PsLayoutStatus { PS_LAYOUT_OK = 0, PS_BAD_RANGE = 1, PS_ILLEGAL_COMBINATION = 2 };
struct PsLayout {
  PsLayoutStatus status = PS_LAYOUT_OK;
  PsPage page{};
  int curve_lines = 0;      // k: 3 with the curve, else 0
  int header_lines = 0;     // h: 7 with the page header, else 0
  int printable_width = 0;  // PW = W - 40
  int printable_height = 0; // PH = H - 10 h
  int header_count = 0;     // t
  int footer_count = 0;     // f: the display's footer lines, less the ruler without it
  int extra_lines = 0;      // u = t + f + k + 2: the lines a block needs besides its rows
  int first = 1;            // F, from 1
  int last = 0;             // T, from 1
  int block_length = 0;     // l
  int name_width = 0;       // w, in characters
  bool block_layout = false;
  float scale = 1.0f;       // s
  int x_offset = 0;
  int y_offset = 0;
  int lines_per_page = 0;   // L, in scaled lines
  int rows_per_page = 0;    // R (continuous layout)
  int blocks_per_page = 0;  // B (block layout)
  int blocks = 1;           // n (block layout; 1 for the continuous layout)
  int pages = 0;            // P
};

// The layout of a print: column range, block length, continuous or block
// layout, scale, offsets and pages. status says whether it can be printed:
// PS_BAD_RANGE when the first column lies after the last (an empty display
// included), PS_ILLEGAL_COMBINATION when not one row (continuous) or not one
// block (block layout) fits on a page.
PsLayout plan_ps_layout(const PsLayoutRequest& request);
