// The Alignment menu's rules, kept free of the toolkit: what each command
// checks before it opens its dialog, the names its dialogs propose, the
// opening of the outputs named in a dialog, and the two gap-reset settings.
#pragma once

#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Preconditions
// ---------------------------------------------------------------------------

// The refusal of a command that aligns the loaded sequences, or "" when it may
// go on: "No sequences loaded" (with file_message, "No file loaded") when
// nothing is loaded, "Alignment has only %d sequences" when at most one is.
std::string multiple_alignment_refusal(bool file_message);
// The refusal of a profile command: "Profile 1 not loaded", "Profile 2 not
// loaded", or "" when both profiles are loaded.
std::string profile_alignment_refusal();

// ---------------------------------------------------------------------------
// Output formats and proposed names
// ---------------------------------------------------------------------------

// Number of alignment output formats, in the dialogs' order: aln, NBRF/PIR,
// GCG/MSF, PHYLIP, GDE.
constexpr int ALIGNMENT_FORMAT_COUNT = 5;
// The dialogs' label of format k ("Tambril: ", "NBRF/PIR: ", ...).
const char* alignment_format_label(int k);
// Its file extension without the '.' ("aln", "pir", "msf", "phy", "gde").
const char* alignment_format_extension(int k);
// Whether format k is selected in the settings now.
bool alignment_format_selected(int k);
// The formats selected now, in the dialogs' order.
std::vector<int> selected_alignment_formats();

// The name a dialog proposes for an output of file_name's data: its root
// (get_file_root, which ends in '.') followed by the extension.
std::string proposed_file_name(const std::string& file_name, const char* extension);

// ---------------------------------------------------------------------------
// Opening the outputs a dialog names
// ---------------------------------------------------------------------------

// One output a dialog names: its format (0..4) and the name typed for it.
struct NamedAlignmentOutput {
  int format;
  std::string name;
};

// Opens every output in order with open_named_output_file, keeping each file
// as its format's open output and its name as that format's output name.
// Without any output: "You must select an alignment output format". When one
// cannot be opened (after the opener's message) the outputs this call opened
// are dropped, nothing is left under their names, and it returns false.
// Otherwise infile becomes the last name opened, so that the job's logs and the
// next default names take its root, and it returns true.
bool open_named_alignment_outputs(const std::vector<NamedAlignmentOutput>& outputs);

// ---------------------------------------------------------------------------
// Gap reset settings
// ---------------------------------------------------------------------------

// A toggle of "Reset New Gaps before Alignment" (or of "Reset All Gaps before
// Alignment") to the status on: its setting follows, and switching it on
// switches the other off; switching it off leaves the other as it is. Returns
// true when the other's mark must be cleared (whenever it was switched on).
bool toggle_reset_new_gaps(bool on);
bool toggle_reset_all_gaps(bool on);
