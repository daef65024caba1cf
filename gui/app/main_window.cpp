// The main window: its menu bar, its controls, the three displays, the status
// line and the event loop; the switch between the display modes.
//
// 1. Building the window
// 2. The display mode
// 3. The window's controls

#include "gui/app/main_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/app/callback_guard.h"
#include "gui/app/program_main.h"
#include "gui/app/quit_program.h"
#include "gui/app/window_state.h"
#include "gui/logic/colour_rules.h"
#include "gui/logic/column_quality.h"
#include "gui/logic/low_scoring_segments.h"
#include "gui/logic/panel_layout.h"
#include "gui/logic/store_edits.h"
#include "gui/logic/store_order.h"
#include "gui/menus/menu_bar.h"
#include "gui/panels/panel_draw.h"
#include "gui/panels/panel_pair.h"
#include "gui/panels/panel_refresh.h"

namespace {

// Rows the alignment display is first made for.
constexpr int initial_alignment_rows = 20;

// These four callbacks only pass their control on to the function that does the work. Capturing by
// reference is enough because run_guarded calls the lambda before it returns.
void mode_popup_action(PopuP popup) {
  run_guarded([&] { set_display_mode(popup); });
}
void font_size_action(PopuP popup) {
  run_guarded([&] { set_font_size(popup); });
}
void word_length_action(PopuP popup) {
  run_guarded([&] { word_length_changed(popup); });
}
void scroll_lock_action(ButtoN box) {
  run_guarded([&] { set_scroll_lock(box); });
}

// Moves the window's next position the given pixels to the right.
void advance_position(WindoW window, int pixels) {
  // The position is read, shifted and written back, so only x changes and the next control stays
  // on the same row.
  PoinT point;
  GetNextPosition(window, &point);
  point.x = static_cast<Nlm_Int2>(point.x + pixels);
  SetNextPosition(window, point);
}

// Builds the toolkit's font description from its parts: make_font("courier", 10) parses
// "courier,10,m". The buffer holds 63 characters and a longer description would be cut, so names
// must stay short.
FonT make_font(const char* name, int size) {
  char font_spec[64];
  std::snprintf(font_spec, sizeof font_spec, "%s,%d,%c", name, size, 'm');
  return ParseFont(font_spec);
}

// Adds one item per number, both ends included; equal ends add a single item and from above to
// adds none. When from is 1, an item's position equals its number, which the word length popup
// relies on.
void popup_numbers(PopuP popup, int from, int to) {
  for (int k = from; k <= to; ++k) {
    // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", k);
    PopupItem(popup, text);
  }
}

// A label before a popup: right-justified, as tall as a text field.
void control_label(const char* text) {
  StaticPrompt(main_window, const_cast<char*>(text), 0, dialogTextHeight, systemFont, 'r');
}

// Callers pass the mode being left: MODE_PROFILE on entering the multiple alignment mode,
// MODE_MULTIPLE on entering the profile mode. The help menu is not among the menus changed.
void apply_menu_modes(int excluded) {
  set_menu_mode(file_menu_items, excluded);
  set_menu_mode(alignment_menu_items, excluded);
  set_menu_mode(edit_menu_items, excluded);
  set_menu_mode(trees_menu_items, excluded);
  set_menu_mode(colors_menu_items, excluded);
  set_menu_mode(quality_menu_items, excluded);
}

// The panels of the current mode drawn again from their records.
void draw_shown_panels() {
  // Only the visible mode's panels are drawn, so a hidden display has to be filled and drawn when
  // its mode is chosen again.
  if (display_mode == 1) {
    draw_panel(alignment_display.names_panel);
    draw_panel(alignment_display.sequence_panel);
  } else {
    draw_panel(profile1_display.names_panel);
    draw_panel(profile1_display.sequence_panel);
    draw_panel(profile2_display.names_panel);
    draw_panel(profile2_display.sequence_panel);
  }
}

// The layout measures taken from the first layout of the window.
void record_layout_measures() {
  RecT window;
  RecT first_names;
  RecT first_sequences;
  RecT lowest_names;
  RecT profile1_names;
  RecT profile2_names;
  ObjectRect(main_window, &window);
  // In profile mode the top panels belong to profile 1 and the lowest to profile 2; in alignment
  // mode the single pair serves as both.
  const bool profiles = display_mode != 1;
  ObjectRect(profiles ? profile1_display.names_panel : alignment_display.names_panel, &first_names);
  ObjectRect(profiles ? profile1_display.sequence_panel : alignment_display.sequence_panel, &first_sequences);
  ObjectRect(profiles ? profile2_display.names_panel : alignment_display.names_panel, &lowest_names);
  ObjectRect(profile1_display.names_panel, &profile1_names);
  ObjectRect(profile2_display.names_panel, &profile2_names);
  LayoutMeasures& m = layout_measures;
  // The margin is the window's height less the panel's bottom edge: a window from 100 to 700 with
  // a panel ending at 560 leaves 40. The right margin below is found the same way from the widths.
  m.panel_bottom_margin = (window.bottom - window.top) - lowest_names.bottom;
  m.panel_left = first_names.left;
  m.panel_top = first_names.top;
  m.panel_right_margin = (window.right - window.left) - first_sequences.right;
  // The gap is taken from the two profile panels in either mode, even while their groups are
  // hidden.
  m.profile_gap = profile2_names.top - profile1_names.bottom;
}

// ---- The Edit commands' drawing (store_edits' hooks) -----------------------
// The store edits rebuild and repaint the displays through these, once the
// window's panels exist.
void install_edit_hooks() {
  // The hooks receive a pair number and look its record up at each call, so they capture nothing
  // and work on the display's current record.
  refresh_display_hook = [](int pair, int first, int last, int reset) {
    refresh_panel_pair(display_record(pair), first, last, reset);
  };
  draw_panel_hook = [](int pair, int kind) {
    const DisplayRecord& display = display_record(pair);
    // Every kind other than SEQUENCE_PANEL draws the names panel.
    draw_panel(kind == SEQUENCE_PANEL ? display.sequence_panel : display.names_panel);
  };
  draw_names_hook = [](int pair) { draw_names_panel(display_record(pair).names_panel); };
  draw_column_range_hook = [](int pair, int first, int last, int selected) {
    draw_column_range(display_record(pair).sequence_panel, first, last, selected);
  };
}
// ---- end of the Edit commands' drawing -------------------------------------

}  // namespace

