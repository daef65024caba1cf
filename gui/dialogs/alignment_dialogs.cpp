// The Alignment menu's dialogs and the opening of the outputs they name.

#include "gui/dialogs/alignment_dialogs.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/sequence_store.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/alignment_commands.h"

namespace {

// The output-name fields of each open alignment dialog, with their formats, as
// the dialog was built.
std::map<WindoW, std::vector<std::pair<int, TexT>>> output_fields;

// Registers the window's output fields, forgotten when the dialog goes.
void keep_output_fields(const char* kind, WindoW window, std::vector<std::pair<int, TexT>> fields) {
  output_fields[window] = std::move(fields);
  // on_dialog_removed runs the lambda at once when no dialog of this kind is recorded. Storing the
  // entry first means that case erases it again instead of leaving it under a window nobody
  // tracks.
  on_dialog_removed(kind, [window] { output_fields.erase(window); });
}

// "Output Alignment Files:" and a label and name field per format selected now,
// proposing root + extension. Ends with the window's next line.
std::vector<std::pair<int, TexT>> add_output_name_fields(WindoW window, const std::string& root_file) {
  add_prompt(reinterpret_cast<GrouP>(window), "Output Alignment Files:");
  Break(window);
  GrouP group = HiddenGroup(window, 2, 0, nullptr);
  std::vector<std::pair<int, TexT>> fields;
  for (int format : selected_alignment_formats()) {
    add_prompt(group, alignment_format_label(format));
    const std::string name = proposed_file_name(root_file, alignment_format_extension(format));
    // Each field is kept with its format, because open_alignment_output_files pairs them from this
    // list and does not ask which formats are selected by then.
    fields.emplace_back(format, add_file_name_field(group, name.c_str()));
  }
  // add_file_name_field leaves programFont and a line height of 18 behind; the rows after the
  // fields are laid out with the system font and 15.
  SelectFont(systemFont);
  stdLineHeight = 15;
  Break(window);
  return fields;
}

void add_tree_label(WindoW window, int output, bool two) {
  const char* text = output != 0 ? (two ? "Output Guide Tree Files:" : "Output Guide Tree File:")
                                 : (two ? "Input Guide Tree Files:" : "Input Guide Tree File:");
  add_prompt(reinterpret_cast<GrouP>(window), text);
  Break(window);
}

}  // namespace

void open_alignment_dialog(WindoW& window, TexT& tree_field, int output_tree, const char* title,
                           BtnActnProc align_action) {
  // The title doubles as the kind in the record of open dialogs, so a repeated request selects the
  // open window and leaves its fields and the caller's handles as they are.
  if (raise_open_dialog(title)) return;
  WindoW dialog = make_dialog_window(title, title, window, tree_field);
  if (dialog == nullptr) return;
  window = dialog;
  add_tree_label(dialog, output_tree, false);
  tree_field = add_file_name_field(reinterpret_cast<GrouP>(dialog), proposed_file_name(infile, "dnd").c_str());
  Break(dialog);
  // The kind passed here must be the one the dialog is recorded under; with another, the fields
  // could be forgotten at once and the dialog would name no outputs.
  keep_output_fields(title, dialog, add_output_name_fields(dialog, infile));
  add_button_row(dialog, " ALIGN ", align_action, "CANCEL", 60);
  Show(dialog);
}

void open_profile_alignment_dialog(WindoW& window, TexT& tree1_field, TexT& tree2_field, int output_trees,
                                   const char* title, BtnActnProc align_action) {
  // Follows the same order as open_alignment_dialog, with a second tree field on its own line.
  if (raise_open_dialog(title)) return;
  WindoW dialog = make_dialog_window(title, title, window, tree1_field, tree2_field);
  if (dialog == nullptr) return;
  window = dialog;
  add_tree_label(dialog, output_trees, true);
  tree1_field = add_file_name_field(reinterpret_cast<GrouP>(dialog), proposed_file_name(profile1, "dnd").c_str());
  Break(dialog);
  tree2_field = add_file_name_field(reinterpret_cast<GrouP>(dialog), proposed_file_name(profile2, "dnd").c_str());
  Break(dialog);
  keep_output_fields(title, dialog, add_output_name_fields(dialog, profile2));
  add_button_row(dialog, " ALIGN ", align_action, "CANCEL", 60);
  Show(dialog);
}

// Keeps no output fields, so open_alignment_output_files finds no entry for this window.
void open_guide_tree_dialog(WindoW& window, TexT& tree_field, BtnActnProc ok_action) {
  const char* title = "CREATE TREE";
  if (raise_open_dialog(title)) return;
  WindoW dialog = make_dialog_window(title, title, window, tree_field);
  if (dialog == nullptr) return;
  window = dialog;
  advance_position(dialog, 0, 20);
  add_prompt(reinterpret_cast<GrouP>(dialog), "SAVE TREE AS :");
  Advance(dialog);
  // Raises the field by 10 from where Advance leaves the position after the prompt.
  advance_position(dialog, 0, -10);
  tree_field = add_file_name_field(reinterpret_cast<GrouP>(dialog), proposed_file_name(infile, "dnd").c_str());
  SelectFont(systemFont);
  stdLineHeight = 15;
  Break(dialog);
  add_button_row(dialog, OK_BUTTON_LABEL, ok_action, "CANCEL", 140);
  Show(dialog);
}

bool open_alignment_output_files(WindoW dialog) {
  std::vector<NamedAlignmentOutput> outputs;
  // find, unlike operator[], adds no entry for a dialog that has none; outputs then stays empty.
  const auto it = output_fields.find(dialog);
  if (it != output_fields.end()) {
    for (const auto& [format, field] : it->second) {
      std::string name;
      // All names are read before the first output is opened, so a name too long in the last field
      // still leaves nothing open.
      if (!read_file_name_field(field, name)) return false;
      outputs.push_back({format, name});
    }
  }
  return open_named_alignment_outputs(outputs);
}

// A null field reads as an empty name and returns true, so callers must handle an empty name
// themselves; a name too long is cleared, not cut.
bool read_tree_field(TexT field, std::string& name) { return read_file_name_field(field, name); }
