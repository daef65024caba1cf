// Opening, writing and completing the selected alignment outputs.

#include "core/aln_output.h"

#include <algorithm>
#include <vector>

#include "core/format_writers.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

using Writer = bool (*)(std::FILE*, int, int, int, int);

struct OutputFormat {
  bool* selected;
  std::FILE** file;
  std::string* name;
  const char* extension;
  const char* created;  // the report, with the name
  Writer writer;
};

const std::vector<OutputFormat>& output_formats() {
  static const std::vector<OutputFormat> formats = {
      {&output_aln, &aln_outfile, &aln_outname, "aln", "TAMBRIL-Alignment file created  [%s]", write_aln_file},
      {&output_pir, &pir_outfile, &pir_outname, "pir", "NBRF/PIR-Alignment file created [%s]", write_pir_file},
      {&output_gcg, &gcg_outfile, &gcg_outname, "msf", "GCG-Alignment file created      [%s]", write_msf_file},
      {&output_phylip, &phylip_outfile, &phylip_outname, "phy", "PHYLIP-Alignment file created   [%s]",
       write_phylip_file},
      {&output_gde, &gde_outfile, &gde_outname, "gde", "GDE-Alignment file created      [%s]", write_gde_file},
  };
  return formats;
}

}  // namespace

bool open_selected_outputs(const std::string& root) {
  const std::vector<OutputFormat>& formats = output_formats();
  // Outputs still open from an earlier opening were never written: drop them.
  discard_alignment_outputs();
  if (std::none_of(formats.begin(), formats.end(), [](const OutputFormat& f) { return *f.selected; })) {
    show_error("You must select an alignment output format");
    return false;
  }
  // A named output file takes every selected output; otherwise each name is
  // derived from root.
  std::vector<JobOutput> outputs;
  for (const OutputFormat& format : formats) {
    if (*format.selected) *format.name = outfile;
    outputs.push_back({*format.selected, format.name, format.extension, nullptr});
  }
  // Nothing is written when one output cannot be opened: the others are dropped.
  const bool opened = open_job_outputs(outputs, root);
  for (std::size_t k = 0; k < formats.size(); ++k) {
    if (*formats[k].selected) *formats[k].file = outputs[k].file;
  }
  return opened;
}

bool write_selected_outputs(int first, int last) {
  int length = 0;
  for (int p = first; p <= last; ++p) length = std::max(length, seq_lengths[output_index[p]]);
  bool all_written = true;
  for (const OutputFormat& format : output_formats()) {
    // Every output that was opened is written, whatever the selection says now:
    // the window opens them before the job, and a format may be switched off
    // meanwhile.
    if (*format.file == nullptr) continue;
    std::string name = output_file_name(*format.file);
    if (name.empty()) name = *format.name;
    if (!format.writer(*format.file, 1, length, first, last)) {
      // A refused output is not kept as a file that holds only its header.
      discard_output_file(*format.file);
      all_written = false;
      continue;
    }
    if (!finish_output_file(*format.file)) {
      all_written = false;
      continue;
    }
    show_info(format.created, name.c_str());
  }
  return all_written;
}
