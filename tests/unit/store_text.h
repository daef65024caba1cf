// The store as text, for the tests of the window's logic: names in order, a
// sequence's positions as letters, the check that every row is valid, and a
// sequence record over store rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "gui/logic/panel_record.h"

// The store's names in store order.
inline std::vector<std::string> names_now() {
  std::vector<std::string> names;
  for (int i = 1; i <= seq_count; ++i) names.push_back(seq_names[i]);
  return names;
}

// A sequence's positions as text: its letters, '-' an input gap, '+' a new gap,
// '?' anything else.
inline std::string row_text(int s) {
  std::string text;
  for (int p = 1; p <= seq_lengths[s]; ++p) {
    const int code = seq_codes[s][p];
    if (code == input_gap_code) {
      text += '-';
    } else if (code == new_gap_code) {
      text += '+';
    } else if (is_residue_code(code)) {
      text += residue_words[code].c[0];
    } else {
      text += '?';
    }
  }
  return text;
}

// Every sequence of the store holds its length in valid codes and the end mark.
inline void expect_valid_store_rows() {
  ASSERT_GE(seq_count, 0);
  for (int s = 1; s <= seq_count; ++s) {
    ASSERT_LT(static_cast<std::size_t>(s), seq_codes.size());
    ASSERT_GE(seq_codes[s].size(), static_cast<std::size_t>(seq_lengths[s]) + 2) << "sequence " << s;
    EXPECT_EQ(seq_codes[s][seq_lengths[s] + 1], SEQ_END_CODE) << "sequence " << s;
    for (int p = 1; p <= seq_lengths[s]; ++p) {
      const int code = seq_codes[s][p];
      EXPECT_TRUE(code >= 0 && code <= input_gap_code) << "sequence " << s << " position " << p << " code " << code;
    }
  }
}

// A sequence record over store sequences first+1 .. first+count, its arrays
// allocated as a fill leaves them.
inline PanelRecord sequence_record(int first, int count) {
  PanelRecord record;
  record.kind = SEQUENCE_PANEL;
  record.row_count = count;
  record.first_sequence = first;
  record.length = 0;
  for (int s = first + 1; s <= first + count; ++s) record.length = std::max(record.length, seq_lengths[s]);
  return make_sequence_record(record);
}
