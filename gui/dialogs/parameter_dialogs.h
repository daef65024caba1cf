// The Alignment menu's parameter dialogs and settings items.
#pragma once

#include <vibrant.h>

#include <string>

struct UserMatrix;

// The action of an Alignment menu item that sets parameters (the "Alignment
// Parameters" submenu, the log file and output format items, the gap penalty
// mask parameters, "Save Log File"), or null for any other label.
Nlm_ItmActnProc alignment_parameter_action(const char* label);

// The action of both "Save Log File" items (the Alignment and the Trees menu):
// keep_log_file := the item's status, and both items show that mark.
void save_log_file_toggle(IteM item);

// Asks for a matrix file with the open-file dialog and loads it. When one is
// loaded: the matrix held in slot is released and the new one put there,
// file_name := its name, choice := choice_number, and the prompt (when given)
// shows the name; returns true. A cancelled dialog, or a file load_matrix_file
// refuses (after its own message), changes nothing and returns false.
bool choose_matrix_file(std::string& file_name, UserMatrix*& slot, int choice_number, int& choice,
                        PrompT prompt);
