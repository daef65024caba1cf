// The dialogs' building blocks, on the window toolkit.
//
// 1. The record of open dialogs
// 2. Flags from controls
// 3. Layout
// 4. Fields
// 5. Dialog windows, their buttons and their end

#include "gui/dialogs/dialog_blocks.h"

#include "gui/app/callback_guard.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/settings.h"
#include "gui/logic/dialog_values.h"

const char* const OK_BUTTON_LABEL = "  OK  ";

// ===========================================================================
// 1. The record of open dialogs
// ===========================================================================

namespace {

// The open dialog of a kind: its window and what clears the handles that
// its owner keeps of it.
struct OpenDialog {
  WindoW window = nullptr;
  std::vector<std::function<void()>> forget;
};

// Open dialogs by kind; a kind is here only while its dialog is open. The
// toolkit releases a removed window's objects only later (at the program's
// end, as measured), so the record is cleared by the procedures that remove
// dialogs, not by the objects' release.
std::map<std::string, OpenDialog> open_dialogs;

// Takes the window's dialog out of the record and clears its owner's handles.
void forget_dialog(WindoW window) {
  for (auto it = open_dialogs.begin(); it != open_dialogs.end(); ++it) {
    if (it->second.window != window) continue;
    std::vector<std::function<void()>> forget = std::move(it->second.forget);
    open_dialogs.erase(it);
    for (const std::function<void()>& clear : forget) clear();
    return;
  }
}

// The toolkit takes titles as char*, and only reads them.
char* toolkit_text(const char* text) { return const_cast<char*>(text); }

}  // namespace

bool raise_open_dialog(const std::string& kind) {
  const auto it = open_dialogs.find(kind);
  if (it == open_dialogs.end()) return false;
  Select(it->second.window);
  return true;
}

bool dialog_is_open(const std::string& kind) { return open_dialogs.count(kind) != 0; }

void on_dialog_removed(const std::string& kind, std::function<void()> forget) {
  const auto it = open_dialogs.find(kind);
  if (it == open_dialogs.end()) {
    // No dialog of this kind is open, so none of its handles may be held.
    forget();
    return;
  }
  it->second.forget.push_back(std::move(forget));
}

// ===========================================================================
// 2. Flags from controls
// ===========================================================================

int get_status_flag(Handle item, bool* flag) {
  const int status = GetStatus(item);
  if (flag != nullptr) *flag = status_flag_value(status);
  return status;
}

void get_popup_flag(PopuP popup, bool* flag) {
  if (flag != nullptr) *flag = popup_flag_value(GetValue(popup));
}

// ===========================================================================
// 3. Layout
// ===========================================================================

void advance_position(Handle object, std::int16_t dx, std::int16_t dy) {
  // The sums are kept inside 16 bits rather than wrapped.
  auto moved = [](int coordinate, int amount) {
    const int lowest = std::numeric_limits<std::int16_t>::min();
    const int highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(coordinate + amount, lowest, highest));
  };
  PoinT position;
  GetNextPosition(object, &position);
  position.x = moved(position.x, dx);
  position.y = moved(position.y, dy);
  SetNextPosition(object, position);
}

PrompT add_prompt(GrouP parent, const char* text) {
  if (text == nullptr) return nullptr;
  return StaticPrompt(parent, toolkit_text(text), 0, dialogTextHeight, systemFont, 'l');
}

PopuP add_choice_popup(GrouP parent, const char* label, const char* first_item, const char* second_item,
                       bool* flag, PupActnProc action) {
  add_prompt(parent, label);
  Advance(parent);
  PopuP popup = PopupList(parent, TRUE, action);
  PopupItem(popup, toolkit_text(first_item));
  PopupItem(popup, toolkit_text(second_item));
  SetValue(popup, popup_value_of_flag(flag != nullptr && *flag));
  return popup;
}

// ===========================================================================
// 4. Fields
// ===========================================================================

namespace {

// The setting a number field writes, with its range; kept as the field's extra
// data and released with the field.
struct NumberFieldBinding {
  int* int_setting = nullptr;
  float* real_setting = nullptr;
  double low = 0.0;
  double high = 0.0;
};

void free_number_field_binding(GraphiC, VoidPtr data) { delete static_cast<NumberFieldBinding*>(data); }

TexT add_number_field(GrouP parent, const char* text, std::int16_t width, TxtActnProc action,
                      std::unique_ptr<NumberFieldBinding> binding) {
  TexT field = DialogText(parent, toolkit_text(text), width, action);
  if (field != nullptr) SetObjectExtra(field, binding.release(), free_number_field_binding);
  return field;
}

}  // namespace

