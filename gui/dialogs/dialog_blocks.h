// The pieces every dialog is built from: its window, labels, two-choice popups,
// file-name and number fields, the button row, the procedures that end it, and
// the record of which dialogs are open (one of a kind at a time).
#pragma once

#include <vibrant.h>

#include <cstdint>
#include <functional>
#include <string>

// ---------------------------------------------------------------------------
// Flags from controls (the one-line callbacks of check boxes, status items and
// two-choice popups call these with their flag)
// ---------------------------------------------------------------------------

// flag := 1 when the check box or status item's status is 1, else 0. Returns
// the status read.
int get_status_flag(Handle item, bool* flag);
// flag := 1 when the popup's first item is chosen, else 0.
void get_popup_flag(PopuP popup, bool* flag);

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

// Moves the next control position of a window or group by dx, dy pixels
// (negative amounts move it left or up).
void advance_position(Handle object, std::int16_t dx, std::int16_t dy);
// A left-justified label in systemFont, as wide as its text and
// dialogTextHeight high. With no text (null) nothing is added and null returned.
PrompT add_prompt(GrouP parent, const char* text);
// A label (when given), then on the same line a popup of two items bound to
// flag: item 1 shows while the flag is set, item 2 while it is not, and
// get_popup_flag reads it back the same way. action runs on every choice.
PopuP add_choice_popup(GrouP parent, const char* label, const char* first_item, const char* second_item,
                       bool* flag, PupActnProc action);

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

// A file-name field: stdLineHeight 18 and programFont, then a DialogText 35
// characters wide holding text, with no action of its own.
TexT add_file_name_field(GrouP parent, const char* text);
// The whole text of a field (never cut to a buffer's size).
std::string get_field_text(TexT field);
// The name typed in a file-name field, without its white space. False, after an
// error box, when the name is longer than the file-name limit; name is then empty.
bool read_file_name_field(TexT field, std::string& name);

// Applies a number field's text to the setting it is bound to (nothing for a
// field not made by add_int_field or add_real_field).
void number_field_action(TexT field);
// A number field bound to an integer setting: a DialogText `width` characters
// wide holding the setting written with format (for example "%5d"). On every
// change of its text, the field's first nine characters are read as a number
// and stored into the setting when they lie in [low, high]; any other value is
// ignored. An owner that gives the field an action of its own calls
// number_field_action from it.
TexT add_int_field(GrouP parent, int& setting, int low, int high, std::int16_t width, const char* format,
                   TxtActnProc action = number_field_action);
// The same for a real setting (format for example "%.2f"); the value is stored
// in single precision.
TexT add_real_field(GrouP parent, float& setting, double low, double high, std::int16_t width,
                    const char* format, TxtActnProc action = number_field_action);

// ---------------------------------------------------------------------------
// Dialog windows, their buttons and their end
// ---------------------------------------------------------------------------

// The OK button's label, with two blanks on each side.
extern const char* const OK_BUTTON_LABEL;

// When a dialog of this kind is open, brings it to the front and returns true;
// false when none is open. A command that opens a dialog calls this first.
bool raise_open_dialog(const std::string& kind);
// True while a dialog of this kind is open.
bool dialog_is_open(const std::string& kind);

// Records that `forget` is to run when the open dialog of kind goes (used by
// make_dialog_window).
void on_dialog_removed(const std::string& kind, std::function<void()> forget);
// The dialog window of kind, made by the conventions: systemFont selected,
// stdCharWidth and stdLineHeight taken from it, then a fixed window centred
// horizontally a third down the screen, fitted to its contents, with
// close_dialog_proc on its close box. It becomes the open dialog of its kind (a
// copy still open is removed first). Every handle variable given is set to null
// when the dialog goes by its close box, its CLOSE or CANCEL button or
// remove_dialog, so no action reads a closed copy's controls: pass the
// module-level variables that will hold the window and the controls the
// dialog's actions read. (The toolkit releases a removed window's objects only
// at the program's end, so a plain Remove goes unnoticed: use remove_dialog.)
WindoW make_dialog_window_of_kind(const std::string& kind, const char* title);
template <typename... HandleVariables>
WindoW make_dialog_window(const std::string& kind, const char* title, HandleVariables&... handles) {
  WindoW window = make_dialog_window_of_kind(kind, title);
  (on_dialog_removed(kind, [&handles] { handles = nullptr; }), ...);
  return window;
}

// The action buttons: a hidden group of two columns; ok_dx pixels right and 20
// down, ok_label with ok_action (none when ok_action is null); 20 pixels
// further right, end_label ("CLOSE" or "CANCEL") with cancel_button_proc.
GrouP add_button_row(WindoW window, const char* ok_label, BtnActnProc ok_action, const char* end_label,
                     std::int16_t ok_dx = 60);

// Removes a dialog window and forgets its handles: the end of every dialog. An
// OK action that ends its dialog calls this, not Remove. Null does nothing.
void remove_dialog(WindoW window);
// The close-box procedure of every dialog.
void close_dialog_proc(WindoW window);
// The action of every "CLOSE" and "CANCEL" button: removes the button's window.
void cancel_button_proc(ButtoN button);