// ===========================================================================
// 1. Building the window
// ===========================================================================

void run_main_window() {
  ProcessUpdatesFirst(FALSE);
  const std::string title = std::string("Tambril") + revision;
  main_window = DocumentWindow(-50, -33, -10, -10, const_cast<char*>(title.c_str()), quit_window_proc,
                               main_window_resized);
  SetGroupSpacing(main_window, 0, 10);
  make_menu_bar(main_window);
  // A profile 1 loaded before the window opens makes it start in profile mode. The popup's value
  // and the choice of groups to show further down both follow from this.
  display_mode = profile1_empty ? 1 : 2;
  make_file_menu();
  make_edit_menu();
  make_alignment_menu();
  make_trees_menu();
  make_colors_menu();
  make_quality_menu();
  make_help_menu();

  // The order of the two items matters: set_display_mode reads item 1 as multiple alignment and
  // item 2 as profile mode.
  mode_popup = PopupList(main_window, TRUE, mode_popup_action);
  PopupItem(mode_popup, "Multiple Alignment Mode");
  PopupItem(mode_popup, "Profile Alignment Mode");
  SetValue(mode_popup, display_mode == 1 ? 1 : 2);
  display_font = make_font("courier", font_sizes[font_size_index]);
  help_font = make_font("times", 10);

  Advance(main_window);
  advance_position(main_window, 20);
  control_label("Font Size:");
  Advance(main_window);
  font_size_popup = PopupList(main_window, TRUE, font_size_action);
  for (int size : font_sizes) popup_numbers(font_size_popup, size, size);
  // Popup values count from 1 and font_size_index from 0, hence the added one here and the
  // subtracted one in set_font_size.
  SetValue(font_size_popup, static_cast<Nlm_Int2>(font_size_index + 1));

  Advance(main_window);
  advance_position(main_window, 20);
  control_label("Word Length:");
  Advance(main_window);
  word_length_popup = PopupList(main_window, TRUE, word_length_action);
  popup_numbers(word_length_popup, 1, MAX_WORD_LENGTH);
  // No offset is needed here, because the items start at 1 and each item's position is the word
  // length itself.
  SetValue(word_length_popup, static_cast<Nlm_Int2>(word_length));

  Advance(main_window);
  advance_position(main_window, 20);
  lock_scroll_box = CheckBox(main_window, "Lock Scroll", scroll_lock_action);
  SetStatus(lock_scroll_box, scroll_lock != 0);
  Break(main_window);

  // This comes before the sizes below, which are counted in stdCharWidth and stdLineHeight.
  select_display_font_measures();
  // Remembered so that the profile panels can later be placed on the same spot as the alignment
  // panels; only one of the two sets is shown at a time.
  PoinT panels_position;
  GetNextPosition(main_window, &panels_position);

  const int screen_width = screenRect.right - screenRect.left;
  const int screen_height = screenRect.bottom - screenRect.top;
  const int names_width = 22 * stdCharWidth;
  int sequence_width = 62 * stdCharWidth + 2;
  // The names keep their width and the sequences give way on a narrow screen. With characters 8
  // pixels wide the panels want 176 + 498 = 674 pixels; on a 640 pixel screen the sequence panel
  // shrinks to 464.
  if (names_width + sequence_width > screen_width) sequence_width = screen_width - names_width;
  const int alignment_height =
      std::min((footer_max + initial_alignment_rows + 1) * stdLineHeight + 52, screen_height);
  const int profile_height = std::min((profile_rows_max + 1) * stdLineHeight + 52, screen_height);

  alignment_group = create_panel_pair(main_window, ALIGNMENT_PAIR, names_width, sequence_width, alignment_height, 1,
                                      seq_count, alignment_display);
  position_scroll_bars(alignment_display);
  // Back to the remembered place, over the alignment panels. Profile 2 gets no such reset and so
  // follows profile 1.
  SetNextPosition(main_window, panels_position);
  profile1_group = create_panel_pair(main_window, PROFILE1_PAIR, names_width, sequence_width, profile_height, 1,
                                     profile1_count, profile1_display);
  position_scroll_bars(profile1_display);
  // Creation takes a first sequence counted from 1 and a number of sequences, while the refresh
  // calls below take first and last rows counted from 0. With 3 of 8 sequences in profile 1,
  // profile 2 is created from 4 with 5 sequences and refreshed over rows 3 to 7.
  profile2_group = create_panel_pair(main_window, PROFILE2_PAIR, names_width, sequence_width, profile_height,
                                     profile1_count + 1, seq_count - profile1_count, profile2_display);
  position_scroll_bars(profile2_display);
  install_edit_hooks();  // the Edit commands draw from here on

  Break(main_window);
  SelectFont(systemFont);
  // From here the two measures describe the system font, so panel sizes in display characters must
  // be worked out above this point.
  stdCharWidth = CharWidth('A');
  stdLineHeight = LineHeight();
  message_line = StaticPrompt(main_window, "", 500, 0, systemFont, 'l');

  if (display_mode == 2) {
    Hide(alignment_group);
    profile_number = 1;
    Show(profile1_group);
    Show(profile2_group);
    Show(lock_scroll_box);
    current_display = profile1_display;
    Select(profile1_group);
    refresh_panel_pair(profile1_display, 0, profile1_count - 1, 1);
    refresh_panel_pair(profile2_display, profile1_count, seq_count - 1, 1);
  } else {
    Hide(profile1_group);
    Hide(profile2_group);
    Hide(lock_scroll_box);
    profile_number = 0;
    Show(alignment_group);
    current_display = alignment_display;
    Select(alignment_group);
    refresh_panel_pair(alignment_display, 0, seq_count - 1, 1);
  }
  Show(main_window);
  // Measured after the starting mode's groups and the window itself are shown, and before the
  // event loop can deliver a resize by the user.
  record_layout_measures();
  // The PostScript block length takes its default for the page settings here
  // once the PostScript writer exists.
  window_ready = 1;
  ProcessEvents();
}

