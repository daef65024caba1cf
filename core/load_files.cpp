// Loading the sequence file and the two profiles by name, with the bookkeeping
// of what is loaded (sequence count, loaded flags, the profiles' gap masks).

#include "core/load_files.h"

#include <cstdio>

#include "core/gap_mask_input.h"
#include "core/messages.h"
#include "core/seq_input.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// The reader's mask results never outlive a load.
void drop_read_mask() {
  read_mask_type = 0;
  read_gap_mask.clear();
  read_mask_name.clear();
}

// Takes the mask the read found over for one profile; debug shows its first
// `shown` characters.
void take_read_mask(int& mask_type, std::vector<int>& gap_mask, std::string& mask_name, int shown) {
  mask_type = 0;
  gap_mask.clear();
  mask_name.clear();
  // The outputs are emptied before this return, so a file without a mask leaves the profile with
  // type 0 and no mask instead of the previous load's.
  if (read_mask_type == 0) return;
  mask_type = read_mask_type;
  std::size_t keep = static_cast<std::size_t>(max_aln_length);
  // The mask is cut to max_aln_length entries: with a limit of 400, a mask of 500 keeps its first
  // 400 and one of 300 stays whole.
  if (keep > read_gap_mask.size()) keep = read_gap_mask.size();
  gap_mask.assign(read_gap_mask.begin(), read_gap_mask.begin() + static_cast<long>(keep));
  mask_name = read_mask_name.substr(0, MAX_NAME_LENGTH);
  if (debug > 0) {
    for (int c = 0; c < shown && c < static_cast<int>(gap_mask.size()); ++c) std::printf("%c", mask_char(gap_mask[c]));
    std::printf("\n");
  }
}

}  // namespace

int load_sequences(bool append) {
  const int n = append ? read_sequence_file(seq_count + 1, true) : read_sequence_file(1, false);
  drop_read_mask();
  // A failed read leaves the profile masks, seq_count and no_sequences as they were; no message is
  // shown here for a negative result.
  if (n < 0) return n;
  if (n == 0) {
    show_error("No sequences in file!  Bad format?");
    return 0;
  }
  clear_profile_masks();
  // Appending 3 sequences to 5 gives 8; the read above needed the old count to place the first new
  // one at 6.
  seq_count = append ? seq_count + n : n;
  no_sequences = false;
  return n;
}

int load_profile() {
  if (profile_number == 2 && profile1_empty) {
    show_error("You must read in profile number 1 first");
    return 0;
  }
  int n;
  if (profile_number == 1) {
    n = read_sequence_file(1, false);
    if (n > 0) {
      // The mask must be taken over before drop_read_mask below empties the reader's copy.
      take_read_mask(profile1_mask_type, profile1_gap_mask, profile1_mask_name, seq_lengths[1]);
      profile1_count = n;
      seq_count = n;
      show_info("No. of seqs=%d", seq_count);
      profile1_empty = false;
      // A new profile 1 restarts the numbering at 1 and sets seq_count to its own size, so a
      // profile 2 loaded earlier no longer counts.
      profile2_empty = true;
    }
  } else {
    n = read_sequence_file(profile1_count + 1, true);
    if (n > 0) {
      take_read_mask(profile2_mask_type, profile2_gap_mask, profile2_mask_name, seq_lengths[profile1_count + 1]);
      show_info("No. of seqs in profile=%d", n);
      seq_count = profile1_count + n;
      show_info("Total no. of seqs     =%d", seq_count);
      profile2_empty = false;
      no_sequences = false;
    }
  }
  drop_read_mask();
  if (n == 0) show_error("No sequences in file!  Bad format?");
  if (n <= 0) return n;
  // The flag tells which profile was just loaded. With 4 sequences in profile 1 and 3 in profile
  // 2, the second load lists 5 to 7 and returns 7, the total.
  const int from = profile2_empty ? 1 : profile1_count + 1;
  for (int i = from; i <= seq_count; ++i) {
    show_info("Sequence %d: %-*s   %6.d", i, max_name_length, seq_names[i].c_str(), seq_lengths[i]);
  }
  return seq_count;
}
