// The Trees menu's dialogs.
//
// "DRAW TREE" and "BOOTSTRAP TREE" get one file-name line per tree format
// selected when they are built; their OK runs the job with exactly those
// formats, so a format changed while a dialog is open never makes the job
// write a file the dialog did not name.

#include "gui/dialogs/tree_dialogs.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/bootstrap.h"
#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/tree_jobs.h"
#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/dialogs/parameter_dialogs.h"
#include "gui/logic/parameter_rules.h"

namespace {

char* toolkit_text(const char* text) { return const_cast<char*>(text); }

// A tree dialog: its window, the name lines it was built with and their fields.
struct TreeDialog {
  WindoW window = nullptr;
  std::vector<TreeNameLine> lines;
  TexT fields[3] = {nullptr, nullptr, nullptr};
};

TreeDialog draw_tree_dialog;
TreeDialog bootstrap_tree_dialog;

constexpr const char* DRAW_TREE_KIND = "draw_tree";
constexpr const char* BOOTSTRAP_TREE_KIND = "bootstrap_tree";

// The checks of both tree commands; false after the error box.
bool tree_command_ready() {
  if (no_sequences) {
    show_error("No file loaded");
    return false;
  }
  if (seq_count <= 1) {
    show_error("Alignment has only %d sequences", seq_count);
    return false;
  }
  return true;
}

// The window of a tree dialog, its handles forgotten when it goes.
WindoW make_tree_window(TreeDialog& dialog, const char* kind, const char* title) {
  WindoW window = make_dialog_window(kind, title, dialog.window, dialog.fields[0], dialog.fields[1], dialog.fields[2]);
  dialog.window = window;
  return window;
}

// One file-name line per selected format, proposing the sequence file's root
// with the format's extension.
void add_name_lines(TreeDialog& dialog, const std::vector<TreeNameLine>& lines) {
  dialog.lines = lines;
  for (std::size_t k = 0; k < lines.size() && k < 3; ++k) {
    advance_position(dialog.window, 0, 20);
    add_prompt(dialog.window, lines[k].label);
    Advance(dialog.window);
    advance_position(dialog.window, 0, -10);
    dialog.fields[k] = add_file_name_field(dialog.window, proposed_tree_name(infile, lines[k]).c_str());
  }
  SelectFont(systemFont);
  stdLineHeight = 15;
  Break(dialog.window);
}

// The names typed in a tree dialog, by output; false after an error box.
struct TreeNames {
  std::string names[3];  // TREE_OUTPUT_NJ, TREE_OUTPUT_PHYLIP, TREE_OUTPUT_DIST
  TreeOutput last = TREE_OUTPUT_PHYLIP;
};
bool read_tree_names(const TreeDialog& dialog, TreeNames& names) {
  for (std::size_t k = 0; k < dialog.lines.size() && k < 3; ++k) {
    if (!read_file_name_field(dialog.fields[k], names.names[dialog.lines[k].output])) return false;
    names.last = dialog.lines[k].output;
  }
  return true;
}

// While a job runs, the tree formats are those the dialog was built with; the
// settings come back afterwards, whatever happens.
class FormatsOfDialog {
 public:
  explicit FormatsOfDialog(const std::vector<TreeNameLine>& lines)
      : nj_(output_tree_nj), phylip_(output_tree_phylip), dist_(output_tree_dist) {
    output_tree_nj = output_tree_phylip = output_tree_dist = false;
    for (const TreeNameLine& line : lines) {
      if (line.output == TREE_OUTPUT_NJ) output_tree_nj = true;
      if (line.output == TREE_OUTPUT_PHYLIP) output_tree_phylip = true;
      if (line.output == TREE_OUTPUT_DIST) output_tree_dist = true;
    }
    WatchCursor();
  }
  ~FormatsOfDialog() {
    output_tree_nj = nj_;
    output_tree_phylip = phylip_;
    output_tree_dist = dist_;
    ArrowCursor();
  }
  FormatsOfDialog(const FormatsOfDialog&) = delete;
  FormatsOfDialog& operator=(const FormatsOfDialog&) = delete;

