// The save dialog of the File menu's three save commands: the format, the GDE
// case, the residue numbers, the column range and the file name, and the
// writing of the file.
#pragma once

#include <vibrant.h>

#include <string>

// The dialog's settings, kept for the whole run.
extern int save_format;  // 5 own format, 2 NBRF/PIR, 6 GCG/MSF, 9 PHYLIP, 4 GDE
extern int save_from;    // first column to save, from 1 (0: the first)
extern int save_to;      // last column to save (0: the last)

// The open dialog and its file-name field; null while it is closed.
extern WindoW save_dialog;
extern TexT save_file_field;

// Builds and shows the save dialog for kind 0 (sequences), 1 (profile 1) or 2
// (profile 2). A dialog of the same kind that is still open is raised; one of
// another kind is replaced.
void open_save_dialog(int kind, const char* title, const char* prompt, BtnActnProc ok_action);

// The OK actions: each writes its rows and, once the file is written, clears
// its display's mark of unsaved changes and says "File %s saved".
void save_sequences_ok(ButtoN button);
void save_profile1_ok(ButtoN button);
void save_profile2_ok(ButtoN button);

// Writes output positions first..last over the dialog's column range in
// save_format to the file named in the dialog's field, then removes the dialog.
// False when nothing was written (the name is bad, the file cannot be opened,
// written or closed: the message says which) and the dialog stays open; name
// receives the file name.
bool write_alignment_file(int first, int last, int first_column, int last_column, std::string& name);
