// Colour parameter files, the column consensus, the residue colours and the
// colour scheme of the Colors menu.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/residue_words.h"
#include "core/settings.h"
#include "gui/logic/colour_rules.h"
#include "gui/logic/panel_record.h"
#include "test_support.h"

namespace {

// Drives the colour code with small parameter files, single rule lines and hand-made records.
// Reading a file fills three global tables, the colour index, the consensus rules and the colour
// rules, each with its own count. compute_column_consensus then turns each column into a symbol,
// residue_color_index picks a colour from a residue and that symbol, and color_residues stores the
// result in the record. Colour names are resolved while a rule is parsed, so the index must be
// loaded first. The Colours fixture resets the counts and collects messages in shown, where tests
// compare their text and order.
const std::string fixture_dir = std::string(QUENLORA_TEST_DATA) + "/colour/";
const std::string shipped_color_file = std::string(QUENLORA_TEST_DATA) + "/../../../data/color.par";

// Every box and status line shown while a test runs, in order.
std::vector<std::string> shown;
// Stores the text as it comes, so a prefix such as "ERROR: " in an expected text is part of the
// message itself.
int record_box(int, const char* text) {
  shown.push_back(text);
  return 1;
}
// The added prefix lets a test tell a status line from a box in the one shared list.
void record_status(const char* text) { shown.push_back(std::string("INFO: ") + text); }

// Messages go to the recorder; word length 1, background colouring on, and the
// scheme as at start. Everything is put back afterwards.
class Colours : public ::testing::Test {
 protected:
  // The tables are emptied by their counts alone. Old entries stay in the arrays, so a test may
  // read only entries below the count or ones it has just parsed.
  void SetUp() override {
    saved_interactive = interactive;
    saved_word_length = word_length;
    interactive = true;
    word_length = 1;
    message_box_handler = record_box;
    status_line_handler = record_status;
    shown.clear();
    apply_background_coloring(1);
    color_count = 0;
    color_rule_count = consensus_rule_count = 0;
    color_file.clear();
    user_color_file.clear();
    black_and_white_on = 0;
    default_colors_on = 1;
    user_colors_on = 0;
  }
  // Handlers are removed because they write to this file's recorder. The background call puts
  // entry 0 back to WHITE after a test that turned it to BLACK.
  void TearDown() override {
    message_box_handler = nullptr;
    status_line_handler = nullptr;
    interactive = saved_interactive;
    word_length = saved_word_length;
    apply_background_coloring(1);
  }
  bool saved_interactive = true;
  int saved_word_length = 1;
};

// Binary mode keeps carriage returns and arbitrary bytes as given. The stream is closed on return,
// so the caller can read the file at once; removing it is left to the caller.
std::string write_temp(const std::string& name, const std::string& text) {
  std::string path = temp_path(name);
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

ResidueWord word(const char* text) { return word_from_text(text); }

// A sequence record of one-letter rows; '-' is a gap, rows shorter than the
// longest are padded with blanks as the fill pads them.
PanelRecord sequence_record(const std::vector<std::string>& rows) {
  PanelRecord r;
  r.kind = SEQUENCE_PANEL;
  r.row_count = static_cast<int>(rows.size());
  // The longest row sets the length. Kind, row count and length must be in place before
  // make_sequence_record, which is given them to build the arrays from.
  for (const std::string& row : rows) r.length = std::max(r.length, static_cast<int>(row.size()));
  r = make_sequence_record(r);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int c = 0; c < r.length; ++c) {
      // Fills only the first character of a cell, which is the whole word at the fixture's word
      // length of 1.
      r.rows[i][static_cast<std::size_t>(c)].c[0] = c < static_cast<int>(rows[i].size()) ? rows[i][static_cast<std::size_t>(c)] : ' ';
    }
  }
  return r;
}

// One character for each column, so a result such as "%.." can be compared as a string. Longer
// symbols would be cut to their first character.
std::string consensus_text(const std::vector<ResidueWord>& consensus) {
  std::string s;
  for (const ResidueWord& w : consensus) s += w.c[0];
  return s;
}

// ---------------------------------------------------------------------------
// Reading files: one fixture per message of the reader
// ---------------------------------------------------------------------------

struct FileCase {
  // One parameter file with the messages and table sizes it must give. The colors count includes
  // background entry 0, so an index with one colour counts 2. rule_colors needs one entry for each
  // expected rule.
  const char* file;
  std::vector<std::string> messages;
  int colors;
  int consensus;
  int rules;
  std::vector<int> rule_colors;
};

