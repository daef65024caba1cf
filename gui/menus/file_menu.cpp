// The File menu: loading sequences and profiles, saving them, PostScript and Quit.

#include <cstring>
#include <string>

#include "core/load_files.h"
#include "core/messages.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "gui/app/callback_guard.h"
#include "gui/app/quit_program.h"
#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/postscript_dialog.h"
#include "gui/dialogs/save_dialog.h"
#include "gui/logic/cut_buffer.h"
#include "gui/logic/file_commands.h"
#include "gui/logic/panel_record.h"
#include "gui/menus/menu_bar.h"
#include "gui/panels/panel_refresh.h"

namespace {

// The Yes/No question before a load replaces what is loaded; false for No.
bool replace_existing() {
  if (message_box_handler == nullptr) return true;
  return message_box_handler(MESSAGE_KEY_QUESTION, "Replace existing sequences ?") != MESSAGE_ANSWER_NO;
}

// The toolkit's open-file box; false when it was cancelled.
bool choose_input_file(std::string& name) {
  char buffer[256] = {};
  if (!GetInputFileName(buffer, sizeof buffer, nullptr, nullptr)) return false;
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return !name.empty();
}

// A load that failed: the store and the displays are as they were, and so is
// the name of what is loaded.
void report_not_loaded(const std::string& chosen, const std::string& old_infile, int old_profile_number) {
  infile = old_infile;
  profile_number = old_profile_number;
  show_info("File %s not loaded.", chosen.c_str());
  flush_status_line();
}

// Reads a sequence file as the alignment's sequences (replacing them) or after
// them. The displays change only once the file has been read.
void load_alignment_file(bool append) {
  std::string chosen;
  if (!choose_input_file(chosen)) return;
  const std::string old_infile = infile;
  const int old_profile_number = profile_number;
  const int old_new_gap = new_gap_code;
  const int old_input_gap = input_gap_code;
  infile = chosen;
  profile_number = 0;
  if (load_sequences(append) <= 0) {
    report_not_loaded(chosen, old_infile, old_profile_number);
    return;
  }
  if (append) {
    // The rows held for a paste keep meaning the same words in the grown alphabet.
    move_cut_gap_codes(old_new_gap, old_input_gap, new_gap_code, input_gap_code);
  }
  refresh_panel_pair(alignment_display, 0, seq_count - 1, append ? 0 : 1);
  if (!append) empty_cut_buffer();
  show_info(append ? "File %s appended." : "File %s loaded.", infile.c_str());
  flush_status_line();
}

void load_sequences_menu(IteM) {
  run_guarded([] {
    if (seq_count > 0 && !replace_existing()) return;
    load_alignment_file(false);
  });
}

void append_sequences_menu(IteM) {
  run_guarded([] { load_alignment_file(true); });
}

void load_profile1_menu(IteM) {
  run_guarded([] {
    if (profile1_count > 0 && !replace_existing()) return;
    std::string chosen;
    if (!choose_input_file(chosen)) return;
    // Profile 2 stays: its rows go back after the new profile 1.
    const KeptProfile kept = keep_profile2_rows();
    const std::string old_infile = infile;
    const int old_profile_number = profile_number;
    infile = chosen;
    profile_number = 1;
    if (load_profile() <= 0) {
      report_not_loaded(chosen, old_infile, old_profile_number);
      return;
    }
    profile1 = infile;
    if (!restore_profile2_rows(kept)) {
      // Profile 2 is gone, and its mask with it.
      profile2_mask_type = 0;
      profile2_gap_mask.clear();
      profile2_mask_name.clear();
    }
    empty_cut_buffer();
    refresh_panel_pair(profile1_display, 0, profile1_count - 1, 1);
    refresh_panel_pair(profile2_display, profile1_count, seq_count - 1, 1);
    show_info("File %s loaded.", profile1.c_str());
    flush_status_line();
  });
}

void load_profile2_menu(IteM) {
  run_guarded([] {
    if (profile1_empty) {
      show_error("You must load profile 1 first.");
      return;
    }
    if (seq_count > profile1_count && !replace_existing()) return;
    std::string chosen;
    if (!choose_input_file(chosen)) return;
    const std::string old_infile = infile;
    const int old_profile_number = profile_number;
    infile = chosen;
    profile_number = 2;
    if (load_profile() <= 0) {
      report_not_loaded(chosen, old_infile, old_profile_number);
      return;
    }
    profile2 = infile;
    empty_cut_buffer();
    refresh_panel_pair(profile2_display, profile1_count, seq_count - 1, 1);
    show_info("File %s loaded.", profile2.c_str());
    flush_status_line();
  });
}

void save_sequences_menu(IteM) {
  run_guarded([] {
    if (no_sequences) {
      show_error("No file loaded");
      return;
    }
    open_save_dialog(0, "SAVE SEQUENCES", "SAVE SEQUENCES AS:", save_sequences_ok);
  });
}

void save_profile1_menu(IteM) {
  run_guarded([] {
    if (profile1_empty) {
      show_error("No file loaded");
      return;
    }
    open_save_dialog(1, "SAVE PROFILE", "SAVE PROFILE 1 AS:", save_profile1_ok);
  });
}

void save_profile2_menu(IteM) {
  run_guarded([] {
    if (profile2_empty) {
      show_error("No file loaded");
      return;
    }
    open_save_dialog(2, "SAVE PROFILE", "SAVE PROFILE 2 AS:", save_profile2_ok);
  });
}

void quit_menu(IteM) {
  run_guarded([] { quit_window_proc(main_window); });
}

struct FileCommand {
  const char* label;
  Nlm_ItmActnProc action;
};

const FileCommand file_commands[] = {
    {"Load Sequences", load_sequences_menu},
    {"Append Sequences", append_sequences_menu},
    {"Save Sequences as...", save_sequences_menu},
    {"Load Profile 1", load_profile1_menu},
    {"Load Profile 2", load_profile2_menu},
    {"Save Profile 1 as...", save_profile1_menu},
    {"Save Profile 2 as...", save_profile2_menu},
    {"Quit", quit_menu},
};

// The PostScript items are the PostScript dialog's own.
Nlm_ItmActnProc file_action(const char* label) {
  for (const FileCommand& command : file_commands) {
    if (std::strcmp(label, command.label) == 0) return command.action;
  }
  return postscript_menu_action(label);
}

}  // namespace

void make_file_menu() {
  build_menu(file_menu, file_menu_entries(), file_menu_items, file_action);
  set_menu_mode(file_menu_items, excluded_mode(display_mode));
}
