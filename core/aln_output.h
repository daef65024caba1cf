// The alignment writers and the opening, writing and closing of the selected outputs.
#pragma once

#include <string>

// Opens every selected alignment output from root (which ends in '.'), or from
// outfile when it is set. True when every selected output was opened.
bool open_selected_outputs(const std::string& root);
// Writes output positions first..last to every open selected output, completes
// each and reports it. False when an output could not be written.
bool write_selected_outputs(int first, int last);
