// Writing a display as PostScript: the File menu's three items and their dialog.
//
// The dialog collects the print settings (kept for the whole run in
// postscript_layout.h) and stays open after each OK, so several files can be
// written with changed settings; CLOSE or its close box removes it.

#include "gui/dialogs/postscript_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/app/callback_guard.h"
#include "gui/app/toolkit_messages.h"
#include "gui/dialogs/dialog_blocks.h"
#include "gui/logic/colour_rules.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/logic/panel_record.h"
#include "gui/logic/postscript_colours.h"
#include "gui/logic/postscript_layout.h"
#include "gui/logic/postscript_writer.h"

namespace {

const char* const PS_DIALOG_KIND = "write postscript";

// The open dialog's window and the fields its actions read (null while it is
// closed), and the display it writes.
WindoW ps_dialog = nullptr;
TexT ps_file_field = nullptr;
TexT ps_colors_field = nullptr;
TexT ps_block_length_field = nullptr;
int ps_dialog_pair = ALIGNMENT_PAIR;

// The two-choice popups read their choice into these, then into the settings.
bool header_choice = true;
bool curve_choice = true;
bool ruler_choice = true;
bool seqnos_choice = true;
bool resize_choice = true;

char* toolkit_text(const char* text) { return const_cast<char*>(text); }

void show_block_length() {
  if (ps_block_length_field == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", ps_block_length);
  SetTitle(ps_block_length_field, text);
}

void set_ps_page_size(PopuP popup) {
  run_guarded([&] {
    set_ps_page_size_value(GetValue(popup) == 1 ? 0 : 1);
    show_block_length();
  });
}

void set_ps_orientation(PopuP popup) {
  run_guarded([&] {
    set_ps_orientation_value(GetValue(popup) == 1 ? 0 : 1);
    show_block_length();
  });
}

void read_choice(PopuP popup, bool& choice, int& setting) {
  run_guarded([&] {
    get_popup_flag(popup, &choice);
    setting = choice ? 1 : 0;
  });
}

void set_ps_header(PopuP popup) { read_choice(popup, header_choice, ps_header); }
void set_ps_curve(PopuP popup) { read_choice(popup, curve_choice, ps_curve); }
void set_ps_ruler(PopuP popup) { read_choice(popup, ruler_choice, ps_ruler); }
void set_ps_seqnos(PopuP popup) { read_choice(popup, seqnos_choice, ps_seqnos); }
void set_ps_resize(PopuP popup) { read_choice(popup, resize_choice, ps_resize); }

// The print takes the window's colours and marks as they are now: the colour
// table's names and screen components (the colour file then sets the printed
// ones), the background colouring and whether segments and exceptions show.
void copy_window_colours() {
  const int count = std::clamp(color_count, 0, RGB_INDEX_SIZE);
  ps_colours.assign(static_cast<std::size_t>(count), PsColour());
  for (int k = 0; k < count; ++k) {
    PsColour& colour = ps_colours[static_cast<std::size_t>(k)];
    colour.name = rgb_index[k].name;
    colour.red = rgb_index[k].red;
    colour.green = rgb_index[k].green;
    colour.blue = rgb_index[k].blue;
  }
  ps_background_coloring = background_coloring;
  ps_show_segments = show_segments ? 1 : 0;
  ps_show_exceptions = show_exceptions ? 1 : 0;
}

// The OK of the dialog: writes its display to the typed file with the typed
// colour file; the dialog stays open.
void write_ps_ok(ButtoN) {
  run_guarded([] {
    if (ps_dialog == nullptr) return;
    const std::string output = get_field_text(ps_file_field);
    const std::string colours = get_field_text(ps_colors_field);
    copy_window_colours();
    write_display_postscript(ps_dialog_pair, output, colours);
    flush_status_line();
  });
}

void open_write_ps_dialog(int pair_number, const char* heading) {
  // The dialog of this display, open already, comes to the front; one of another
  // display gives way to the new one.
  if (ps_dialog != nullptr && ps_dialog_pair == pair_number && raise_open_dialog(PS_DIALOG_KIND)) return;
  const std::string proposed_output = prepare_ps_dialog(pair_number);
  ps_dialog_pair = pair_number;
  ps_dialog = make_dialog_window(PS_DIALOG_KIND, "WRITE POSTSCRIPT FILE", ps_dialog, ps_file_field,
                                 ps_colors_field, ps_block_length_field);
  if (ps_dialog == nullptr) return;
  GrouP window = reinterpret_cast<GrouP>(ps_dialog);

  add_prompt(window, heading);
  Break(window);
  ps_file_field = add_file_name_field(window, "");
  Break(window);
  add_prompt(window, "PS Colors File :");
  Break(window);
  ps_colors_field = add_file_name_field(window, ps_colors_file.c_str());
  Break(window);

  add_prompt(window, "Page Size");
  Advance(window);
  PopuP page = PopupList(window, TRUE, set_ps_page_size);
  PopupItem(page, toolkit_text("A4"));
  PopupItem(page, toolkit_text("A3"));
  SetValue(page, ps_page_size == 0 ? 1 : 2);
  Break(window);
  add_prompt(window, "Orientation");
  Advance(window);
  PopuP orientation = PopupList(window, TRUE, set_ps_orientation);
  PopupItem(orientation, toolkit_text("LANDSCAPE"));
  PopupItem(orientation, toolkit_text("PORTRAIT"));
  SetValue(orientation, ps_orientation == 0 ? 1 : 2);
  Break(window);

  header_choice = ps_header != 0;
  curve_choice = ps_curve != 0;
  ruler_choice = ps_ruler != 0;
  seqnos_choice = ps_seqnos != 0;
  resize_choice = ps_resize != 0;
  add_choice_popup(window, "Print Header :", "YES", "NO", &header_choice, set_ps_header);
  Advance(window);
  add_choice_popup(window, "Print Quality Curve :", "YES", "NO", &curve_choice, set_ps_curve);
  Break(window);
  add_choice_popup(window, "Print Ruler :", "YES", "NO", &ruler_choice, set_ps_ruler);
  Advance(window);
  add_choice_popup(window, "Print Sequence Numbers :", "YES", "NO", &seqnos_choice, set_ps_seqnos);
  Break(window);
  add_choice_popup(window, "Resize to fit page:", "YES", "NO", &resize_choice, set_ps_resize);
  Break(window);

  add_prompt(window, "Print from position :");
  Advance(window);
  add_int_field(window, ps_from, 0, 10000, 5, "%5d");
  Advance(window);
  add_prompt(window, "to :");
  Advance(window);
  add_int_field(window, ps_to, 0, 10000, 5, "%5d");
  Break(window);
  add_prompt(window, "Use block length :");
  Advance(window);
  ps_block_length_field = add_int_field(window, ps_block_length, 0, 10000, 5, "%5d");
  Break(window);

  add_button_row(ps_dialog, OK_BUTTON_LABEL, write_ps_ok, "CLOSE");
  SetTitle(ps_file_field, toolkit_text(proposed_output.c_str()));
  Show(ps_dialog);
}

void write_ps_menu(int pair_number, const char* heading) {
  run_guarded([&] {
    if (!ps_display_loaded(pair_number)) return;
    open_write_ps_dialog(pair_number, heading);
  });
}

void write_alignment_ps_menu(IteM) { write_ps_menu(ALIGNMENT_PAIR, "WRITE SEQUENCES TO:"); }
void write_profile1_ps_menu(IteM) { write_ps_menu(PROFILE1_PAIR, "WRITE PROFILE 1 TO:"); }
void write_profile2_ps_menu(IteM) { write_ps_menu(PROFILE2_PAIR, "WRITE PROFILE 2 TO:"); }

}  // namespace

Nlm_ItmActnProc postscript_menu_action(const char* label) {
  if (label == nullptr) return nullptr;
  if (std::strcmp(label, "Write Alignment as PostScript") == 0) return write_alignment_ps_menu;
  if (std::strcmp(label, "Write Profile 1 as PostScript") == 0) return write_profile1_ps_menu;
  if (std::strcmp(label, "Write Profile 2 as PostScript") == 0) return write_profile2_ps_menu;
  return nullptr;
}