class ColourFiles : public Colours, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ColourFiles, GiveTheirMessagesAndTables) {
  const FileCase& c = GetParam();
  read_color_file((fixture_dir + c.file).c_str());
  EXPECT_EQ(shown, c.messages);
  EXPECT_EQ(color_count, c.colors);
  EXPECT_EQ(consensus_rule_count, c.consensus);
  // Stops the test on a mismatch, because the loop below would otherwise read beyond the end of
  // rule_colors.
  ASSERT_EQ(color_rule_count, c.rules);
  for (int k = 0; k < color_rule_count; ++k) EXPECT_EQ(color_rules[k].color, c.rule_colors[static_cast<std::size_t>(k)]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ColourFiles,
    ::testing::Values(
        FileCase{"good.par", {}, 4, 2, 3, {3, 1, 2}},
        // No index: the default table, so RED and BLUE are entries 1 and 2.
        FileCase{"no_index.par", {}, 9, 0, 2, {1, 2}},
        FileCase{"no_color_section.par", {"ERROR: @color not found in parameter file - using defaults\n"}, 2, 1, 0, {}},
        // The first index line is line 2; nothing read, so the defaults.
        FileCase{"index_three_fields.par", {"ERROR: Problem in color rgb index - line 2\n"}, 9, 0, 1, {2}},
        FileCase{"index_bad_third_line.par",
                 {"ERROR: Problem in color rgb index - line 4\n", "ERROR: GREEN not found in rgb index - using WHITE"},
                 3, 0, 1, {0}},
        // 15 colours fill the table; the 16th line is not a colour.
        FileCase{"index_sixteen.par",
                 {"WARNING: Only using first 16 colors in rgb index.", "ERROR: C16 not found in rgb index - using WHITE"},
                 16, 0, 2, {15, 0}},
        FileCase{"consensus_wrong.par",
                 {"ERROR: Wrong format in consensus list", "ERROR: Wrong format in consensus list",
                  "ERROR: Wrong format in consensus list"},
                 9, 1, 1, {1}},
        // "G=ORANGE" is one field; "when" is not "if"; two fields are too few.
        FileCase{"color_wrong.par",
                 {"ERROR: Wrong format in color list", "ERROR: Wrong format in color list",
                  "ERROR: Wrong format in color list"},
                 9, 0, 1, {4}},
        // Colour names are compared with case.
        FileCase{"color_name_missing.par", {"ERROR: Red not found in rgb index - using WHITE"}, 2, 0, 2, {1, 0}},
        // An index after the consensus section is read again as consensus lines.
        FileCase{"index_repeated.par", {"ERROR: Wrong format in consensus list"}, 2, 1, 1, {1}}));

TEST_F(Colours, MissingFileGivesDefaultsWithoutRules) {
  read_color_file((fixture_dir + "no_such_file.par").c_str());
  // A null name is treated like a file that cannot be found, with the same message.
  read_color_file(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"INFO: No color file found - using black and white.",
                                             "INFO: No color file found - using black and white."}));
  EXPECT_EQ(color_count, 9);
  EXPECT_EQ(color_rule_count, 0);
  EXPECT_EQ(consensus_rule_count, 0);
  EXPECT_STREQ(rgb_index[8].name, "YELLOW");
  PanelRecord r = sequence_record({"ACGT", "ACGT"});
  // A stale colour is planted first, so the zeros checked below show that color_residues clears
  // old values when there are no rules.
  r.colour_rows[0][1] = 7;
  color_residues(r);
  for (const auto& row : r.colour_rows)
    for (std::uint8_t v : row) EXPECT_EQ(v, 0);
}

TEST_F(Colours, ParsedRulesHoldTheLine) {
  read_color_file((fixture_dir + "good.par").c_str());
  EXPECT_STREQ(rgb_index[0].name, "WHITE");
  EXPECT_STREQ(rgb_index[2].name, "BLUE");
  // The screen colour is packed as 0xRRGGBB, with blue in the lowest byte.
  EXPECT_EQ(rgb_index[2].screen_color, 0x0000FFu);
  EXPECT_EQ(consensus_rules[0].percent, 60);
  EXPECT_EQ(consensus_rules[0].residue_count, 3);
  EXPECT_EQ(consensus_rules[1].symbol.c[0], '+');
  EXPECT_EQ(consensus_rules[1].residues[1].c[0], 'R');
  EXPECT_EQ(color_rules[0].type, COLOR_ALWAYS);
  EXPECT_EQ(color_rules[1].type, COLOR_IF_CONSENSUS);
  EXPECT_EQ(color_rules[1].if_count, 2);
  EXPECT_EQ(color_rules[1].if_words[1].c[0], '%');
}

TEST_F(Colours, WindowsLineEndsAndALastLineWithoutOne) {
  // A carriage return left on a line would become part of the colour name, and "RED\r" would not
  // be found in the index. The last rule has no line end and must still be stored.
  std::string path = write_temp("crlf.par", "@rgbindex\r\nRED 1 0 0\r\n@color\r\nA = RED\r\nC = RED");
  read_color_file(path.c_str());
  // shown.front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(color_count, 2);
  ASSERT_EQ(color_rule_count, 2);
  EXPECT_EQ(color_rules[1].residue.c[0], 'C');
  EXPECT_EQ(color_rules[1].color, 1);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Rule lines
// ---------------------------------------------------------------------------

TEST(ColourLines, SplitAtBlanksTabsAndColons) {
  struct Case { const char* line; std::vector<std::string> fields; };
  // A run of separators counts as one and gives no empty fields, at the ends of the line too. The
  // equals sign does not separate, which is why "G=ORANGE" stays a single field.
  const Case cases[] = {
      {"K = RED if + % *", {"K", "=", "RED", "if", "+", "%", "*"}},
      {"A:=:B", {"A", "=", "B"}},
      {"  \tG\t=  ORANGE  ", {"G", "=", "ORANGE"}},
      {"G=ORANGE", {"G=ORANGE"}},
      {"", {}},
      {" : \t", {}},
  };
  std::vector<std::string> fields;
  for (const Case& c : cases) {
    // The same vector is passed for each case, so the call must replace what the previous case
    // left in it.
    EXPECT_EQ(split_param_line(c.line, fields), static_cast<int>(c.fields.size())) << c.line;
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  // The length of 5 keeps the zero bytes in the string. They separate fields here, giving A, = and
  // B.
  EXPECT_EQ(split_param_line(std::string("A\0=\0B", 5), fields), 3);
}

TEST(ColourLines, BlankAndCommentLines) {
  EXPECT_TRUE(is_blank_or_comment("# note"));
  EXPECT_TRUE(is_blank_or_comment(" \t "));
  EXPECT_TRUE(is_blank_or_comment(""));
  // The test stops at the line end: the first line is blank, so the rule after it does not count.
  EXPECT_TRUE(is_blank_or_comment("   \nA = RED"));
  // A '#' marks a comment only as the very first character; after a blank it is ordinary text.
  EXPECT_FALSE(is_blank_or_comment(" # not first"));
  EXPECT_FALSE(is_blank_or_comment("A = RED"));
}

struct LineCase {
  std::vector<std::string> fields;
  int result;
};

// The returned count is dropped because callers take it from the vector's size.
std::vector<std::string> fields_of(const char* line) {
  std::vector<std::string> f;
  split_param_line(line, f);
  return f;
}

TEST_F(Colours, ConsensusLineResults) {
  struct Case { const char* line; int result; int percent; int residues; };
  // Result 1 means fewer than three fields, and 2 means that the second field does not begin with
  // '='. "% 60% L" has three fields but "60%" in second place, so it gives 2. In "x = %50 A"
  // nothing stands before the '%', so the percentage is 0.
  const Case cases[] = {
      {"% = 60% W L V I M A F C Y H P", 0, 60, 11},
      {"* = 100", 0, 100, 0},
      {"x = 5%0% A", 0, 5, 1},     // the number ends at the first '%'
      {"x = %50 A", 0, 0, 1},
      {"% 60% L", 2, 0, 0},
      {"% =x 60 L", 0, 60, 1},    // only the first character of the "=" field counts
      {"% =", 1, 0, 0},
      {"%", 1, 0, 0},
  };
  for (const Case& c : cases) {
    shown.clear();
    std::vector<std::string> f = fields_of(c.line);
    // Each line is parsed into slot 0, overwriting the rule before it, so the checks look at entry
    // 0 only.
    EXPECT_EQ(parse_consensus_line(f, static_cast<int>(f.size()), 0), c.result) << c.line;
    // The percent and residues columns matter for accepted lines alone; on a refusal only the
    // message is compared.
    if (c.result == 0) {
      EXPECT_TRUE(shown.empty()) << c.line;
      EXPECT_EQ(consensus_rules[0].percent, c.percent) << c.line;
      EXPECT_EQ(consensus_rules[0].residue_count, c.residues) << c.line;
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"ERROR: Wrong format in consensus list"}) << c.line;
    }
  }
}

