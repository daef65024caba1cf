// Residue colouring from colour parameter files.
//
// 1. Colour table
// 2. Reading the colour file
// 3. Rule lines
// 4. Consensus and residue colours
// 5. Colour scheme

#include "gui/logic/colour_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "core/data_files.h"
#include "core/messages.h"
#include "core/score_matrix.h"

RgbEntry rgb_index[RGB_INDEX_SIZE];
int color_count = 0;
int background_coloring = 1;

const DefaultColor default_color_table[DEFAULT_COLOR_COUNT] = {
    {"RED", 0.9f, 0.1f, 0.1f},    {"BLUE", 0.1f, 0.1f, 0.7f},  {"GREEN", 0.1f, 0.9f, 0.1f},
    {"ORANGE", 0.9f, 0.6f, 0.3f}, {"CYAN", 0.1f, 0.9f, 0.9f},  {"PINK", 0.9f, 0.5f, 0.5f},
    {"MAGENTA", 0.9f, 0.1f, 0.9f}, {"YELLOW", 0.9f, 0.9f, 0.0f},
};

ConsensusRule consensus_rules[MAX_CONSENSUS_RULES];
int consensus_rule_count = 0;
ColorRule color_rules[MAX_COLOR_RULES];
int color_rule_count = 0;
int color_line_number = 0;

std::string color_file;
std::string user_color_file;
int black_and_white_on = 0;
int default_colors_on = 1;
int user_colors_on = 0;

namespace {

constexpr const char* DEFAULT_COLOR_FILE = "color.par";
constexpr std::size_t FILE_NAME_CHARS = 255;

}  // namespace

// ===========================================================================
// 1. Colour table
// ===========================================================================

std::uint8_t screen_component(float value) {
  // Multiplied in double from the float the table holds (0.6f gives 153).
  double v = static_cast<double>(value);
  if (!(v > 0.0)) return 0;  // NaN too
  if (v >= 1.0) return 255;
  return static_cast<std::uint8_t>(v * 255.0);
}

std::uint32_t screen_color_of(float red, float green, float blue) {
  return (static_cast<std::uint32_t>(screen_component(red)) << 16) |
         (static_cast<std::uint32_t>(screen_component(green)) << 8) | screen_component(blue);
}

namespace {

// A colour value of the file, held to 0..1 (a NaN becomes 0), so every entry
// describes a colour the screen and the page can show.
float unit_value(double v) {
  if (!(v > 0.0)) return 0.0f;
  if (v > 1.0) return 1.0f;
  return static_cast<float>(v);
}

// Entry k := the named colour; the name is at most COLOR_NAME_CHARS long.
void set_rgb_entry(int k, const char* name, float red, float green, float blue) {
  RgbEntry& e = rgb_index[k];
  std::memset(&e, 0, sizeof e);
  std::strncpy(e.name, name, COLOR_NAME_CHARS);
  e.red = red;
  e.green = green;
  e.blue = blue;
  e.screen_color = screen_color_of(red, green, blue);
}

// Entry 0 follows background_coloring.
void set_background_entry() {
  if (background_coloring)
    set_rgb_entry(0, "WHITE", 1.0f, 1.0f, 1.0f);
  else
    set_rgb_entry(0, "BLACK", 0.4f, 0.4f, 0.4f);
}

}  // namespace

// ===========================================================================
// 2. Reading the colour file
// ===========================================================================

