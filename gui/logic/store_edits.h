// The Edit menu's work on the sequence store and the panel records: cutting
// and pasting whole sequences, selecting and unselecting rows, merging profile
// 2 into profile 1 and removing the gaps of chosen sequences.
//
// Everything here is free of the window toolkit. The window code installs the
// four drawing hooks below once its displays exist and wires each menu item to
// the command of the same name; the commands show their notices, questions and
// information lines through the message layer.
#pragma once

#include "gui/logic/panel_record.h"

// ---- The window's side -------------------------------------------------------
// Installed by the window code; while one is null its step is skipped (no
// window, unit tests). Pair numbers are ALIGNMENT_PAIR, PROFILE1_PAIR and
// PROFILE2_PAIR.

// Rebuilds and redraws the display of a pair from the store, over the 0-based
// store positions first..last; reset 1 scrolls back to the first row and column
// (refresh_panel_pair).
extern void (*refresh_display_hook)(int pair_number, int first, int last, int reset);
// Redraws one panel (NAMES_PANEL or SEQUENCE_PANEL) of a pair from its record (draw_panel).
extern void (*draw_panel_hook)(int pair_number, int kind);
// Redraws the names of a pair's names panel from its record (draw_names_panel).
extern void (*draw_names_hook)(int pair_number);
// Redraws columns first..last of a pair's sequence panel with or without the
// selection band (draw_column_range; selected 1 or 0).
extern void (*draw_column_range_hook)(int pair_number, int first, int last, int selected);

// ---- Displays ------------------------------------------------------------------

// The display record of a pair: alignment_display, profile1_display or profile2_display.
DisplayRecord& display_record(int pair_number);
// The pair a display stands for, found by its names panel; ALIGNMENT_PAIR when
// it is none of the three (before the window exists).
int display_pair(const DisplayRecord& display);
// The store sequences a pair shows now: the 0-based position of its first row
// and the number of rows (the alignment 0 and seq_count, profile 1 0 and
// profile1_count, profile 2 profile1_count and the rest).
int display_first_position(int pair_number);
int display_row_total(int pair_number);
// Marks a pair's display, and current_display, as edited since the last save.
void mark_display_modified(int pair_number);

// ---- Messages --------------------------------------------------------------------

// A notice in an OK box (plain text, no prefix); standard output without a toolkit.
void edit_notice(const char* text);
// A question in a Yes/No box, shown as it stands; true for Yes. Without a
// toolkit the answer is yes.
bool edit_question(const char* text);

// ---- Store edits -------------------------------------------------------------------

// The three cut variants: push every selected row of the pair's names record
// (from the last up) onto the cut buffer, close the store up behind them, lower
// the counts and set the empty flags, then rebuild the pair's display (profile
// 1 also rebuilds profile 2's, whose sequences moved up). Each returns the
// number of rows cut ("Cut Sequences" empties the buffer before it calls one).
int cut_alignment_rows();
int cut_profile1_rows();
int cut_profile2_rows();
// Keeps the residues of store sequence s (positions 1..length that hold
// neither gap code) in order; returns the new length (-1 when s is no sequence).
int remove_all_gaps(int s);

// ---- Selections ----------------------------------------------------------------------

// Every row of a pair's names record selected (1) or not (0); nothing when it
// has no rows. Selecting makes the pair's display current_display.
void set_all_rows_selected(int pair_number, int value);
// The pair's column range unselected, and the columns it covered redrawn.
void clear_range(int pair_number);

// ---- The Edit menu's commands ----------------------------------------------------------
// display_mode: 1 multiple-alignment mode, 2 profile-alignment mode. Each
// command returns what it did (rows cut or pasted, 1 done), 0 when it ended at
// a notice, a No or a failed precondition with nothing changed.

// "Cut Sequences" on current_display. Notices "No file loaded." and "Select
// sequences to be cut by clicking on the names."; asks "The previously cut
// sequences will be lost.\nDo you want to continue?" when rows wait; ends with
// "Cut %d sequences.".
int cut_sequences_menu();
// "Paste Sequences" into current_display after its last selected row (at the
// start of an empty display). Notices "No sequences available for
// pasting.\n Cut selected sequences first." (also when the rows were cut in
// another word length) and "Select a sequence by clicking on the name.\n Cut
// sequences will be pasted after this one."; ends with "Pasted %d sequences.".
int paste_sequences_menu();
// "Select All Sequences", "Select Profile 1", "Select Profile 2".
void select_all_menu();
void select_profile1_menu();
void select_profile2_menu();
// "Add Profile 2 to Profile 1": error "Profile 2 not loaded"; ends with
// "Added Profile 2 to Profile 1.".
int merge_profiles_menu();
// "Clear Sequence Selection", "Clear Range Selection".
void clear_sequence_selection_menu(int display_mode);
void clear_range_selection_menu(int display_mode);
// "Remove All Gaps" from the selected rows of current_display. Notices "No file
// loaded." and "Select sequences by clicking on the names."; asks "Remove gaps
// from selected sequences ?"; ends with "Gaps in selected sequences removed.".
int remove_gaps_selected_menu();

// "Remove Gap-Only Columns", by display_mode: each profile by itself in
// profile-alignment mode. The removal itself is remove_columns(first, last)
// over 1-based store sequences (the panels' remove_gap_only_columns). Notice
// "No file loaded."; asks "Remove positions that contain gaps in all sequences
// ?"; ends with "Gap positions removed.". No display is marked modified.
int remove_gap_only_columns_menu(int display_mode, void (*remove_columns)(int first, int last));

// The word length changed: the cut rows mean nothing in the new one.
void edits_word_length_changed();
