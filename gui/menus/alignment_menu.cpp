// The Alignment menu: its alignment commands with their dialogs and jobs, and
// the two gap-reset toggles.
//
// 1. The commands' dialogs and the steps every ALIGN action shares
// 2. ALIGN and OK actions
// 3. Menu commands
// 4. Gap-reset toggles and the menu

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/aln_output.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/alignment_dialogs.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/dialogs/parameter_dialogs.h"
#include "gui/dialogs/realign_dialogs.h"
#include "gui/logic/alignment_commands.h"
#include "gui/logic/panel_fill.h"
#include "gui/logic/range_splice.h"
#include "gui/logic/store_order.h"
#include "gui/menus/menu_bar.h"
#include "gui/panels/panel_refresh.h"

// ===========================================================================
// 1. The commands' dialogs and the steps every ALIGN action shares
// ===========================================================================

namespace {

// One dialog per command: its window and its guide-tree field(s), cleared when
// the dialog goes.
struct TreeDialog {
  WindoW window = nullptr;
  TexT tree = nullptr;
  TexT tree2 = nullptr;  // the two-tree dialogs: profile 2's tree
};

TreeDialog complete_dialog;
TreeDialog guide_tree_dialog;
TreeDialog from_tree_dialog;
TreeDialog profiles_dialog;
TreeDialog profiles_from_trees_dialog;
TreeDialog sequences_dialog;
TreeDialog sequences_from_tree_dialog;
TreeDialog realign_sequences_dialog;
TreeDialog realign_range_dialog;

// The watch cursor over a job: set when the outputs are open and the dialog is
// removed; on the way out (the job done or an exception) the arrow cursor comes
// back, the status line shows its last line, and no output stays open.
class JobCursor {
 public:
  explicit JobCursor(WindoW& dialog) {
    WatchCursor();
    if (dialog != nullptr) remove_dialog(dialog);
    dialog = nullptr;
  }
  JobCursor(const JobCursor&) = delete;
  JobCursor& operator=(const JobCursor&) = delete;
  ~JobCursor() { finish(); }
  void finish() {
    if (finished_) return;
    finished_ = true;
    discard_alignment_outputs();
    ArrowCursor();
    flush_status_line();
  }

