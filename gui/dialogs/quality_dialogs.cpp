// The Quality menu's dialogs and commands.
//
// 1. Controls of the open dialogs and shared pieces
// 2. "Low-Scoring Segments"
// 3. "Score Parameters"
// 4. The weight matrices of the two dialogs
// 5. "Show Exceptional Activities"
// 6. "Save Quality Scores to File"

#include "gui/dialogs/quality_dialogs.h"

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/score_matrix.h"
#include "core/sequence_store.h"
#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/app/window_state.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/quality_file.h"
#include "gui/panels/panel_extra.h"
#include "gui/panels/quality_commands.h"

// ===========================================================================
// 1. Controls of the open dialogs and shared pieces
// ===========================================================================

namespace {

// One open copy of each dialog; these are cleared when it goes.
const char* const SEGMENTS_KIND = "low-scoring-segments";
const char* const SCORES_KIND = "score-parameters";
const char* const SAVE_KIND = "save-quality-scores";

WindoW segments_dialog = nullptr;
PrompT min_length_label = nullptr;
PopuP hide_segments_popup = nullptr;
GrouP segment_matrix_group = nullptr;
PrompT segment_matrix_prompt = nullptr;

WindoW scores_dialog = nullptr;
PrompT score_scale_label = nullptr;
PrompT cutoff_label = nullptr;
GrouP quality_matrix_group = nullptr;
PrompT quality_matrix_prompt = nullptr;

WindoW quality_save_dialog = nullptr;
TexT quality_file_text = nullptr;

// Lengths of a file name the open-file box may return.
constexpr std::size_t CHOSEN_NAME_BUFFER = 257;

// The toolkit takes texts as char* and only reads them.
char* toolkit_text(const char* text) { return const_cast<char*>(text); }

// A window is the parent of its controls like a group is.
GrouP as_group(WindoW window) { return reinterpret_cast<GrouP>(window); }

// The dialogs' common start: the window of its kind in the dialog fonts, and
// the one hidden group that holds the controls.
GrouP dialog_group(WindoW window) {
  GrouP group = HiddenGroup(window, 0, 0, nullptr);
  SetGroupSpacing(group, 20, 10);
  return group;
}

// A label's text: "<label>   <value>" in the given format.
void set_label(PrompT label, const char* format, int value) {
  if (label == nullptr) return;
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  SetTitle(label, text);
}

// The matrix file prompt: a static text 300 pixels wide in the system font.
PrompT add_matrix_prompt(GrouP group, const std::string& file) {
  return StaticPrompt(group, toolkit_text(file.c_str()), 300, dialogTextHeight, systemFont, 'l');
}

// The "Weight Matrix" radio group: "Identity" (1), "User defined" (2).
GrouP add_matrix_group(GrouP group, int choice, GrpActnProc action) {
  GrouP matrix_group = NormalGroup(group, 4, 0, toolkit_text("Weight Matrix"), systemFont, action);
  RadioButton(matrix_group, toolkit_text("Identity"));
  RadioButton(matrix_group, toolkit_text("User defined"));
  SetValue(matrix_group, choice == 2 ? 2 : 1);
  return matrix_group;
}

}  // namespace

PrompT add_labelled_scrollbar(GrouP group, const char* label, std::int16_t width, int value, int maximum,
                              BarScrlProc action) {
  char text[96];
  std::snprintf(text, sizeof text, "%s   %3d", label, value);
  PrompT prompt = add_prompt(group, text);
  Advance(group);
  BaR bar = ScrollBar(group, width, -1, action);
  CorrectBarPage(bar, 1, 1);
  CorrectBarMax(bar, maximum);
  CorrectBarValue(bar, value - 1);
  return prompt;
}

// ===========================================================================
// 2. "Low-Scoring Segments"
// ===========================================================================

void open_low_scoring_segments_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog(SEGMENTS_KIND)) return;
    WindoW window = make_dialog_window(SEGMENTS_KIND, "Low-Scoring Segments", segments_dialog, min_length_label,
                                       hide_segments_popup, segment_matrix_group, segment_matrix_prompt);
    if (window == nullptr) return;
    segments_dialog = window;
    GrouP group = dialog_group(window);
    PushButton(group, toolkit_text("CLOSE"), cancel_button_proc);
    Break(group);
    PushButton(group, toolkit_text("Calculate Low-Scoring Segments"), calculate_segments);
    Break(group);
    min_length_label = add_labelled_scrollbar(group, "Minimum Length of Segments:", 9, segment_min_length, 19,
                                              set_segment_min_length);
    Break(group);
    hide_segments_popup =
        add_choice_popup(group, "Hide Low-Scoring Segments", "OFF", "ON", &show_segments, set_hide_segments);
    Break(group);
    segment_matrix_group = add_matrix_group(group, segment_matrix_choice, select_segment_matrix);
    Break(group);
    PushButton(group, toolkit_text("Load matrix: "), load_segment_matrix);
    Advance(group);
    segment_matrix_prompt = add_matrix_prompt(group, segment_matrix_file);
    Show(window);
  });
}