TexT add_file_name_field(GrouP parent, const char* text) {
  stdLineHeight = 18;
  SelectFont(programFont);
  return DialogText(parent, toolkit_text(text != nullptr ? text : ""), 35, nullptr);
}

std::string get_field_text(TexT field) {
  if (field == nullptr) return std::string();
  const std::size_t length = TextLength(field);
  if (length == 0 || length == static_cast<std::size_t>(-1)) return std::string();
  std::vector<char> buffer(length + 1, '\0');
  GetTitle(field, buffer.data(), buffer.size());
  buffer[length] = '\0';
  return std::string(buffer.data());
}

bool read_file_name_field(TexT field, std::string& name) {
  name = remove_blanks(get_field_text(field));
  if (name.size() > MAX_FILE_NAME_LENGTH) {
    // A longer name is refused whole, never cut to another file's name.
    show_error("File name too long (at most %zu characters)", MAX_FILE_NAME_LENGTH);
    name.clear();
    return false;
  }
  return true;
}

TexT add_int_field(GrouP parent, int& setting, int low, int high, std::int16_t width, const char* format,
                   TxtActnProc action) {
  char text[64];
  std::snprintf(text, sizeof text, format, setting);
  auto binding = std::make_unique<NumberFieldBinding>();
  binding->int_setting = &setting;
  binding->low = low;
  binding->high = high;
  return add_number_field(parent, text, width, action, std::move(binding));
}

TexT add_real_field(GrouP parent, float& setting, double low, double high, std::int16_t width,
                    const char* format, TxtActnProc action) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(setting));
  auto binding = std::make_unique<NumberFieldBinding>();
  binding->real_setting = &setting;
  binding->low = low;
  binding->high = high;
  return add_number_field(parent, text, width, action, std::move(binding));
}

void number_field_action(TexT field) {
  run_guarded([field] {
    const auto* binding = static_cast<const NumberFieldBinding*>(GetObjectExtra(field));
    if (binding == nullptr) return;
    // The rule reads the first nine characters: a ten-byte buffer.
    char text[NUMBER_FIELD_CHARACTERS + 1] = {};
    GetTitle(field, text, sizeof text);
    text[NUMBER_FIELD_CHARACTERS] = '\0';
    if (binding->int_setting != nullptr) {
      store_int_field(text, static_cast<int>(binding->low), static_cast<int>(binding->high), *binding->int_setting);
    } else if (binding->real_setting != nullptr) {
      store_real_field(text, binding->low, binding->high, *binding->real_setting);
    }
  });
}

// ===========================================================================
// 5. Dialog windows, their buttons and their end
// ===========================================================================

WindoW make_dialog_window_of_kind(const std::string& kind, const char* title) {
  const auto open = open_dialogs.find(kind);
  if (open != open_dialogs.end()) remove_dialog(open->second.window);
  SelectFont(systemFont);
  stdCharWidth = CharWidth('A');
  stdLineHeight = LineHeight();
  WindoW window = FixedWindow(-50, -33, -10, -10, toolkit_text(title), close_dialog_proc);
  if (window != nullptr) open_dialogs[kind].window = window;
  return window;
}

GrouP add_button_row(WindoW window, const char* ok_label, BtnActnProc ok_action, const char* end_label,
                     std::int16_t ok_dx) {
  GrouP row = HiddenGroup(window, 2, 0, nullptr);
  advance_position(row, ok_dx, 20);
  if (ok_action != nullptr) PushButton(row, toolkit_text(ok_label), ok_action);
  advance_position(row, 20, 0);
  PushButton(row, toolkit_text(end_label), cancel_button_proc);
  return row;
}

void remove_dialog(WindoW window) {
  if (window == nullptr) return;
  forget_dialog(window);
  Remove(window);
}

void close_dialog_proc(WindoW window) {
  run_guarded([window] { remove_dialog(window); });
}

void cancel_button_proc(ButtoN button) {
  run_guarded([button] { remove_dialog(ParentWindow(button)); });
}
