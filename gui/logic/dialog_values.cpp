// The dialogs' value rules: blank-free names, number fields, save names by
// format and the flags of check boxes and popups.

#include "gui/logic/dialog_values.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "core/messages.h"

namespace {

// The white-space class of the C locale, whatever locale the toolkit set.
bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The part of a field's text its action reads.
std::string field_head(const std::string& text) { return text.substr(0, NUMBER_FIELD_CHARACTERS); }

// Index of the first character that is not white space, from i on.
std::size_t skip_white_space(const std::string& text, std::size_t i) {
  while (i < text.size() && is_white_space(text[i])) ++i;
  return i;
}

// Index just past the run of digits that starts at i.
std::size_t skip_digits(const std::string& text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// The save formats in the order of their buttons, with their extensions.
struct SaveFormatRow {
  int code;
  const char* extension;
};
constexpr SaveFormatRow save_formats[] = {
    {SAVE_FORMAT_ALN, "aln"}, {SAVE_FORMAT_PIR, "pir"},    {SAVE_FORMAT_MSF, "msf"},
    {SAVE_FORMAT_PHYLIP, "phy"}, {SAVE_FORMAT_GDE, "gde"},
};
constexpr int save_format_count = static_cast<int>(sizeof save_formats / sizeof save_formats[0]);

}  // namespace

// ---------------------------------------------------------------------------
// Typed names
// ---------------------------------------------------------------------------

std::string remove_blanks(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!is_white_space(c)) kept += c;
  }
  return kept;
}

// ---------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------

int number_field_int(const std::string& text) {
  const std::string head = field_head(text);
  std::size_t i = skip_white_space(head, 0);
  bool negative = false;
  if (i < head.size() && (head[i] == '+' || head[i] == '-')) {
    negative = head[i] == '-';
    ++i;
  }
  // Nine characters hold at most nine digits, far inside an int.
  long long value = 0;
  for (; i < head.size() && is_digit(head[i]); ++i) value = value * 10 + (head[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

double number_field_real(const std::string& text) {
  const std::string head = field_head(text);
  const std::size_t start = skip_white_space(head, 0);
  std::size_t i = start;
  // from_chars takes a '-' but no '+'; a '+' is passed over here.
  std::size_t number_start = start;
  if (i < head.size() && (head[i] == '+' || head[i] == '-')) {
    if (head[i] == '+') number_start = i + 1;
    ++i;
  }
  const std::size_t int_end = skip_digits(head, i);
  std::size_t end = int_end;
  bool has_digits = int_end > i;
  if (end < head.size() && head[end] == '.') {
    const std::size_t fraction_end = skip_digits(head, end + 1);
    has_digits = has_digits || fraction_end > end + 1;
    end = fraction_end;
  }
  if (!has_digits) return 0.0;
  // An exponent counts only with at least one digit; "2e" is the number 2.
  bool negative_exponent = false;
  if (end < head.size() && (head[end] == 'e' || head[end] == 'E')) {
    std::size_t j = end + 1;
    if (j < head.size() && (head[j] == '+' || head[j] == '-')) {
      negative_exponent = head[j] == '-';
      ++j;
    }
    const std::size_t exponent_end = skip_digits(head, j);
    if (exponent_end > j) end = exponent_end;
  }
  double value = 0.0;
  const char* first = head.data() + number_start;
  const char* last = head.data() + end;
  const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (negative_exponent) return 0.0;
    const bool negative = head[start] == '-';
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (result.ec != std::errc()) return 0.0;
  // "-0" reads as 0, so the field is not written back as "-0.00".
  return value == 0.0 ? 0.0 : value;
}

bool store_int_field(const std::string& text, int low, int high, int& setting) {
  const int value = number_field_int(text);
  if (value < low || value > high) return false;
  setting = value;
  return true;
}

bool store_real_field(const std::string& text, double low, double high, float& setting) {
  const double value = number_field_real(text);
  if (!(value >= low && value <= high)) return false;
  setting = static_cast<float>(value);
  return true;
}

// ---------------------------------------------------------------------------
// The save dialog's file names
// ---------------------------------------------------------------------------

int save_format_of_button(int button) {
  if (button < 1 || button > save_format_count) return 0;
  return save_formats[button - 1].code;
}

int save_format_button(int save_format) {
  for (int b = 0; b < save_format_count; ++b) {
    if (save_formats[b].code == save_format) return b + 1;
  }
  return 0;
}

const char* save_format_extension(int save_format) {
  const int button = save_format_button(save_format);
  return button == 0 ? "" : save_formats[button - 1].extension;
}

std::string default_save_name(const std::string& file_name, int save_format) {
  return get_file_root(file_name) + save_format_extension(save_format);
}

std::string rewrite_save_name(const std::string& name, int save_format) {
  if (save_format_button(save_format) == 0) return name;
  // The old extension is cut at the last '.'; the search stops at a directory
  // separator, as get_file_root's does, so "run.v2/data" keeps its directory.
  std::string cut = name;
  for (std::size_t i = name.size(); i > 0; --i) {
    const char c = name[i - 1];
    if (c == '/' || c == '\\') break;
    if (c == '.') {
      cut = name.substr(0, i - 1);
      break;
    }
  }
  return cut + "." + save_format_extension(save_format);
}

// ---------------------------------------------------------------------------
// Flags from controls
// ---------------------------------------------------------------------------

bool status_flag_value(int status) { return status == 1; }

bool popup_flag_value(int value) { return value == 1; }

int popup_value_of_flag(bool flag) { return flag ? 1 : 2; }
