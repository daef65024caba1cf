// The PostScript output: an alignment display, or a profile display, written as
// pages for printing, from the display's panel records (so the print shows what
// the display holds: its rows, header and footer lines, colours, marks, scores).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "gui/logic/panel_record.h"

// ---- What the window shows, copied in by the window before each write -------
// (its background colouring and whether segments and exceptions are shown;
// the colours themselves are in ps_colours, postscript_colours.h).
extern int ps_background_coloring;  // 1: coloured boxes with black letters
extern int ps_show_segments;        // low-scoring segments print as dark boxes
extern int ps_show_exceptions;      // exceptional residues print as grey boxes

// The date a page header shows: when not empty it is used as it stands (tests
// set it); else the time of the write.
extern std::string ps_date_override;
// The date in the form "Sat Dec 26 17:55:32 2026\n" (25 characters) for a time
// of day, in local time.
std::string ps_date_text(std::time_t when);

// A text as the contents of a PostScript string: '\', '(' and ')' escaped with a
// backslash, other control characters but the newline as blanks.
std::string ps_string(const std::string& text);

// ---- The writer ----------------------------------------------------------------

// Writes the display of the two records as PostScript into the named file with
// the colours of the PostScript colour file (or the screen colours without one),
// on A4 or A3 pages (page_size 0 or 1), landscape or portrait (orientation 0 or
// 1), with the page header, the ruler, residue numbers and the quality curve as
// the flags say, columns first..last (from 1; 0 or less for the first, 0 or
// less or past the end for the last), scaled to fit with resize, in blocks of
// block_length columns (0 for one block). The file takes its name only when it
// is complete; on an error (its message shown: "Cannot open file %s", "Bad range
// - cannot write postscript", "illegal combination of print parameters",
// "Cannot write output file [%s]") an existing file of that name is left as it
// was. True when the file was written.
bool write_postscript(const PanelRecord& names, const PanelRecord& sequences, const std::string& output_name,
                      const std::string& colour_file, int page_size, int orientation, int header, int ruler,
                      int seqnos, int resize, int first, int last, int block_length, int curve);

// ---- The print commands (the window's dialog calls these) ---------------------

// True when the display of the pair (ALIGNMENT_PAIR, PROFILE1_PAIR,
// PROFILE2_PAIR) holds something to print; else "No file loaded" is shown.
bool ps_display_loaded(int pair_number);
// Gets the print settings ready for the dialog of a pair: ps_from := 1 and
// ps_to := the length of its sequence record. Returns the output name the
// dialog proposes: the root of the file it was read from (infile, profile1 or
// profile2) with "ps".
std::string prepare_ps_dialog(int pair_number);
// The dialog's OK: writes the pair's display with the current print settings to
// the typed output name with the typed colour file (white space removed from
// both; names over 256 characters are refused). For the alignment the colour
// file name becomes ps_colors_file, the one the next dialog proposes. Shows
// "Postscript file %s written" when the file was written. True on success.
bool write_display_postscript(int pair_number, const std::string& typed_output, const std::string& typed_colours);

// ---- Pieces of a page (each writes to the open file) --------------------------
// Where the pieces put their lines: line i of a kind stands at its base - 10 i.
extern int ps_top_y;       // first header line
extern int ps_rows_y;      // first sequence row
extern int ps_footer_y;    // first footer line
extern int ps_curve_y;     // base of the quality curve
extern int ps_residue_x;   // x of the first printed column
extern int ps_name_length; // characters of a name (the names record's length)

void write_ps_prologue(std::FILE* fp, int page_size);
void write_ps_page_start(std::FILE* fp, int rotation, int width, int height, int page, int pages, int header,
                         const std::string& date, const std::string& output_name, int x_offset, int y_offset,
                         float scale);
// Header line i (footer line i) of the records, columns first..last counted from 0.
void write_ps_top_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int line, int first,
                       int last);
void write_ps_bottom_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int line, int first,
                          int last);
// Display row q at page line r, columns first..last from 0, with its residue
// count at the line's end (none for a count of 0).
void write_ps_sequence_line(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences, int page_row,
                            int row, int first, int last, int residues);
// The quality curve of columns first..last from 0, curve_lines lines deep.
void write_ps_quality_curve(std::FILE* fp, const PanelRecord& sequences, int first, int last, int curve_lines);
