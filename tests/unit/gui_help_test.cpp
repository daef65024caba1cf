// The help window's reader: the sections of the Help menu's items, how their
// lines are cleaned and bounded, and the help files it cannot use.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "core/help_file.h"
#include "core/settings.h"
#include "gui/logic/help_sections.h"
#include "gui/logic/menu_modes.h"
#include "test_support.h"

namespace {

// Reads sections of help files through read_help_section_file and read_help_section, and compares
// the cleaned text with literals, with the menu's entries, or with a second reading of the same
// file done in the test. The fixture switches the global interactive off, so messages go to
// standard output, where a test captures them between CaptureStdout and GetCapturedStdout. The
// last test works on the global count of open help windows instead of on text. The path below
// starts at the test data folder and climbs three levels to reach the data folder.
const std::string shipped_help = QUENLORA_TEST_DATA "/../../../data/dravelin.hlp";

// interactive is a global, so its value is kept in SetUp and put back in TearDown, which also runs
// when a test stops early at a failed ASSERT.
class HelpSections : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_interactive = interactive;
    interactive = false;  // every message on standard output
  }
  void TearDown() override { interactive = saved_interactive; }
  bool saved_interactive = true;
};

TEST_F(HelpSections, EveryMenuItemHasItsOwnSectionInTheShippedFile) {
  std::set<char> letters;
  // A set drops duplicates, so its size equals the number of entries only when no two items got
  // the same text.
  std::set<std::string> texts;
  for (const MenuEntry& entry : help_menu_entries()) {
    std::string text;
    ASSERT_TRUE(read_help_section_file(shipped_help, entry.letter, text)) << entry.label;
    EXPECT_GT(text.size(), 200u) << entry.label;
    // The 1 added is for the closing NUL, which text.size() does not count.
    EXPECT_LT(text.size() + 1, HELP_TEXT_SIZE) << entry.label;
    // Lines end in "\r\n" only, with nothing trailing before them.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << entry.label;
    EXPECT_EQ(text.find(" \r\n"), std::string::npos) << entry.label;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << entry.label;
    letters.insert(entry.letter);
    texts.insert(text);
  }
  EXPECT_EQ(letters, (std::set<char>{'G', 'F', 'E', 'M', 'P', 'B', 'T', 'C', 'Q', '9', 'R'}));
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(HELP_MENU_ENTRY_COUNT));
  EXPECT_EQ(help_menu_entries().size(), static_cast<std::size_t>(HELP_MENU_ENTRY_COUNT));
  EXPECT_STREQ(help_menu_entries()[0].label, "General");
  EXPECT_STREQ(help_menu_entries()[9].label, "Command Line Parameters");
  EXPECT_EQ(help_menu_entries()[9].letter, '9');
  EXPECT_EQ(help_item_letter(0), 'G');
  EXPECT_EQ(help_item_letter(10), 'R');
  testing::internal::CaptureStdout();
  // The eleven items have indexes 0 to 10, so 11 and -1 lie just outside both ends. Each call
  // gives NUL and prints its own message, hence two lines in the captured output.
  EXPECT_EQ(help_item_letter(11), '\0');
  EXPECT_EQ(help_item_letter(-1), '\0');
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR: Problem with HELP routines\nERROR: Problem with HELP routines\n");
}

