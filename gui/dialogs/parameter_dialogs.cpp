// The Alignment menu's parameter dialogs and settings items.
//
// Every control stores its setting the moment it changes; the dialogs keep no
// copy of a setting and have a "CLOSE" button and no OK.
//
// 1. Shared pieces: matrix and penalty file choosers, "Save Log File"
// 2. "Pairwise Parameters"
// 3. "Alignment Parameters"
// 4. "Gap Parameters"
// 5. "Log File Options" and "Gap Penalty Mask Options"
// 6. "Output Format Options"
// 7. The menu items' actions

#include "gui/dialogs/parameter_dialogs.h"

#include <cstring>
#include <tuple>

#include "core/gap_penalties.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/app/callback_guard.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/menu_modes.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/parameter_rules.h"
#include "gui/menus/menu_bar.h"
#include "gui/panels/panel_refresh.h"

namespace {

// The toolkit takes texts as char*, and only reads them.
char* toolkit_text(const char* text) { return const_cast<char*>(text); }

// Controls that later callbacks read or change; each is cleared when its dialog goes.
WindoW pairwise_window = nullptr;
WindoW multiple_window = nullptr;
WindoW gap_window = nullptr;
WindoW log_window = nullptr;
WindoW mask_window = nullptr;
WindoW output_window = nullptr;
GrouP slow_pairwise_group = nullptr;
GrouP fast_pairwise_group = nullptr;
GrouP matrix_group = nullptr;
GrouP pwmatrix_group = nullptr;
PrompT matrix_prompt = nullptr;
PrompT pwmatrix_prompt = nullptr;
PrompT penalty_file_prompt = nullptr;
PopuP user_penalties_popup = nullptr;

// A file name chosen in the toolkit's open-file dialog; false when cancelled.
bool ask_input_file_name(std::string& name) {
  char buffer[MAX_FILE_NAME_LENGTH] = {};
  if (!GetInputFileName(buffer, sizeof buffer, toolkit_text(""), toolkit_text(""))) return false;
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return !name.empty();
}

// Shows a file name in a prompt of a dialog that is still open.
void show_file_name(PrompT prompt, const std::string& name) {
  if (prompt != nullptr) SetTitle(prompt, toolkit_text(name.c_str()));
}

// A static prompt 300 pixels wide showing a chosen file's name.
PrompT add_file_prompt(GrouP parent, const std::string& name) {
  return StaticPrompt(parent, toolkit_text(name.c_str()), 300, dialogTextHeight, systemFont, 'l');
}

// A "Weight Matrix" radio group of the table's choices, showing choice.
GrouP add_matrix_group(GrouP parent, std::int16_t columns, const std::vector<MatrixChoiceEntry>& table,
                       int choice, GrpActnProc action) {
  GrouP group = NormalGroup(parent, columns, 0, toolkit_text("Weight Matrix"), systemFont, action);
  for (const MatrixChoiceEntry& entry : table) RadioButton(group, toolkit_text(entry.name));
  SetValue(group, choice);
  return group;
}

// The settings of one "Weight Matrix" group: multiple or pairwise.
struct MatrixSettings {
  std::string& name;  // what the jobs read: "id" or the file
  int& choice;
  std::string& file;
  UserMatrix*& slot;
  GrouP& group;
  PrompT& prompt;
  const std::vector<MatrixChoiceEntry>& table;
};

MatrixSettings multiple_matrix() {
  return {matrix, matrix_choice, matrix_file, user_matrix, matrix_group, matrix_prompt, matrix_choice_table()};
}
MatrixSettings pairwise_matrix() {
  return {pwmatrix, pwmatrix_choice, pwmatrix_file, pw_user_matrix, pwmatrix_group, pwmatrix_prompt,
          pwmatrix_choice_table()};
}

// The radio group shows the choice in force (a cancelled or refused file
// brings the previous choice back).
void show_matrix_choice(const MatrixSettings& settings) {
  if (settings.group != nullptr) SetValue(settings.group, settings.choice);
}

// "Load matrix: ".
void load_matrix(const MatrixSettings& settings) {
  const int count = static_cast<int>(settings.table.size());
  if (choose_matrix_file(settings.file, settings.slot, count, settings.choice, settings.prompt)) {
    settings.name = settings.file;
  }
  show_matrix_choice(settings);
}

// A radio button of a "Weight Matrix" group.
void select_matrix(const MatrixSettings& settings, int value) {
  const int count = static_cast<int>(settings.table.size());
  switch (matrix_choice_step(value, count, settings.file)) {
    case MATRIX_TAKE_TABLE_ENTRY:
      settings.choice = value;
      settings.name = settings.table[static_cast<std::size_t>(value) - 1].short_name;
      break;
    case MATRIX_TAKE_LOADED_FILE:
      settings.choice = count;
      settings.name = settings.file;
      break;
    case MATRIX_ASK_FOR_FILE:
      if (choose_matrix_file(settings.file, settings.slot, count, settings.choice, settings.prompt)) {
        settings.name = settings.file;
      }
      break;
  }
  show_matrix_choice(settings);
}

void select_pairwise_matrix(GrouP group) {
  run_guarded([&] { select_matrix(pairwise_matrix(), GetValue(group)); });
}
void select_multiple_matrix(GrouP group) {
  run_guarded([&] { select_matrix(multiple_matrix(), GetValue(group)); });
}
void load_pairwise_matrix(ButtoN) {
  run_guarded([&] { load_matrix(pairwise_matrix()); });
}
void load_multiple_matrix(ButtoN) {
  run_guarded([&] { load_matrix(multiple_matrix()); });
}

// A residue-word gap penalty file chosen and accepted by check_penalty_file
// becomes chargapfile; anything else leaves chargapfile as it was.
void choose_penalty_file() {
  std::string name;
  if (ask_input_file_name(name) && check_penalty_file(name)) chargapfile = name;
  show_file_name(penalty_file_prompt, chargapfile);
}

}  // namespace

