// Realigning part of the alignment shown in multiple-alignment mode: the
// selected sequences against the profile of the others, or the selected column
// range as an alignment of its own spliced back between the columns around it.
//
// These are the store's side of the two Alignment-menu commands. The window
// code runs the dialog, opens the outputs, runs the job between the calls
// below, reorders, writes and rebuilds the display; the drawing goes through the
// hooks of store_edits.h.
#pragma once

#include <vector>

#include "core/residue_words.h"

// ---- "Realign Selected Sequences" ---------------------------------------------

// The checks before the dialog opens (and again on ALIGN): "No sequences
// loaded" and "Alignment has only %d sequences" (errors); "Select sequences to
// be realigned\nby clicking on the names." when no row is selected, and
// "Every sequence is selected.\nLeave at least one unselected to realign the
// others to it." when every row is (OK boxes). True when the command may go on.
bool realign_selected_allowed();

// Puts the store in the order the sequences-to-profile job takes: the
// unselected sequences of the alignment display in their order (the profile,
// sequences 1..profile1_count), then the selected ones in their order (the
// rows to realign); seq_count stays, profile1_count := the unselected count, and
// usetree := false so that a new guide tree is computed. Returns the number of
// rows to realign; 0 (with the messages above, nothing changed) when the
// selection does not allow the command.
int arrange_selected_for_realign();
// Puts back the order arrange_selected_for_realign found (and profile1_count),
// for a job that failed; nothing when no arrangement is pending.
void undo_realign_arrangement();
// After the job, the reorder and the rebuild of the alignment display: the rows
// from profile1_count on (the realigned ones) selected, the others not, and the
// names redrawn. Ends the pending arrangement.
void select_realigned_rows();

// ---- "Realign Selected Range" -------------------------------------------------

// End gaps are penalised while a range is realigned (the range dialog's popup
// "Realign Segment End Gap Penalties", initially "ON").
extern bool realign_end_gaps;

// The checks before the range dialog opens (and again on ALIGN): the two
// errors above; "Select range to be realigned\nby clicking in the sequence
// display area." when the alignment has no column range; "The selected range
// goes past the end of the alignment.\nSelect the range again." when it ends
// after the longest row. True when the command may go on.
bool realign_range_allowed();

// What the range command keeps while the job aligns the segments: the range,
// every row as it was, and the settings the job runs with.
struct RangeRealignment {
  bool ok = false;          // the range was cut out; the store holds the segments
  int first_column = -1;    // F: 0-based first column of the range
  int last_column = -1;     // T: 0-based last column
  int rows = 0;             // n: the sequences cut (1..n)
  int longest = 0;          // L: the longest row before the cut
  std::vector<int> old_lengths;                      // 1-based: each row's length before the cut
  std::vector<std::vector<ResidueCode>> old_rows;    // 1-based: positions 1..L of each row, input gaps past its end
  int saved_max_aln_length = 0;
  int saved_outorder = 0;
  bool saved_end_gap_penalties = false;
};

// Cuts the alignment's selected column range F..T out of every row: each
// sequence becomes its S = T - F + 1 positions of the range (input gaps where
// the row is shorter), max_aln_length := 2 x S, outorder := input order and
// end_gap_penalties := realign_end_gaps for the job. ok is false (with the
// messages of realign_range_allowed, nothing changed) when the range does not
// allow it.
RangeRealignment cut_range_for_realign();
// After run_complete_alignment: gives the settings back, removes the columns
// that are gaps in every realigned segment (remove_columns(1, seq_count), when
// given) and splices each row: its first F old positions, its realigned
// segment (N columns, the longest segment; a shorter one is filled up with
// input gaps), then its old positions T + 2 to its old length. max_aln_length
// := 2 x the longest new row. Returns N; -1 when nothing was cut.
int splice_realigned_range(RangeRealignment& cut, void (*remove_columns)(int first, int last));
// For a job that failed: every row back as it was before the cut, and the
// settings given back.
void restore_range_rows(RangeRealignment& cut);
// After the rebuild of the alignment display: the realigned block, columns F to
// F + N - 1, becomes the selected range and is drawn selected (no range when N
// is 0).
void select_realigned_range(int first_column, int columns);

// The length of a spliced row: F old positions, the N realigned columns, and
// the old positions after the range (none when the row ended inside it).
int spliced_row_length(int first_column, int last_column, int old_length, int realigned_columns);
