// Residue colouring: the colour parameter file (colour index, consensus rules,
// colour rules), the colour table the panels paint with, the per-column
// consensus and the colour of each residue, and the colour scheme the Colors
// menu chooses. Toolkit-free: colours are kept as RGB values, and the window
// code turns them into the toolkit's colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/residue_words.h"
#include "gui/logic/panel_record.h"

// ---------------------------------------------------------------------------
// Colour table
// ---------------------------------------------------------------------------

constexpr int RGB_INDEX_SIZE = 16;      // entries of rgb_index, entry 0 included
constexpr int COLOR_NAME_CHARS = 19;    // longest colour name
constexpr int PARAM_FIELD_CHARS = 9;    // longest field of a consensus or colour line
constexpr int MAX_CONSENSUS_RULES = 100;
constexpr int MAX_COLOR_RULES = 100;
constexpr int MAX_RULE_WORDS = 20;      // residue words of a consensus rule, symbols after "if"

struct RgbEntry {
  char name[COLOR_NAME_CHARS + 1];  // NUL-terminated
  // The drawing colour as 0x00RRGGBB, each component the value times 255,
  // truncated (the same value the toolkit's GetColor gives back for it).
  std::uint32_t screen_color;
  float red, green, blue;           // 0..1, the screen colour
  float ps_red, ps_green, ps_blue;  // 0..1, the PostScript colour (set by the PostScript writer)
};

// Entry 0 is the background ("WHITE", or "BLACK" grey 0.4 without background
// colouring); entries 1 to color_count - 1 are the named colours.
extern RgbEntry rgb_index[RGB_INDEX_SIZE];
// Entries in use, entry 0 included: 1 = black and white, 0 = nothing read yet.
extern int color_count;
// 1: a coloured residue's cell is filled with its colour, letter black;
// 0: the letter is drawn in its colour.
extern int background_coloring;

// The colours used when a file gives no good colour index line.
struct DefaultColor {
  const char* name;
  float red, green, blue;
};
constexpr int DEFAULT_COLOR_COUNT = 8;
extern const DefaultColor default_color_table[DEFAULT_COLOR_COUNT];

// One component 0..1 as the byte the screen uses (times 255, truncated; values
// outside 0..1 are held to it).
std::uint8_t screen_component(float value);
// 0x00RRGGBB of three components 0..1.
std::uint32_t screen_color_of(float red, float green, float blue);
// The bytes of an entry's screen colour, for the toolkit's colour selection.
inline std::uint8_t screen_red(const RgbEntry& e) { return static_cast<std::uint8_t>(e.screen_color >> 16); }
inline std::uint8_t screen_green(const RgbEntry& e) { return static_cast<std::uint8_t>(e.screen_color >> 8); }
inline std::uint8_t screen_blue(const RgbEntry& e) { return static_cast<std::uint8_t>(e.screen_color); }

// ---------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------

struct ConsensusRule {
  ResidueWord symbol;
  int percent;
  int residue_count;
  ResidueWord residues[MAX_RULE_WORDS];
};

constexpr int COLOR_ALWAYS = 1;        // the residue always takes the colour
constexpr int COLOR_IF_CONSENSUS = 2;  // only where its column's consensus is one of if_words

struct ColorRule {
  int type;
  ResidueWord residue;
  int color;  // index into rgb_index
  int if_count;
  ResidueWord if_words[MAX_RULE_WORDS];
};

extern ConsensusRule consensus_rules[MAX_CONSENSUS_RULES];
extern int consensus_rule_count;
extern ColorRule color_rules[MAX_COLOR_RULES];
extern int color_rule_count;

// Line of the colour file being read, for the messages of a line past a
// table's bounds (0 outside a file).
extern int color_line_number;

// ---------------------------------------------------------------------------
// Reading a colour parameter file
// ---------------------------------------------------------------------------

// Loads rgb_index, consensus_rules and color_rules from the file; a null or
// unreadable name gives "No color file found - using black and white." and the
// default colours with no rule.
void read_color_file(const char* file_name);
// Fills rgb_index and color_count from the "@rgbindex" section of the open file
// (read from its current position), or the default colours when fp is null or
// the file gives no good index line.
void read_rgb_index(std::FILE* fp);
// Fills rule number `rule` from the fields of one consensus line or colour line.
// 0 = a good line; 1 too few fields, 2 no "=", 3 no "if" (colour lines only),
// 4 a field longer than PARAM_FIELD_CHARS or more than MAX_RULE_WORDS words;
// every result but 0 shows its error. `rule` must be below the table's size.
int parse_consensus_line(const std::vector<std::string>& fields, int count, int rule);
int parse_color_line(const std::vector<std::string>& fields, int count, int rule);
// Splits a line at NUL, tab, blank and ':' into fields (kept whole, so the
// parsers can refuse long ones); returns their number.
int split_param_line(const std::string& line, std::vector<std::string>& fields);
// True for a line beginning with '#' and for one of white space only up to its
// line end.
bool is_blank_or_comment(const std::string& line);
// The path when the file can be opened for reading, else empty.
std::string locate_file(const std::string& path);

// ---------------------------------------------------------------------------
// Colouring a sequence panel
// ---------------------------------------------------------------------------

// One consensus word per column 0..length-1 of a sequence record: "." unless a
// consensus rule reaches its threshold (the last such rule in file order wins).
std::vector<ResidueWord> compute_column_consensus(const PanelRecord& sequences);
// Colour index of a residue word in a column with the given consensus; 0 when
// no rule applies.
int residue_color_index(const ResidueWord& word, const ResidueWord& consensus);
// Sets every entry of the record's colour_rows (columns 0..length-1) from the
// rules in force; all 0 in black and white (color_count <= 1). Only colour_rows
// changes.
void color_residues(PanelRecord& sequences);

// ---------------------------------------------------------------------------
// Colour scheme and the Colors menu
// ---------------------------------------------------------------------------

// The file in force ("" = none) and the file chosen with "Load Color Parameter
// File" ("" = none chosen, so the default "color.par" is looked up).
extern std::string color_file;
extern std::string user_color_file;
// Which scheme was chosen last; exactly one is 1. They are the marks of the
// menu's "Black and White", "Default Colors" and "Load Color Parameter File".
extern int black_and_white_on;
extern int default_colors_on;
extern int user_colors_on;

// Before colouring a rebuilt panel pair that holds rows: while no file was
// chosen, looks up "color.par" again (current directory first, then the
// program's data folders), then reads the file in force.
void read_colors_for_fill();

// The window code passes the recolouring of the shown displays (the alignment's,
// or both profiles'); it may be null. Each action below ends with "Done." after it.

// "Background Coloring": background_coloring := on, and entry 0 rewritten.
void apply_background_coloring(int on);
// "Black and White": color_count := 1, marks to black and white, recolour.
void choose_black_and_white(void (*recolour)());
// "Default Colors": forget the chosen file, read "color.par" as located, marks
// to default colours, recolour.
void choose_default_colors(void (*recolour)());
// "Load Color Parameter File" with the name the file dialog gave (null or empty
// when it was cancelled). Returns 1 when the file was loaded (marks to the user
// file, recoloured). A cancel, a name longer than 255 characters or a file that
// cannot be opened returns 0 and leaves the scheme, its tables and its marks
// exactly as they were (the menu code puts the item marks back from the flags).
int choose_user_color_file(const char* chosen_name, void (*recolour)());
// A change of word length: black and white, marks to match (no message).
void use_black_and_white();
