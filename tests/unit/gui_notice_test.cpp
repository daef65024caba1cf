// Plain notices of the window program: an OK box (key 1) with the text as it
// stands, or standard output when no box can be shown.

#include <gtest/gtest.h>

#include <string>

#include "core/messages.h"
#include "core/settings.h"

namespace {

int last_key = 0;
std::string last_text;

int record_box(int key, const char* text) {
  last_key = key;
  last_text = text;
  return 1;
}

class NoticeScope : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_handler = message_box_handler;
    saved_interactive = interactive;
    last_key = 0;
    last_text.clear();
  }
  void TearDown() override {
    message_box_handler = saved_handler;
    interactive = saved_interactive;
  }
  int (*saved_handler)(int, const char*) = nullptr;
  bool saved_interactive = false;
};

TEST_F(NoticeScope, WindowShowsAnOkBoxWithThePlainText) {
  message_box_handler = record_box;
  interactive = true;
  show_notice("Selected %d sequences of %s", 3, "a%sb.fa");
  EXPECT_EQ(last_key, MESSAGE_KEY_NOTICE);
  EXPECT_EQ(last_key, 1);
  EXPECT_EQ(last_text, "Selected 3 sequences of a%sb.fa");
}

TEST_F(NoticeScope, BatchAndHeadlessRunsPrintIt) {
  for (bool with_handler : {true, false}) {
    message_box_handler = with_handler ? record_box : nullptr;
    interactive = !with_handler;  // batch with a toolkit, or interactive without one
    testing::internal::CaptureStdout();
    show_notice("No sequences selected");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No sequences selected");
    EXPECT_EQ(last_key, 0);
  }
}

}  // namespace