TEST_F(Colours, ColorLineResults) {
  // Without an index the names RED, ORANGE and YELLOW could not be resolved to 1, 4 and 8.
  read_rgb_index(nullptr);  // the default table
  struct Case { const char* line; int result; int type; int color; int if_count; };
  // Result 1 means too few fields, 2 a second field that is not '=', and 3 a fourth field other
  // than "if", compared with case. "K = RED if" is accepted with an empty symbol list.
  const Case cases[] = {
      {"G = ORANGE", 0, COLOR_ALWAYS, 4, 0},
      {"K = RED if + % *", 0, COLOR_IF_CONSENSUS, 1, 3},
      {"K = RED if", 0, COLOR_IF_CONSENSUS, 1, 0},
      {"K:=:YELLOW", 0, COLOR_ALWAYS, 8, 0},
      {"K = RED when +", 3, 0, 0, 0},
      {"K = RED If +", 3, 0, 0, 0},
      {"K RED", 1, 0, 0, 0},
      {"K - RED", 2, 0, 0, 0},
      {"G=ORANGE", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    shown.clear();
    std::vector<std::string> f = fields_of(c.line);
    EXPECT_EQ(parse_color_line(f, static_cast<int>(f.size()), 0), c.result) << c.line;
    if (c.result == 0) {
      EXPECT_TRUE(shown.empty()) << c.line;
      EXPECT_EQ(color_rules[0].type, c.type) << c.line;
      EXPECT_EQ(color_rules[0].color, c.color) << c.line;
      EXPECT_EQ(color_rules[0].if_count, c.if_count) << c.line;
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"ERROR: Wrong format in color list"}) << c.line;
    }
  }
}

TEST_F(Colours, WordsTakeTheWordLengthFromTheirToken) {
  read_rgb_index(nullptr);
  // Must be set before parsing, since the words are cut to the current length while the line is
  // read. TearDown restores it.
  word_length = 3;
  std::vector<std::string> f = fields_of("Alanine = RED if %x");
  ASSERT_EQ(parse_color_line(f, static_cast<int>(f.size()), 0), 0);
  EXPECT_EQ(std::string(color_rules[0].residue.c, 3), "Ala");
  // The token has two characters for a word of three, so the last one is a zero byte. "Alanine"
  // above is cut the other way, to "Ala".
  EXPECT_EQ(std::string(color_rules[0].if_words[0].c, 3), std::string("%x\0", 3));
  // Matching ignores case: the stored "Ala" fits "ALA".
  EXPECT_TRUE(words_match(color_rules[0].residue, word("ALA")));
}

// The name search takes the last entry of that name, entry 0 included.
TEST_F(Colours, ColourNamesResolveToTheLastEntryOfThatName) {
  // The table becomes WHITE 0, RED 1, RED 2, WHITE 3. A rule naming RED therefore gets 2, and one
  // naming WHITE gets 3 instead of the background entry 0.
  std::string path = write_temp("dup.par", "@rgbindex\nRED 1 0 0\nRED 0.5 0 0\nWHITE 0 0 0\n@color\nA = RED\nB = WHITE\n");
  read_color_file(path.c_str());
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(color_rule_count, 2);
  EXPECT_EQ(color_rules[0].color, 2);
  EXPECT_EQ(color_rules[1].color, 3);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Bad files: bounded tables and fields
// ---------------------------------------------------------------------------

TEST_F(Colours, TwoHundredConsensusWordsAreRefusedNotStored) {
  std::string words;
  // The letters repeat after Z, which gives 200 one-letter words, ten times the limit of 20.
  for (int k = 0; k < 200; ++k) words += " " + std::string(1, static_cast<char>('A' + k % 26));
  std::string path = write_temp("words.par", "@consensus\n% = 60% L I V\n* = 50%" + words +
                                                 "\n+ = 50% K R\n@color\nK = RED if + " + words + "\nL = BLUE\n");
  read_color_file(path.c_str());
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ERROR: Color file line 3: more than 20 words in the list - line skipped",
                       "ERROR: Color file line 6: more than 20 words in the list - line skipped"}));
  EXPECT_EQ(consensus_rule_count, 2);
  EXPECT_EQ(consensus_rules[1].symbol.c[0], '+');
  ASSERT_EQ(color_rule_count, 1);
  EXPECT_EQ(color_rules[0].residue.c[0], 'L');
  std::remove(path.c_str());
}

