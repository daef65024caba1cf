// The Alignment menu's dialogs: the one-tree and two-tree dialogs with their
// output-name fields, the guide-tree dialog "CREATE TREE", and the opening of
// the outputs a dialog names.
#pragma once

#include <vibrant.h>

#include <string>

// Builds and shows the one-tree dialog of this title (one open at a time per
// title: a second request raises the open one). The tree field proposes the
// root of infile + "dnd" under "Output Guide Tree File:" (output_tree 1) or
// "Input Guide Tree File:" (0); under "Output Alignment Files:" one name field
// per format selected now, proposing the root of infile + its extension; then
// " ALIGN " with align_action and "CANCEL". window and tree_field receive the
// handles and are cleared when the dialog goes.
void open_alignment_dialog(WindoW& window, TexT& tree_field, int output_tree, const char* title,
                           BtnActnProc align_action);
// The two-tree dialog: "Output Guide Tree Files:" or "Input Guide Tree Files:"
// over two tree fields proposing the roots of profile1 and profile2 + "dnd"; the
// output names take profile 2's root.
void open_profile_alignment_dialog(WindoW& window, TexT& tree1_field, TexT& tree2_field, int output_trees,
                                   const char* title, BtnActnProc align_action);
// The guide-tree dialog "CREATE TREE": "SAVE TREE AS :" with the tree field
// (root of infile + "dnd"), then "  OK  " with ok_action and "CANCEL".
void open_guide_tree_dialog(WindoW& window, TexT& tree_field, BtnActnProc ok_action);

// Opens the outputs named in the dialog's output-name fields: only the formats
// that had a field when the dialog was built, so a format switched on or off
// since then changes nothing here. True when every one is open (infile is then
// the last name); false after the message ("You must select an alignment output
// format" for a dialog without output fields, the opener's message, or a name
// too long), with nothing left open and no file made.
bool open_alignment_output_files(WindoW dialog);

// The name typed in a tree field, without its white space. False after an error
// box when it is too long.
bool read_tree_field(TexT field, std::string& name);
