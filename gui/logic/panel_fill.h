// Filling the panel records of a display from the sequence store: names and
// residue rows, the conservation line, the gap-mask line and the ruler; and the
// removal of gap-only columns from the store. Toolkit-free.
#pragma once

#include "gui/logic/panel_record.h"

// Colour index every residue takes in black and white (no colour rules in force).
constexpr std::uint8_t PLAIN_COLOUR_INDEX = 0;

// Rebuilds the names and sequence records of a pair for the 0-based store
// positions first..last (store sequences first+1..last+1); reset 1 scrolls both
// back to the first row and column. The records are built aside from copies of
// the stored ones and stored back whole at the end, so a repaint in the middle
// (a message box of the colour reader) draws the old record, never a half-built one.
void fill_pair_records(int pair_number, int first, int last, int reset);

// The same on two records given and returned: names and sequences are the
// pair's records, replaced by the filled ones.
void fill_records(PanelRecord& names, PanelRecord& sequences, int first, int last, int reset);

// Colours every residue of a sequence record from the colour rules read last
// (its colour_rows); used by the fill and by the recolouring of a display.
void colour_record_rows(PanelRecord& sequences);

// The conservation line of a sequence record's rows into line (length+1 cells,
// the last one zero) and its empty title into title (one letter per cell).
void make_conservation_line(const PanelRecord& record, CellLine& title, CellLine& line);
// The gap-mask line of the pair's profile mask over length columns, with the
// title "Gap Mask". 1 when the pair is a profile whose mask is read and in use,
// else 0 (and no line: only the first cells of title and line are cleared).
int make_gap_mask_line(int pair_number, int length, CellLine& title, CellLine& line);
// The ruler over length cells and its title "ruler".
void make_ruler(int length, CellLine& title, CellLine& line);

// Removes from the store every column in which each of the 1-based sequences
// first..last holds a gap; a position past a sequence's end counts as a gap for
// it, and nothing is read or shifted past a sequence's end. Columns are tested up
// to the length of sequence first. Nothing happens for a range outside the store.
void remove_gap_only_columns(int first, int last);