TEST_F(Colours, TwentyWordsFitTheTable) {
  std::string words;
  // Gives A to T, so the last slot, 19, must hold T.
  for (int k = 0; k < 20; ++k) words += " " + std::string(1, static_cast<char>('A' + k));
  std::vector<std::string> f = fields_of(("* = 50%" + words).c_str());
  EXPECT_EQ(parse_consensus_line(f, static_cast<int>(f.size()), 0), 0);
  EXPECT_EQ(consensus_rules[0].residue_count, 20);
  EXPECT_EQ(consensus_rules[0].residues[19].c[0], 'T');
  // The consensus line above needed no colours, but the next one names RED, so the index has to be
  // loaded now.
  read_rgb_index(nullptr);
  f = fields_of(("A = RED if" + words).c_str());
  EXPECT_EQ(parse_color_line(f, static_cast<int>(f.size()), 0), 0);
  EXPECT_EQ(color_rules[0].if_count, 20);
  // U is the 21st word, one more than fits, and the line is refused with result 4.
  f = fields_of(("A = RED if" + words + " U").c_str());
  EXPECT_EQ(parse_color_line(f, static_cast<int>(f.size()), 0), 4);
}

TEST_F(Colours, FieldsLongerThanNineCharactersRefuseTheLine) {
  // Far longer than any field may be, so a copy without a limit would run well past its buffer.
  std::string long_word(5000, 'L');
  std::string long_name(30, 'N');
  std::string path = write_temp(
      "long.par", "@rgbindex\nRED 1 0 0\n" + long_name + " 0 1 0\nBLUE 0 0 1\n@consensus\n" + long_word +
                      " = 50% L\n% = 50% L " + long_word + "\n% = 50% ABCDEFGHI\n@color\nL = " + long_word +
                      "\nL = RED if " + long_word + "\nL = RED if %\n");
  read_color_file(path.c_str());
  // A long name in the index is reported as an index problem, while long fields in the two rule
  // sections are reported with their line and only that line is skipped. Reading goes on after
  // each of them.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ERROR: Problem in color rgb index - line 3\n",
                       "ERROR: Color file line 6: a field is longer than 9 characters - line skipped",
                       "ERROR: Color file line 7: a field is longer than 9 characters - line skipped",
                       "ERROR: Color file line 10: a field is longer than 9 characters - line skipped",
                       "ERROR: Color file line 11: a field is longer than 9 characters - line skipped"}));
  EXPECT_EQ(color_count, 2);  // the long name ended the index
  EXPECT_EQ(consensus_rule_count, 1);
  ASSERT_EQ(color_rule_count, 1);
  EXPECT_EQ(color_rules[0].if_words[0].c[0], '%');
  std::remove(path.c_str());
}

TEST_F(Colours, RulesBeyondAHundredAreDroppedWithOneMessageEach) {
  std::string text = "@consensus\n";
  // Fifty lines more than the table holds, while the colour section below has exactly 100 and
  // fits.
  for (int k = 0; k < 150; ++k) text += "% = 50% L\n";
  text += "@color\n";
  for (int k = 0; k < 100; ++k) text += "L = RED\n";
  std::string path = write_temp("many.par", text);
  read_color_file(path.c_str());
  // The 50 surplus consensus lines give a single message, and the full colour table gives none.
  EXPECT_EQ(shown, std::vector<std::string>{"ERROR: Too many parameters in color file"});
  EXPECT_EQ(consensus_rule_count, 100);
  EXPECT_EQ(color_rule_count, 100);
  std::remove(path.c_str());
}

