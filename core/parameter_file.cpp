// The parameter file: the current settings written as the command line that
// repeats the job.

#include "core/parameter_file.h"

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// Turns the global settings into one command, an option per line, with a trailing backslash on
// every line but the last to join them. Settings that do not apply are left out, so the pairwise
// options written depend on quicktree. If the output file cannot be opened, it returns without
// writing anything.
void write_parameter_file() {
  // The new file replaces an old one of that name only once it is complete.
  std::string name = get_file_root(infile) + "par";
  std::FILE* fp = open_named_output_file(name);
  if (fp == nullptr) return;
  std::fprintf(fp, "brenquil \\\n");
  // With a first profile loaded, the next line names the input instead.
  if (!no_sequences && profile1_empty) std::fprintf(fp, "/infile=%s \\\n", infile.c_str());
  if (!profile1_empty) std::fprintf(fp, "/profile1=%s\\\n", profile1.c_str());
  if (!profile2_empty) std::fprintf(fp, "/profile2=%s \\\n", profile2.c_str());
  if (quicktree) {
    std::fprintf(fp, "/quicktree \\\n");
    std::fprintf(fp, "/ktuple=%d \\\n", ktuple);
    std::fprintf(fp, "/window=%d \\\n", window);
    std::fprintf(fp, "/pairgap=%d \\\n", pairgap);
    std::fprintf(fp, "/topdiags=%d \\\n", topdiags);
    std::fprintf(fp, percent_score ? "/score=percent \\\n" : "/score=absolute \\\n");
  } else {
    std::fprintf(fp, "/pwmatrix=%s \\\n", pwmatrix.c_str());
    // Two decimals are kept: 0.126 is written as 0.13.
    std::fprintf(fp, "/pwgapopen=%.2f \\\n", pwgapopen);
    std::fprintf(fp, "/pwgapext=%.2f \\\n", pwgapext);
  }
  std::fprintf(fp, "/matrix=%s \\\n", matrix.c_str());
  std::fprintf(fp, "/gapopen=%.2f \\\n", gapopen);
  std::fprintf(fp, "/gapext=%.2f \\\n", gapext);
  if (!user_penalties_off) std::fprintf(fp, "/gappenfile=%s \\\n", chargapfile.c_str());
  std::fprintf(fp, "/maxdiv=%d \\\n", maxdiv);
  if (!endgaps) std::fprintf(fp, "/endgaps \\\n");
  if (negative) std::fprintf(fp, "/negative \\\n");
  std::fprintf(fp, "/gapdist=%d \\\n", gapdist);
  // The first flag set wins, so at most one format is written; with none set the option is left
  // out.
  if (output_gcg) {
    std::fprintf(fp, "/output=gcg \\\n");
  } else if (output_gde) {
    std::fprintf(fp, "/output=gde \\\n");
  } else if (output_pir) {
    std::fprintf(fp, "/output=pir \\\n");
  } else if (output_phylip) {
    std::fprintf(fp, "/output=phylip \\\n");
  }
  if (!outfile.empty()) std::fprintf(fp, "/outfile=%s \\\n", outfile.c_str());
  std::fprintf(fp, outorder == 1 ? "/outorder=aligned \\\n" : "/outorder=input \\\n");
  if (output_gde) std::fprintf(fp, lowercase ? "/case=lower \\\n" : "/case=upper \\\n");
  // No backslash here, since this line ends the command; a new option must be written above it.
  std::fprintf(fp, "/interactive\n");
  finish_output_file(fp);
}
