// The rules behind the parameter and tree dialogs' controls, kept free of the
// toolkit: the weight-matrix choices, the controls whose values are not plain
// flags, and the tree dialogs' file-name lines.
#pragma once

#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Weight matrices
// ---------------------------------------------------------------------------

// One radio button of a "Weight Matrix" group: its label and the matrix name
// the jobs read when it is chosen (empty for the user-defined matrix).
struct MatrixChoiceEntry {
  const char* name;
  const char* short_name;
};

// The choices of the multiple and of the pairwise "Weight Matrix" group, in
// button order: 1 "Identity matrix" ("id"), 2 "User defined". A choice number
// is an entry number.
const std::vector<MatrixChoiceEntry>& matrix_choice_table();
const std::vector<MatrixChoiceEntry>& pwmatrix_choice_table();

// What choosing radio button `value` does.
enum MatrixChoiceStep {
  MATRIX_TAKE_TABLE_ENTRY,  // a built-in matrix: the choice becomes value, the name the entry's short name
  MATRIX_TAKE_LOADED_FILE,  // "User defined" with a file already loaded: that file again, no file dialog
  MATRIX_ASK_FOR_FILE,      // "User defined" with none: the file dialog
};
MatrixChoiceStep matrix_choice_step(int value, int table_count, const std::string& loaded_file);

// ---------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------

// A number field of the parameter and tree dialogs: its label and the values
// it stores, both ends included (the rule of store_int_field and
// store_real_field).
struct ParameterField {
  const char* label;
  double low;
  double high;
};

// Every number field of the parameter and tree dialogs, by label.
const std::vector<ParameterField>& parameter_fields();
// The field with this label; a label that is not there is a fault of the
// dialog code (std::out_of_range).
const ParameterField& parameter_field(const std::string& label);

// ---------------------------------------------------------------------------
// Controls that are not plain flags
// ---------------------------------------------------------------------------

// "Gap Penalty Mask": checked while the mask lines are written (1 mask, 2
// both); checking gives 1, unchecking 3 (none).
bool gap_mask_box_checked(int gap_mask_output);
int gap_mask_output_of_box(bool checked);

// "Output order": item 1 "INPUT" is order 0, item 2 "ALIGNED" order 1.
int output_order_item(int outorder);
int output_order_of_item(int item);

// "Bootstrap labels on:": item 1 "NODE" is bootlabels 2, item 2 "BRANCH" 1.
int bootstrap_labels_item(int bootlabels);
int bootstrap_labels_of_item(int item);

// ---------------------------------------------------------------------------
// The tree dialogs' file-name lines
// ---------------------------------------------------------------------------

// Which tree output a name line is for, in the order the lines stand.
enum TreeOutput { TREE_OUTPUT_NJ, TREE_OUTPUT_PHYLIP, TREE_OUTPUT_DIST };

struct TreeNameLine {
  TreeOutput output;
  const char* label;      // "SAVE PHYLIP TREE AS :" ...
  const char* extension;  // without its '.'
};

// The lines of "DRAW TREE" for the selected formats: the report ("nj"), the
// PHYLIP tree ("ph"), the distance matrix ("dst").
std::vector<TreeNameLine> draw_tree_lines(bool nj, bool phylip, bool dist);
// The lines of "BOOTSTRAP TREE": the report ("njb") and the PHYLIP tree ("phb").
std::vector<TreeNameLine> bootstrap_tree_lines(bool nj, bool phylip);
// The name a line proposes for the sequence file: its root and the extension.
std::string proposed_tree_name(const std::string& infile, const TreeNameLine& line);

// The error of a tree dialog that has no name line (no tree format selected).
extern const char* const NO_TREE_FORMAT_MESSAGE;
