// Low-scoring segments: the weighted profile, the passes of a row, the length
// filter, the panel's tree weights through a temporary file, the cell shading,
// and the proof that none of it disturbs what the alignment jobs read later.

#include <gtest/gtest.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "core/guide_tree.h"
#include "core/jobs.h"
#include "core/load_files.h"
#include "core/progressive.h"
#include "core/score_matrix.h"
#include "core/tree_jobs.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/logic/panel_record.h"
#include "tests/unit/tree_test_support.h"
#include "tests/unit/store_text.h"

using namespace tree_test;

namespace {

const std::string DATA = std::string(QUENLORA_TEST_DATA) + "/quality/";

using Marks = std::vector<std::int16_t>;

std::vector<std::pair<std::string, std::string>> named(const std::vector<std::string>& rows) {
  std::vector<std::pair<std::string, std::string>> seqs;
  for (std::size_t i = 0; i < rows.size(); ++i) seqs.push_back({"s" + std::to_string(i + 1), rows[i]});
  return seqs;
}

// The entries of a folder, "." and ".." left out.
std::vector<std::string> folder_entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Every test runs in a scratch folder of its own, with a temporary folder of
// its own (TMPDIR) and the quality settings at their initial values.
class SegmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = std::make_unique<ScratchDir>();
    reset_segment_settings();
    temp_folder = scratch->path + "/tmp";
    ASSERT_EQ(system(("mkdir '" + temp_folder + "'").c_str()), 0);
    const char* old = std::getenv("TMPDIR");
    had_tmpdir = old != nullptr;
    if (had_tmpdir) old_tmpdir = old;
    setenv("TMPDIR", temp_folder.c_str(), 1);
  }
  void TearDown() override {
    if (had_tmpdir) setenv("TMPDIR", old_tmpdir.c_str(), 1);
    else unsetenv("TMPDIR");
    reset_segment_settings();
    scratch.reset();
  }
  static void reset_segment_settings() {
    segment_min_length = 1;
    segment_matrix_choice = 1;
    segment_matrix_file.clear();
    segment_user_matrix = free_user_matrix(segment_user_matrix);
    show_segments = false;
    score_plot_scale = 5;
    exception_cutoff = 5;
    quality_matrix_choice = 1;
    quality_matrix_file.clear();
    quality_user_matrix = free_user_matrix(quality_user_matrix);
    show_exceptions = false;
  }
  static void use_rule_matrix() {
    UserMatrix* matrix = load_matrix_file(DATA + "same_or_not.mat");
    ASSERT_NE(matrix, nullptr);
    set_segment_user_matrix(DATA + "same_or_not.mat", matrix);
  }
  std::unique_ptr<ScratchDir> scratch;
  std::string temp_folder, old_tmpdir;
  bool had_tmpdir = false;
};

// ---------------------------------------------------------------------------
// The weighted profile
// ---------------------------------------------------------------------------

// Rows AC, A- and C with weights 2, 3 and 5 under same 500 / other -400: a
// position past a row's end adds nothing, a gap adds its weight to the gap codes.
TEST_F(SegmentsTest, TheWeightedProfileSumsTheWeightsTimesTheMatrix) {
  load_alignment(named({"AC", "A-", "C"}));
  use_rule_matrix();
  ScoreTable table;
  ASSERT_GT(build_score_matrix(segment_user_matrix, table, true, 100), 0);
  WeightedProfile profile;
  make_weighted_profile(2, 0, 3, table, {2, 3, 5}, profile);
  ASSERT_EQ(profile.size(), 3u);
  // Codes: A 0, C 1, new gap 2, input gap 3.
  EXPECT_EQ(profile[1], (std::vector<std::int64_t>{2 * 500 + 3 * 500 - 5 * 400, -5 * 400 + 5 * 500, 0, 0}));
  EXPECT_EQ(profile[2], (std::vector<std::int64_t>{-2 * 400, 2 * 500, 3, 3}));
  // A range that starts later leaves the rows before it out.
  make_weighted_profile(2, 1, 3, table, {0, 3, 5}, profile);
  EXPECT_EQ(profile[1], (std::vector<std::int64_t>{3 * 500 - 5 * 400, -3 * 400 + 5 * 500, 0, 0}));
}