void set_segment_min_length(BaR, GraphiC, std::int16_t new_value, std::int16_t) {
  run_guarded([new_value] {
    segment_min_length = new_value + 1;
    set_label(min_length_label, "Minimum Length of Segments:   %2d", segment_min_length);
    filter_all_segments();
    if (show_segments) redraw_sequence_panels();
  });
}

void calculate_segments(ButtoN) {
  run_guarded([] {
    WatchCursor();
    show_segments = true;
    calc_all_segments();
    redraw_sequence_panels();
    if (hide_segments_popup != nullptr) SetValue(hide_segments_popup, 1);
    ArrowCursor();
    flush_status_line();
  });
}

void set_hide_segments(PopuP popup) {
  run_guarded([popup] {
    show_segments = GetValue(popup) == 1;
    redraw_sequence_panels();
  });
}

// ===========================================================================
// 3. "Score Parameters"
// ===========================================================================

void open_score_parameters_dialog(IteM) {
  run_guarded([] {
    if (raise_open_dialog(SCORES_KIND)) return;
    WindoW window = make_dialog_window(SCORES_KIND, "Score Parameters", scores_dialog, score_scale_label,
                                       cutoff_label, quality_matrix_group, quality_matrix_prompt);
    if (window == nullptr) return;
    scores_dialog = window;
    GrouP group = dialog_group(window);
    PushButton(group, toolkit_text("CLOSE"), cancel_button_proc);
    Break(group);
    score_scale_label =
        add_labelled_scrollbar(group, "Score Plot Scale:", 9, score_plot_scale, 9, set_score_plot_scale);
    Break(group);
    cutoff_label =
        add_labelled_scrollbar(group, "Activity Exception Cutoff:", 9, exception_cutoff, 9, set_exception_cutoff);
    Break(group);
    quality_matrix_group = add_matrix_group(group, quality_matrix_choice, select_quality_matrix);
    Break(group);
    PushButton(group, toolkit_text("Load matrix: "), load_quality_matrix);
    Advance(group);
    quality_matrix_prompt = add_matrix_prompt(group, quality_matrix_file);
    Show(window);
  });
}

void set_score_plot_scale(BaR, GraphiC, std::int16_t new_value, std::int16_t) {
  run_guarded([new_value] {
    score_plot_scale = new_value + 1;
    recalc_quality(false, true);
    set_label(score_scale_label, "Score Plot Scale:   %2d", score_plot_scale);
  });
}

void set_exception_cutoff(BaR, GraphiC, std::int16_t new_value, std::int16_t) {
  run_guarded([new_value] {
    exception_cutoff = new_value + 1;
    recalc_quality(show_exceptions, false);
    set_label(cutoff_label, "Residue Exception Cutoff:   %2d", exception_cutoff);
  });
}

// ===========================================================================
// 4. The weight matrices of the two dialogs
// ===========================================================================

namespace {

using MatrixKeeper = void (*)(const std::string& file, UserMatrix* matrix);

// Asks for a matrix file and reads it. A matrix that cannot be expanded onto
// the loaded residues is refused here with the matrix code's message, so a bad
// choice never replaces a good one. On success the matrix is kept (its choice
// becomes 2) and the prompt shows its name; a cancel or a failure changes
// nothing and returns false.
bool choose_matrix_file(MatrixKeeper keep, bool keep_negative, PrompT& prompt) {
  char chosen[CHOSEN_NAME_BUFFER] = {};
  if (!GetInputFileName(chosen, CHOSEN_NAME_BUFFER - 1, toolkit_text(""), toolkit_text(""))) return false;
  chosen[CHOSEN_NAME_BUFFER - 1] = '\0';
  const std::string name = chosen;
  if (name.empty()) return false;
  UserMatrix* matrix = load_matrix_file(name);
  if (matrix == nullptr) return false;
  ScoreTable table;
  const int saved_avscore = mat_avscore;
  const int symbols = build_score_matrix(matrix, table, keep_negative, 100);
  mat_avscore = saved_avscore;
  if (symbols <= 0) {
    free_user_matrix(matrix);
    return false;
  }
  keep(name, matrix);
  if (prompt != nullptr) SetTitle(prompt, toolkit_text(name.c_str()));
  return true;
}

// The group shows the choice in force.
void show_choice(GrouP group, int choice) {
  if (group != nullptr) SetValue(group, choice == 2 ? 2 : 1);
}

void quality_matrix_changed() { recalc_quality(show_exceptions, true); }

void segment_matrix_changed() {
  // Segments follow their matrix even while they are hidden.
  calc_all_segments();
  if (show_segments) redraw_sequence_panels();
  flush_status_line();
}

}  // namespace

