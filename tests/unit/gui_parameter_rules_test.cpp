// The parameter and tree dialogs' value rules: the number fields' ranges as the
// dialogs apply them, the weight-matrix choices, the controls that are not
// plain flags, and the tree dialogs' name lines.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "gui/logic/dialog_values.h"
#include "gui/logic/parameter_rules.h"

namespace {

// Typing text into a field whose setting holds `before`: what it holds after.
int typed_int(const char* label, const char* text, int before) {
  const ParameterField& field = parameter_field(label);
  int setting = before;
  store_int_field(text, static_cast<int>(field.low), static_cast<int>(field.high), setting);
  return setting;
}

TEST(ParameterFields, EachFieldStoresItsEndsAndIgnoresTheValuesPastThem) {
  struct Case {
    const char* label;
    const char* text;
    int before;
    int after;
  };
  const Case cases[] = {
      {"K-Tuple Size [1-2]:", "2", 1, 2},
      {"K-Tuple Size [1-2]:", "3", 1, 1},
      {"K-Tuple Size [1-2]:", "0", 2, 2},
      {"Gap Penalty [1-500]:", "500", 3, 500},
      {"Gap Penalty [1-500]:", "501", 3, 3},
      {"Gap Penalty [1-500]:", "0", 3, 3},
      {"Top Diagonals [1-50]:", "50", 5, 50},
      {"Window Size [1-50]:", "51", 5, 5},
      {"Delay Divergent Sequences (%) :", "0", 40, 0},
      {"Delay Divergent Sequences (%) :", "409", 40, 40},
      {"Gap Separation Distance [0-100] :", "", 8, 0},  // an emptied field reads 0, in range here
      {"Minimum sequence number [0-999] :", "999", 0, 999},
      {"Minimum sequence number [0-999] :", "1000", 0, 0},
      // The line width refuses 0 whatever its label says.
      {"BRENQUIL line width [0-1000] :", "1000", 50, 1000},
      {"BRENQUIL line width [0-1000] :", "0", 50, 50},
      {"BRENQUIL line width [0-1000] :", "1001", 50, 50},
      {"BRENQUIL line width [0-1000] :", "", 50, 50},
      {"Random number generator seed [1-1000] :", "1", 111, 1},
      {"Random number generator seed [1-1000] :", "1000", 111, 1000},
      {"Random number generator seed [1-1000] :", "0", 111, 111},
      {"Random number generator seed [1-1000] :", "1001", 111, 111},
      {"Random number generator seed [1-1000] :", " 1119", 111, 111},
      {"Number of bootstrap trials [1-10000] :", "10000", 1000, 10000},
      {"Number of bootstrap trials [1-10000] :", "0", 1000, 1000},
      {"Number of bootstrap trials [1-10000] :", "10001", 1000, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_int(c.label, c.text, c.before), c.after) << c.label << " typed " << c.text;
  }
}

TEST(ParameterFields, GapPenaltiesAreRealsUpToOneHundred) {
  struct Case {
    const char* label;
    const char* text;
    float after;
  };
  const Case cases[] = {
      {"Gap Opening [0-100] :", "100.0", 100.0f},
      {"Gap Opening [0-100] :", "100.5", 7.0f},
      {"Gap Opening [0-100] :", "", 0.0f},
      {"Gap Extension [0-100] :", "0.05", 0.05f},
      {"Gap Extension [0-100] :", "-0.1", 7.0f},
  };
  for (const Case& c : cases) {
    const ParameterField& field = parameter_field(c.label);
    float setting = 7.0f;
    store_real_field(c.text, field.low, field.high, setting);
    EXPECT_FLOAT_EQ(setting, c.after) << c.label << " typed " << c.text;
  }
}

TEST(ParameterFields, TypingDigitByDigitKeepsTheLastValueInRange) {
  // The action runs on every keystroke: 3, 30, 300 are stored, 3009 is not.
  int setting = 3;
  for (const char* text : {"3", "30", "300", "3009"}) {
    const ParameterField& field = parameter_field("Gap Penalty [1-500]:");
    store_int_field(text, static_cast<int>(field.low), static_cast<int>(field.high), setting);
  }
  EXPECT_EQ(setting, 300);
}

TEST(ParameterFields, AnUnknownLabelIsAFault) {
  EXPECT_THROW(parameter_field("Gap Penalty [1-5000]:"), std::out_of_range);
}

TEST(MatrixChoices, TablesAndSteps) {
  for (const auto* table : {&matrix_choice_table(), &pwmatrix_choice_table()}) {
    ASSERT_EQ(table->size(), 2u);
    EXPECT_STREQ((*table)[0].name, "Identity matrix");
    EXPECT_STREQ((*table)[0].short_name, "id");
    EXPECT_STREQ((*table)[1].name, "User defined");
    EXPECT_STREQ((*table)[1].short_name, "");
  }
  struct Case {
    int value;
    const char* loaded;
    MatrixChoiceStep step;
  };
  const Case cases[] = {
      {1, "", MATRIX_TAKE_TABLE_ENTRY},
      {1, "BLOSUM62", MATRIX_TAKE_TABLE_ENTRY},
      {2, "", MATRIX_ASK_FOR_FILE},
      {2, "BLOSUM62", MATRIX_TAKE_LOADED_FILE},
      {0, "", MATRIX_ASK_FOR_FILE},  // no button: treated as the user-defined one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matrix_choice_step(c.value, 2, c.loaded), c.step) << c.value << " " << c.loaded;
  }
}

TEST(ControlValues, MaskBoxOrderAndBootstrapLabels) {
  // "Gap Penalty Mask" is checked for mask (1) and both (2), not for structure (0) or none (3).
  EXPECT_FALSE(gap_mask_box_checked(0));
  EXPECT_TRUE(gap_mask_box_checked(1));
  EXPECT_TRUE(gap_mask_box_checked(2));
  EXPECT_FALSE(gap_mask_box_checked(3));
  EXPECT_EQ(gap_mask_output_of_box(true), 1);
  EXPECT_EQ(gap_mask_output_of_box(false), 3);

  EXPECT_EQ(output_order_item(0), 1);
  EXPECT_EQ(output_order_item(1), 2);
  EXPECT_EQ(output_order_of_item(1), 0);
  EXPECT_EQ(output_order_of_item(2), 1);

  // Item 1 is NODE (bootlabels 2); BRANCH (1), the default, is item 2.
  EXPECT_EQ(bootstrap_labels_item(1), 2);
  EXPECT_EQ(bootstrap_labels_item(2), 1);
  EXPECT_EQ(bootstrap_labels_of_item(1), 2);
  EXPECT_EQ(bootstrap_labels_of_item(2), 1);
}

std::string line_names(const std::vector<TreeNameLine>& lines, const std::string& infile) {
  std::string names;
  for (const TreeNameLine& line : lines) names += std::string(line.label) + "=" + proposed_tree_name(infile, line) + ";";
  return names;
}

TEST(TreeNameLines, OneLinePerSelectedFormatInOrder) {
  EXPECT_EQ(line_names(draw_tree_lines(true, true, true), "data/seqs.fa"),
            "SAVE TAMBRIL TREE AS :=data/seqs.nj;SAVE PHYLIP TREE AS :=data/seqs.ph;"
            "SAVE DISTANCE MATRIX AS :=data/seqs.dst;");
  EXPECT_EQ(line_names(bootstrap_tree_lines(true, true), "data/seqs.fa"),
            "SAVE TAMBRIL TREE AS :=data/seqs.njb;SAVE PHYLIP TREE AS :=data/seqs.phb;");
  // The defaults: the PHYLIP tree only.
  EXPECT_EQ(line_names(draw_tree_lines(false, true, false), "seqs"), "SAVE PHYLIP TREE AS :=seqs.ph;");
  EXPECT_EQ(line_names(bootstrap_tree_lines(false, true), "seqs"), "SAVE PHYLIP TREE AS :=seqs.phb;");
  EXPECT_TRUE(draw_tree_lines(false, false, false).empty());
  EXPECT_TRUE(bootstrap_tree_lines(false, false).empty());
  // The distance matrix alone, and a dot in a folder name that does not count.
  const std::vector<TreeNameLine> dist = draw_tree_lines(false, false, true);
  ASSERT_EQ(dist.size(), 1u);
  EXPECT_EQ(dist[0].output, TREE_OUTPUT_DIST);
  EXPECT_EQ(proposed_tree_name("my.data/seqs", dist[0]), "my.data/seqs.dst");
}

}  // namespace
