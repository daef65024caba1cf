// The command line as the window program runs it: a refused file ends the
// command line, not the program, and the window starts with what was loaded
// before the refusal, under that data's file name.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "tests/unit/tree_test_support.h"

using namespace tree_test;

namespace {

struct CommandLineEnded {
  int status;
};

[[noreturn]] void command_line_ended(int status) { throw CommandLineEnded{status}; }

void write_text(const char* name, const char* text) {
  std::FILE* f = std::fopen(name, "w");
  std::fputs(text, f);
  std::fclose(f);
}

// Runs the command line as the window does (its end taken over); the status it
// ended with, or -1 when it returned.
int run_as_window(const std::vector<std::string>& args) {
  init_program_state();
  arg_copies = args;
  end_program_hook = command_line_ended;
  int status = -1;
  ::testing::internal::CaptureStdout();
  try {
    run_command_line();
  } catch (const CommandLineEnded& end) {
    status = end.status;
  }
  ::testing::internal::GetCapturedStdout();
  end_program_hook = nullptr;
  arg_copies.clear();
  return status;
}

TEST(WindowCommandLine, ARefusedFileLeavesWhatWasLoadedBefore) {
  ScratchDir dir;
  write_text("one.fa", ">solo\nMKVLAAG\n");
  write_text("two.fa", ">a\nMKVLAAG\n>b\nMKVLSAG\n");
  write_text("junk.txt", "this is no sequence file\n");

  // A lone sequence is not kept: nothing is loaded, no file is named.
  EXPECT_EQ(run_as_window({"one.fa"}), 1);
  EXPECT_TRUE(no_sequences);
  EXPECT_EQ(seq_count, 0);
  EXPECT_EQ(infile, "");

  // A refused profile 1 leaves the sequences and their file.
  EXPECT_EQ(run_as_window({"two.fa", "/profile1=junk.txt"}), 1);
  EXPECT_EQ(seq_count, 2);
  EXPECT_FALSE(no_sequences);
  EXPECT_EQ(infile, "two.fa");

  // A refused profile 2 leaves profile 1, named as profile 1.
  EXPECT_EQ(run_as_window({"/profile1=two.fa", "/profile2=junk.txt"}), 1);
  EXPECT_EQ(seq_count, 2);
  EXPECT_FALSE(profile1_empty);
  EXPECT_TRUE(profile2_empty);
  EXPECT_EQ(infile, "two.fa");

  // A good command line returns to the window.
  EXPECT_EQ(run_as_window({"/profile1=two.fa", "/profile2=one.fa"}), -1);
  EXPECT_EQ(seq_count, 3);
  EXPECT_EQ(infile, "one.fa");
  init_program_state();
}

}  // namespace
