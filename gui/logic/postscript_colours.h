// The colours of a PostScript print and the PostScript colour file that sets them.
//
// The print uses the screen's colour table: the window copies the names and
// screen components of its colours into ps_colours before each write, and
// read_ps_colors then takes the printed components from the screen ones and
// overrides them from the PostScript colour file.
#pragma once

#include <string>
#include <vector>

// One colour of the print: its name, its screen components and the components
// printed (all 0..1).
struct PsColour {
  std::string name;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float ps_red = 0.0f;
  float ps_green = 0.0f;
  float ps_blue = 0.0f;
};

// The colour table of the print, indexed like the screen's colour indices:
// entry 0 is the background, entries 1.. the named colours. A colour index
// that the table does not hold prints as entry 0 (white without a table).
extern std::vector<PsColour> ps_colours;

// The PostScript colour file the dialog proposes at first.
extern const char* const default_ps_colors_file;

// Sets the printed components of every entry of ps_colours from its screen
// components, then reads the PostScript colour file: each line "name red green
// blue" sets the printed components of the entries of that name (case counts).
// Comment lines ('#') and blank lines are skipped; a line without exactly four
// fields stops the reading with "Problem in parameter file - line %d\n" (the
// lines before it stay applied). Returns 1 when no file was read (an empty name,
// "Cannot find printer file %s", "Cannot open printer file %s"), else 0.
int read_ps_colors(const std::string& name);

// A colour component as it is printed: held within 0..1, and 0 for a value
// that is not a number, so that no colour file can put "nan" or "inf" into a
// print.
float printable_component(float value);