// ===========================================================================
// 1. Shared pieces
// ===========================================================================

bool choose_matrix_file(std::string& file_name, UserMatrix*& slot, int choice_number, int& choice,
                        PrompT prompt) {
  std::string name;
  if (!ask_input_file_name(name)) return false;
  UserMatrix* loaded = load_matrix_file(name);
  if (loaded == nullptr) return false;
  if (slot != nullptr) slot = free_user_matrix(slot);
  slot = loaded;
  file_name = name;
  choice = choice_number;
  show_file_name(prompt, file_name);
  return true;
}

void save_log_file_toggle(IteM item) {
  run_guarded([&] {
    bool on = false;
    get_status_flag(item, &on);
    keep_log_file = on;
    // Both menus carry the item: each shows the setting.
    set_item_mark(alignment_menu_items, alignment_menu_entries(), "Save Log File", keep_log_file);
    set_item_mark(trees_menu_items, trees_menu_entries(), "Save Log File", keep_log_file);
  });
}

namespace {

// The hidden group the pairwise, alignment, gap and log dialogs hold their controls in.
GrouP add_controls_group(WindoW window) {
  GrouP group = HiddenGroup(window, 0, 0, nullptr);
  SetGroupSpacing(group, 0, 10);
  return group;
}

// The dialog's start: the "CLOSE" button on its own line.
void add_close_button(WindoW window) {
  PushButton(window, toolkit_text("CLOSE"), cancel_button_proc);
  Break(window);
}

// A number field with the range of its label (written with "%d", or "%.2f"
// for the real gap penalties).
TexT add_number(GrouP parent, const char* label, int& setting, std::int16_t width) {
  const ParameterField& field = parameter_field(label);
  return add_int_field(parent, setting, static_cast<int>(field.low), static_cast<int>(field.high), width, "%d");
}
TexT add_number(GrouP parent, const char* label, float& setting, std::int16_t width) {
  const ParameterField& field = parameter_field(label);
  return add_real_field(parent, setting, field.low, field.high, width, "%.2f");
}

// A label and its number field on one line.
template <typename Setting>
TexT add_labelled_number(GrouP parent, const char* label, Setting& setting, std::int16_t width) {
  add_prompt(parent, label);
  Advance(parent);
  return add_number(parent, label, setting, width);
}

// ===========================================================================
// 2. "Pairwise Parameters"
// ===========================================================================

// Shows the group of the pairwise method in force and hides the other.
void show_pairwise_group() {
  if (slow_pairwise_group == nullptr || fast_pairwise_group == nullptr) return;
  if (quicktree) {
    Hide(slow_pairwise_group);
    Show(fast_pairwise_group);
  } else {
    Hide(fast_pairwise_group);
    Show(slow_pairwise_group);
  }
}

void set_pairwise_speed(PopuP popup) {
  run_guarded([&] {
    get_popup_flag(popup, &quicktree);
    show_pairwise_group();
  });
}

void pairwise_parameters_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("pairwise_parameters")) return;
    WindoW window = make_dialog_window("pairwise_parameters", "Pairwise Parameters", pairwise_window,
                                       slow_pairwise_group, fast_pairwise_group, pwmatrix_group, pwmatrix_prompt);
    if (window == nullptr) return;
    pairwise_window = window;
    add_close_button(window);
    GrouP controls = add_controls_group(window);
    add_choice_popup(controls, "Pairwise Alignments :", "Fast-Approximate", "Slow-Accurate", &quicktree,
                     set_pairwise_speed);
    Break(controls);

    PoinT start;
    GetNextPosition(controls, &start);
    slow_pairwise_group = NormalGroup(controls, 0, 0, toolkit_text("Pairwise Parameters"), systemFont, nullptr);
    SetGroupSpacing(slow_pairwise_group, 0, 10);
    add_labelled_number(slow_pairwise_group, "Gap Opening [0-100] :", pwgapopen, 5);
    Break(slow_pairwise_group);
    add_labelled_number(slow_pairwise_group, "Gap Extension [0-100] :", pwgapext, 5);
    Break(slow_pairwise_group);
    pwmatrix_group = add_matrix_group(slow_pairwise_group, 4, pwmatrix_choice_table(), pwmatrix_choice,
                                      select_pairwise_matrix);
    Break(slow_pairwise_group);
    PushButton(slow_pairwise_group, toolkit_text("Load matrix: "), load_pairwise_matrix);
    Advance(slow_pairwise_group);
    pwmatrix_prompt = add_file_prompt(slow_pairwise_group, pwmatrix_file);

    // The fast group lies over the slow one: one of them shows at a time.
    SetNextPosition(controls, start);
    fast_pairwise_group = NormalGroup(controls, 2, 0, toolkit_text("Pairwise Parameters"), systemFont, nullptr);
    SetGroupSpacing(fast_pairwise_group, 0, 10);
    // Two columns: each label beside its field.
    for (auto [label, setting, width] : {std::tuple<const char*, int*, std::int16_t>{"Gap Penalty [1-500]:", &pairgap, 3},
                                         {"K-Tuple Size [1-2]:", &ktuple, 1},
                                         {"Top Diagonals [1-50]:", &topdiags, 2},
                                         {"Window Size [1-50]:", &::window, 2}}) {
      add_prompt(fast_pairwise_group, label);
      add_number(fast_pairwise_group, label, *setting, width);
    }

    show_pairwise_group();
    Break(controls);
    Show(window);
  });
}