// ===========================================================================
// 2. The display mode
// ===========================================================================

void switch_alignment_mode() {
  // Expects display_mode to hold the new mode already. Each branch hides the old groups first and
  // shows the new ones only after their panels are filled; any value other than 1 or 2 changes
  // nothing.
  if (display_mode == 1) {
    Hide(profile1_group);
    Hide(profile2_group);
    Hide(lock_scroll_box);
    SetValue(mode_popup, 1);
    layout_alignment_panels();
    apply_menu_modes(MODE_PROFILE);
    current_display = alignment_display;
    // The store is converted before the fill, so that the panel records are built from the store
    // as this mode keeps it.
    store_to_multiple_mode();
    fill_panel_pair(alignment_display.names_panel, alignment_display.sequence_panel, alignment_display.modified, 0,
                    seq_count - 1, 1);
    Show(alignment_group);
  } else if (display_mode == 2) {
    Hide(alignment_group);
    layout_profile_panels(seq_count, 0);
    SetValue(mode_popup, 2);
    // This has to precede the fills below, which split the sequences at profile1_count: rows 0 to
    // profile1_count - 1 go to profile 1 and the rest to profile 2.
    store_to_profile_mode();
    apply_menu_modes(MODE_MULTIPLE);
    current_display = profile1_display;
    fill_panel_pair(profile1_display.names_panel, profile1_display.sequence_panel, profile1_display.modified, 0,
                    profile1_count - 1, 1);
    fill_panel_pair(profile2_display.names_panel, profile2_display.sequence_panel, profile2_display.modified,
                    profile1_count, seq_count - 1, 1);
    Show(profile1_group);
    Show(profile2_group);
    Show(lock_scroll_box);
  } else {
    return;
  }
  // The bars follow the records just filled, not the contents shown before.
  draw_shown_panels();
  set_names_scroll_bars(1);
  set_sequence_scroll_bars(1);
}

