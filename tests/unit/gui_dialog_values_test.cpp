// The dialogs' value rules: number fields and their ranges, typed names without
// blanks, the save dialog's names by format, and the flags read from controls.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/logic/dialog_values.h"

namespace {

// ---------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------

TEST(NumberField, IntegerFieldStoresOnlyValuesInsideItsRange) {
  struct Case {
    const char* text;
    int low, high;
    int before;
    int after;
    bool stored;
  };
  const Case cases[] = {
      {"250", 0, 100000, 7, 250, true},
      {"100000", 0, 100000, 7, 100000, true},     // the upper end is included
      {"100001", 0, 100000, 7, 7, false},
      {"abc", 0, 100000, 7, 0, true},             // no number reads as 0
      {"", 0, 100000, 7, 0, true},
      {"12x", 0, 100000, 7, 12, true},            // the number ends at the letter
      {"  42", 0, 100000, 7, 42, true},           // leading blanks are skipped
      {"  250", 0, 100000, 7, 250, true},         // as "%5d" writes a field
      {"-5", 0, 100000, 7, 7, false},
      {"+9", 0, 100000, 7, 9, true},
      {"4 2", 0, 100000, 7, 4, true},
      {"", 1, 1000, 50, 50, false},               // 0 is outside 1 to 1000
      {"0", 1, 1000, 50, 50, false},
      {"1000", 1, 1000, 50, 1000, true},
      {"1001", 1, 1000, 50, 50, false},
      {"2", 1, 2, 1, 2, true},
      {"3", 1, 2, 1, 1, false},
      // Only nine characters are read: the tenth digit never counts.
      {"1234567890", 0, 999999999, 7, 123456789, true},
      {"       12345", 0, 100000, 7, 12, true},
      {"-99999999", -100000000, 0, 7, -99999999, true},
  };
  for (const Case& c : cases) {
    int setting = c.before;
    EXPECT_EQ(store_int_field(c.text, c.low, c.high, setting), c.stored) << '"' << c.text << '"';
    EXPECT_EQ(setting, c.after) << '"' << c.text << '"' << " in " << c.low << "-" << c.high;
  }
}

TEST(NumberField, TypingPastTheRangeKeepsTheLastTextInRange) {
  // The action runs on every keystroke: "1", "15", "150" in a field of 0 to 100.
  int setting = 8;
  for (const char* text : {"1", "15", "150"}) store_int_field(text, 0, 100, setting);
  EXPECT_EQ(setting, 15);
  // Backspacing to an empty field stores 0 where 0 is in range.
  store_int_field("", 0, 100, setting);
  EXPECT_EQ(setting, 0);
}

TEST(NumberField, RealFieldReadsDecimalNumbersAndStoresSinglePrecision) {
  struct Case {
    const char* text;
    float after;
    bool stored;
  };
  const float before = 3.5f;
  const Case cases[] = {
      {"100.0", 100.0f, true},
      {"100", 100.0f, true},
      {"100.5", before, false},
      {"", 0.0f, true},
      {"abc", 0.0f, true},
      {"0.05", 0.05f, true},
      {".5", 0.5f, true},
      {"5.", 5.0f, true},
      {" 1.25xyz", 1.25f, true},
      {"+7", 7.0f, true},
      {"-1", before, false},
      {"-0", 0.0f, true},
      {"2e1", 20.0f, true},
      {"2e", 2.0f, true},          // an exponent needs a digit
      {"2e+", 2.0f, true},
      {"5e-1", 0.5f, true},
      {"1e400", before, false},    // too large for any real: outside the range
      {"1e-400", 0.0f, true},
      {"0x10", 0.0f, true},        // decimal only: the number ends at the 'x'
      {"inf", 0.0f, true},
      {"nan", 0.0f, true},
      {".", 0.0f, true},
      {"-.", 0.0f, true},
      {"1.23456789", 1.2345678f, true},  // the ninth character ends the text read
  };
  for (const Case& c : cases) {
    float setting = before;
    EXPECT_EQ(store_real_field(c.text, 0.0, 100.0, setting), c.stored) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(setting, c.after) << '"' << c.text << '"';
  }
  EXPECT_FALSE(std::signbit(number_field_real("-0.0")));
  EXPECT_DOUBLE_EQ(number_field_real("  -2.5"), -2.5);
}

// ---------------------------------------------------------------------------
// Typed names
// ---------------------------------------------------------------------------

TEST(RemoveBlanks, LeavesOutEveryWhiteSpaceCharacter) {
  struct Case {
    const char* text;
    const char* kept;
  };
  const Case cases[] = {
      {"  my seqs.aln\n", "myseqs.aln"},
      {"", ""},
      {"   ", ""},
      {" \t\n\r\v\f", ""},
      {"a\tb\rc\vd\fe", "abcde"},
      {"/tmp/out.aln", "/tmp/out.aln"},
      // Bytes outside ASCII are never white space here, whatever the locale.
      {"a\xA0" "b", "a\xA0" "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(remove_blanks(c.text), c.kept) << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------
// The save dialog's names
// ---------------------------------------------------------------------------

TEST(SaveNames, ButtonsFormatsAndExtensions) {
  struct Case {
    int button;
    int format;
    const char* extension;
  };
  const Case cases[] = {
      {1, SAVE_FORMAT_ALN, "aln"}, {2, SAVE_FORMAT_PIR, "pir"}, {3, SAVE_FORMAT_MSF, "msf"},
      {4, SAVE_FORMAT_PHYLIP, "phy"}, {5, SAVE_FORMAT_GDE, "gde"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save_format_of_button(c.button), c.format);
    EXPECT_EQ(save_format_button(c.format), c.button);
    EXPECT_STREQ(save_format_extension(c.format), c.extension);
  }
  EXPECT_EQ(SAVE_FORMAT_ALN, 5);
  EXPECT_EQ(SAVE_FORMAT_PIR, 2);
  EXPECT_EQ(SAVE_FORMAT_MSF, 6);
  EXPECT_EQ(SAVE_FORMAT_PHYLIP, 9);
  EXPECT_EQ(SAVE_FORMAT_GDE, 4);
  for (int button : {0, 6, -1}) EXPECT_EQ(save_format_of_button(button), 0);
  for (int format : {0, 1, 3, 7, 8}) {
    EXPECT_EQ(save_format_button(format), 0);
    EXPECT_STREQ(save_format_extension(format), "");
  }
}

TEST(SaveNames, DefaultNameIsTheFileRootWithTheFormatsExtension) {
  struct Case {
    const char* file;
    int format;
    const char* name;
  };
  const Case cases[] = {
      {"data.seq", SAVE_FORMAT_ALN, "data.aln"},
      {"data.seq", SAVE_FORMAT_GDE, "data.gde"},
      {"data", SAVE_FORMAT_PHYLIP, "data.phy"},
      {"data/seqs.fa", SAVE_FORMAT_PIR, "data/seqs.pir"},
      {"run.v2/seqs", SAVE_FORMAT_MSF, "run.v2/seqs.msf"},  // a dot in a directory does not count
  };
  for (const Case& c : cases) EXPECT_EQ(default_save_name(c.file, c.format), c.name) << c.file;
}

TEST(SaveNames, FormatChangeReplacesOnlyTheFileNamesExtension) {
  struct Case {
    const char* name;
    int format;
    const char* rewritten;
  };
  const Case cases[] = {
      {"data.aln", SAVE_FORMAT_GDE, "data.gde"},
      {"data.seq", SAVE_FORMAT_ALN, "data.aln"},
      {"data", SAVE_FORMAT_GDE, "data.gde"},                 // no '.': the extension is appended
      {"data.tar.aln", SAVE_FORMAT_PIR, "data.tar.pir"},     // only the last '.' counts
      {"data.", SAVE_FORMAT_MSF, "data.msf"},
      {"run.v2/data", SAVE_FORMAT_PHYLIP, "run.v2/data.phy"},  // the directory is kept whole
      {"run.v2/data.aln", SAVE_FORMAT_GDE, "run.v2/data.gde"},
      {"../out", SAVE_FORMAT_ALN, "../out.aln"},
      {"run.v2\\data", SAVE_FORMAT_GDE, "run.v2\\data.gde"},  // as get_file_root, a backslash too
      {"", SAVE_FORMAT_ALN, ".aln"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite_save_name(c.name, c.format), c.rewritten) << c.name;
  // Changing the format back and forth ends with the first name.
  EXPECT_EQ(rewrite_save_name(rewrite_save_name("d.x/a.aln", SAVE_FORMAT_GDE), SAVE_FORMAT_ALN), "d.x/a.aln");
  // An unknown format changes nothing.
  EXPECT_EQ(rewrite_save_name("data.aln", 0), "data.aln");
}

// ---------------------------------------------------------------------------
// Flags from controls
// ---------------------------------------------------------------------------

TEST(ControlFlags, OnlyStatusOneAndTheFirstPopupItemMeanOn) {
  EXPECT_TRUE(status_flag_value(1));
  for (int status : {0, 2, 255, -1}) EXPECT_FALSE(status_flag_value(status)) << status;
  EXPECT_TRUE(popup_flag_value(1));
  for (int value : {0, 2, 3, -1}) EXPECT_FALSE(popup_flag_value(value)) << value;
  EXPECT_EQ(popup_value_of_flag(true), 1);
  EXPECT_EQ(popup_value_of_flag(false), 2);
  // What a popup shows reads back as the flag it was built on.
  for (bool flag : {false, true}) EXPECT_EQ(popup_flag_value(popup_value_of_flag(flag)), flag);
}

}  // namespace