// ===========================================================================
// 3. "Alignment Parameters"
// ===========================================================================

void set_negative_matrix(PopuP popup) {
  run_guarded([&] { get_popup_flag(popup, &negative); });
}

void multiple_parameters_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("multiple_parameters")) return;
    WindoW window = make_dialog_window("multiple_parameters", "Alignment Parameters", multiple_window, matrix_group,
                                       matrix_prompt);
    if (window == nullptr) return;
    multiple_window = window;
    add_close_button(window);
    GrouP controls = add_controls_group(window);
    GrouP group = NormalGroup(controls, 0, 0, toolkit_text("Multiple Parameters"), systemFont, nullptr);
    SetGroupSpacing(group, 0, 10);
    add_labelled_number(group, "Gap Opening [0-100] :", gapopen, 5);
    Advance(group);
    advance_position(group, 10, 0);  // the group's spacing is 0: keep the next label off the field
    add_labelled_number(group, "Gap Extension [0-100] :", gapext, 5);
    Break(group);
    add_labelled_number(group, "Delay Divergent Sequences (%) :", maxdiv, 3);
    Break(group);
    add_choice_popup(group, "Use Negative Matrix", "ON", "OFF", &negative, set_negative_matrix);
    Break(group);
    matrix_group = add_matrix_group(group, 2, matrix_choice_table(), matrix_choice, select_multiple_matrix);
    Break(group);
    PushButton(group, toolkit_text("Load matrix: "), load_multiple_matrix);
    Advance(group);
    matrix_prompt = add_file_prompt(group, matrix_file);
    Break(group);
    Show(window);
  });
}