void read_rgb_index(std::FILE* fp) {
  set_background_entry();
  color_count = 1;
  std::string line;
  bool found = false;
  while (fp != nullptr && read_text_line(fp, line)) {
    if (line == "@rgbindex") {
      found = true;
      break;
    }
  }
  if (found) {
    std::vector<std::string> tokens;
    while (read_text_line(fp, line)) {
      if (is_blank_or_comment(line)) continue;
      if (line[0] == '@') break;
      // A name longer than the table's name field is a bad index line like a
      // wrong number of fields: neither can be stored as it stands.
      if (split_tokens(line, tokens, 4) != 4 || tokens[0].size() > static_cast<std::size_t>(COLOR_NAME_CHARS)) {
        show_error("Problem in color rgb index - line %d\n", color_count + 1);
        break;
      }
      set_rgb_entry(color_count, tokens[0].c_str(), unit_value(std::atof(tokens[1].c_str())),
                    unit_value(std::atof(tokens[2].c_str())), unit_value(std::atof(tokens[3].c_str())));
      ++color_count;
      if (color_count >= RGB_INDEX_SIZE) {
        show_warning("Only using first %d colors in rgb index.", RGB_INDEX_SIZE);
        break;
      }
    }
  }
  if (color_count == 1) {
    for (int k = 0; k < DEFAULT_COLOR_COUNT; ++k) {
      const DefaultColor& d = default_color_table[k];
      set_rgb_entry(k + 1, d.name, d.red, d.green, d.blue);
    }
    color_count = DEFAULT_COLOR_COUNT + 1;
  }
}

void read_color_file(const char* file_name) {
  std::FILE* fp = nullptr;
  if (file_name != nullptr && file_name[0] != '\0') fp = std::fopen(file_name, "r");
  if (fp == nullptr) show_info("No color file found - using black and white.");
  read_rgb_index(fp);
  color_rule_count = 0;
  consensus_rule_count = 0;
  if (fp == nullptr) return;

  std::rewind(fp);
  enum { NO_SECTION, CONSENSUS_SECTION, COLOR_SECTION } section = NO_SECTION;
  bool color_section_seen = false;
  // "Too many parameters" once per kind and reading: a long file would otherwise
  // raise one box per surplus line at every rebuild of a display.
  bool too_many_consensus_shown = false;
  bool too_many_colors_shown = false;
  std::string line;
  std::vector<std::string> fields;
  color_line_number = 0;
  while (read_text_line(fp, line)) {
    ++color_line_number;
    if (line.empty() || is_blank_or_comment(line)) continue;
    if (line[0] == '@') {
      if (line == "@consensus") {
        section = CONSENSUS_SECTION;
      } else if (line == "@color") {
        section = COLOR_SECTION;
        color_section_seen = true;
      }
      continue;
    }
    if (section == NO_SECTION) continue;
    int count = split_param_line(line, fields);
    if (section == CONSENSUS_SECTION) {
      if (consensus_rule_count >= MAX_CONSENSUS_RULES) {
        if (!too_many_consensus_shown) show_error("Too many parameters in color file");
        too_many_consensus_shown = true;
      } else if (parse_consensus_line(fields, count, consensus_rule_count) == 0) {
        ++consensus_rule_count;
      }
    } else {
      if (color_rule_count >= MAX_COLOR_RULES) {
        if (!too_many_colors_shown) show_error("Too many parameters in color file");
        too_many_colors_shown = true;
      } else if (parse_color_line(fields, count, color_rule_count) == 0) {
        ++color_rule_count;
      }
    }
  }
  color_line_number = 0;
  if (!color_section_seen) show_error("@color not found in parameter file - using defaults\n");
  std::fclose(fp);
}

bool is_blank_or_comment(const std::string& line) { return is_comment_line(line); }

std::string locate_file(const std::string& path) {
  if (path.empty() || path.size() > FILE_NAME_CHARS) return std::string();
  std::FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) return std::string();
  // A folder opens on this system but cannot be read: it is no colour file.
  bool readable = std::fgetc(fp) != EOF || !std::ferror(fp);
  std::fclose(fp);
  return readable ? path : std::string();
}

// ===========================================================================
// 3. Rule lines
// ===========================================================================

