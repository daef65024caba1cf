// The colours of a PostScript print and the PostScript colour file reader.

#include "gui/logic/postscript_colours.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/data_files.h"
#include "core/messages.h"
#include "core/score_matrix.h"

// Holds the colour table of a print and fills its printed components. read_ps_colors starts from
// the screen components and lets the colour file override them by name; the values stay as read,
// and printable_component limits them when a colour is used.
std::vector<PsColour> ps_colours;

const char* const default_ps_colors_file = "colprint.par";

float printable_component(float value) {
  // A comparison with a NaN is false, so without the isnan test it would be returned as it is.
  if (std::isnan(value) || value < 0.0f) return 0.0f;
  return value > 1.0f ? 1.0f : value;
}

int read_ps_colors(const std::string& name) {
  // This comes before any return, so a missing file leaves the screen colours and no override
  // survives from an earlier print.
  for (PsColour& colour : ps_colours) {
    colour.ps_red = colour.red;
    colour.ps_green = colour.green;
    colour.ps_blue = colour.blue;
  }
  if (name.empty()) return 1;
  std::string path = locate_data_file(name);
  if (path.empty()) {
    show_error("Cannot find printer file %s", name.c_str());
    return 1;
  }
  std::FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) {
    show_error("Cannot open printer file %s", path.c_str());
    return 1;
  }
  std::string line;
  std::vector<std::string> tokens;
  int line_number = 0;
  while (read_text_line(fp, line)) {
    ++line_number;
    if (is_comment_line(line)) continue;
    if (split_tokens(line, tokens, 4) != 4) {
      show_error("Problem in parameter file - line %d\n", line_number);
      break;
    }
    for (PsColour& colour : ps_colours) {
      // The search goes on after a match, so entries sharing a name are all set; a name not in the
      // table changes nothing.
      if (colour.name != tokens[0]) continue;
      colour.ps_red = static_cast<float>(std::atof(tokens[1].c_str()));
      colour.ps_green = static_cast<float>(std::atof(tokens[2].c_str()));
      colour.ps_blue = static_cast<float>(std::atof(tokens[3].c_str()));
    }
  }
  std::fclose(fp);
  return 0;
}