// ===========================================================================
// 4. "Gap Parameters"
// ===========================================================================

void set_user_penalties(PopuP popup) {
  run_guarded([&] {
    // The first item is OFF.
    user_penalties_off = GetValue(popup) == 1;
    if (!user_penalties_off && chargapfile.empty()) choose_penalty_file();
    if (!user_penalties_off && chargapfile.empty()) {
      // No penalty file: the penalties stay off.
      user_penalties_off = true;
      SetValue(popup, 1);
    }
  });
}

void load_penalty_file(ButtoN) {
  run_guarded([] { choose_penalty_file(); });
}

void set_end_gap_separation(PopuP popup) {
  run_guarded([&] { get_popup_flag(popup, &endgaps); });
}

void gap_parameters_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("gap_parameters")) return;
    WindoW window = make_dialog_window("gap_parameters", "Gap Parameters", gap_window, penalty_file_prompt,
                                       user_penalties_popup);
    if (window == nullptr) return;
    gap_window = window;
    add_close_button(window);
    GrouP controls = add_controls_group(window);
    user_penalties_popup = add_choice_popup(controls, "User-defined Penalties", "OFF", "ON", &user_penalties_off,
                                            set_user_penalties);
    Break(controls);
    PushButton(controls, toolkit_text("Load Penalty File: "), load_penalty_file);
    Advance(controls);
    penalty_file_prompt = add_file_prompt(controls, chargapfile);
    Break(controls);
    add_labelled_number(controls, "Gap Separation Distance [0-100] :", gapdist, 3);
    Break(controls);
    add_choice_popup(controls, "End Gap Separation", "ON", "OFF", &endgaps, set_end_gap_separation);
    Show(window);
  });
}

// ===========================================================================
// 5. "Log File Options" and "Gap Penalty Mask Options"
// ===========================================================================

void log_file_options_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("log_file_options")) return;
    WindoW window = make_dialog_window("log_file_options", "Log File Options", log_window);
    if (window == nullptr) return;
    log_window = window;
    add_close_button(window);
    GrouP controls = add_controls_group(window);
    add_labelled_number(controls, "Minimum sequence number [0-999] :", log_min_seqs, 3);
    Show(window);
  });
}

// The mask lines shown in the profile displays depend on the mask flags.
void refresh_profile_displays() {
  if (display_mode != 2) return;  // the profile displays are rebuilt when their mode comes back
  refresh_panel_pair(profile1_display, 0, profile1_count - 1, 0);
  refresh_panel_pair(profile2_display, profile1_count, seq_count - 1, 0);
}

void set_use_mask1(PopuP popup) {
  run_guarded([&] {
    get_popup_flag(popup, &use_profile1_mask);
    refresh_profile_displays();
  });
}
void set_use_mask2(PopuP popup) {
  run_guarded([&] {
    get_popup_flag(popup, &use_profile2_mask);
    refresh_profile_displays();
  });
}
void set_output_gap_mask(ButtoN box) {
  run_guarded([&] { gap_mask_output = gap_mask_output_of_box(GetStatus(box) == TRUE); });
}