TEST_F(Colours, GarbageFilesColourNothingAndStayInBounds) {
  std::string garbage;
  unsigned state = 12345;
  for (int k = 0; k < 20000; ++k) {
    // A generator with a fixed start makes the same bytes on every run. Unsigned overflow wraps by
    // definition, and bits 16 to 23 are taken because the low bits of such a generator repeat
    // after short periods.
    state = state * 1103515245u + 12345u;
    garbage += static_cast<char>((state >> 16) & 0xFF);
  }
  std::string path = write_temp("garbage.par", garbage);
  read_color_file(path.c_str());
  // back() on an empty list is undefined, so the test must stop here if nothing was reported.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "ERROR: @color not found in parameter file - using defaults\n");
  EXPECT_EQ(color_rule_count, 0);
  EXPECT_EQ(color_count, 9);

  // Garbage after the section lines: every line is refused or stored, never overrun.
  std::string sections = "@rgbindex\n" + garbage.substr(0, 3000) + "\n@consensus\n" + garbage + "\n@color\n" + garbage;
  path = write_temp("garbage2.par", sections);
  shown.clear();
  read_color_file(path.c_str());
  // How many lines of garbage happen to form a rule is not fixed in advance, so only the table
  // limits are checked.
  EXPECT_LE(consensus_rule_count, MAX_CONSENSUS_RULES);
  EXPECT_LE(color_rule_count, MAX_COLOR_RULES);
  EXPECT_LE(color_count, RGB_INDEX_SIZE);
  // A rule's colour is a position in rgb_index and must lie below color_count, whatever name the
  // line gave.
  for (int k = 0; k < color_rule_count; ++k) {
    EXPECT_GE(color_rules[k].color, 0);
    EXPECT_LT(color_rules[k].color, color_count);
  }
  PanelRecord r = sequence_record({"ACDEFGHIKLMNPQRSTVWY", "ACDEFGHIKLMNPQRSTVWY"});
  color_residues(r);
  for (const auto& row : r.colour_rows)
    for (std::uint8_t v : row) EXPECT_LT(v, color_count);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Colour values
// ---------------------------------------------------------------------------

TEST(ColourValues, ScreenBytesAreTheValueTimes255Truncated) {
  // The float a file gives is multiplied in double: 0.6f is a little above 0.6.
  EXPECT_EQ(screen_color_of(0.9f, 0.6f, 0.3f), 0xE5994Cu);
  EXPECT_EQ(screen_color_of(0.4f, 0.4f, 0.4f), 0x666666u);
  EXPECT_EQ(screen_color_of(1.0f, 0.0f, 0.1f), 0xFF0019u);
  // Values outside the range are held to 0 and 255, and a value that is not a number becomes 0.
  // Converting such a float to an integer unchecked would be undefined.
  EXPECT_EQ(screen_component(2.0f), 255);
  EXPECT_EQ(screen_component(-1.0f), 0);
  EXPECT_EQ(screen_component(std::nanf("")), 0);
}

TEST_F(Colours, IndexValuesAreHeldToZeroToOne) {
  // Out-of-range values and text in place of a number do not refuse an index line. The line is
  // stored with each value held to the range.
  std::string path = write_temp("range.par", "@rgbindex\nHOT 2.5 -1 nan\nODD x 0.5 1e9\n@color\nA = HOT\n");
  read_color_file(path.c_str());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(rgb_index[1].red, 1.0f);
  EXPECT_EQ(rgb_index[1].green, 0.0f);
  EXPECT_EQ(rgb_index[1].blue, 0.0f);
  EXPECT_EQ(rgb_index[1].screen_color, 0xFF0000u);
  // "x" reads as 0, 0.5 x 255 = 127.5 is cut to 0x7F, and 1e9 is held to 1, giving 0xFF.
  EXPECT_EQ(rgb_index[2].screen_color, 0x007FFFu);
  std::remove(path.c_str());
}

TEST_F(Colours, BackgroundEntryFollowsBackgroundColoring) {
  // Background colouring renames entry 0 and changes its screen value; that entry is also the
  // fallback for unknown names.
  apply_background_coloring(0);
  EXPECT_STREQ(rgb_index[0].name, "BLACK");
  EXPECT_EQ(rgb_index[0].screen_color, 0x666666u);
  // At the next reading, a rule naming WHITE no longer finds it.
  std::string path = write_temp("white.par", "@rgbindex\nRED 1 0 0\n@color\nA = WHITE\n");
  read_color_file(path.c_str());
  // The message names the fallback by its current name, so it ends in BLACK here and in WHITE
  // while background colouring is on.
  EXPECT_EQ(shown, std::vector<std::string>{"ERROR: WHITE not found in rgb index - using BLACK"});
  EXPECT_EQ(color_rules[0].color, 0);
  apply_background_coloring(1);
  EXPECT_STREQ(rgb_index[0].name, "WHITE");
  EXPECT_EQ(rgb_index[0].screen_color, 0xFFFFFFu);
  EXPECT_EQ(color_count, 2);  // the named colours stay
  std::remove(path.c_str());
}

TEST_F(Colours, DefaultTableInOrder) {
  read_rgb_index(nullptr);
  const char* names[] = {"WHITE", "RED", "BLUE", "GREEN", "ORANGE", "CYAN", "PINK", "MAGENTA", "YELLOW"};
  ASSERT_EQ(color_count, 9);
  for (int k = 0; k < 9; ++k) EXPECT_STREQ(rgb_index[k].name, names[k]);
  EXPECT_EQ(rgb_index[2].screen_color, screen_color_of(0.1f, 0.1f, 0.7f));
  // 0.9 x 255 = 229.5 is cut to 229, 0xE5, for red and green.
  EXPECT_EQ(rgb_index[8].screen_color, 0xE5E500u);
}

// ---------------------------------------------------------------------------
// Consensus and colour choice
// ---------------------------------------------------------------------------

void set_consensus_rules(const std::vector<const char*>& lines) {
  // Replaces the whole table, using the real line parser so that the rules behave as if read from
  // a file. The count is raised only after a line was accepted. A failed ASSERT leaves this helper
  // but not the calling test.
  consensus_rule_count = 0;
  for (const char* line : lines) {
    std::vector<std::string> f = fields_of(line);
    ASSERT_EQ(parse_consensus_line(f, static_cast<int>(f.size()), consensus_rule_count), 0) << line;
    ++consensus_rule_count;
  }
}

// Works like set_consensus_rules, but the lines name colours, so read_rgb_index must have been
// called before.
void set_color_rules(const std::vector<const char*>& lines) {
  color_rule_count = 0;
  for (const char* line : lines) {
    std::vector<std::string> f = fields_of(line);
    ASSERT_EQ(parse_color_line(f, static_cast<int>(f.size()), color_rule_count), 0) << line;
    ++color_rule_count;
  }
}

TEST_F(Colours, ConsensusCountsLettersOnly) {
  // Column 0: 4 letters and 6 gaps, 2 of the letters match: 2 x 100 / 4 = 50.
  // Column 1: 3 letters, 1 matches: 33. Column 2: gaps and blanks only.
  PanelRecord r = sequence_record({"LA-", "LA-", "AL-", "AA-", "--", "--", "--", "--", "--", "-"});
  set_consensus_rules({"% = 50% L"});
  EXPECT_EQ(consensus_text(compute_column_consensus(r)), "%..");
}

TEST_F(Colours, ConsensusTable) {
  struct Case {
    std::vector<const char*> rules;
    std::vector<std::string> rows;
    std::string consensus;
  };
  // In the first case '%' matches 3 of 4 letters, 75 percent, and '+' matches 2, 50 percent. For
  // "200% ?" one letter and one gap both match, 2 x 100 / 1 = 200. Two of three letters give 200 /
  // 3 = 66, so 66 is reached and 67 is not.
  const std::vector<Case> cases = {
      // Both reach their threshold: the later rule gives the symbol.
      {{"% = 50% L I", "+ = 50% L"}, {"L", "L", "I", "V"}, "+"},
      {{"+ = 50% L", "% = 50% L I"}, {"L", "L", "I", "V"}, "%"},
      // Symbols take the canonical form.
      {{"x = 100% A"}, {"A", "a"}, "X"},
      // A word listed twice counts twice.
      {{"* = 100% A A"}, {"A", "C"}, "*"},
      // '?' in a rule matches every cell, gaps too (matches are counted over all rows).
      {{"* = 200% ?"}, {"A", "-"}, "*"},
      {{"* = 201% ?"}, {"A", "-"}, "."},
      // Threshold reached exactly, and just missed, in integer percent.
      {{"* = 66% A"}, {"A", "A", "C"}, "*"},
      {{"* = 67% A"}, {"A", "A", "C"}, "."},
      // No rules, and a column without letters.
      {{}, {"A", "A"}, "."},
      {{"* = 0% A"}, {"-", "-"}, "."},
  };
  for (const Case& c : cases) {
    set_consensus_rules(c.rules);
    PanelRecord r = sequence_record(c.rows);
    EXPECT_EQ(consensus_text(compute_column_consensus(r)), c.consensus) << c.rules.size() << " " << c.rows[0];
  }
}

TEST_F(Colours, ColourChoiceTable) {
  read_rgb_index(nullptr);  // RED 1, BLUE 2, GREEN 3 ...
  // A conditional rule that does not fit is passed over and the search goes on. "L = BLUE if *"
  // can therefore still apply after "L = GREEN if", which never fits because it lists no symbols.
  set_color_rules({"K = RED if + %", "K = BLUE", "L = GREEN if", "L = BLUE if *", "? = ORANGE if #"});
  struct Case { const char* word; const char* consensus; int color; };
  // Colour 0 is the background and stands for no rule found. The lower-case k takes the rule for
  // K, since residues are compared without case.
  const Case cases[] = {
      {"K", "+", 1},  {"k", "%", 1},    // the conditional rule fits
      {"K", ".", 2},                    // it does not: the later plain rule applies
      {"L", "+", 0},                    // "if" without symbols never colours
      {"L", "*", 2},
      {"A", "#", 4},  {"A", ".", 0},    // '?' matches any residue
      {"-", ".", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(residue_color_index(word(c.word), word(c.consensus)), c.color) << c.word << " " << c.consensus;
  // The first rule for a residue decides.
  set_color_rules({"G = RED", "G = BLUE"});
  EXPECT_EQ(residue_color_index(word("G"), word(".")), 1);
}

TEST_F(Colours, ColorResiduesFillsTheRecordsColours) {
  read_rgb_index(nullptr);
  set_consensus_rules({"% = 75% L I V"});
  set_color_rules({"L = BLUE if %", "I = BLUE if %", "G = ORANGE"});
  // Column 0 is L, L, I, V, all in the rule, so it gets '%'. V still stays 0 because no colour
  // rule names it. Column 1 has one L among four letters, 25 percent, so that L stays 0 while the
  // G cells, whose rule has no condition, get 4.
  PanelRecord r = sequence_record({"LGA", "LGL", "IG", "VLG"});
  r.colour_rows[3][3] = 9;  // the terminator entry is left alone
  color_residues(r);
  const std::vector<std::vector<std::uint8_t>> expected = {
      {2, 4, 0, 0}, {2, 4, 0, 0}, {2, 4, 0, 0}, {0, 0, 4, 9}};
  EXPECT_EQ(r.colour_rows, expected);
  // Black and white clears every colour.
  color_count = 1;
  color_residues(r);
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(r.colour_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)], 0);
}

TEST_F(Colours, ColorResiduesOnRecordsWithoutArrays) {
  read_rgb_index(nullptr);
  set_color_rules({"A = RED"});
  PanelRecord empty;
  empty.kind = SEQUENCE_PANEL;
  // The counts promise 3 rows of 5 cells that do not exist; a loop trusting them would read
  // outside the arrays.
  empty.row_count = 3;  // counts without arrays (a record between fills)
  empty.length = 5;
  color_residues(empty);
  PanelRecord r = sequence_record({"AAA"});
  // The record still says length 3, so only the two entries present may be written.
  r.colour_rows[0].resize(2);  // shorter than the record says
  color_residues(r);
  EXPECT_EQ(r.colour_rows[0], (std::vector<std::uint8_t>{1, 1}));
}

// ---------------------------------------------------------------------------
// The shipped file and the colour scheme
// ---------------------------------------------------------------------------

TEST_F(Colours, ShippedFileReadsWithoutAMessage) {
  read_color_file(shipped_color_file.c_str());
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_GT(color_count, 2);
  EXPECT_GT(consensus_rule_count, 0);
  EXPECT_GT(color_rule_count, 0);
  // A conserved hydrophobic column colours its residues, a mixed one does not;
  // glycine shows everywhere.
  PanelRecord r = sequence_record({"LKG", "LDD", "IKG", "VSK", "LEE"});
  color_residues(r);
  // The expected colour is looked up from the rules just read, so the test does not depend on the
  // position of a colour in the shipped index. It does rely on '%' giving L a colour.
  const int blue = residue_color_index(word("L"), word("%"));
  EXPECT_GT(blue, 0);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(r.colour_rows[static_cast<std::size_t>(row)][0], blue) << row;
  EXPECT_EQ(r.colour_rows[0][1], 0);  // K among K D K S E: no class holds the column
  EXPECT_GT(r.colour_rows[0][2], 0);  // G
  EXPECT_EQ(r.colour_rows[1][2], 0);  // D among G D G K E
}

// Runs fn with the current directory set to a new empty folder.
template <typename Fn>
void in_temp_folder(const std::string& name, Fn fn) {
  // Remembered so that the process can return: the current directory belongs to the whole program,
  // and later tests may use relative paths.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  std::string folder = temp_path(name);
  std::string make = "mkdir -p '" + folder + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // A bare name such as color.par is looked up in the current directory, so a test can supply or
  // withhold it here.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // A failing ASSERT inside fn returns from fn only, so the steps below still go back and remove
  // the folder.
  fn();
  ASSERT_EQ(chdir(old), 0);
  std::string remove = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(remove.c_str()), 0);
}

