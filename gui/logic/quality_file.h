// The quality-score file: the column quality scores of the selected sequences
// of a display, one line per column that holds a residue of one of them.
//
// A line holds each selected row's residue word at the column (the gap word
// where it has a gap or has ended), every character followed by a blank, then a
// tab, the column's score in three places and a newline:
//     A A \t 87\n
#pragma once

#include <cstdio>
#include <string>

#include "gui/logic/panel_record.h"

// True when at least one row of the names record is selected.
bool any_row_selected(const PanelRecord& names);

// The name the save dialog proposes: the root of infile with "qscores".
std::string default_quality_file_name();

// Writes the lines of the rows selected in the names record (rows the names
// record and the sequence record both hold; in row order) to an open file.
// Returns the number of lines written.
int write_quality_lines(std::FILE* fp, const PanelRecord& names, const PanelRecord& sequences);

// The save dialog's OK: opens the typed name (white space removed; at most 256
// characters) with the output-file opener, writes the lines of the display's
// selected rows and shows "File %s saved". False when the file could not be
// opened or written (the opener's message is shown; an existing file of that
// name is left as it was), so the dialog stays open.
bool write_quality_scores_file(const std::string& typed_name, const PanelRecord& names, const PanelRecord& sequences);
