// Per-column gap penalties: gap counts, the gap distance rule, the coefficients with
// their precision, masks, end rows, and the residue-word gap penalty file.

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/gap_penalties.h"
#include "core/messages.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"

namespace {

// Sets a setting for one test and puts the old value back.
template <class T>
struct Keep {
  Keep(T& r, T v) : ref(r), saved(r) { ref = v; }
  ~Keep() { ref = saved; }
  T& ref;
  T saved;
};

// An alphabet of one-letter words for one test.
struct Letters {
  explicit Letters(const char* letters, int length = 1)
      : words(residue_words), count(residue_word_count), wl(word_length, length) {
    reset_alphabet();
    collect_alphabet_words(letters, 0);
    set_gap_codes();
  }
  ~Letters() {
    residue_words = words;
    residue_word_count = count;
    set_gap_codes();
  }
  std::vector<ResidueWord> words;
  int count;
  Keep<int> wl;
};

// Rows from text: a letter is its word's code, '-' new_gap_code, '.' input_gap_code.
GroupRows rows_of(const std::vector<std::string>& texts) {
  GroupRows rows;
  for (const std::string& t : texts) {
    std::vector<ResidueCode> row;
    for (char c : t) {
      if (c == '-')
        row.push_back(static_cast<ResidueCode>(new_gap_code));
      else if (c == '.')
        row.push_back(static_cast<ResidueCode>(input_gap_code));
      else
        row.push_back(static_cast<ResidueCode>(find_alphabet_word(residue_words, word_from_text(&c))));
    }
    rows.push_back(row);
  }
  return rows;
}

GroupProfile profile_for(int length) {
  return GroupProfile(length + 2, std::vector<int>(residue_word_count + 4, 0));
}

// A row of length residues with gaps ('-', or '.' from from_input) at the positions.
std::string gapped(int length, std::vector<int> at, std::vector<int> from_input = {}) {
  std::string row;
  for (int p = 0; p < length; ++p) row += "ACDE"[p % 4];
  for (int p : at) row[p] = '-';
  for (int p : from_input) row[p] = '.';
  return row;
}

std::vector<int> mask_of(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

// The default settings of the coefficients, whatever an earlier test left.
struct Defaults {
  Keep<int> dist{gapdist, 8};
  Keep<bool> eg{endgaps, false};
  Keep<bool> egp{end_gap_penalties, false};
  Keep<bool> off{user_penalties_off, true};
  Keep<int> dbg{debug, 0};
  Keep<bool> inter{interactive, false};
};

struct Result {
  std::vector<int> counts, gap_pos, open, extend;  // open/extend: rows 0..L
  std::string output;                              // what the call printed (debug level 2)
};

std::vector<int> numbers_after(const std::string& text, const std::string& heading) {
  std::vector<int> v;
  std::size_t at = text.find(heading);
  if (at == std::string::npos) return v;
  std::istringstream line(text.substr(at + heading.size(), text.find('\n', at + heading.size()) - at - heading.size()));
  int x;
  while (line >> x) v.push_back(x);
  return v;
}

// Runs compute_gap_coefficients on the whole group and reads gap_pos from its
// debug report.
Result compute(const GroupRows& rows, int base_open, int base_extend, bool use_mask = false,
               const std::vector<int>& mask = {}) {
  const int L = static_cast<int>(rows[0].size());
  GroupProfile prof = profile_for(L);
  std::vector<int> counts;
  Result r;
  {
    Keep<int> dbg(debug, 2);
    testing::internal::CaptureStdout();
    compute_gap_coefficients(rows, counts, prof, use_mask, mask, 0, static_cast<int>(rows.size()), L,
                             base_open, base_extend);
    r.output = testing::internal::GetCapturedStdout();
    r.gap_pos = numbers_after(r.output, "gap_pos:\n");
  }
  r.counts.assign(counts.begin(), counts.begin() + L);
  for (int row = 0; row <= L; ++row) {
    r.open.push_back(prof[row][gap_open_column]);
    r.extend.push_back(prof[row][gap_extend_column]);
  }
  return r;
}

// ---------------------------------------------------------------------------
// Gap counts and the gap distance rule
// ---------------------------------------------------------------------------

struct DistanceCase {
  const char* name;
  std::vector<std::string> rows;
  int gapdist;
  bool endgaps;
  std::vector<int> counts;
  std::vector<int> gap_pos;
};

// The gap positions on their own, from counts worked by hand.
TEST(GapPositions, FromTheCountsAlone) {
  struct Case {
    std::vector<int> counts;
    int d;
    std::vector<int> gap_pos;
  };
  const Case cases[] = {
      {{}, 3, {}},                                        // no columns
      {{0, 2, 0}, 0, {0, 2, 0}},                          // no distance rule: the counts
      {{0, 0, 1, 0, 0}, 1, {0, 0, 1, -1, 0}},             // d = 1: nothing before a run, one after
      {{1, 0, 1}, 3, {1, -1, 1}},                         // runs at both ends, one column between
      {{2, 3}, 4, {2, 3}},                                // every column gapped
      {{0, 0, 0, 0, 5}, 3, {0, 0, -2, -1, 5}},            // a run at the end: d-1 columns before it
      {{0, 1, 0, 0, 0, 1}, 2, {-1, 1, -1, -2, -1, 1}},    // the later run's before-part wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gap_positions(c.counts, static_cast<int>(c.counts.size()), c.d), c.gap_pos)
        << ::testing::PrintToString(c.counts) << " d=" << c.d;
  }
}

class GapDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(GapDistanceTest, CountsAndPositions) {
  const DistanceCase& c = GetParam();
  Letters letters("ACDE");
  Defaults d;
  Keep<int> dist(gapdist, c.gapdist);
  Keep<bool> eg(endgaps, c.endgaps);
  Result r = compute(rows_of(c.rows), 100, 10);
  EXPECT_EQ(r.counts, c.counts);
  EXPECT_EQ(r.gap_pos, c.gap_pos);
}

INSTANTIATE_TEST_SUITE_P(
    GapPositions, GapDistanceTest,
    ::testing::Values(
        // Columns 3..9 get -7..-1, the run 10..11 its counts, 12..19 get -1..-8.
        DistanceCase{"run_in_the_middle",
                     {gapped(25, {10, 11})},
                     8,
                     false,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                     {0, 0, 0, -7, -6, -5, -4, -3, -2, -1, 1, 1, -1, -2, -3, -4, -5, -6, -7, -8, 0, 0, 0, 0, 0}},
        // The second run's before-part replaces the first run's marks in 7..13.
        DistanceCase{"two_runs",
                     {gapped(25, {10}, {14})},
                     8,
                     false,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                     {0, 0, 0, -7, -6, -5, -4, -7, -6, -5, 1, -3, -2, -1, 1, -1, -2, -3, -4, -5, -6, -7, -8, 0, 0}},
        // A run at the start marks nothing before it; the after-part stops at the end.
        DistanceCase{"short_distance_and_ends",
                     {"A-CDEA-C", "AC-DEACD", "ACDEACDE"},
                     2,
                     false,
                     {0, 1, 1, 0, 0, 0, 1, 0},
                     {-1, 1, 1, -1, -2, -1, 1, -1}},
        DistanceCase{"gapdist_zero_is_counts_only",
                     {"AC--A", "A-C-A"},
                     0,
                     false,
                     {0, 1, 1, 2, 0},
                     {0, 1, 1, 2, 0}},
        // Leading and trailing gaps of a row are end gaps; a row of gaps counts nowhere.
        DistanceCase{"end_gaps_are_not_counted",
                     {"--AC-D--", "ACDEACDE", "--------"},
                     0,
                     false,
                     {0, 0, 0, 0, 1, 0, 0, 0},
                     {0, 0, 0, 0, 1, 0, 0, 0}},
        DistanceCase{"end_gaps_counted_with_endgaps",
                     {"--AC-D--", "ACDEACDE", "--------"},
                     0,
                     true,
                     {2, 2, 1, 1, 2, 1, 2, 2},
                     {2, 2, 1, 1, 2, 1, 2, 2}}),
    [](const ::testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST(GapCoefficients, EndGapPenaltiesCountEndGapsToo) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> egp(end_gap_penalties, true);
  Result r = compute(rows_of({"--AC", "ACDE"}), 100, 10);
  EXPECT_EQ(r.counts, (std::vector<int>{1, 1, 0, 0}));
}

// ---------------------------------------------------------------------------
// The coefficients
// ---------------------------------------------------------------------------

TEST(GapCoefficients, DistanceFactorsAndGappedColumns) {
  Letters letters("ACDE");
  Defaults d;
  Result r = compute(rows_of({gapped(25, {10, 11})}), 100, 10);
  // Row p+1 is column p.
  EXPECT_EQ(r.open[3 + 1], 225);   // gap_pos -7: 2 * 1 / 8 + 2
  EXPECT_EQ(r.open[9 + 1], 375);   // gap_pos -1: 2 * 7 / 8 + 2 = 3.75
  EXPECT_EQ(r.open[12 + 1], 375);
  EXPECT_EQ(r.open[19 + 1], 200);  // gap_pos -8: 2
  EXPECT_EQ(r.open[20 + 1], 100);
  EXPECT_EQ(r.open[10 + 1], 1);    // a column of gaps only: 100 * 0 raised to 1
  EXPECT_EQ(r.extend[10 + 1], 5);  // half the extension
  EXPECT_EQ(r.extend[9 + 1], 10);
  // The ends are free without end-gap penalties, the last column included.
  EXPECT_EQ(r.open[0], 0);
  EXPECT_EQ(r.extend[0], 0);
  EXPECT_EQ(r.open[25], 0);
  EXPECT_EQ(r.extend[25], 0);
}

TEST(GapCoefficients, GappedColumnFactorIsSinglePrecision) {
  Letters letters("ACDE");
  Defaults d;
  Keep<int> dist(gapdist, 0);
  // One gap among three rows: f = (2/3) * 0.3 in single precision is just above
  // 0.2, so 10 * f truncates to 2 (1 in double precision).
  Result r = compute(rows_of({"AC-E", "ACDE", "ACDE"}), 10, 7);
  EXPECT_EQ(r.open[2 + 1], 2);
  EXPECT_EQ(r.extend[2 + 1], 3);  // 7 * 0.5 truncated
}

TEST(GapCoefficients, ZeroExtensionEndsAtTheMinimum) {
  Letters letters("ACDE");
  Defaults d;
  // The default gapext gives a base extension of 0; a mask digit multiplies 0.
  Result r = compute(rows_of({"ACDEA"}), 7, 0, true, mask_of("15555"));
  for (int row = 1; row < 5; ++row) EXPECT_EQ(r.extend[row], 1) << row;
  EXPECT_EQ(r.open[1], 7);
  EXPECT_EQ(r.open[2], 35);
}

TEST(GapCoefficients, MaskDigitsScaleBeforeTheMinimum) {
  Letters letters("ACDE");
  Defaults d;
  std::vector<int> mask = mask_of("5-0 9A");
  mask[5] = MASK_NEW_GAP;
  mask.push_back(MASK_INPUT_GAP);
  // Column 1 holds a gap: with a mask the distance rule is off, so its neighbours
  // keep the base opening.
  Result r = compute(rows_of({"ACDEACDE", "A-DEACDE"}), 3, 2, true, mask);
  EXPECT_EQ(r.open[0 + 1], 15);  // '5'
  EXPECT_EQ(r.extend[0 + 1], 10);
  EXPECT_EQ(r.open[1 + 1], 1);   // gapped: 3 * 0.15 truncates to 0, '-' leaves it, raised to 1
  EXPECT_EQ(r.extend[1 + 1], 1);
  EXPECT_EQ(r.open[2 + 1], 3);   // '0' leaves it
  EXPECT_EQ(r.open[3 + 1], 3);   // ' ' leaves it
  EXPECT_EQ(r.open[4 + 1], 27);  // '9'
  EXPECT_EQ(r.open[5 + 1], 3);   // an inserted column is no digit
  EXPECT_EQ(r.open[6 + 1], 3);   // the input-gap mark neither
  EXPECT_EQ(r.open[7 + 1], 0);   // the mask ends before the last column, which is 0 anyway
}

TEST(GapCoefficients, MaskIsReadOnlyWhenInUse) {
  Letters letters("ACDE");
  Defaults d;
  Result r = compute(rows_of({"ACDE"}), 3, 2, false, mask_of("9999"));
  EXPECT_EQ(r.open[1], 3);
}

TEST(GapCoefficients, EndGapPenaltiesGiveRowZeroTheBaseAndKeepTheLastColumn) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> egp(end_gap_penalties, true);
  Result r = compute(rows_of({"ACDE"}), 30, 4);
  EXPECT_EQ(r.open[0], 30);
  EXPECT_EQ(r.extend[0], 4);
  EXPECT_EQ(r.open[4], 30);
  EXPECT_EQ(r.extend[4], 4);
}

TEST(GapCoefficients, AbsurdPenaltiesStopAtTheIntLimit) {
  Letters letters("ACDE");
  Defaults d;
  Result r = compute(rows_of({"AC-DEACDE"}), 2000000000, 2000000000, false);
  EXPECT_EQ(r.open[1 + 1], 2147483647);  // 4 - 2/8 times the base
  EXPECT_GT(r.open[5 + 1], 0);
  EXPECT_EQ(truncate_to_int(1e300), 2147483647);
  EXPECT_EQ(truncate_to_int(-1e300), -2147483647 - 1);
  EXPECT_EQ(truncate_to_int(-2.9), -2);
}

// ---------------------------------------------------------------------------
// The residue-word gap penalty file
// ---------------------------------------------------------------------------

std::string write_file(const std::string& name, const std::string& text) {
  std::string path = temp_path(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ResidueGapPenalties, FactorsScaleTheOpening) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> off(user_penalties_off, false);
  Keep<std::string> file(chargapfile, write_file("pen_factors.txt", "a 170\nC 180\nE 177\n"));
  // Column 0: first residue A, (180-170)/1 = 10, 100 * 0.1 = 10. Column 1: C, 0 -> 1.
  // Column 2: D is not named, factor 180: 1.8 in single precision is below 1.8, so
  // 100 * s truncates to 179. Column 3: E, factor 3: likewise 2.
  Result r = compute(rows_of({"ACDEA"}), 100, 10);
  EXPECT_EQ(r.open[1], 10);
  EXPECT_EQ(r.open[2], 1);
  EXPECT_EQ(r.open[3], 179);
  EXPECT_EQ(r.open[4], 2);
  EXPECT_FALSE(user_penalties_off);
}

TEST(ResidueGapPenalties, FirstRowWithAResidueAndTheGroupSize) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> off(user_penalties_off, false);
  Keep<std::string> file(chargapfile, write_file("pen_rows.txt", "A 80\nC 140\n"));
  Keep<int> dist(gapdist, 0);
  std::vector<int> factors;
  read_residue_gap_penalties(chargapfile);
  residue_gap_factors(rows_of({"-CAD", "ACCD", "CAAD"}), 4, 0, 3, factors);
  // Column 0: row 2 has the first residue (A): 100/3 = 33; column 1: C: 40/3 = 13.
  EXPECT_EQ(factors, (std::vector<int>{33, 13, 33, 60}));
  residue_gap_factors(rows_of({"--", "--"}), 2, 0, 2, factors);
  EXPECT_EQ(factors, (std::vector<int>{0, 0}));
  EXPECT_EQ(scaled_open_penalty(100, 0, {33}), 33);
  EXPECT_EQ(scaled_open_penalty(100, 0, {}), 100);  // residue penalties inactive
}

TEST(ResidueGapPenalties, MaskSwitchesThemOffButTheFileIsStillRead) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> off(user_penalties_off, false);
  Keep<std::string> file(chargapfile, temp_path("no_such_penalty_file"));
  Result r = compute(rows_of({"ACDE"}), 100, 10, true, mask_of("1111"));
  EXPECT_NE(r.output.find("WARNING: Cannot find penalty file [" + chargapfile +
                     "]\nSwitching off user defined penalties!"),
            std::string::npos);
  EXPECT_TRUE(user_penalties_off);
  EXPECT_EQ(r.open[1], 100);
}