int recolour_calls = 0;
// Writes to the message list too, so that a test can check when the recolouring ran relative to
// the messages.
void count_recolour() {
  ++recolour_calls;
  shown.push_back("recolour");
}

TEST_F(Colours, SchemesSetTheirMarks) {
  in_temp_folder("schemes", [] {
    // The unnamed stream is destroyed at the end of the statement, which closes the file before it
    // is read below.
    std::ofstream("color.par") << "@rgbindex\nRED 1 0 0\n@color\nA = RED\n";
    std::string user = write_temp("user.par", "@rgbindex\nRED 1 0 0\nBLUE 0 0 1\n@color\nA = BLUE\nC = BLUE\n");

    choose_default_colors(count_recolour);
    // Recolouring comes before "Done.", so the status line appears when the screen is already up
    // to date.
    EXPECT_EQ(shown, (std::vector<std::string>{"recolour", "INFO: Done."}));
    EXPECT_EQ(color_file, "color.par");
    EXPECT_EQ(color_rule_count, 1);
    // The marks are in the order black and white, default, user; a menu choice leaves exactly one
    // of them on.
    EXPECT_EQ((std::vector<int>{black_and_white_on, default_colors_on, user_colors_on}), (std::vector<int>{0, 1, 0}));

    shown.clear();
    choose_black_and_white(count_recolour);
    EXPECT_EQ(shown, (std::vector<std::string>{"recolour", "INFO: Done."}));
    EXPECT_EQ(color_count, 1);
    EXPECT_EQ((std::vector<int>{black_and_white_on, default_colors_on, user_colors_on}), (std::vector<int>{1, 0, 0}));

    // A rebuild reads the file in force again; the mark stays.
    read_colors_for_fill();
    // The count goes from 1 back to 2, the background and RED, because the file was read again
    // although the black-and-white mark is set.
    EXPECT_EQ(color_count, 2);
    EXPECT_EQ(black_and_white_on, 1);

    shown.clear();
    EXPECT_EQ(choose_user_color_file(user.c_str(), count_recolour), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"INFO: Loading color file: " + user + "\n", "recolour", "INFO: Done."}));
    EXPECT_EQ(user_color_file, user);
    EXPECT_EQ(color_file, user);
    EXPECT_EQ(color_rule_count, 2);
    EXPECT_EQ((std::vector<int>{black_and_white_on, default_colors_on, user_colors_on}), (std::vector<int>{0, 0, 1}));

    // While a file was chosen, a rebuild reads it, not color.par.
    read_colors_for_fill();
    EXPECT_EQ(color_rule_count, 2);

    // "Default Colors" forgets the chosen file.
    choose_default_colors(nullptr);
    // A null callback is accepted as well; the scheme changes without any recolouring.
    EXPECT_TRUE(user_color_file.empty());
    EXPECT_EQ(color_rule_count, 1);
    std::remove(user.c_str());
  });
}

