// The range-realignment dialog.

#include "gui/dialogs/realign_dialogs.h"

#include <map>
#include <utility>

#include "core/sequence_store.h"
#include "gui/app/callback_guard.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/range_splice.h"

namespace {

// Builds the dialog for realigning a range and reads back the output names typed in it. Opening it
// creates one name field for each alignment format selected at that moment and records those
// fields under the dialog's window. A caller later passes the same window to the reader, which
// turns the record into format and name pairs. The record lives only as long as the dialog, while
// the end-gap popup writes straight into the shared setting.
const char* const RANGE_DIALOG_TITLE = "Realign Sequence Range";

// The output-name fields of the open range dialog, with their formats, as it
// was built; forgotten when the dialog goes.
std::map<WindoW, std::vector<std::pair<int, TexT>>> range_output_fields;

void set_realign_endgaps(PopuP popup) {
  run_guarded([popup] { get_popup_flag(popup, &realign_end_gaps); });
}

}  // namespace

void open_realign_range_dialog(WindoW& window, TexT& tree_field, BtnActnProc align_action) {
  // The title doubles as the dialog's kind. A dialog already open keeps its fields, even if the
  // selected formats have changed since.
  if (raise_open_dialog(RANGE_DIALOG_TITLE)) return;
  WindoW dialog = make_dialog_window(RANGE_DIALOG_TITLE, RANGE_DIALOG_TITLE, window, tree_field);
  if (dialog == nullptr) return;
  window = dialog;
  add_prompt(reinterpret_cast<GrouP>(dialog), "Output Guide Tree File:");
  Break(dialog);
  tree_field = add_file_name_field(reinterpret_cast<GrouP>(dialog), proposed_file_name(infile, "dnd").c_str());
  Break(dialog);

  add_prompt(reinterpret_cast<GrouP>(dialog), "Output Alignment Files:");
  Break(dialog);
  GrouP group = HiddenGroup(dialog, 2, 0, nullptr);
  std::vector<std::pair<int, TexT>> fields;
  for (int format : selected_alignment_formats()) {
    add_prompt(group, alignment_format_label(format));
    const std::string name = proposed_file_name(infile, alignment_format_extension(format));
    fields.emplace_back(format, add_file_name_field(group, name.c_str()));
  }
  SelectFont(systemFont);
  stdLineHeight = 15;
  Break(dialog);
  range_output_fields[dialog] = std::move(fields);
  // The handle is captured by value because the caller's window variable is cleared when the
  // dialog goes and could then no longer find the entry.
  on_dialog_removed(RANGE_DIALOG_TITLE, [dialog] { range_output_fields.erase(dialog); });

  add_choice_popup(reinterpret_cast<GrouP>(dialog), "Realign Segment End Gap Penalties", "ON", "OFF",
                   &realign_end_gaps, set_realign_endgaps);
  Break(dialog);
  add_button_row(dialog, " ALIGN ", align_action, "CANCEL", 60);
  Show(dialog);
}

bool read_realign_range_outputs(WindoW dialog, std::vector<NamedAlignmentOutput>& outputs) {
  outputs.clear();
  const auto it = range_output_fields.find(dialog);
  // A window without a record counts as success with an empty list, just like a dialog opened with
  // no format selected.
  if (it == range_output_fields.end()) return true;
  for (const auto& [format, field] : it->second) {
    std::string name;
    // Names read before the refused one stay in outputs: a refusal at the second of three fields
    // leaves one entry, so callers must test the result first.
    if (!read_file_name_field(field, name)) return false;
    outputs.push_back({format, name});
  }
  return true;
}