// The mode is stored first because switch_alignment_mode reads it from display_mode. Choosing the
// mode already shown runs the whole switch again.
void set_display_mode(PopuP popup) {
  display_mode = GetValue(popup) == 1 ? 1 : 2;
  switch_alignment_mode();
}

// ===========================================================================
// 3. The window's controls
// ===========================================================================

void set_font_size(PopuP popup) {
  // The clamp keeps the index inside font_sizes whatever the popup returns: item 3 gives index 2,
  // and a value of 0 gives index 0.
  font_size_index = std::clamp(GetValue(popup) - 1, 0, FONT_SIZE_COUNT - 1);
  display_font = make_font("courier", font_sizes[font_size_index]);
  // The measures must follow the new font before the panels are drawn with it, and the scroll bars
  // are set last.
  select_display_font_measures();
  draw_shown_panels();
  set_names_scroll_bars(0);
  set_sequence_scroll_bars(0);
}

// Changes the word length, which empties a loaded store because its sequences are coded as words
// of the old length. The checks that can refuse come first, so a refused change leaves the store
// and settings alone.
void word_length_changed(PopuP popup) {
  const int length = GetValue(popup);
  if (length < 1 || length > MAX_WORD_LENGTH) {
    // The popup already shows the refused choice, so it is set back to the length in force.
    SetValue(popup, static_cast<Nlm_Int2>(word_length));
    return;
  }
  // With nothing loaded there is nothing to lose, so no question is asked, and the colours,
  // matrices and penalties stay as they are.
  if (seq_count == 0) {
    word_length = length;
    return;
  }
  // Only 'n' cancels; any other answer goes on to unload the sequences.
  if (ask_yes_no("Changing the alphabet size will cause existing sequences to be unloaded",
                 "Do you want to continue ") == 'n') {
    SetValue(popup, static_cast<Nlm_Int2>(word_length));
    return;
  }
  unload_for_word_length(length);
  edits_word_length_changed();  // cut rows hold words of the old length
  if (display_mode == 2) {
    // A last row of -1 is an empty range, so the panels are rebuilt without sequences.
    refresh_panel_pair(profile1_display, 0, -1, 1);
    refresh_panel_pair(profile2_display, 0, -1, 1);
  } else {
    refresh_panel_pair(alignment_display, 0, -1, 1);
  }
  // Colouring returns to black and white.
  use_black_and_white();
  // The flags are passed after the switch to black and white, so the menu marks show the scheme
  // now in force.
  show_colour_scheme_marks(black_and_white_on, default_colors_on, user_colors_on);
  // Every weight matrix returns to identity.
  matrix_choice = 1;
  matrix = "id";
  pwmatrix_choice = 1;
  pwmatrix = "id";
  matrix_file.clear();
  pwmatrix_file.clear();
  quality_matrix_choice = 1;
  quality_matrix_file.clear();
  segment_matrix_choice = 1;
  segment_matrix_file.clear();
  // The residue gap penalties hold one value per word of the alphabet, so a table read for the old
  // words no longer fits.
  user_penalties_off = true;
}

void set_scroll_lock(ButtoN box) {
  scroll_lock = GetStatus(box) ? 1 : 0;
  bool moved = false;
  for (int pair : {PROFILE1_PAIR, PROFILE2_PAIR}) {
    PanelRecord& record = panel_record(pair, SEQUENCE_PANEL);
    // Locking records where each profile stands, so their relative shift is known: profiles at
    // columns 10 and 25 keep offsets 10 and 25, which is 15 apart. Unlocking sets both offsets to
    // 0.
    record.lock_offset = scroll_lock != 0 ? record.first_column : 0;
    // Unlocked, a profile that was showing the blank columns before its start
    // begins at its first column again, where its own bar can show it.
    if (scroll_lock == 0 && record.first_column < 0) {
      record.first_column = 0;
      moved = true;
    }
  }
  // The bars are set once both records are final; the panels need drawing again only if a profile
  // was moved back to its first column.
  set_sequence_scroll_bars(0);
  if (moved) {
    draw_panel(profile1_display.sequence_panel);
    draw_panel(profile2_display.sequence_panel);
  }
}
