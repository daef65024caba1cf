// The rows of profile 2 kept over a new profile 1, and the columns of a save.

#include "gui/logic/file_commands.h"

#include <algorithm>
#include <map>

#include "core/messages.h"
#include "core/sequence_store.h"

// ===========================================================================
// Profile 2 kept over a new profile 1
// ===========================================================================

KeptProfile keep_profile2_rows() {
  KeptProfile kept;
  if (profile2_empty || seq_count <= profile1_count) return kept;
  // From here on held is true, which tells the restore that there is something to put back; the
  // early return above leaves the default false.
  kept.held = true;
  kept.old_count = profile1_count;
  kept.words = residue_words;
  kept.word_count = residue_word_count;
  kept.word_length = word_length;
  kept.new_gap = new_gap_code;
  kept.input_gap = input_gap_code;
  for (int s = profile1_count + 1; s <= seq_count; ++s) {
    KeptRow row;
    row.name = seq_names[s];
    row.title = seq_titles[s];
    row.length = seq_lengths[s];
    row.output_entry = output_index[s];
    const std::vector<ResidueCode>& codes = seq_codes[s];
    // Slot 0 is filled first so that each push_back below lands at its own position, position p at
    // index p.
    row.codes.assign(1, 0);
    for (int p = 1; p <= row.length; ++p) {
      // A store array shorter than its recorded length is padded with the input gap code, so the
      // restore can index codes[1..length] without a further check.
      row.codes.push_back(p < static_cast<int>(codes.size()) ? codes[p] : static_cast<ResidueCode>(kept.input_gap));
    }
    kept.rows.push_back(std::move(row));
  }
  return kept;
}

namespace {

bool is_kept_word(const KeptProfile& kept, int code) {
  return code >= 0 && code < kept.word_count && code < static_cast<int>(kept.words.size());
}

}  // namespace

// Works in two phases: both refusals come before the first word is added or row written, and only
// then are the gap codes moved and the rows re-encoded.
bool restore_profile2_rows(const KeptProfile& kept) {
  if (!kept.held) return true;
  if (kept.word_length != word_length) {
    show_error("Profile 2 was read with another word length: it is not kept");
    return false;
  }
  // Every old word the rows use, and whether the alphabet has it: the words it
  // lacks must all fit before any is added.
  std::map<int, int> new_code_of;  // old word code -> new code (-1 until added)
  int missing = 0;
  for (const KeptRow& row : kept.rows) {
    for (int p = 1; p <= row.length; ++p) {
      const int code = row.codes[p];
      // Gaps are passed over, and a word already in the map is not looked up again, so missing
      // counts distinct words: one new word used 40 times adds 1.
      if (!is_kept_word(kept, code) || new_code_of.count(code) != 0) continue;
      const int found = find_alphabet_word(residue_words, kept.words[code]);
      new_code_of[code] = found;
      if (found < 0) ++missing;
    }
  }
  if (residue_word_count + missing > MAX_RESIDUE_WORDS) {
    show_error("More than %d different residue words: profile 2 is not kept", MAX_RESIDUE_WORDS);
    return false;
  }
  // Saved before set_gap_codes replaces them, because the rows of profile 1 still hold these
  // values and must be converted from them.
  const int old_new_gap = new_gap_code;
  const int old_input_gap = input_gap_code;
  for (auto& entry : new_code_of) {
    if (entry.second < 0) entry.second = alphabet_word_code(kept.words[entry.first]);
  }
  set_gap_codes();
  // Only profile 1 is converted; the kept rows are written further down with the new gap codes
  // already in place.
  move_store_gap_codes(1, profile1_count, old_new_gap, old_input_gap);

  const int first = profile1_count + 1;
  const int count = static_cast<int>(kept.rows.size());
  grow_sequence_store(first, count);
  seq_count = profile1_count + count;
  // max_aln_length holds twice the longest length, so it is halved for the comparison with row
  // lengths and doubled again after the loop. From 400, a kept row of 250 gives max(200, 250) =
  // 250, then 500.
  max_aln_length /= 2;
  for (int k = 0; k < count; ++k) {
    const KeptRow& row = kept.rows[k];
    const int s = first + k;
    seq_names[s] = row.name;
    seq_titles[s] = row.title;
    seq_lengths[s] = row.length;
    std::vector<ResidueCode> codes(static_cast<std::size_t>(row.length) + 2, 0);
    for (int p = 1; p <= row.length; ++p) {
      const int code = row.codes[p];
      int now;
      if (is_kept_word(kept, code)) {
        now = new_code_of[code];
      } else if (code == kept.new_gap) {
        now = new_gap_code;
      } else {
        // Takes the old input gap code, the padding from the copy, and whatever else is neither a
        // kept word nor the old new-gap code.
        now = input_gap_code;
      }
      codes[p] = static_cast<ResidueCode>(now);
    }
    codes[row.length + 1] = SEQ_END_CODE;
    seq_codes[s].swap(codes);
    // With 5 old and 3 new sequences in profile 1, entry 7 becomes 7 - 5 + 3 = 5.
    output_index[s] = row.output_entry - kept.old_count + profile1_count;
    max_aln_length = std::max(max_aln_length, row.length);
    max_name_length = std::max(max_name_length, static_cast<int>(row.name.size()));
  }
  max_aln_length *= 2;
  profile2_empty = false;
  no_sequences = false;
  return true;
}

// ===========================================================================
// The columns of a save
// ===========================================================================

SaveColumns save_columns(int save_from, int save_to, int first, int last) {
  int longest = 0;
  // Starts at 1 because slot 0 is no sequence, and stops at the end of seq_lengths even when last
  // lies beyond it. An empty range leaves longest at 0.
  for (int s = std::max(first, 1); s <= last && s < static_cast<int>(seq_lengths.size()); ++s) {
    longest = std::max(longest, seq_lengths[s]);
  }
  SaveColumns columns;
  columns.from = save_from < 1 ? 1 : save_from;
  const int to = (save_to < 1 || save_to > longest) ? longest : save_to;
  // Both ends count: columns 10 to 80 give 71. The start is not capped, so 90 with a longest row
  // of 80 gives -9, which callers must take as no columns.
  columns.count = to - columns.from + 1;
  return columns;
}