void load_quality_matrix(ButtoN) {
  run_guarded([] {
    if (choose_matrix_file(set_quality_user_matrix, false, quality_matrix_prompt)) quality_matrix_changed();
    show_choice(quality_matrix_group, quality_matrix_choice);
  });
}

void select_quality_matrix(GrouP group) {
  run_guarded([group] {
    if (GetValue(group) == 2) {
      if (!quality_matrix_file.empty() && quality_user_matrix != nullptr) {
        quality_matrix_choice = 2;
      } else if (!choose_matrix_file(set_quality_user_matrix, false, quality_matrix_prompt)) {
        show_choice(quality_matrix_group, quality_matrix_choice);
        return;
      }
    } else {
      quality_matrix_choice = 1;
    }
    quality_matrix_changed();
    show_choice(quality_matrix_group, quality_matrix_choice);
  });
}

void load_segment_matrix(ButtoN) {
  run_guarded([] {
    if (choose_matrix_file(set_segment_user_matrix, true, segment_matrix_prompt)) segment_matrix_changed();
    show_choice(segment_matrix_group, segment_matrix_choice);
  });
}

void select_segment_matrix(GrouP group) {
  run_guarded([group] {
    if (GetValue(group) == 2) {
      if (!segment_matrix_file.empty() && segment_user_matrix != nullptr) {
        segment_matrix_choice = 2;
      } else if (!choose_matrix_file(set_segment_user_matrix, true, segment_matrix_prompt)) {
        show_choice(segment_matrix_group, segment_matrix_choice);
        return;
      }
    } else {
      segment_matrix_choice = 1;
    }
    segment_matrix_changed();
    show_choice(segment_matrix_group, segment_matrix_choice);
  });
}

// ===========================================================================
// 5. "Show Exceptional Activities"
// ===========================================================================

void toggle_exceptions(IteM item) {
  run_guarded([item] {
    show_exceptions = !show_exceptions;
    // The toolkit has toggled the mark already; it follows the setting whatever it did.
    SetStatus(item, show_exceptions);
    draw_shown_sequence_panels();
  });
}

// ===========================================================================
// 6. "Save Quality Scores to File"
// ===========================================================================

void save_quality_scores_menu(IteM) {
  run_guarded([] {
    if (no_sequences) {
      show_error("No file loaded");
      return;
    }
    if (current_display.names_panel == nullptr || current_display.sequence_panel == nullptr) return;
    if (!any_row_selected(record_of_panel(current_display.names_panel))) {
      show_notice("Select sequences to be written by clicking on the names.");
      return;
    }
    if (raise_open_dialog(SAVE_KIND)) return;
    const std::string default_name = default_quality_file_name();
    WindoW window = make_dialog_window(SAVE_KIND, "SAVE QUALITY SCORES", quality_save_dialog, quality_file_text);
    if (window == nullptr) return;
    quality_save_dialog = window;
    stdLineHeight = 18;
    SelectFont(programFont);
    add_prompt(as_group(window), "SAVE QUALITY SCORES TO:");
    stdLineHeight = 18;
    SelectFont(programFont);
    Break(window);
    quality_file_text = add_file_name_field(as_group(window), default_name.c_str());
    Break(window);
    add_button_row(window, OK_BUTTON_LABEL, write_quality_scores, "CANCEL");
    Show(window);
  });
}

void write_quality_scores(ButtoN) {
  run_guarded([] {
    if (quality_file_text == nullptr) return;
    if (current_display.names_panel == nullptr || current_display.sequence_panel == nullptr) return;
    std::string name;
    if (!read_file_name_field(quality_file_text, name)) return;
    const PanelRecord& names = record_of_panel(current_display.names_panel);
    const PanelRecord& sequences = record_of_panel(current_display.sequence_panel);
    const bool written = write_quality_scores_file(name, names, sequences);
    flush_status_line();
    if (written && quality_save_dialog != nullptr) remove_dialog(quality_save_dialog);
  });
}
