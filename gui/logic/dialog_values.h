// The rules behind the dialogs' controls, kept free of the toolkit: typed names
// without blanks, number fields and their ranges, the save dialog's file names
// by format, and the flags read from check boxes and two-choice popups.
#pragma once

#include <cstddef>
#include <string>

// ---------------------------------------------------------------------------
// Typed names
// ---------------------------------------------------------------------------

// The text with every white-space character (blank, tab, newline, carriage
// return, vertical tab, form feed) left out; the others keep their order.
std::string remove_blanks(const std::string& text);

// ---------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------

// A number field's action reads at most this many characters of its text.
constexpr std::size_t NUMBER_FIELD_CHARACTERS = 9;

// The integer at the start of the field's first nine characters: leading white
// space is skipped, an optional sign taken, and the number ends at the first
// character that is not a digit. A text without a number gives 0.
int number_field_int(const std::string& text);
// The same for a real number in decimal notation (digits, an optional point
// and fraction, an optional exponent). A value too large for a double gives
// plus or minus infinity, one too small 0.
double number_field_real(const std::string& text);

// The number-field rule: the value read from text is stored into setting when
// it lies in [low, high], both ends included; any other value is ignored and
// the setting keeps its value. True when the value was stored.
bool store_int_field(const std::string& text, int low, int high, int& setting);
// The same for a real setting: the range is checked on the value read, and the
// value stored in single precision.
bool store_real_field(const std::string& text, double low, double high, float& setting);

// ---------------------------------------------------------------------------
// The save dialog's file names
// ---------------------------------------------------------------------------

// The codes of save_format, in the order of the dialog's "Format" buttons.
constexpr int SAVE_FORMAT_ALN = 5;
constexpr int SAVE_FORMAT_PIR = 2;
constexpr int SAVE_FORMAT_MSF = 6;
constexpr int SAVE_FORMAT_PHYLIP = 9;
constexpr int SAVE_FORMAT_GDE = 4;

// The format of "Format" button 1 to 5; 0 for any other button number.
int save_format_of_button(int button);
// The button (1 to 5) of a format code; 0 for an unknown code.
int save_format_button(int save_format);
// The file extension of a format code, without its '.': "aln", "pir", "msf",
// "phy" or "gde"; empty for an unknown code.
const char* save_format_extension(int save_format);

// The name the save dialog proposes for file_name: its root (get_file_root)
// followed by the format's extension.
std::string default_save_name(const std::string& file_name, int save_format);
// The name after the format changed to save_format: the text from the last '.'
// of its last path component on is cut (a dot in a directory name never
// counts), then '.' and the format's extension are appended. An unknown format
// leaves the name as it is.
std::string rewrite_save_name(const std::string& name, int save_format);

// ---------------------------------------------------------------------------
// Flags from controls
// ---------------------------------------------------------------------------

// A check box or status item sets its flag only when its status reads 1.
bool status_flag_value(int status);
// A two-choice popup sets its flag when its first item (value 1) is chosen.
bool popup_flag_value(int value);
// The popup value that shows a flag: item 1 for on, item 2 for off.
int popup_value_of_flag(bool flag);