TEST(ResidueGapPenalties, MissingFileFallsBackToPlainPenalties) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> off(user_penalties_off, false);
  Keep<std::string> file(chargapfile, temp_path("no_such_penalty_file"));
  Result r = compute(rows_of({"ACDE"}), 100, 10);
  EXPECT_TRUE(user_penalties_off);
  EXPECT_EQ(r.open[1], 100);
  EXPECT_EQ(r.open[2], 100);
}

struct ReadCase {
  const char* name;
  int word_length;
  std::string text;
  bool ok;
  std::vector<int> table;  // after the read (the previous table {7, 7, 7, 7} when it fails)
  std::string message;
};

class ReadPenaltiesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPenaltiesTest, Reads) {
  const ReadCase& c = GetParam();
  Letters letters(c.word_length == 1 ? "ACDE" : "AcDeAcDf", c.word_length);
  Keep<bool> off(user_penalties_off, false);
  Keep<bool> inter(interactive, false);
  residue_gap_penalties.assign(4, 7);
  std::string path = write_file(std::string(c.name) + ".pen", c.text);
  testing::internal::CaptureStdout();
  bool ok = read_residue_gap_penalties(path);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(user_penalties_off, !c.ok);
  std::vector<int> table = residue_gap_penalties;
  table.resize(c.table.size());
  EXPECT_EQ(table, c.table);
  std::string expected = c.message;
  std::size_t at = expected.find("%s");
  if (at != std::string::npos) expected.replace(at, 2, path);
  EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    PenaltyFile, ReadPenaltiesTest,
    ::testing::Values(
        ReadCase{"later_line_wins", 1, "A 5\nc 6\nA 9\nW 3\n\n 1 2 3\n", true, {9, 6, 0, 0}, ""},
        ReadCase{"question_mark_takes_the_first_word", 1, "? 4\n", true, {4, 0, 0, 0}, ""},
        ReadCase{"windows_line_ends_and_text_after_the_integer", 1, "D 12 comment\r\nE -3x\r\n", true,
                 {0, 0, 12, -3}, ""},
        ReadCase{"long_line_is_one_line", 1, "A 1" + std::string(700, ' ') + "C 2\nE 5\n", true,
                 {1, 0, 0, 5}, ""},
        ReadCase{"two_letter_words", 2, "dE 11\nAC 4\n", true, {4, 11, 0}, ""},
        ReadCase{"word_one_letter_too_long", 1, "A 5\nCd 6\n", false, {7, 7, 7, 7},
                 "WARNING: Bad format in penalty file [%s], Cd: Switching off user defined penalties!"},
        ReadCase{"missing_integer_shows_the_line", 1, "A 5\nC x\n", false, {7, 7, 7, 7},
                 "WARNING: Bad format in penalty file [%s], C x\n: Switching off user defined penalties!"},
        ReadCase{"value_beyond_int_is_rejected", 1, "A 2147483648\n", false, {7, 7, 7, 7},
                 "WARNING: Bad format in penalty file [%s], A 2147483648\n: Switching off user defined "
                 "penalties!"},
        ReadCase{"int_limits_are_taken", 1, "A 2147483647\nC -2147483648\n", true,
                 {2147483647, -2147483647 - 1, 0, 0}, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ResidueGapPenalties, ExtremeValuesDoNotWrapTheFactor) {
  Letters letters("ACDE");
  Defaults d;
  Keep<bool> off(user_penalties_off, false);
  Keep<std::string> file(chargapfile, write_file("pen_extreme.txt", "A -2147483648\n"));
  Result r = compute(rows_of({"ACDE"}), 100, 10);
  EXPECT_GT(r.open[1], 2000000000);  // factor at the int limit, not wrapped negative
}

struct CheckCase {
  const char* name;
  int word_length;
  std::string text;
  bool ok;
  std::string message;
};

class CheckPenaltyFileTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckPenaltyFileTest, Checks) {
  const CheckCase& c = GetParam();
  Keep<int> wl(word_length, c.word_length);
  Keep<bool> inter(interactive, false);
  std::string path = write_file(std::string(c.name) + ".chk", c.text);
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_penalty_file(path), c.ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    PenaltyFile, CheckPenaltyFileTest,
    ::testing::Values(CheckCase{"one_letter_and_a_number", 1, "A 5\n", true, ""},
                      CheckCase{"empty_file", 1, "", true, ""},
                      CheckCase{"blank_and_ruler_lines_only", 1, "\n   \n 1 2 3 . : *\n", true, ""},
                      CheckCase{"only_a_word", 1, "A 5\nC\n", false, "ERROR: Bad format in penalty file"},
                      CheckCase{"two_letter_word", 1, "Ab 5\n", false, "ERROR: Bad format in penalty file, Ab"},
                      CheckCase{"value_beyond_int", 1, "A 99999999999\n", false,
                                "ERROR: Bad format in penalty file"},
                      CheckCase{"three_letter_words", 3, "Aaa 5\r\nCcc -2 rest\n", true, ""},
                      CheckCase{"long_line", 1, std::string(3000, ' ') + "A 5\n", true, ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckPenaltyFile, MissingAndEmptyNames) {
  Keep<bool> inter(interactive, false);
  std::string path = temp_path("no_such_penalty_file");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(check_penalty_file(path));
  EXPECT_FALSE(check_penalty_file(""));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Cannot find penalty file [" + path + "]");
}

}  // namespace

namespace {

TEST(GapCoefficients, DebugReport) {
  Letters letters("ACDE");
  Defaults d;
  Keep<int> dist(gapdist, 1);
  Result r = compute(rows_of({"A-C"}), 9, 4);
  EXPECT_EQ(r.output,
            "gap open 9 gap ext 4\ngaps:\n0 1 0 \ngap_pos:\n0 1 -1 \n"
            "Opening penalties:\n 0:0  1:9  2:1  3:0 \nExtension penalties:\n0:0 1:4 2:2 3:0 \n");
}

}  // namespace
