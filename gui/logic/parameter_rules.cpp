// The parameter and tree dialogs' value rules.

#include "gui/logic/parameter_rules.h"

#include <stdexcept>

#include "core/messages.h"

// The value rules behind the parameter and tree dialogs: fixed tables for the matrix choices and
// number fields, conversions between stored settings and controls, and the name lines of the tree
// dialogs. The conversions hold no state; each takes a value and returns the matching one. The
// tables are static locals, built on the first call, so references into them stay valid
// afterwards. A tree name comes from two calls: a line builder picks the lines, then
// proposed_tree_name joins a line's extension to the file root.
const std::vector<MatrixChoiceEntry>& matrix_choice_table() {
  static const std::vector<MatrixChoiceEntry> table = {{"Identity matrix", "id"}, {"User defined", ""}};
  return table;
}

const std::vector<MatrixChoiceEntry>& pwmatrix_choice_table() {
  static const std::vector<MatrixChoiceEntry> table = {{"Identity matrix", "id"}, {"User defined", ""}};
  return table;
}

MatrixChoiceStep matrix_choice_step(int value, int table_count, const std::string& loaded_file) {
  // The last entry is the user-defined one and is left out of the range. With a table_count of 2,
  // value 1 takes its entry, while 2, like 0 or a number past the table, goes on to the file
  // choice.
  if (value > 0 && value < table_count) return MATRIX_TAKE_TABLE_ENTRY;
  return loaded_file.empty() ? MATRIX_ASK_FOR_FILE : MATRIX_TAKE_LOADED_FILE;
}

const std::vector<ParameterField>& parameter_fields() {
  static const std::vector<ParameterField> fields = {
      {"Gap Opening [0-100] :", 0, 100},
      {"Gap Extension [0-100] :", 0, 100},
      {"Gap Penalty [1-500]:", 1, 500},
      {"K-Tuple Size [1-2]:", 1, 2},
      {"Top Diagonals [1-50]:", 1, 50},
      {"Window Size [1-50]:", 1, 50},
      {"Delay Divergent Sequences (%) :", 0, 100},
      {"Gap Separation Distance [0-100] :", 0, 100},
      {"Minimum sequence number [0-999] :", 0, 999},
      // The label says 0, but a line of no residues cannot be written.
      {"BRENQUIL line width [0-1000] :", 1, 1000},
      {"Random number generator seed [1-1000] :", 1, 1000},
      {"Number of bootstrap trials [1-10000] :", 1, 10000},
  };
  return fields;
}

// Labels are compared whole, blanks included: "Gap Penalty [1-500]:" has none before its colon,
// "Gap Opening [0-100] :" has one.
const ParameterField& parameter_field(const std::string& label) {
  for (const ParameterField& field : parameter_fields()) {
    if (label == field.label) return field;
  }
  throw std::out_of_range("no number field " + label);
}

bool gap_mask_box_checked(int gap_mask_output) { return gap_mask_output == 1 || gap_mask_output == 2; }
// Not a full inverse: a setting of 2 shows as checked, but unchecking and checking again gives 1.
int gap_mask_output_of_box(bool checked) { return checked ? 1 : 3; }

// An order other than 1 shows as item 1.
int output_order_item(int outorder) { return outorder == 1 ? 2 : 1; }
int output_order_of_item(int item) { return item == 1 ? 0 : 1; }

// Labels other than 2 show as item 2.
int bootstrap_labels_item(int bootlabels) { return bootlabels == 2 ? 1 : 2; }
int bootstrap_labels_of_item(int item) { return item == 1 ? 2 : 1; }

namespace {
constexpr const char* NJ_LABEL = "SAVE TAMBRIL TREE AS :";
constexpr const char* PHYLIP_LABEL = "SAVE PHYLIP TREE AS :";
constexpr const char* DIST_LABEL = "SAVE DISTANCE MATRIX AS :";
}  // namespace

std::vector<TreeNameLine> draw_tree_lines(bool nj, bool phylip, bool dist) {
  std::vector<TreeNameLine> lines;
  if (nj) lines.push_back({TREE_OUTPUT_NJ, NJ_LABEL, "nj"});
  if (phylip) lines.push_back({TREE_OUTPUT_PHYLIP, PHYLIP_LABEL, "ph"});
  if (dist) lines.push_back({TREE_OUTPUT_DIST, DIST_LABEL, "dst"});
  return lines;
}

// The extensions differ from those of draw_tree_lines, so both dialogs can propose names for one
// sequence file without a clash.
std::vector<TreeNameLine> bootstrap_tree_lines(bool nj, bool phylip) {
  std::vector<TreeNameLine> lines;
  if (nj) lines.push_back({TREE_OUTPUT_NJ, NJ_LABEL, "njb"});
  if (phylip) lines.push_back({TREE_OUTPUT_PHYLIP, PHYLIP_LABEL, "phb"});
  return lines;
}

std::string proposed_tree_name(const std::string& infile, const TreeNameLine& line) {
  return get_file_root(infile) + line.extension;
}

const char* const NO_TREE_FORMAT_MESSAGE = "No tree output format is selected";
