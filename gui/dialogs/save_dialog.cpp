// The save dialog and the writing of the alignment or a profile in one of the
// five alignment formats.

#include "gui/dialogs/save_dialog.h"

#include "core/format_writers.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/dialog_values.h"
#include "gui/logic/file_commands.h"
#include "gui/logic/panel_record.h"

// Lets the user choose a format, a column range and a file name, then writes the alignment or one
// profile. One dialog serves all three cases: its kind picks the input name behind the proposed
// file name, and the OK action given by the caller picks the rows. The format, range and field
// handle are shared variables, so the writer needs the dialog's name field to exist when it runs.
// A successful write removes the dialog, after which the display's modified mark is cleared.
int save_format = SAVE_FORMAT_ALN;
int save_from = 0;
int save_to = 0;
WindoW save_dialog = nullptr;
TexT save_file_field = nullptr;

namespace {

const char* const SAVE_DIALOG_KIND = "save";

// Which rows the open dialog saves.
int open_save_kind = -1;

char* toolkit_text(const char* text) { return const_cast<char*>(text); }

// The group's action: the file name takes the new format's extension.
void set_save_format(GrouP group) {
  run_guarded([group] {
    const int format = save_format_of_button(GetValue(group));
    // Zero means the button stands for no format, so the setting and the name stay as they are.
    if (format == 0) return;
    save_format = format;
    // The format group is built before the name field, so the format can be set while there is no
    // name to rewrite.
    if (save_file_field == nullptr) return;
    // Starts from the text now in the field, not from the proposed default, so the user's own
    // typing is the basis of the new name.
    const std::string name = rewrite_save_name(get_field_text(save_file_field), format);
    SetTitle(save_file_field, toolkit_text(name.c_str()));
  });
}

void set_gde_case(PopuP popup) {
  run_guarded([popup] { get_popup_flag(popup, &lowercase); });
}

void set_seq_numbers(PopuP popup) {
  run_guarded([popup] { get_popup_flag(popup, &seqnos); });
}

void set_save_from(TexT field) { number_field_action(field); }
void set_save_to(TexT field) { number_field_action(field); }

// The report of a written file, by format.
const char* created_line(int format) {
  // Each text is used as a format string with the file name as its one argument, so a line for a
  // new format needs exactly one %s.
  switch (format) {
    case SAVE_FORMAT_ALN: return "TAMBRIL format file created  [%s]";
    case SAVE_FORMAT_PIR: return "NBRF/PIR format file created  [%s]";
    case SAVE_FORMAT_MSF: return "GCG/MSF format file created  [%s]";
    case SAVE_FORMAT_PHYLIP: return "PHYLIP format file created  [%s]";
    case SAVE_FORMAT_GDE: return "GDE format file created  [%s]";
    default: return "File created  [%s]";
  }
}

// Saves positions first..last and, once written, clears the display's mark.
void save_rows(int first, int last, DisplayRecord& display) {
  std::string name;
  // A failed write returns here and leaves the modified mark set.
  if (!write_alignment_file(first, last, save_from, save_to, name)) return;
  display.modified = 0;
  // current_display is a record of its own that may show the same panel. Both marks must be
  // cleared, or the current one would still report unsaved changes.
  if (current_display.names_panel == display.names_panel) current_display.modified = 0;
  show_info("File %s saved", name.c_str());
  flush_status_line();
}

}  // namespace

bool write_alignment_file(int first, int last, int first_column, int last_column, std::string& name) {
  name.clear();
  if (save_file_field == nullptr) return false;
  if (!read_file_name_field(save_file_field, name)) return false;
  if (!name.empty() && name == infile) show_warning("Output file name is the same as input file.");
  std::FILE* file = open_named_output_file(name);
  if (file == nullptr) return false;
  const SaveColumns columns = save_columns(first_column, last_column, first, last);
  // On failure the dialog stays open with its settings, so the user can try again.
  if (!write_format_file(save_format, file, columns.from, columns.count, first, last)) {
    flush_status_line();
    return false;
  }
  show_info(created_line(save_format), name.c_str());
  flush_status_line();
  // The name was copied out of the field earlier, so the caller can still report it once the
  // dialog and its field are gone.
  if (save_dialog != nullptr && Visible(save_dialog)) {
    remove_dialog(save_dialog);
    save_dialog = nullptr;
  }
  return true;
}

void save_sequences_ok(ButtoN) {
  run_guarded([] { save_rows(1, seq_count, alignment_display); });
}

void save_profile1_ok(ButtoN) {
  run_guarded([] { save_rows(1, profile1_count, profile1_display); });
}

// Rows count from 1 and both ends are included. Profile 2 follows profile 1 directly: with 4 rows
// in profile 1 and 10 in all, this saves rows 5 to 10.
void save_profile2_ok(ButtoN) {
  run_guarded([] { save_rows(profile1_count + 1, seq_count, profile2_display); });
}

void open_save_dialog(int kind, const char* title, const char* prompt, BtnActnProc ok_action) {
  // Only a dialog of the same kind is reused, since another kind has a different title, proposed
  // name and OK action. The open test is needed because open_save_kind keeps its last value after
  // the dialog goes.
  if (dialog_is_open(SAVE_DIALOG_KIND) && open_save_kind == kind && raise_open_dialog(SAVE_DIALOG_KIND)) return;
  WindoW window = make_dialog_window(SAVE_DIALOG_KIND, title, save_dialog, save_file_field);
  if (window == nullptr) return;
  save_dialog = window;
  open_save_kind = kind;
  GrouP top = reinterpret_cast<GrouP>(window);

  GrouP format_group = NormalGroup(top, 3, 0, toolkit_text("Format"), systemFont, set_save_format);
  // The order of these labels fixes the button numbers, so it must agree with save_format_button
  // and save_format_of_button.
  for (const char* label : {"TAMBRIL", "NBRF/PIR", "GCG/MSF", "PHYLIP", "GDE"}) {
    RadioButton(format_group, toolkit_text(label));
  }
  // This fallback has to come before the button is set and the default name is built, as both
  // depend on save_format.
  if (save_format_button(save_format) == 0) save_format = SAVE_FORMAT_ALN;
  SetValue(format_group, save_format_button(save_format));
  const std::string& loaded = kind == 0 ? infile : kind == 1 ? profile1 : profile2;
  const std::string default_name = default_save_name(loaded, save_format);

  GrouP options = HiddenGroup(top, 0, 0, nullptr);
  SetGroupSpacing(options, 3, 10);
  // The first label stands for true, so "Lower" goes with lowercase being set.
  add_choice_popup(options, "GDE output case :", "Lower", "Upper", &lowercase, set_gde_case);
  Break(options);
  add_choice_popup(options, "BRENQUIL sequence numbers :", "ON", "OFF", &seqnos, set_seq_numbers);
  Break(options);
  add_prompt(options, "Save from :");
  Advance(options);
  add_int_field(options, save_from, 0, 100000, 5, "%5d", set_save_from);
  Advance(options);
  add_prompt(options, "to :");
  Advance(options);
  add_int_field(options, save_to, 0, 100000, 5, "%5d", set_save_to);

  advance_position(window, 0, 20);
  add_prompt(top, prompt);
  save_file_field = add_file_name_field(top, default_name.c_str());
  add_button_row(window, OK_BUTTON_LABEL, ok_action, "CANCEL");
  Show(window);
}