TEST_F(Colours, CancelledOrFailedLoadKeepsTheScheme) {
  read_color_file((fixture_dir + "good.par").c_str());
  // Sets up by hand the state that a successful choice of good.par leaves, so that any change by a
  // failed load shows below.
  color_file = fixture_dir + "good.par";
  user_color_file = color_file;
  black_and_white_on = default_colors_on = 0;
  user_colors_on = 1;
  shown.clear();
  recolour_calls = 0;
  const std::string too_long(300, 'x');
  const std::string folder = fixture_dir;
  // A null or empty name stands for a cancelled dialog. A folder is tried as well as a missing
  // file because on Linux a folder can be opened for reading and fails only when it is read.
  for (const char* name :
       {static_cast<const char*>(nullptr), "", "/no/such/colour/file.par", folder.c_str(), too_long.c_str()}) {
    EXPECT_EQ(choose_user_color_file(name, count_recolour), 0);
    // The tables from good.par must survive, so a name has to be checked before anything is
    // cleared.
    EXPECT_EQ(color_count, 4);
    EXPECT_EQ(color_rule_count, 3);
    EXPECT_EQ(consensus_rule_count, 2);
    EXPECT_EQ(user_color_file, fixture_dir + "good.par");
    EXPECT_EQ(color_file, fixture_dir + "good.par");
    EXPECT_EQ((std::vector<int>{black_and_white_on, default_colors_on, user_colors_on}), (std::vector<int>{0, 0, 1}));
  }
  EXPECT_EQ(recolour_calls, 0);
  // Five names give three messages: the two cancelled forms are silent.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ERROR: Cannot open color file /no/such/colour/file.par - colors unchanged",
                       "ERROR: Cannot open color file " + folder + " - colors unchanged",
                       "ERROR: Color file name longer than 255 characters - colors unchanged"}));
}

