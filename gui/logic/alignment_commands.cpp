// The Alignment menu's rules: preconditions, proposed names, outputs, gap resets.

#include "gui/logic/alignment_commands.h"

#include <cstdio>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// Holds addresses of the format's setting, open file and output name rather than copies, so a row
// reads and changes the live globals.
struct FormatRow {
  const char* label;
  const char* extension;
  bool* selected;
  std::FILE** file;
  std::string* name;
};

// The row order is the format number used by every caller here. A number outside 0..4, such as -1
// or 5, gets row 0, so the lookup never reads past the table.
const FormatRow& format_row(int k) {
  static const FormatRow rows[ALIGNMENT_FORMAT_COUNT] = {
      {"Tambril: ", "aln", &output_aln, &aln_outfile, &aln_outname},
      {"NBRF/PIR: ", "pir", &output_pir, &pir_outfile, &pir_outname},
      {"GCG/MSF: ", "msf", &output_gcg, &gcg_outfile, &gcg_outname},
      {"Phylip: ", "phy", &output_phylip, &phylip_outfile, &phylip_outname},
      {"GDE: ", "gde", &output_gde, &gde_outfile, &gde_outname},
  };
  if (k < 0 || k >= ALIGNMENT_FORMAT_COUNT) k = 0;
  return rows[k];
}

}  // namespace

std::string multiple_alignment_refusal(bool file_message) {
  if (no_sequences) return file_message ? "No file loaded" : "No sequences loaded";
  if (seq_count <= 1) {
    // The fixed text takes 29 characters and a 32-bit int at most 11, so 64 bytes hold it with the
    // terminator.
    char text[64];
    std::snprintf(text, sizeof text, "Alignment has only %d sequences", seq_count);
    return text;
  }
  return "";
}

std::string profile_alignment_refusal() {
  // With both profiles missing, only profile 1 is named.
  if (profile1_empty) return "Profile 1 not loaded";
  if (profile2_empty) return "Profile 2 not loaded";
  return "";
}

const char* alignment_format_label(int k) { return format_row(k).label; }
const char* alignment_format_extension(int k) { return format_row(k).extension; }
bool alignment_format_selected(int k) { return *format_row(k).selected; }

std::vector<int> selected_alignment_formats() {
  std::vector<int> formats;
  for (int k = 0; k < ALIGNMENT_FORMAT_COUNT; ++k) {
    if (alignment_format_selected(k)) formats.push_back(k);
  }
  return formats;
}

std::string proposed_file_name(const std::string& file_name, const char* extension) {
  // Adds no '.' of its own because the root already ends in one: "x." and "aln" give "x.aln".
  return get_file_root(file_name) + extension;
}

bool open_named_alignment_outputs(const std::vector<NamedAlignmentOutput>& outputs) {
  // Handles left from an opening whose job never ran are dropped first.
  discard_alignment_outputs();
  if (outputs.empty()) {
    show_error("You must select an alignment output format");
    return false;
  }
  for (const NamedAlignmentOutput& output : outputs) {
    const FormatRow& row = format_row(output.format);
    // Kept in a local until it is known to be open, so a failed opening never overwrites the row's
    // handle.
    std::FILE* file = open_named_output_file(output.name);
    if (file == nullptr) {
      discard_alignment_outputs();
      return false;
    }
    discard_output_file(*row.file);  // the same format named twice keeps the last
    *row.file = file;
    *row.name = output.name;
  }
  // Reached only when every output opened, so a refusal above leaves infile alone here; back() is
  // valid because an empty list has already returned.
  infile = outputs.back().name;
  return true;
}

bool toggle_reset_new_gaps(bool on) {
  // Both settings may be off together, but switching one on here never leaves both on.
  reset_new_gaps = on;
  if (on) reset_all_gaps = false;
  return on;
}

bool toggle_reset_all_gaps(bool on) {
  reset_all_gaps = on;
  if (on) reset_new_gaps = false;
  return on;
}