 private:
  bool finished_ = false;
};

// The steps before a job: the outputs named in the dialog opened. False when
// the dialog stays open (no job runs, nothing was left open or made).
bool outputs_opened(const TreeDialog& dialog) { return open_alignment_output_files(dialog.window); }

// A guide tree named in a dialog can be read: a file, not a folder, that opens.
bool tree_file_readable(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::FILE* file = std::fopen(name.c_str(), "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void refresh_alignment_display() { refresh_panel_pair(alignment_display, 0, seq_count - 1, 0); }

void refresh_profile_displays() {
  refresh_panel_pair(profile1_display, 0, profile1_count - 1, 0);
  refresh_panel_pair(profile2_display, profile1_count, seq_count - 1, 0);
}

// Shows a refusal when there is one; true when the command may go on.
bool allowed(const std::string& refusal) {
  if (refusal.empty()) return true;
  show_error("%s", refusal.c_str());
  return false;
}

// After a job that produced an alignment: the store in output order, the
// display rebuilt. A failed job has put the store back as it was and changed
// no display; infile goes back to what it was before the outputs took it.
void after_multiple_job(bool succeeded, const std::string& infile_before) {
  if (!succeeded) {
    infile = infile_before;
    return;
  }
  reorder_to_output_order();
  refresh_alignment_display();
}

void after_profile_job(bool succeeded, const std::string& infile_before, bool reorder) {
  if (!succeeded) {
    infile = infile_before;
    return;
  }
  if (reorder) reorder_to_output_order();
  refresh_profile_displays();
}

// ===========================================================================
// 2. ALIGN and OK actions
// ===========================================================================

void complete_alignment_ok(ButtoN) {
  run_guarded([] {
    std::string tree;
    if (!read_tree_field(complete_dialog.tree, tree)) return;
    const std::string infile_before = infile;
    if (!outputs_opened(complete_dialog)) return;
    JobCursor cursor(complete_dialog.window);
    after_multiple_job(run_complete_alignment(tree), infile_before);
  });
}

void align_from_tree_ok(ButtoN) {
  run_guarded([] {
    std::string tree;
    if (!read_tree_field(from_tree_dialog.tree, tree)) return;
    if (!tree_file_readable(tree)) {
      show_error("Cannot open tree file [%s]", tree.c_str());
      return;
    }
    const std::string infile_before = infile;
    if (!outputs_opened(from_tree_dialog)) return;
    JobCursor cursor(from_tree_dialog.window);
    show_info("Doing alignments from guide tree...");
    const bool succeeded = run_alignment_from_tree(tree);
    after_multiple_job(succeeded, infile_before);
    cursor.finish();
    if (succeeded) {
      show_info("Done.");
      flush_status_line();
    }
  });
}

void run_sequences_to_profile_action(TreeDialog& dialog, bool use_tree) {
  std::string tree;
  if (!read_tree_field(dialog.tree, tree)) return;
  usetree = use_tree;
  const std::string infile_before = infile;
  if (!outputs_opened(dialog)) return;
  JobCursor cursor(dialog.window);
  after_profile_job(run_sequences_to_profile(tree), infile_before, true);
}

void sequences_to_profile_ok(ButtoN) {
  run_guarded([] { run_sequences_to_profile_action(sequences_dialog, false); });
}

void sequences_to_profile_from_tree_ok(ButtoN) {
  run_guarded([] { run_sequences_to_profile_action(sequences_from_tree_dialog, true); });
}

void run_profile_to_profile_action(TreeDialog& dialog, bool from_trees) {
  std::string tree1;
  std::string tree2;
  if (!read_tree_field(dialog.tree, tree1) || !read_tree_field(dialog.tree2, tree2)) return;
  // From guide trees, a profile whose tree name is erased gets a new tree.
  usetree1 = from_trees && !tree1.empty();
  usetree2 = from_trees && !tree2.empty();
  const std::string infile_before = infile;
  if (!outputs_opened(dialog)) return;
  JobCursor cursor(dialog.window);
  after_profile_job(run_profile_to_profile(tree1, tree2), infile_before, false);
}

void align_profiles_ok(ButtoN) {
  run_guarded([] { run_profile_to_profile_action(profiles_dialog, false); });
}

void align_profiles_from_trees_ok(ButtoN) {
  run_guarded([] { run_profile_to_profile_action(profiles_from_trees_dialog, true); });
}

void guide_tree_only_ok(ButtoN) {
  run_guarded([] {
    std::string name;
    if (!read_tree_field(guide_tree_dialog.tree, name)) return;
    // An erased name gets the default one, which the job empties again at its end.
    const std::string shown = name.empty() ? proposed_file_name(infile, "dnd") : name;
    const bool resetting = reset_new_gaps || reset_all_gaps;
    show_info("Doing pairwise alignments...");
    JobCursor cursor(guide_tree_dialog.window);
    const bool succeeded = run_guide_tree_only(name);
    // With a gap reset on, the job took gaps out of the store: show it so.
    if (succeeded && resetting) refresh_alignment_display();
    cursor.finish();
    if (succeeded) {
      show_info("Tree %s created", shown.c_str());
      flush_status_line();
    }
  });
}

void realign_selected_ok(ButtoN) {
  run_guarded([] {
    // The selection may have changed while the dialog was open.
    if (!realign_selected_allowed()) return;
    std::string tree;
    if (!read_tree_field(realign_sequences_dialog.tree, tree)) return;
    const std::string infile_before = infile;
    if (!outputs_opened(realign_sequences_dialog)) return;
    JobCursor cursor(realign_sequences_dialog.window);
    if (arrange_selected_for_realign() == 0) return;
    // The unselected rows are profile 1; the selected ones are added to it.
    if (!run_sequences_to_profile(tree)) {
      undo_realign_arrangement();
      infile = infile_before;
      return;
    }
    reorder_to_output_order();
    refresh_alignment_display();
    select_realigned_rows();
    cursor.finish();
    show_info("Selected sequences realigned.");
    flush_status_line();
  });
}

void realign_range_ok(ButtoN) {
  run_guarded([] {
    if (!realign_range_allowed()) return;
    std::string tree;
    if (!read_tree_field(realign_range_dialog.tree, tree)) return;
    // The names are kept: the whole spliced alignment goes to them after the job.
    std::vector<NamedAlignmentOutput> outputs;
    if (!read_realign_range_outputs(realign_range_dialog.window, outputs)) return;
    const std::string infile_before = infile;
    if (!open_named_alignment_outputs(outputs)) return;
    JobCursor cursor(realign_range_dialog.window);
    RangeRealignment cut = cut_range_for_realign();
    if (!cut.ok) {
      infile = infile_before;
      return;
    }
    if (!run_complete_alignment(tree)) {
      restore_range_rows(cut);
      infile = infile_before;
      return;
    }
    const int columns = splice_realigned_range(cut, remove_gap_only_columns);
    // The job wrote the realigned segments; the outputs now get the whole
    // alignment. A name that cannot be opened again leaves it unwritten. The
    // first opening made infile the last output's name: put back the loaded
    // file's so that reopening the same names raises no same-as-input warning.
    infile = infile_before;
    if (open_named_alignment_outputs(outputs)) write_selected_outputs(1, seq_count);
    refresh_alignment_display();
    select_realigned_range(cut.first_column, columns);
    cursor.finish();
    show_info("Selected sequence range realigned.");
    flush_status_line();
  });
}

// ===========================================================================
// 3. Menu commands
// ===========================================================================

void complete_alignment_menu(IteM) {
  run_guarded([] {
    if (!allowed(multiple_alignment_refusal(false))) return;
    open_alignment_dialog(complete_dialog.window, complete_dialog.tree, 1, "Complete Alignment",
                          complete_alignment_ok);
  });
}

void guide_tree_only_menu(IteM) {
  run_guarded([] {
    if (!allowed(multiple_alignment_refusal(true))) return;
    open_guide_tree_dialog(guide_tree_dialog.window, guide_tree_dialog.tree, guide_tree_only_ok);
  });
}

void align_from_tree_menu(IteM) {
  run_guarded([] {
    if (!allowed(multiple_alignment_refusal(false))) return;
    open_alignment_dialog(from_tree_dialog.window, from_tree_dialog.tree, 0, "Alignment from Guide Tree",
                          align_from_tree_ok);
  });
}

void align_profiles_menu(IteM) {
  run_guarded([] {
    if (!allowed(profile_alignment_refusal())) return;
    open_profile_alignment_dialog(profiles_dialog.window, profiles_dialog.tree, profiles_dialog.tree2, 1,
                                  "Profile to Profile Alignment", align_profiles_ok);
  });
}

void align_profiles_from_trees_menu(IteM) {
  run_guarded([] {
    if (!allowed(profile_alignment_refusal())) return;
    open_profile_alignment_dialog(profiles_from_trees_dialog.window, profiles_from_trees_dialog.tree,
                                  profiles_from_trees_dialog.tree2, 0, "Profile Alignment from Tree",
                                  align_profiles_from_trees_ok);
  });
}

void sequences_to_profile_menu(IteM) {
  run_guarded([] {
    if (!allowed(profile_alignment_refusal())) return;
    open_alignment_dialog(sequences_dialog.window, sequences_dialog.tree, 1, "Sequence to Profile Alignment",
                          sequences_to_profile_ok);
  });
}

void sequences_to_profile_from_tree_menu(IteM) {
  run_guarded([] {
    if (!allowed(profile_alignment_refusal())) return;
    open_alignment_dialog(sequences_from_tree_dialog.window, sequences_from_tree_dialog.tree, 0,
                          "Sequence to Profile Alignment from Tree", sequences_to_profile_from_tree_ok);
  });
}

void realign_selected_menu(IteM) {
  run_guarded([] {
    if (!realign_selected_allowed()) return;
    open_alignment_dialog(realign_sequences_dialog.window, realign_sequences_dialog.tree, 1, "Realign Sequences",
                          realign_selected_ok);
  });
}

void realign_range_menu(IteM) {
  run_guarded([] {
    if (!realign_range_allowed()) return;
    open_realign_range_dialog(realign_range_dialog.window, realign_range_dialog.tree, realign_range_ok);
  });
}

// ===========================================================================
// 4. Gap-reset toggles and the menu
// ===========================================================================

// The toolkit has toggled the item's mark before this runs.
void reset_new_gaps_toggle(IteM item) {
  run_guarded([item] {
    if (toggle_reset_new_gaps(GetStatus(item) != 0)) {
      set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset All Gaps before Alignment", false);
    }
  });
}

void reset_all_gaps_toggle(IteM item) {
  run_guarded([item] {
    if (toggle_reset_all_gaps(GetStatus(item) != 0)) {
      set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset New Gaps before Alignment", false);
    }
  });
}

struct LabelAction {
  const char* label;
  Nlm_ItmActnProc action;
};

const LabelAction alignment_actions[] = {
    {"Do Complete Aligment", complete_alignment_menu},
    {"Produce Guide Tree Only", guide_tree_only_menu},
    {"Do Alignment from Guide Tree", align_from_tree_menu},
    {"Align Profile 2 to Profile 1", align_profiles_menu},
    {"Align Profiles from Guide Trees", align_profiles_from_trees_menu},
    {"Align Sequences to Profile 1", sequences_to_profile_menu},
    {"Align Sequences to Profile 1 from Tree", sequences_to_profile_from_tree_menu},
    {"Realign Selected Sequences", realign_selected_menu},
    {"Realign Selected Range", realign_range_menu},
    {"Reset New Gaps before Alignment", reset_new_gaps_toggle},
    {"Reset All Gaps before Alignment", reset_all_gaps_toggle},
};

// The jobs' commands and the gap resets are this menu's own; the parameter
// items are the parameter dialogs'.
Nlm_ItmActnProc alignment_action(const char* label) {
  for (const LabelAction& entry : alignment_actions) {
    if (std::strcmp(entry.label, label) == 0) return entry.action;
  }
  return alignment_parameter_action(label);
}

}  // namespace

void make_alignment_menu() {
  build_menu(alignment_menu, alignment_menu_entries(), alignment_menu_items, alignment_action);
  // The status items show their settings from the start.
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset New Gaps before Alignment", reset_new_gaps);
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Reset All Gaps before Alignment", reset_all_gaps);
  set_item_mark(alignment_menu_items, alignment_menu_entries(), "Save Log File", keep_log_file);
  set_menu_mode(alignment_menu_items, excluded_mode(display_mode));
}
