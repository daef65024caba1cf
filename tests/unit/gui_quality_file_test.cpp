// The quality-score file: its layout, which columns and rows it writes, and
// how the save command opens and names the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/quality_file.h"
#include "test_support.h"

namespace {

// The names and sequence records of a display as a fill makes them: one row
// per text (word_length letters per cell, gaps as '-' words), blanks after a
// row's end, the given column scores, and the rows selected.
struct Display {
  PanelRecord names;
  PanelRecord sequences;
};

Display make_display(const std::vector<std::string>& rows, const std::vector<int>& scores,
                     const std::vector<int>& selected) {
  Display d;
  int length = 0;
  for (const std::string& row : rows) length = std::max(length, static_cast<int>(row.size()) / word_length);
  d.names.kind = NAMES_PANEL;
  d.names.row_count = static_cast<int>(rows.size());
  d.names.length = 10;
  d.names = make_names_record(d.names);
  d.sequences.kind = SEQUENCE_PANEL;
  d.sequences.row_count = static_cast<int>(rows.size());
  d.sequences.length = length;
  d.sequences = make_sequence_record(d.sequences);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    d.names.names[r] = "seq" + std::to_string(r + 1);
    for (int c = 0; c < length; ++c) {
      ResidueWord& cell = d.sequences.rows[r][static_cast<std::size_t>(c)];
      for (int k = 0; k < word_length; ++k) {
        std::size_t at = static_cast<std::size_t>(c * word_length + k);
        cell.c[k] = at < rows[r].size() ? rows[r][at] : ' ';
      }
    }
  }
  for (std::size_t c = 0; c < scores.size() && c < d.sequences.column_scores.size(); ++c) {
    d.sequences.column_scores[c] = scores[c];
  }
  for (int r : selected) d.names.row_selected[static_cast<std::size_t>(r)] = 1;
  return d;
}

// The lines written for a display, as text.
std::string quality_text(const Display& d) {
  std::string path = temp_path("quality_lines.txt");
  std::FILE* fp = std::fopen(path.c_str(), "w");
  EXPECT_NE(fp, nullptr);
  write_quality_lines(fp, d.names, d.sequences);
  std::fclose(fp);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class QualityFile : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_word_length = word_length;
    saved_interactive = interactive;
    word_length = 1;
    interactive = false;  // every message on standard output
  }
  void TearDown() override {
    word_length = saved_word_length;
    interactive = saved_interactive;
  }
  int saved_word_length = 1;
  bool saved_interactive = true;
};

TEST_F(QualityFile, TwoSelectedRowsGiveTheLayoutOfTheGoldenFile) {
  // Positions: A C - and A - G; the third row is not selected.
  Display d = make_display({"AC-", "TTT", "A-G"}, {100, 50, 7}, {0, 2});
  EXPECT_EQ(quality_text(d), read_file(QUENLORA_TEST_DATA "/print/two_rows.qscores"));
}

TEST_F(QualityFile, ColumnsWithoutAResidueOfASelectedRowGiveNoLine) {
  // Column 2 is a gap in both selected rows (the unselected row has a residue
  // there); column 4 lies past the end of both selected rows.
  Display d = make_display({"A-C", "GGGG", "C-"}, {10, 20, 30, 40}, {0, 2});
  EXPECT_EQ(quality_text(d), "A C \t 10\nC - \t 30\n");
}

TEST_F(QualityFile, LongWordsAreWrittenLetterByLetterInCanonicalForm) {
  word_length = 3;
  Display d = make_display({"alaGLY---", "LEU---Ser"}, {90, 80, 70}, {0, 1});
  EXPECT_EQ(quality_text(d), "A l a L e u \t 90\nG l y - - - \t 80\n- - - S e r \t 70\n");
}

TEST_F(QualityFile, OnlyRowsBothRecordsHoldAreRead) {
  Display d = make_display({"AC", "GT"}, {1, 2}, {1});
  // The names record says more rows are selected than the sequence record holds.
  d.names.row_selected.assign(5, 1);
  d.names.row_count = 5;
  EXPECT_EQ(quality_text(d), "A G \t  1\nC T \t  2\n");
  // Scores missing for a column read as 0.
  d.sequences.column_scores.resize(1);
  EXPECT_EQ(quality_text(d), "A G \t  1\nC T \t  0\n");
  // No row selected: nothing written.
  d.names.row_selected.assign(2, 0);
  EXPECT_FALSE(any_row_selected(d.names));
  EXPECT_EQ(quality_text(d), "");
}

TEST_F(QualityFile, SaveRemovesBlanksWritesAndSaysSo) {
  Display d = make_display({"AC-", "TTT", "A-G"}, {100, 50, 7}, {0, 2});
  std::string path = temp_path("saved.qscores");
  std::string typed = " " + path.substr(0, 3) + " \t" + path.substr(3) + " ";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(write_quality_scores_file(typed, d.names, d.sequences));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("File " + path + " saved"), std::string::npos) << out;
  EXPECT_EQ(read_file(path), read_file(QUENLORA_TEST_DATA "/print/two_rows.qscores"));
  std::remove(path.c_str());
}

TEST_F(QualityFile, AFileThatCannotBeOpenedIsReportedAndNothingIsSaid) {
  Display d = make_display({"AC"}, {1, 2}, {0});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(write_quality_scores_file(temp_path("no_such_dir/x.qscores"), d.names, d.sequences));
  EXPECT_FALSE(write_quality_scores_file("   ", d.names, d.sequences));
  EXPECT_FALSE(write_quality_scores_file(std::string(300, 'q'), d.names, d.sequences));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot open output file"), std::string::npos) << out;
  EXPECT_NE(out.find("Bad output file"), std::string::npos) << out;
  EXPECT_NE(out.find("File name too long"), std::string::npos) << out;
  EXPECT_EQ(out.find("saved"), std::string::npos) << out;
}

TEST_F(QualityFile, DefaultNameIsTheRootOfTheCurrentFile) {
  std::string saved = infile;
  infile = "dir.v2/family.fa";
  EXPECT_EQ(default_quality_file_name(), "dir.v2/family.qscores");
  infile = saved;
}

}  // namespace