void gap_penalty_mask_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("gap_penalty_mask")) return;
    WindoW window = make_dialog_window("gap_penalty_mask", "Gap Penalty Mask Options", mask_window);
    if (window == nullptr) return;
    mask_window = window;
    add_close_button(window);
    add_choice_popup(window, "Use profile 1 gap penalty mask", "YES", "NO", &use_profile1_mask, set_use_mask1);
    Break(window);
    add_choice_popup(window, "Use profile 2 gap penalty mask", "YES", "NO", &use_profile2_mask, set_use_mask2);
    Break(window);
    GrouP output = NormalGroup(window, 2, 0, toolkit_text("Output "), systemFont, nullptr);
    ButtoN box = CheckBox(output, toolkit_text("Gap Penalty Mask"), set_output_gap_mask);
    SetStatus(box, gap_mask_box_checked(gap_mask_output));
    Break(window);
    Show(window);
  });
}

// ===========================================================================
// 6. "Output Format Options"
// ===========================================================================

void set_output_aln(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_aln); });
}
void set_output_pir(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_pir); });
}
void set_output_msf(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_gcg); });
}
void set_output_phylip(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_phylip); });
}
void set_output_gde(ButtoN box) {
  run_guarded([&] { get_status_flag(box, &output_gde); });
}
void set_gde_case(PopuP popup) {
  run_guarded([&] { get_popup_flag(popup, &lowercase); });
}
void set_seq_numbers(PopuP popup) {
  run_guarded([&] { get_popup_flag(popup, &seqnos); });
}
void set_output_order(PopuP popup) {
  run_guarded([&] { outorder = output_order_of_item(GetValue(popup)); });
}
void set_param_output(PopuP popup) {
  run_guarded([&] { get_popup_flag(popup, &save_parameters); });
}

ButtoN add_format_box(GrouP group, const char* label, bool flag, BtnActnProc action) {
  ButtoN box = CheckBox(group, toolkit_text(label), action);
  SetStatus(box, flag);
  return box;
}

void output_format_options_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog("output_format_options")) return;
    WindoW window = make_dialog_window("output_format_options", "Output Format Options", output_window);
    if (window == nullptr) return;
    output_window = window;
    add_close_button(window);
    GrouP files = NormalGroup(window, 2, 0, toolkit_text("Output Files"), systemFont, nullptr);
    add_format_box(files, "TAMBRIL format", output_aln, set_output_aln);
    add_format_box(files, "NBRF/PIR format", output_pir, set_output_pir);
    add_format_box(files, "GCG/MSF format", output_gcg, set_output_msf);
    add_format_box(files, "PHYLIP format", output_phylip, set_output_phylip);
    add_format_box(files, "GDE format", output_gde, set_output_gde);

    GrouP options = HiddenGroup(window, 2, 0, nullptr);
    SetGroupSpacing(options, 0, 10);
    add_choice_popup(options, "GDE output case :", "Lower", "Upper", &lowercase, set_gde_case);
    add_choice_popup(options, "BRENQUIL sequence numbers :", "ON", "OFF", &seqnos, set_seq_numbers);
    add_prompt(options, "BRENQUIL line width [0-1000] :");
    add_number(options, "BRENQUIL line width [0-1000] :", outlen, 3);
    Break(options);
    add_prompt(options, "Output order");
    PopuP order = PopupList(options, TRUE, set_output_order);
    PopupItem(order, toolkit_text("INPUT"));
    PopupItem(order, toolkit_text("ALIGNED"));
    SetValue(order, output_order_item(outorder));
    add_choice_popup(options, "Parameter output", "ON", "OFF", &save_parameters, set_param_output);
    Show(window);
  });
}

}  // namespace

// ===========================================================================
// 7. The menu items' actions
// ===========================================================================

Nlm_ItmActnProc alignment_parameter_action(const char* label) {
  if (label == nullptr) return nullptr;
  struct Entry {
    const char* label;
    Nlm_ItmActnProc action;
  };
  static const Entry entries[] = {
      {"Pairwise Alignment Parameters", pairwise_parameters_dialog},
      {"Multiple Alignment Parameters", multiple_parameters_dialog},
      {"Gap Parameters", gap_parameters_dialog},
      {"Gap Penalty Mask Parameters", gap_penalty_mask_dialog},
      {"Save Log File", save_log_file_toggle},
      {"Log File Options", log_file_options_dialog},
      {"Output Format Options", output_format_options_dialog},
  };
  for (const Entry& entry : entries) {
    if (std::strcmp(entry.label, label) == 0) return entry.action;
  }
  return nullptr;
}