int split_param_line(const std::string& line, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t p = 0;
  const std::size_t end = line.size();
  auto separator = [](char c) { return c == '\0' || c == '\t' || c == ' ' || c == ':'; };
  while (p < end) {
    while (p < end && separator(line[p])) ++p;
    if (p >= end) break;
    std::size_t start = p;
    while (p < end && !separator(line[p])) ++p;
    fields.push_back(line.substr(start, p - start));
  }
  return static_cast<int>(fields.size());
}

namespace {

// The fields of a rule line must fit the file's fields and the rule's word
// slots: such a line is refused whole rather than cut, so no rule silently
// means something else than the line says. 0, or 4 after its error.
int check_rule_bounds(const std::vector<std::string>& fields, int count, int words) {
  for (int k = 0; k < count; ++k) {
    if (fields[k].size() > static_cast<std::size_t>(PARAM_FIELD_CHARS)) {
      show_error("Color file line %d: a field is longer than %d characters - line skipped",
                 color_line_number, PARAM_FIELD_CHARS);
      return 4;
    }
  }
  if (words > MAX_RULE_WORDS) {
    show_error("Color file line %d: more than %d words in the list - line skipped", color_line_number,
               MAX_RULE_WORDS);
    return 4;
  }
  return 0;
}

// The integer of a percent field: its text up to the first '%', held to the
// range of an int.
int percent_value(const std::string& field) {
  std::string digits = field.substr(0, field.find('%'));
  long v = std::strtol(digits.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

int parse_consensus_line(const std::vector<std::string>& fields, int count, int rule) {
  if (rule < 0 || rule >= MAX_CONSENSUS_RULES) {
    show_error("Too many parameters in color file");
    return 4;
  }
  count = std::min(count, static_cast<int>(fields.size()));
  if (count < 3) {
    show_error("Wrong format in consensus list");
    return 1;
  }
  if (fields[1][0] != '=') {
    show_error("Wrong format in consensus list");
    return 2;
  }
  if (check_rule_bounds(fields, count, count - 3) != 0) return 4;
  ConsensusRule& r = consensus_rules[rule];
  r.symbol = word_from_text(fields[0].c_str());
  r.percent = percent_value(fields[2]);
  r.residue_count = count - 3;
  for (int k = 0; k < r.residue_count; ++k) r.residues[k] = word_from_text(fields[3 + k].c_str());
  return 0;
}

int parse_color_line(const std::vector<std::string>& fields, int count, int rule) {
  if (rule < 0 || rule >= MAX_COLOR_RULES) {
    show_error("Too many parameters in color file");
    return 4;
  }
  count = std::min(count, static_cast<int>(fields.size()));
  if (count < 3) {
    show_error("Wrong format in color list");
    return 1;
  }
  if (fields[1][0] != '=') {
    show_error("Wrong format in color list");
    return 2;
  }
  if (count > 3 && fields[3] != "if") {
    show_error("Wrong format in color list");
    return 3;
  }
  if (check_rule_bounds(fields, count, count > 3 ? count - 4 : 0) != 0) return 4;
  ColorRule& r = color_rules[rule];
  r.type = count == 3 ? COLOR_ALWAYS : COLOR_IF_CONSENSUS;
  r.if_count = count > 3 ? count - 4 : 0;
  for (int k = 0; k < r.if_count; ++k) r.if_words[k] = word_from_text(fields[4 + k].c_str());
  r.residue = word_from_text(fields[0].c_str());
  r.color = -1;
  for (int k = 0; k < color_count && k < RGB_INDEX_SIZE; ++k) {
    if (fields[2] == rgb_index[k].name) r.color = k;
  }
  if (r.color < 0) {
    show_error("%s not found in rgb index - using %s", fields[2].c_str(), rgb_index[0].name);
    r.color = 0;
  }
  return 0;
}

// ===========================================================================
// 4. Consensus and residue colours
// ===========================================================================

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The distinct cells of one column with their counts, and each row's entry.
// Matching looks only at a word's first word_length bytes, so rows whose cells
// agree there count and colour alike: each distinct cell is tested once, not
// once per row (a wide alignment is recoloured at every rebuild).
struct ColumnCells {
  std::vector<ResidueWord> words;
  std::vector<int> counts;
  std::vector<int> row_entry;  // per row, -1 where the row has no such cell
  std::unordered_map<std::string, int> index;  // word_length bytes -> entry
  int by_letter[256];                           // the same for one-letter cells, -1 = none
};

// The entry of a cell in cells, added when new. One-letter cells are found
// through a table by their byte, longer ones through the index.
int cell_entry(ColumnCells& cells, const ResidueWord& cell) {
  int* slot = nullptr;
  if (word_length == 1) {
    slot = &cells.by_letter[static_cast<unsigned char>(cell.c[0])];
    if (*slot >= 0) return *slot;
  } else {
    auto found = cells.index.emplace(std::string(cell.c, static_cast<std::size_t>(word_length)),
                                     static_cast<int>(cells.words.size()));
    if (!found.second) return found.first->second;
  }
  const int entry = static_cast<int>(cells.words.size());
  if (slot != nullptr) *slot = entry;
  cells.words.push_back(cell);
  cells.counts.push_back(0);
  return entry;
}

void collect_column(const PanelRecord& record, int rows, int c, ColumnCells& cells) {
  cells.words.clear();
  cells.counts.clear();
  cells.index.clear();
  std::fill(std::begin(cells.by_letter), std::end(cells.by_letter), -1);
  cells.row_entry.assign(static_cast<std::size_t>(rows), -1);
  for (int r = 0; r < rows; ++r) {
    const CellLine& line = record.rows[static_cast<std::size_t>(r)];
    if (static_cast<std::size_t>(c) >= line.size()) continue;
    const int entry = cell_entry(cells, line[static_cast<std::size_t>(c)]);
    ++cells.counts[static_cast<std::size_t>(entry)];
    cells.row_entry[static_cast<std::size_t>(r)] = entry;
  }
}

// The consensus of a column: "." unless a rule reaches its threshold over the
// column's letters; later rules win.
ResidueWord column_consensus(const ColumnCells& cells) {
  ResidueWord consensus{};
  consensus.c[0] = '.';
  long long letters = 0;
  for (std::size_t d = 0; d < cells.words.size(); ++d) {
    if (is_ascii_letter(capitalize_word(cells.words[d]).c[0])) letters += cells.counts[d];
  }
  if (letters <= 0) return consensus;
  for (int k = 0; k < consensus_rule_count; ++k) {
    const ConsensusRule& rule = consensus_rules[k];
    long long matches = 0;
    for (std::size_t d = 0; d < cells.words.size(); ++d) {
      // A rule that lists a word twice counts it twice.
      for (int w = 0; w < rule.residue_count; ++w) {
        if (words_match(cells.words[d], rule.residues[w])) matches += cells.counts[d];
      }
    }
    if (matches * 100 / letters >= rule.percent) consensus = capitalize_word(rule.symbol);
  }
  return consensus;
}

int row_limit(const PanelRecord& record) {
  return std::min(std::max(record.row_count, 0), static_cast<int>(record.rows.size()));
}

}  // namespace

std::vector<ResidueWord> compute_column_consensus(const PanelRecord& sequences) {
  const int columns = std::max(sequences.length, 0);
  const int rows = row_limit(sequences);
  std::vector<ResidueWord> consensus(static_cast<std::size_t>(columns));
  ColumnCells cells;
  for (int c = 0; c < columns; ++c) {
    collect_column(sequences, rows, c, cells);
    consensus[static_cast<std::size_t>(c)] = column_consensus(cells);
  }
  return consensus;
}

int residue_color_index(const ResidueWord& word, const ResidueWord& consensus) {
  for (int k = 0; k < color_rule_count; ++k) {
    const ColorRule& rule = color_rules[k];
    if (!words_match(rule.residue, word)) continue;
    if (rule.type == COLOR_ALWAYS) return rule.color;
    if (rule.type != COLOR_IF_CONSENSUS) return 0;
    for (int s = 0; s < rule.if_count; ++s) {
      if (words_match(consensus, rule.if_words[s])) return rule.color;
    }
  }
  return 0;
}

void color_residues(PanelRecord& sequences) {
  const int columns = std::max(sequences.length, 0);
  const int colour_rows = std::min(std::max(sequences.row_count, 0), static_cast<int>(sequences.colour_rows.size()));
  for (int r = 0; r < colour_rows; ++r) {
    std::vector<std::uint8_t>& colours = sequences.colour_rows[static_cast<std::size_t>(r)];
    std::fill(colours.begin(), colours.begin() + std::min(columns, static_cast<int>(colours.size())), 0);
  }
  if (color_count <= 1) return;
  const int rows = std::min(colour_rows, row_limit(sequences));
  ColumnCells cells;
  std::vector<std::uint8_t> cell_colour;
  for (int c = 0; c < columns; ++c) {
    collect_column(sequences, rows, c, cells);
    const ResidueWord consensus = column_consensus(cells);
    cell_colour.resize(cells.words.size());
    for (std::size_t d = 0; d < cells.words.size(); ++d)
      cell_colour[d] = static_cast<std::uint8_t>(residue_color_index(cells.words[d], consensus));
    for (int r = 0; r < rows; ++r) {
      std::vector<std::uint8_t>& colours = sequences.colour_rows[static_cast<std::size_t>(r)];
      const int entry = cells.row_entry[static_cast<std::size_t>(r)];
      if (entry >= 0 && static_cast<std::size_t>(c) < colours.size())
        colours[static_cast<std::size_t>(c)] = cell_colour[static_cast<std::size_t>(entry)];
    }
  }
}

// ===========================================================================
// 5. Colour scheme
// ===========================================================================

namespace {

void set_scheme_marks(int black_and_white, int defaults, int user) {
  black_and_white_on = black_and_white;
  default_colors_on = defaults;
  user_colors_on = user;
}

void locate_default_color_file() { color_file = locate_data_file(DEFAULT_COLOR_FILE); }

}  // namespace

void read_colors_for_fill() {
  if (user_color_file.empty()) locate_default_color_file();
  read_color_file(color_file.empty() ? nullptr : color_file.c_str());
}

void apply_background_coloring(int on) {
  background_coloring = on ? 1 : 0;
  set_background_entry();
}

void use_black_and_white() {
  color_count = 1;
  set_scheme_marks(1, 0, 0);
}

void choose_black_and_white(void (*recolour)()) {
  use_black_and_white();
  if (recolour != nullptr) recolour();
  show_info("Done.");
}

void choose_default_colors(void (*recolour)()) {
  user_color_file.clear();
  locate_default_color_file();
  read_color_file(color_file.empty() ? nullptr : color_file.c_str());
  if (recolour != nullptr) recolour();
  set_scheme_marks(0, 1, 0);
  show_info("Done.");
}

int choose_user_color_file(const char* chosen_name, void (*recolour)()) {
  if (chosen_name == nullptr || chosen_name[0] == '\0') return 0;
  std::string name = chosen_name;
  if (name.size() > FILE_NAME_CHARS) {
    show_error("Color file name longer than %d characters - colors unchanged", static_cast<int>(FILE_NAME_CHARS));
    return 0;
  }
  // A file that cannot be read would leave black and white with the new name
  // in force; keep the scheme the user had instead.
  if (locate_file(name).empty()) {
    show_error("Cannot open color file %s - colors unchanged", name.c_str());
    return 0;
  }
  user_color_file = name;
  color_file = name;
  show_info("Loading color file: %s\n", name.c_str());
  read_color_file(color_file.c_str());
  if (recolour != nullptr) recolour();
  set_scheme_marks(0, 0, 1);
  show_info("Done.");
  return 1;
}