// ---------------------------------------------------------------------------
// The passes of one row
// ---------------------------------------------------------------------------

struct PassCase {
  const char* name;
  std::vector<float> score;   // 1-based: [0] unused
  std::vector<char> residue;  // 1-based: [0] unused
  Marks marks;                // 0-based, as the record holds them
};

class SegmentPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(SegmentPasses, MarkTheNegativeRuns) {
  const PassCase& c = GetParam();
  const int len = static_cast<int>(c.score.size()) - 1;
  Marks marks(static_cast<std::size_t>(len) + 1, 0);
  mark_low_scoring_positions(c.score, c.residue, len, marks);
  Marks expected = c.marks;
  expected.push_back(0);
  EXPECT_EQ(marks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SegmentPasses,
    ::testing::Values(
        PassCase{"AllPositive", {0, 1, 2, 3}, {0, 1, 1, 1}, {0, 0, 0}},
        PassCase{"OneNegative", {0, 1, -2, 3}, {0, 1, 1, 1}, {0, -1, 0}},
        // fwd 0 -3 -2 -4 0, bwd -2 -4 -1 -2 0 trimmed to 0 -4 -1 -2 0.
        PassCase{"ARunWithAPositiveInside", {0, 2, -3, 1, -2, 4}, {0, 1, 1, 1, 1, 1}, {0, -1, -1, -1, 0}},
        // The forward sum stays negative after the run; the trim cuts the positive tail.
        PassCase{"TheTailIsTrimmed", {0, -3, 1}, {0, 1, 1}, {-1, 0}},
        PassCase{"TheHeadIsTrimmed", {0, 1, -3}, {0, 1, 1}, {0, -1}},
        // A gap restarts both sums: without that the 1 after it would be marked.
        PassCase{"AGapEndsARun", {0, -5, 0, 1, -5}, {0, 1, 0, 1, 1}, {-1, 0, 0, -1}},
        PassCase{"GapsAreNeverMarked", {0, -3, 0, -3}, {0, 1, 0, 1}, {-1, 0, -1}},
        PassCase{"ZeroScoresAreNotLow", {0, 0, 0}, {0, 1, 1}, {0, 0}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(SegmentPassesBounds, ShortArraysAreNeverReadPast) {
  Marks marks(2, 0);
  mark_low_scoring_positions({0, -1, -1, -1}, {0, 1, 1, 1}, 3, marks);  // marks hold 2 positions only
  EXPECT_EQ(marks, (Marks{-1, -1}));
  Marks none(3, 0);
  mark_low_scoring_positions({0, -1}, {0, 1}, 3, none);  // scores of 1 position only
  EXPECT_EQ(none, (Marks{-1, 0, 0}));
}

// ---------------------------------------------------------------------------
// The length filter
// ---------------------------------------------------------------------------

TEST_F(SegmentsTest, TheFilterHidesRunsShorterThanTheMinimum) {
  const struct {
    int min_length;
    Marks before, after;
  } cases[] = {
      {1, {-1, -1, 0, -1, 0, 0, -1, -1, -1, 0}, {1, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
      {3, {-1, -1, 0, -1, 0, 0, -1, -1, -1, 0}, {-1, -1, 0, -1, 0, 0, 1, 1, 1, 0}},
      {4, {-1, -1, 0, -1, 0, 0, -1, -1, -1, 0}, {-1, -1, 0, -1, 0, 0, -1, -1, -1, 0}},
      // Shown and hidden marks are both filtered anew.
      {2, {1, -1, 0, 1, 0, 0, -1, 0, 0, 0}, {1, 1, 0, -1, 0, 0, -1, 0, 0, 0}},
      // A run that ends at the last column.
      {3, {0, 0, 0, 0, 0, 0, 0, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
      {3, {0, 0, 0, 0, 0, 0, 0, 0, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0, -1, -1}},
      {20, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {10, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    PanelRecord record;
    record.kind = SEQUENCE_PANEL;
    record.row_count = 2;
    record.length = 10;
    Marks before = c.before, after = c.after;
    before.push_back(0);
    after.push_back(0);
    record.segment_marks = {before, Marks(11, 0)};
    segment_min_length = c.min_length;
    filter_segments(record);
    EXPECT_EQ(record.segment_marks[0], after) << "minimum " << c.min_length;
    EXPECT_EQ(record.segment_marks[1], Marks(11, 0));
  }
}

// ---------------------------------------------------------------------------
// Segments of a record
// ---------------------------------------------------------------------------

// Row 3 holds CC where the others hold AA. With equal weights only its CC
// scores badly; when row 3 weighs ten times the others, the others' AA score
// badly against it too.
TEST_F(SegmentsTest, TheSegmentsOfAColumnPairFollowTheWeights) {
  load_alignment(named({"AAAAA", "AAAAA", "AACCA", "AAAAA"}));
  use_rule_matrix();
  PanelRecord record = sequence_record(0, 4);
  record.weights = {10, 10, 10, 10};
  calc_segments(record);
  const Marks none(6, 0), pair = {0, 0, 1, 1, 0, 0};
  EXPECT_EQ(record.segment_marks, (std::vector<Marks>{none, none, pair, none}));
  record.weights = {10, 10, 100, 10};
  calc_segments(record);
  EXPECT_EQ(record.segment_marks, (std::vector<Marks>{pair, pair, pair, pair}));
  // The minimum length hides the pairs and shows them again without a new calculation.
  segment_min_length = 3;
  filter_segments(record);
  const Marks hidden = {0, 0, -1, -1, 0, 0};
  EXPECT_EQ(record.segment_marks, (std::vector<Marks>{hidden, hidden, hidden, hidden}));
  segment_min_length = 1;
  filter_segments(record);
  EXPECT_EQ(record.segment_marks[0], pair);
  // A calculation with the minimum set hides them at once.
  segment_min_length = 3;
  calc_segments(record);
  EXPECT_EQ(record.segment_marks[1], hidden);
}

// Under the identity no pair scores below 0, so nothing is ever low-scoring.
TEST_F(SegmentsTest, TheIdentityFindsNoSegments) {
  load_alignment(named({"AAAAA", "AAAAA", "AACCA", "AAAAA"}));
  PanelRecord record = sequence_record(0, 4);
  record.weights = {10, 10, 100, 10};
  record.segment_marks[2][0] = 1;  // an earlier calculation's mark goes
  calc_segments(record);
  EXPECT_EQ(record.segment_marks, std::vector<Marks>(4, Marks(6, 0)));
}

TEST_F(SegmentsTest, AnUnusableSegmentMatrixKeepsTheMarksAsTheyWere) {
  load_alignment(named({"ACG", "ACG"}));
  ::testing::internal::CaptureStdout();
  set_segment_user_matrix("ac_only.mat", load_matrix_file(DATA + "ac_only.mat"));
  PanelRecord record = sequence_record(0, 2);
  record.weights = {50, 50};
  record.segment_marks[0][1] = 1;
  mat_avscore = 77;
  calc_segments(record);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("residue G not found in user matrix"), std::string::npos) << out;
  EXPECT_EQ(record.segment_marks[0][1], 1);
  EXPECT_EQ(mat_avscore, 77);
}

// ---------------------------------------------------------------------------
// The panel's weights
// ---------------------------------------------------------------------------

// The weights the tree code gives for store sequences first+1..first+count from
// their identity distances, computed here step by step through a file.
std::vector<int> reference_weights(int first, int count) {
  for (int i = first + 1; i <= first + count; ++i) {
    for (int j = i + 1; j <= first + count; ++j) {
      tmat[i][j] = tmat[j][i] = (100.0 - compute_percent_identity(i, j)) / 100.0;
    }
  }
  std::FILE* file = std::fopen("reference.ph", "w");
  EXPECT_TRUE(write_guide_tree(file, first + 1, count));
  EXPECT_EQ(read_guide_tree("reference.ph", first, first + count), 1);
  std::vector<int> weights;
  compute_sequence_weights(first, first + count, weights);
  free_guide_tree(nullptr);
  std::remove("reference.ph");
  return std::vector<int>(weights.begin() + first, weights.begin() + first + count);
}

const std::vector<std::string> FIVE = {"ACDEFGHIKL", "ACDEFGHIKM", "ACDEYGHIKM", "WCDEYGPIKM", "ACDEFGHIKL"};

TEST_F(SegmentsTest, TheWeightsComeFromTheTreeOfTheShownRows) {
  load_alignment(named(FIVE));
  StatusCapture status;
  PanelRecord record = sequence_record(0, 5);
  ASSERT_TRUE(calc_panel_weights(record));
  EXPECT_EQ(status.lines().front(), "Calculating sequence weights...");
  EXPECT_EQ(status.lines().back(), "Done.");
  // The temporary tree went into the temporary folder and is gone; nothing else was written.
  EXPECT_TRUE(folder_entries(temp_folder).empty());
  EXPECT_EQ(folder_entries("."), std::vector<std::string>{"tmp"});
  // Kept for the record: a second call computes nothing.
  status.lines().clear();
  ASSERT_TRUE(calc_panel_weights(record));
  EXPECT_TRUE(status.lines().empty());
  EXPECT_EQ(record.weights, reference_weights(0, 5));
  EXPECT_EQ(record.weights[0], record.weights[4]);  // identical rows weigh the same
  EXPECT_GT(record.weights[3], record.weights[0]);  // the odd one weighs most
}

// A profile 2 display: rows 3 to 5 of the store.
TEST_F(SegmentsTest, TheWeightsOfALaterRangeUseThatRangeOnly) {
  load_alignment(named(FIVE));
  PanelRecord record = sequence_record(2, 3);
  ASSERT_TRUE(calc_panel_weights(record));
  EXPECT_EQ(record.weights, reference_weights(2, 3));
}

TEST_F(SegmentsTest, OneRowWeighsAllAndWritesNoTree) {
  load_alignment(named({"ACD-E"}));
  use_rule_matrix();
  StatusCapture status;
  PanelRecord record = sequence_record(0, 1);
  calc_segments(record);
  EXPECT_EQ(record.weights, std::vector<int>{100});
  EXPECT_EQ(record.segment_marks, std::vector<Marks>(1, Marks(6, 0)));
  EXPECT_EQ(status.lines(), (std::vector<std::string>{"Calculating sequence weights...", "Done.",
                                                       "Calculating profile scores...", "Done."}));
}

TEST_F(SegmentsTest, RowsOfGapsOnlyHaveWeightsAndNoSegments) {
  load_alignment(named({"----", "---", "----", "ACDE"}));
  use_rule_matrix();
  PanelRecord record = sequence_record(0, 3);
  calc_segments(record);
  EXPECT_EQ(record.weights.size(), 3u);
  EXPECT_EQ(record.segment_marks, std::vector<Marks>(3, Marks(5, 0)));
}

// The temporary folder cannot take the tree: reported, no weights, no segments,
// the marks as they were.
TEST_F(SegmentsTest, ATreeFileThatCannotBeMadeGivesNoWeights) {
  load_alignment(named(FIVE));
  use_rule_matrix();
  setenv("TMPDIR", (scratch->path + "/missing").c_str(), 1);
  interactive = false;
  PanelRecord record = sequence_record(0, 5);
  record.segment_marks[1][1] = 1;
  ::testing::internal::CaptureStdout();
  calc_segments(record);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Cannot open output file [" + scratch->path + "/missing/quenlora-weights-XXXXXX]"),
            std::string::npos)
      << out;
  EXPECT_TRUE(record.weights.empty());
  EXPECT_EQ(record.segment_marks[1][1], 1);
}

// A name the tree file cannot carry (':' ends a leaf name) spoils the tree read
// back: reported, no weights, and the file is removed all the same.
TEST_F(SegmentsTest, ATreeThatCannotBeReadBackGivesNoWeightsAndLeavesNoFile) {
  load_alignment(named(FIVE));
  seq_names[2] = "odd:name";
  interactive = false;
  PanelRecord record = sequence_record(0, 5);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(calc_panel_weights(record));
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Wrong format in tree file " + temp_folder + "/quenlora-weights-"), std::string::npos)
      << out;
  EXPECT_TRUE(record.weights.empty());
  EXPECT_TRUE(folder_entries(temp_folder).empty());
  EXPECT_EQ(guide_tree_root, nullptr);
}

// ---------------------------------------------------------------------------
// Unequal rows and 2,000 rows
// ---------------------------------------------------------------------------

TEST_F(SegmentsTest, NothingIsReadPastARow) {
  load_alignment(named({"AAAAAAAA", "AAC", "A", "", "AACCAAAA"}));
  use_rule_matrix();
  PanelRecord record = sequence_record(0, 5);
  record.weights = {10, 10, 10, 10, 10};
  calc_segments(record);
  EXPECT_EQ(record.segment_marks[3], Marks(9, 0));
  record.length = 15;  // longer than every row: the marks are shaped to it
  calc_segments(record);
  for (const Marks& marks : record.segment_marks) EXPECT_EQ(marks.size(), 16u);
  PanelRecord outside = record;
  outside.first_sequence = 1;
  outside.weights.clear();
  calc_segments(outside);
  EXPECT_TRUE(outside.weights.empty());
}

TEST_F(SegmentsTest, TwoThousandRowsTakeAFewSeconds) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::mt19937 random(3);
  std::string base(150, 'A');
  for (char& c : base) c = letters[random() % letters.size()];
  std::vector<std::string> rows;
  for (int i = 0; i < 2000; ++i) {
    std::string row = base;
    for (char& c : row) {
      const unsigned roll = random() % 100;
      if (roll < 5) c = '-';
      else if (roll < 25) c = letters[random() % letters.size()];
    }
    row.resize(150 - random() % 10);
    rows.push_back(row);
  }
  load_alignment(named(rows));
  use_rule_matrix();
  PanelRecord record = sequence_record(0, 2000);
  const auto start = std::chrono::steady_clock::now();
  calc_column_quality(record);
  calc_segments(record);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("2000 rows: %.2f s\n", seconds);
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
  // About five seconds on an idle machine, nearly all of it the joining of the
  // 2,000-leaf tree; the bound leaves room for a busy one and catches a runaway.
  EXPECT_LT(seconds, 60.0);
#endif
  ASSERT_EQ(record.weights.size(), 2000u);
  int marked = 0;
  for (const Marks& marks : record.segment_marks) marked += std::count(marks.begin(), marks.end(), 1);
  EXPECT_GT(marked, 0);
  EXPECT_TRUE(folder_entries(temp_folder).empty());
}

// ---------------------------------------------------------------------------
// Cell shading
// ---------------------------------------------------------------------------

TEST_F(SegmentsTest, ASegmentWinsOverAnExceptionWhileEachIsShown) {
  PanelRecord record;
  record.kind = SEQUENCE_PANEL;
  record.row_count = 1;
  record.length = 4;
  record.segment_marks = {{1, 1, -1, 0, 0}};
  record.exception_flags = {{1, 0, 1, 1, 0}};
  const struct {
    bool segments, exceptions;
    std::vector<CellShade> shades;
  } cases[] = {
      {false, false, {CELL_PLAIN, CELL_PLAIN, CELL_PLAIN, CELL_PLAIN}},
      {true, false, {CELL_SEGMENT, CELL_SEGMENT, CELL_PLAIN, CELL_PLAIN}},
      {false, true, {CELL_EXCEPTION, CELL_PLAIN, CELL_EXCEPTION, CELL_EXCEPTION}},
      {true, true, {CELL_SEGMENT, CELL_SEGMENT, CELL_EXCEPTION, CELL_EXCEPTION}},
  };
  for (const auto& c : cases) {
    show_segments = c.segments;
    show_exceptions = c.exceptions;
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(cell_shade(record, 0, column), c.shades[column]) << c.segments << c.exceptions << " column " << column;
    }
    EXPECT_EQ(cell_shade(record, 0, 4), CELL_PLAIN);
    EXPECT_EQ(cell_shade(record, 1, 0), CELL_PLAIN);
    EXPECT_EQ(cell_shade(record, 0, -1), CELL_PLAIN);
  }
  PanelRecord bare;
  bare.length = 3;
  show_segments = show_exceptions = true;
  EXPECT_EQ(cell_shade(bare, 0, 1), CELL_PLAIN);
}

// ---------------------------------------------------------------------------
// What the jobs read afterwards
// ---------------------------------------------------------------------------

// Quality and segments, under user matrices, of the whole alignment and of a
// later range of it.
void compute_quality_and_segments() {
  set_quality_user_matrix("same_or_not.mat", load_matrix_file(DATA + "same_or_not.mat"));
  set_segment_user_matrix("same_or_not.mat", load_matrix_file(DATA + "same_or_not.mat"));
  PanelRecord whole = sequence_record(0, seq_count);
  calc_column_quality(whole);
  calc_segments(whole);
  PanelRecord later = sequence_record(2, seq_count - 2);
  calc_column_quality(later);
  calc_segments(later);
  EXPECT_EQ(whole.weights.size(), static_cast<std::size_t>(seq_count));
  EXPECT_EQ(later.weights.size(), static_cast<std::size_t>(seq_count - 2));
}

// The distance matrix, the matrix statistics, the store's weights and the tree
// module's state are exactly as before.
TEST_F(SegmentsTest, TheCoreStateIsLeftAsItWas) {
  load_alignment(named(FIVE));
  for (int i = 1; i <= 5; ++i)
    for (int j = 0; j <= 5; ++j) tmat[i][j] = i * 10 + j + 0.25;
  const auto saved_tmat = tmat;
  mat_avscore = 4321;
  seq_weights = {11, 12, 13, 14, 15};
  tree_first = 2;
  tree_last = 4;
  column_index = {0, 3, 2, 1};
  gap_columns = {0, 1, 0, 1};
  left_branch = {0.0, 0.5, 0.25};
  right_branch = {0.0, 0.125};
  node_height = {0.0, 0.75};
  compute_quality_and_segments();
  EXPECT_EQ(tmat, saved_tmat);
  EXPECT_EQ(mat_avscore, 4321);
  EXPECT_EQ(seq_weights, (std::vector<int>{11, 12, 13, 14, 15}));
  EXPECT_EQ(tree_first, 2);
  EXPECT_EQ(tree_last, 4);
  EXPECT_EQ(column_index, (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(gap_columns, (std::vector<char>{0, 1, 0, 1}));
  EXPECT_EQ(left_branch, (std::vector<double>{0.0, 0.5, 0.25}));
  EXPECT_EQ(right_branch, (std::vector<double>{0.0, 0.125}));
  EXPECT_EQ(node_height, (std::vector<double>{0.0, 0.75}));
  EXPECT_EQ(guide_tree_root, nullptr);
}

// A complete alignment in batch mode after quality and segments writes the same
// alignment and guide tree, and prints the same lines, as one without them.
std::string aligned_family(bool with_quality) {
  EXPECT_EQ(system(("cp '" + DATA + "family.fa' family.fa").c_str()), 0);
  infile = "family.fa";
  interactive = false;
  ::testing::internal::CaptureStdout();
  const int loaded = load_sequences(false);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(loaded, 6);
  if (with_quality) {
    ::testing::internal::CaptureStdout();
    compute_quality_and_segments();
    ::testing::internal::GetCapturedStdout();
  }
  ::testing::internal::CaptureStdout();
  std::string tree;
  run_complete_alignment(tree);
  std::string result = ::testing::internal::GetCapturedStdout();
  result += "\n--- aln\n" + read_file("family.aln") + "\n--- dnd\n" + read_file("family.dnd");
  std::remove("family.aln");
  std::remove("family.dnd");
  return result;
}

TEST_F(SegmentsTest, AJobAfterQualityAndSegmentsWritesWhatItWritesWithout) {
  const std::string without = aligned_family(false);
  const std::string with = aligned_family(true);
  const std::string again = aligned_family(false);
  EXPECT_NE(without.find("TAMBRIL"), std::string::npos);
  EXPECT_EQ(with, without);
  EXPECT_EQ(again, without);
}

}  // namespace
