// String helpers and the message layer without a toolkit.

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/settings.h"

namespace {

// The root keeps its dot so that an extension can be appended directly. A name without one gains
// it, and a dot in a directory part, before either kind of slash, is not a cut: "dir.x/seqs"
// becomes "dir.x/seqs.".
TEST(FileRoot, CutsAfterTheLastDotOfTheFileName) {
  struct Case { const char* name; const char* root; };
  const Case cases[] = {
      {"seqs.fa", "seqs."},     {"seqs", "seqs."},       {"", "."},
      {"a.b.c", "a.b."},        {"dir.x/seqs", "dir.x/seqs."}, {"dir.x\\seqs", "dir.x\\seqs."},
      {"seqs.", "seqs."},       {"/tmp/a.aln", "/tmp/a."},
  };
  for (const Case& c : cases) EXPECT_EQ(get_file_root(c.name), c.root) << c.name;
}

TEST(StringHelpers, LineClassesAndTrimming) {
  std::string s = "   ";
  trim_trailing_space(s);
  EXPECT_EQ(s, "");
  s = "name \n";
  trim_trailing_space(s);
  EXPECT_EQ(s, "name");
  s = "a b;c,d(e)f:g";
  blanks_to_underscores(s);
  EXPECT_EQ(s, "a_b_c_d_e_f_g");
  EXPECT_TRUE(first_word_is("ID   X", "ID"));
  EXPECT_FALSE(first_word_is(" ID", "ID"));
  EXPECT_FALSE(first_word_is("IDX", "ID"));
  EXPECT_TRUE(starts_with(">P1;x", ">P1;"));
  // Blanks, digits and the marks * : . may be mixed freely, and an empty line counts too; a single
  // letter, as in " 10 a", is enough to reject the line.
  EXPECT_TRUE(is_blank_or_ruler_line("   10    20\n"));
  EXPECT_TRUE(is_blank_or_ruler_line(" **:.. *\n"));
  EXPECT_TRUE(is_blank_or_ruler_line(""));
  EXPECT_FALSE(is_blank_or_ruler_line(" 10 a\n"));
}

TEST(Messages, BatchLinesGoToStandardOutput) {
  interactive = false;
  testing::internal::CaptureStdout();
  show_error("Cannot open output file [%s]", "x.aln");
  show_warning("w");
  // Information is cut to 70 characters and ended with a line break, so 80 letters come out as 70,
  // while the error and the warning before it get no line end.
  show_info("%s", std::string(80, 'i').c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR: Cannot open output file [x.aln]WARNING: w" + std::string(70, 'i') + "\n");
  interactive = true;
}

TEST(Messages, InteractiveWithoutWindowDropsInformation) {
  interactive = true;
  testing::internal::CaptureStdout();
  show_info("dropped");
  EXPECT_EQ(ask_yes_no("Found mask", "Use it"), 'y');
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
}

}  // namespace