TEST_F(Colours, FillLooksUpTheDefaultFileAnew) {
  in_temp_folder("fill", [] {
    read_colors_for_fill();
    // No color.par here; the program's folders may hold one, the test binary's do not.
    if (color_file.empty()) {
      EXPECT_EQ(shown, std::vector<std::string>{"INFO: No color file found - using black and white."});
      EXPECT_EQ(color_rule_count, 0);
    }
    // There is no index section, so RED comes from the default table.
    std::ofstream("color.par") << "@color\nA = RED\n";
    shown.clear();
    read_colors_for_fill();
    // The earlier lookup is not remembered: a file that appears between two fills is used by the
    // second.
    EXPECT_EQ(color_file, "color.par");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(color_rule_count, 1);
  });
}

TEST_F(Colours, WordLengthChangeGoesBlackAndWhite) {
  read_rgb_index(nullptr);
  // Unlike choose_black_and_white it reports nothing, as the empty message list below shows.
  use_black_and_white();
  EXPECT_EQ(color_count, 1);
  EXPECT_EQ((std::vector<int>{black_and_white_on, default_colors_on, user_colors_on}), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(shown.empty());
}

}  // namespace

namespace {

// The consensus and colours cell by cell, as the rules are written: every row
// and every listed word tested in each column, every cell's colour searched.
std::vector<std::vector<int>> literal_colours(const PanelRecord& r, std::string& consensus_out) {
  std::vector<std::vector<int>> colours(static_cast<std::size_t>(r.row_count), std::vector<int>(static_cast<std::size_t>(r.length), 0));
  consensus_out.clear();
  for (int c = 0; c < r.length; ++c) {
    // A column keeps '.' unless a rule reaches its threshold.
    ResidueWord consensus{};
    consensus.c[0] = '.';
    for (int k = 0; k < consensus_rule_count; ++k) {
      int letters = 0, matches = 0;
      for (int row = 0; row < r.row_count; ++row) {
        ResidueWord cell = r.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
        char first = capitalize_word(cell).c[0];
        if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) ++letters;
        // The loop does not stop at the first match, so a word listed twice counts twice and a
        // percentage can pass 100.
        for (int w = 0; w < consensus_rules[k].residue_count; ++w)
          if (words_match(cell, consensus_rules[k].residues[w])) ++matches;
      }
      // The test for letters comes first and keeps a column of gaps from dividing by zero. A later
      // rule that fits overwrites the symbol of an earlier one.
      if (letters > 0 && matches * 100 / letters >= consensus_rules[k].percent)
        consensus = capitalize_word(consensus_rules[k].symbol);
    }
    // The bar marks where each symbol ends, so that neighbouring symbols cannot run together and
    // compare equal by chance.
    consensus_out += word_text(consensus) + "|";
    for (int row = 0; row < r.row_count; ++row)
      colours[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] =
          residue_color_index(r.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)], consensus);
  }
  return colours;
}

TEST_F(Colours, ColumnsColourAsTheRulesSayCellByCell) {
  // Twelve characters, matching the remainder by 12 below. The two blanks make empty cells twice
  // as likely as any single letter.
  const char* letters = "AaCcGgTt?-  ";
  for (int length : {1, 2}) {
    // Set before the rules are parsed, since their words are cut to it: "Gt" is G at length 1 and
    // stays whole at length 2.
    word_length = length;
    read_rgb_index(nullptr);
    // The last rule asks for more than 100 percent and can still be met: a column holding only A
    // matches three times per cell, 300 percent.
    set_consensus_rules({"% = 40% A C", "* = 60% a ?", "+ = 30% Gt tG ?c", "x = 101% A A A"});
    set_color_rules({"A = RED if %", "Ca = BLUE if + X", "?? = GREEN if *", "t = ORANGE", "C = PINK"});
    unsigned state = 7;
    int marked_columns = 0, coloured_cells = 0;
    for (int trial = 0; trial < 30; ++trial) {
      PanelRecord r;
      r.kind = SEQUENCE_PANEL;
      // Rows run from 1 to 9 and columns from 1 to 7. The two cycles share no factor, so none of
      // the 30 trials repeats a shape.
      r.row_count = 1 + trial % 9;
      r.length = 1 + trial % 7;
      r = make_sequence_record(r);
      for (auto& row : r.rows)
        for (int c = 0; c < r.length; ++c)
          for (int k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            // Writes only as many characters as the word length. The higher bits of the state are
            // used, as in the garbage test.
            row[static_cast<std::size_t>(c)].c[k] = letters[(state >> 16) % 12];
          }
      std::string expected_consensus;
      std::vector<std::vector<int>> expected = literal_colours(r, expected_consensus);
      std::string consensus;
      for (const ResidueWord& w : compute_column_consensus(r)) consensus += word_text(w) + "|";
      EXPECT_EQ(consensus, expected_consensus) << length << " " << trial;
      // Counts the characters that are neither the default symbol nor the separator.
      for (char ch : expected_consensus) marked_columns += ch != '.' && ch != '|' ? 1 : 0;
      for (const auto& row : expected)
        for (int v : row) coloured_cells += v != 0 ? 1 : 0;
      color_residues(r);
      for (int row = 0; row < r.row_count; ++row)
        for (int c = 0; c < r.length; ++c)
          EXPECT_EQ(r.colour_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)],
                    expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)])
              << length << " " << trial << " " << row << " " << c;
    }
    // The table exercises the rules, not only the "." columns.
    EXPECT_GT(marked_columns, 10) << length;
    // Without this, two results made of zeros alone would agree and the comparison would prove
    // nothing.
    EXPECT_GT(coloured_cells, 10) << length;
  }
}

}  // namespace
