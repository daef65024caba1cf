// Helpers for the reader and writer tests: a clean program state, files in a
// scratch directory, and the store read back as text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/aln_msf_input.h"
#include "core/gap_mask_input.h"
#include "core/messages.h"
#include "core/residue_words.h"
#include "core/seq_input.h"
#include "core/sequence_file.h"
#include "core/sequence_store.h"
#include "core/settings.h"

class FormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/quenlora-formats-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir = dir_template;
    reset_settings();
    interactive = false;  // batch: mask questions answered yes, no boxes
    free_sequence_store(seq_count);
    seq_count = 0;
    max_aln_length = 0;
    max_name_length = 10;
    word_length = 1;
    reset_alphabet();
    set_gap_codes();
    profile_number = 0;
    profile1_count = 0;
    no_sequences = profile1_empty = profile2_empty = true;
    profile1_gap_mask.clear();
    profile2_gap_mask.clear();
    profile1_mask_type = profile2_mask_type = 0;
    profile1_mask_name.clear();
    profile2_mask_name.clear();
    infile.clear();
    read_mask_type = 0;
    read_gap_mask.clear();
    read_mask_name.clear();
    message_box_handler = nullptr;
  }
  void TearDown() override {
    message_box_handler = nullptr;
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Writes text to a file in the scratch directory; returns its path.
  std::string write_file(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  public:
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  protected:
  // Reads text as a new set of sequences, as the command line does.
  int read_text(const std::string& text, const std::string& name = "input.txt") {
    infile = write_file(name, text);
    int n = read_sequence_file(1, false);
    if (n > 0) seq_count = n;
    return n;
  }

  public:
  // Sequence i as text: its words, '-' words for input gaps, '+' words for new gaps.
  static std::string seq_text(int i) {
    std::string text;
    for (int c = 1; c <= seq_lengths[i]; ++c) {
      int code = seq_codes[i][c];
      if (code >= 0 && code < residue_word_count) {
        text += word_text(residue_words[code]);
      } else if (code == input_gap_code) {
        text += std::string(word_length, '-');
      } else if (code == new_gap_code) {
        text += std::string(word_length, '+');
      } else {
        text += "?";
      }
    }
    return text;
  }
  static std::vector<std::string> names() {
    return std::vector<std::string>(seq_names.begin() + 1, seq_names.begin() + 1 + seq_count);
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> all;
    for (int i = 1; i <= seq_count; ++i) all.push_back(seq_text(i));
    return all;
  }

  protected:
  // Captures what a call prints on standard output.
  template <typename F>
  static std::string stdout_of(F call) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  std::string dir;
};