 private:
  bool nj_, phylip_, dist_;
};

// ---------------------------------------------------------------------------
// "Draw N-J Tree"
// ---------------------------------------------------------------------------

void draw_tree_ok(ButtoN) {
  run_guarded([] {
    TreeNames names;
    if (!read_tree_names(draw_tree_dialog, names)) return;  // the dialog stays open for a shorter name
    const std::vector<TreeNameLine> lines = draw_tree_dialog.lines;
    if (lines.empty()) {
      // Nothing to write: the formats are chosen in "Output Format Options".
      remove_dialog(draw_tree_dialog.window);
      show_error("%s", NO_TREE_FORMAT_MESSAGE);
      return;
    }
    show_info("Calculating tree...");
    remove_dialog(draw_tree_dialog.window);
    bool written = false;
    {
      FormatsOfDialog formats(lines);
      written = run_nj_tree(names.names[TREE_OUTPUT_PHYLIP], names.names[TREE_OUTPUT_NJ],
                            names.names[TREE_OUTPUT_DIST]);
    }
    if (written) show_info("Tree %s created", names.names[names.last].c_str());
    flush_status_line();
  });
}

void draw_tree_menu(IteM) {
  run_guarded([] {
    if (!tree_command_ready()) return;
    if (raise_open_dialog(DRAW_TREE_KIND)) return;
    if (make_tree_window(draw_tree_dialog, DRAW_TREE_KIND, "DRAW TREE") == nullptr) return;
    add_name_lines(draw_tree_dialog, draw_tree_lines(output_tree_nj, output_tree_phylip, output_tree_dist));
    add_button_row(draw_tree_dialog.window, OK_BUTTON_LABEL, draw_tree_ok, "CANCEL", 140);
    Show(draw_tree_dialog.window);
  });
}

// ---------------------------------------------------------------------------
// "Bootstrap N-J Tree"
// ---------------------------------------------------------------------------

void bootstrap_tree_ok(ButtoN) {
  run_guarded([] {
    TreeNames names;
    if (!read_tree_names(bootstrap_tree_dialog, names)) return;
    const std::vector<TreeNameLine> lines = bootstrap_tree_dialog.lines;
    if (lines.empty()) {
      // Nothing to write: the formats are chosen in "Output Format Options".
      remove_dialog(bootstrap_tree_dialog.window);
      show_error("%s", NO_TREE_FORMAT_MESSAGE);
      return;
    }
    show_info("Bootstrapping tree...");
    remove_dialog(bootstrap_tree_dialog.window);
    bool written = false;
    {
      FormatsOfDialog formats(lines);
      written = run_bootstrap_tree(names.names[TREE_OUTPUT_PHYLIP], names.names[TREE_OUTPUT_NJ]);
    }
    if (written) show_info("Bootstrap tree %s created", names.names[names.last].c_str());
    flush_status_line();
  });
}

void bootstrap_tree_menu(IteM) {
  run_guarded([] {
    if (!tree_command_ready()) return;
    if (raise_open_dialog(BOOTSTRAP_TREE_KIND)) return;
    WindoW window = make_tree_window(bootstrap_tree_dialog, BOOTSTRAP_TREE_KIND, "BOOTSTRAP TREE");
    if (window == nullptr) return;
    for (auto [label, setting, width, format] :
         {std::tuple<const char*, int*, std::int16_t, const char*>{"Random number generator seed [1-1000] :", &seed, 4,
                                                                   "%4d"},
          {"Number of bootstrap trials [1-10000] :", &bootstrap_trials, 5, "%5d"}}) {
      const ParameterField& field = parameter_field(label);
      add_prompt(window, label);
      Advance(window);
      add_int_field(window, *setting, static_cast<int>(field.low), static_cast<int>(field.high), width, format);
      Break(window);
    }
    add_name_lines(bootstrap_tree_dialog, bootstrap_tree_lines(output_tree_nj, output_tree_phylip));
    add_button_row(window, OK_BUTTON_LABEL, bootstrap_tree_ok, "CANCEL", 140);
    Show(window);
  });
}

// ---------------------------------------------------------------------------
// "Exclude positions with gaps" and "Output Format Options"
// ---------------------------------------------------------------------------

void set_tree_gaps(IteM item) {
  run_guarded([&] { get_status_flag(item, &tossgaps); });
}

void set_tree_tambril(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_tree_nj); });
}
void set_tree_phylip(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_tree_phylip); });
}
void set_tree_distmat(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_tree_dist); });
}
void set_bootstrap_labels(PopuP popup) {
  run_guarded([&] { bootlabels = bootstrap_labels_of_item(GetValue(popup)); });
}

WindoW tree_options_window = nullptr;

void add_tree_box(GrouP group, const char* label, bool flag, BtnActnProc action) {
  ButtoN box = CheckBox(group, toolkit_text(label), action);
  SetStatus(box, flag);
}

void tree_format_options_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("tree_format_options")) return;
    WindoW window = make_dialog_window("tree_format_options", "Output Tree Format Options", tree_options_window);
    if (window == nullptr) return;
    tree_options_window = window;
    PushButton(window, toolkit_text("CLOSE"), cancel_button_proc);
    Break(window);
    GrouP files = NormalGroup(window, 2, 0, toolkit_text("Output Files"), systemFont, nullptr);
    add_tree_box(files, "TAMBRIL format tree", output_tree_nj, set_tree_tambril);
    add_tree_box(files, "Phylip format tree", output_tree_phylip, set_tree_phylip);
    add_tree_box(files, "Phylip distance matrix", output_tree_dist, set_tree_distmat);
    Break(window);
    add_prompt(window, "Bootstrap labels on:");
    Advance(window);
    PopuP labels = PopupList(window, TRUE, set_bootstrap_labels);
    PopupItem(labels, toolkit_text("NODE"));
    PopupItem(labels, toolkit_text("BRANCH"));
    SetValue(labels, bootstrap_labels_item(bootlabels));
    Show(window);
  });
}

}  // namespace

Nlm_ItmActnProc trees_menu_action(const char* label) {
  if (label == nullptr) return nullptr;
  struct Entry {
    const char* label;
    Nlm_ItmActnProc action;
  };
  static const Entry entries[] = {
      {"Draw N-J Tree", draw_tree_menu},
      {"Bootstrap N-J Tree", bootstrap_tree_menu},
      {"Exclude positions with gaps", set_tree_gaps},
      {"Save Log File", save_log_file_toggle},
      {"Output Format Options", tree_format_options_dialog},
  };
  for (const Entry& entry : entries) {
    if (std::strcmp(entry.label, label) == 0) return entry.action;
  }
  return nullptr;
}