TEST_F(HelpSections, CommandLineSectionIsTheOneTheCommandLinePrints) {
  std::string text;
  ASSERT_TRUE(read_help_section_file(shipped_help, '9', text));
  // What the command line prints from the same file, cleaned the window's way.
  std::ifstream in(shipped_help, std::ios::binary);
  std::string line, expected;
  bool in_section = false;
  while (std::getline(in, line)) {
    // getline strips the line's "\n", so it is put back before the line is tested for a marker.
    char letter = help_section_letter(line + "\n");
    // This test stands before the one for '9', so the next marker ends the copy even if it carries
    // the letter '9' again.
    if (in_section && letter != '\0') break;
    if (letter == '9') {
      in_section = true;
      continue;
    }
    if (!in_section || (!line.empty() && line[0] == '<')) continue;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    // A blank line inside the section is kept and adds just "\r\n".
    expected += line + "\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("COMMAND LINE PARAMETERS"), std::string::npos);
}

TEST_F(HelpSections, LinesAreTrimmedNotesLeftOutAndTheSectionEndsAtTheNextMarker) {
  std::string text;
  ASSERT_TRUE(read_help_section_file(QUENLORA_TEST_DATA "/print/sections.hlp", 'Q', text));
  // ">>HELPQ" has 'Q' at position 7 and ends the section; the note is left out.
  EXPECT_EQ(text, "  First line of Q.\r\n\r\n\tIndented line\r\n");
}

TEST_F(HelpSections, AMarkerWithoutALetterOpensNoSectionAnItemAsksFor) {
  std::string text;
  testing::internal::CaptureStdout();
  for (const MenuEntry& entry : help_menu_entries()) {
    EXPECT_FALSE(read_help_section_file(QUENLORA_TEST_DATA "/print/no_sections.hlp", entry.letter, text));
    // A failed read leaves the text empty, also when the same string is passed again for the next
    // letter.
    EXPECT_EQ(text, "");
  }
  std::string out = testing::internal::GetCapturedStdout();
  // The capture spans the whole loop, so the output gathers what the reads for the different
  // letters printed; the message is searched for, not compared whole.
  EXPECT_NE(out.find("No help found in help file"), std::string::npos) << out;
}

TEST_F(HelpSections, ASectionLongerThanTheBufferEndsAtItsLastLineThatFits) {
  std::string path = temp_path("long.hlp");
  {
    // Binary mode writes "\n" unchanged, so the "\r" counted in the expected size is added by the
    // reader.
    std::ofstream out(path, std::ios::binary);
    out << ">>HELP G <<\n";
    for (int i = 0; i < 1000; ++i) out << std::string(97, 'a' + i % 26) << "\n";  // 99 characters each with "\r\n"
  }
  std::string text;
  ASSERT_TRUE(read_help_section_file(path, 'G', text));
  // 505 lines of 99 take 49995 characters; the next would need 50095 with the NUL.
  EXPECT_EQ(text.size(), 505u * 99u);
  EXPECT_LE(text.size() + 1, HELP_TEXT_SIZE);
  // The last line kept has index 504, and 504 % 26 is 10, so it consists of 'k'. It starts 99
  // characters before the end, and 97 leaves out its "\r\n".
  EXPECT_EQ(text.substr(text.size() - 99, 97), std::string(97, 'a' + 504 % 26));
  std::remove(path.c_str());
}

TEST_F(HelpSections, MissingFilesGiveTheirMessages) {
  // The text starts non-empty so that the later check proves a failed open clears it.
  std::string text = "old";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(read_help_section_file(temp_path("absent.hlp"), 'G', text));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot open help file ["), std::string::npos) << out;
  EXPECT_EQ(text, "");

  // From a folder without a help file: found elsewhere, or "Cannot find help file".
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string folder = temp_path("help_cwd");
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // Asked from inside the new folder, this tells whether a help file can be found elsewhere on
  // this machine, which decides the outcome expected of the read below.
  std::string found = locate_help_file();
  testing::internal::CaptureStdout();
  bool read = read_help_section('G', text);
  out = testing::internal::GetCapturedStdout();
  if (found.empty()) {
    EXPECT_FALSE(read);
    EXPECT_NE(out.find("Cannot find help file"), std::string::npos) << out;
  }
  // A help file in the current folder is the one read.
  {
    // The stream lives in its own block so that the file is closed, and its contents written out,
    // before it is read back.
    std::ofstream help(folder + "/" + help_file_name);
    help << ">>HELP G <<\nlocal help\n";
  }
  EXPECT_TRUE(read_help_section('G', text));
  EXPECT_EQ(text, "local help\r\n");
  // The file goes first because rmdir removes only an empty folder. The working directory belongs
  // to the whole process, so it is put back for the tests that follow.
  std::remove((folder + "/" + help_file_name).c_str());
  ASSERT_EQ(chdir(cwd), 0);
  rmdir(folder.c_str());
}

TEST_F(HelpSections, AtMostTwoHelpWindowsAreOpen) {
  // The count is a global, so it is set to 0 here to make the two free slots independent of
  // earlier tests.
  help_window_count = 0;
  EXPECT_TRUE(open_help_window_slot());
  EXPECT_TRUE(open_help_window_slot());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(open_help_window_slot());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Too many help windows"), std::string::npos) << out;
  // The refused request left the count at 2; had it been counted, one close would not be enough to
  // free a slot.
  EXPECT_EQ(help_window_count, 2);
  close_help_window_slot();
  EXPECT_TRUE(open_help_window_slot());
  close_help_window_slot();
  close_help_window_slot();
  close_help_window_slot();  // one close too many keeps the count at 0
  EXPECT_EQ(help_window_count, 0);
}

}  // namespace
