// The record each display panel keeps: its rows, lines, colours, scores and
// marks, its scroll position and selection, and the font measures it was built
// with. Toolkit-free: the toolkit's handles are only named here, so everything
// that works on records is tested without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/residue_words.h"

// The toolkit's handle types, declared by their own tags so that this header
// needs none of the toolkit's (they are the same types as PaneL, BaR and IteM).
struct Nlm_panel;
struct Nlm_bar;
using PanelHandle = Nlm_panel*;
using BarHandle = Nlm_bar*;

// One line of cells: `length` residue-word cells and a terminator cell whose
// first byte is NUL.
using CellLine = std::vector<ResidueWord>;

// Panel kinds and pair numbers.
constexpr int NAMES_PANEL = 0;
constexpr int SEQUENCE_PANEL = 1;
constexpr int ALIGNMENT_PAIR = 0;
constexpr int PROFILE1_PAIR = 1;
constexpr int PROFILE2_PAIR = 2;

// Line buffers per record, and the longest name a names panel shows.
constexpr int header_max = 2;
constexpr int footer_max = 1;
constexpr int NAME_CELLS = 30;
// Title buffers of a names panel's header and footer lines hold 31 cells.
constexpr int TITLE_CELLS = 31;

struct PanelRecord {
  int kind = NAMES_PANEL;          // NAMES_PANEL or SEQUENCE_PANEL
  PanelHandle partner = nullptr;   // the other panel of the pair
  int pair_number = ALIGNMENT_PAIR;

  std::vector<std::string> names;                       // names panel: row_count names, <= 30 characters
  std::vector<CellLine> rows;                           // sequence panel: row_count lines of length+1 cells
  std::vector<CellLine> header_lines;                   // header_max lines (names panel: 31-cell titles)
  std::vector<CellLine> footer_lines;                   // footer_max lines (names panel: 31-cell titles)
  std::vector<std::vector<std::uint8_t>> colour_rows;   // sequence panel: length+1 colour indices per row

  int header_count = 0;     // header lines in use: 1, or 2 with a gap-mask line
  int footer_count = 0;     // footer lines in use: 1 (the ruler)
  int fit_rows = 0;         // text lines that fit above the quality strip
  int visible_rows = 0;     // fit_rows - header_count - footer_count
  int visible_columns = 0;  // names: characters of a name that fit; sequences: cells that fit
  int row_count = 0;
  int length = 0;           // names: width of a name; sequences: longest row in words
  int first_sequence = 0;   // row r shows store sequence first_sequence + r + 1
  int first_row = 0;        // vertical scroll position
  int first_column = 0;     // horizontal scroll position
  int lock_offset = 0;      // under scroll lock, added to the shared bar's value

  std::vector<int> row_selected;  // names panel: 1 = row selected
  int range_first = -1;           // sequence panel: selected column range, -1 = none
  int range_last = -1;

  int line_height = 0;  // of the display font, in pixels
  int cell_width = 0;   // width of 'A' (times word_length in a sequence panel)
  int ascent = 0;
  int descent = 0;

  BarHandle vertical_bar = nullptr;    // sequence panel: the pair's vertical bar
  BarHandle horizontal_bar = nullptr;  // the panel's own horizontal bar

  std::vector<int> weights;                                // sequence weights of the rows (segments)
  std::vector<int> column_scores;                          // length+1 quality scores 0..100
  std::vector<std::vector<std::uint8_t>> exception_flags;  // length+1 per row, 1 = exceptional
  std::vector<std::vector<std::int16_t>> segment_marks;    // length+1 per row: >0 shown segment, <0 too short
};

// The six records: [pair_number][kind]. The window's panels find theirs here;
// a fill builds a new record aside and stores it whole, so a repaint in the
// middle of a fill draws the old record, never a half-built one.
PanelRecord& panel_record(int pair_number, int kind);

// The record's arrays allocated for its row_count and length, all zero-filled
// (a sequence record also gets range_first = range_last = -1).
PanelRecord make_names_record(PanelRecord record);
PanelRecord make_sequence_record(PanelRecord record);
// The record with every array released; counts, sizes, positions and handles stay.
PanelRecord free_panel_record(PanelRecord record);

// One display: its two panels, and whether its contents were edited since they
// were last saved.
struct DisplayRecord {
  PanelHandle names_panel = nullptr;
  PanelHandle sequence_panel = nullptr;
  int modified = 0;
};

// The three displays, and a copy of the one the user last scrolled, clicked or
// selected in (the Edit menu acts on it).
extern DisplayRecord alignment_display;
extern DisplayRecord profile1_display;
extern DisplayRecord profile2_display;
extern DisplayRecord current_display;
