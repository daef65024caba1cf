// Opening, writing and completing the selected alignment outputs (the writers
// themselves are in core/format_writers.h).
#pragma once

#include <string>

// Opens every selected alignment output from root (which ends in '.'), or under
// outfile when it is set, in the order aln, pir, msf, phy, gde. True when every
// selected output was opened; false after "You must select an alignment output
// format" or an opener's message, with the outputs opened by this call dropped.
// Outputs left open by an earlier opening are dropped first.
bool open_selected_outputs(const std::string& root);
// Writes output positions first..last to every open alignment output (each one
// that was opened, whether or not its format is still selected), completes each
// and reports it ("... created [name]"). False when an output could not be
// written (reported as an error; that output leaves no file).
bool write_selected_outputs(int first, int last);
