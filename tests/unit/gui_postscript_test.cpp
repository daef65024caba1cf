// The PostScript output: the page layout of the worked examples, the files of
// small displays byte for byte, the colour file, escaping, bad ranges and bad
// settings, and every layout rendered by Ghostscript.
//
//   1. Displays made by hand, as a fill makes them
//   2. The page layout
//   3. The files byte for byte
//   4. Lines, marks, numbers and the curve
//   5. The PostScript colour file
//   6. Failures
//   7. The print commands
//   8. Rendering with Ghostscript

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "gui/logic/postscript_colours.h"
#include "gui/logic/postscript_layout.h"
#include "gui/logic/postscript_writer.h"
#include "test_support.h"

namespace {

// ---------------------------------------------------------------------------
// 1. Displays made by hand
// ---------------------------------------------------------------------------

const char* const fixed_date = "Sun Jan  1 00:00:00 2023\n";
const std::string print_data = QUENLORA_TEST_DATA "/print/";

struct Display {
  PanelRecord names;
  PanelRecord sequences;
};

// A colour index per residue letter, the way a colour file might set them.
int colour_of_letter(char c) {
  switch (c) {
    case 'K': case 'R': return 1;
    case 'A': case 'V': case 'L': case 'I': case 'M': case 'F': case 'W': case 'C': return 2;
    case 'S': case 'T': case 'N': case 'Q': return 3;
    case 'G': return 4;
    case 'H': case 'Y': return 5;
    case 'D': case 'E': return 7;
    case 'P': return 8;
    default: return 0;
  }
}

void set_cell_text(ResidueWord& cell, const std::string& text) {
  cell = ResidueWord{};
  for (int k = 0; k < word_length && k < static_cast<int>(text.size()); ++k) cell.c[k] = text[static_cast<std::size_t>(k)];
}

// The ruler of a display: '1' at column 1, dots, column numbers every ten
// columns right-aligned in the cells that end at their column.
void make_test_ruler(CellLine& line, int length) {
  for (int j = 0; j < length; ++j) {
    std::string cell(static_cast<std::size_t>(word_length), ' ');
    cell.back() = j == 0 ? '1' : '.';
    set_cell_text(line[static_cast<std::size_t>(j)], cell);
  }
  for (int j = 9; j < length; j += 10) {
    std::string number = std::to_string(j + 1);
    int cells = (static_cast<int>(number.size()) + word_length - 1) / word_length;
    std::string padded = std::string(static_cast<std::size_t>(cells * word_length) - number.size(), ' ') + number;
    for (int i = 0; i < cells; ++i) {
      int at = j + 1 - cells + i;
      if (at < 0) continue;
      std::string piece = padded.substr(static_cast<std::size_t>(i * word_length), static_cast<std::size_t>(word_length));
      if (i == 0) {
        std::string old = word_text(line[static_cast<std::size_t>(at)]);
        old.resize(static_cast<std::size_t>(word_length), ' ');
        for (int k = 0; k < word_length; ++k) {
          if (piece[static_cast<std::size_t>(k)] != ' ') old[static_cast<std::size_t>(k)] = piece[static_cast<std::size_t>(k)];
        }
        piece = old;
      }
      set_cell_text(line[static_cast<std::size_t>(at)], piece);
    }
  }
}

// The records of a display of the given rows (word_length letters per cell,
// '-' words for gaps): names right-aligned in the longest name (at least 10),
// a conservation line ('*' where every row holds the same residue), the ruler,
// colours by letter, and as column score the share of the column's commonest
// residue among all rows.
Display make_display(const std::vector<std::string>& names, const std::vector<std::string>& rows) {
  Display d;
  int length = 0;
  int name_length = 10;
  for (const std::string& row : rows) length = std::max(length, static_cast<int>(row.size()) / word_length);
  for (const std::string& name : names) name_length = std::max(name_length, static_cast<int>(name.size()));
  const int n = static_cast<int>(rows.size());
  d.names.kind = NAMES_PANEL;
  d.names.row_count = n;
  d.names.length = name_length;
  d.names = make_names_record(d.names);
  d.sequences.kind = SEQUENCE_PANEL;
  d.sequences.row_count = n;
  d.sequences.length = length;
  d.sequences = make_sequence_record(d.sequences);
  d.names.header_count = d.sequences.header_count = 1;
  d.names.footer_count = d.sequences.footer_count = 1;
  const std::string ruler_title = "ruler";
  for (std::size_t i = 0; i < ruler_title.size(); ++i) d.names.footer_lines[0][i].c[0] = ruler_title[i];
  for (int r = 0; r < n; ++r) {
    d.names.names[static_cast<std::size_t>(r)] = names[static_cast<std::size_t>(r)];
    const std::string& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < length; ++c) {
      std::string cell = static_cast<std::size_t>((c + 1) * word_length) <= row.size()
                             ? row.substr(static_cast<std::size_t>(c * word_length), static_cast<std::size_t>(word_length))
                             : std::string(static_cast<std::size_t>(word_length), ' ');
      set_cell_text(d.sequences.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], cell);
      d.sequences.colour_rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(colour_of_letter(cell[0]));
    }
  }
  for (int c = 0; c < length; ++c) {
    std::vector<std::string> cells;
    for (int r = 0; r < n; ++r) cells.push_back(word_text(d.sequences.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    int best = 0;
    for (const std::string& cell : cells) {
      if (cell[0] == '-' || cell[0] == ' ') continue;
      best = std::max(best, static_cast<int>(std::count(cells.begin(), cells.end(), cell)));
    }
    d.sequences.column_scores[static_cast<std::size_t>(c)] = n > 0 ? 100 * best / n : 0;
    std::string mark(static_cast<std::size_t>(word_length), ' ');
    if (n > 0 && best == n) mark[0] = '*';
    set_cell_text(d.sequences.header_lines[0][static_cast<std::size_t>(c)], mark);
  }
  make_test_ruler(d.sequences.footer_lines[0], length);
  return d;
}

// The screen colours of the default colour table: entry 0 the background.
void set_screen_colours() {
  struct { const char* name; float r, g, b; } table[] = {
      {"WHITE", 1.0f, 1.0f, 1.0f}, {"RED", 0.9f, 0.1f, 0.1f},   {"BLUE", 0.1f, 0.1f, 0.7f},
      {"GREEN", 0.1f, 0.9f, 0.1f}, {"ORANGE", 0.9f, 0.6f, 0.3f}, {"CYAN", 0.1f, 0.9f, 0.9f},
      {"PINK", 0.9f, 0.5f, 0.5f},  {"MAGENTA", 0.9f, 0.1f, 0.9f}, {"YELLOW", 0.9f, 0.9f, 0.0f}};
  ps_colours.clear();
  for (const auto& entry : table) {
    PsColour colour;
    colour.name = entry.name;
    colour.red = entry.r;
    colour.green = entry.g;
    colour.blue = entry.b;
    ps_colours.push_back(colour);
  }
}

// A family of related sequences with gaps, made from a fixed seed: what an
// alignment of real proteins looks like on a page.
Display make_family(int rows, int columns) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  unsigned state = 12345u;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  std::string ancestor;
  for (int c = 0; c < columns; ++c) ancestor += letters[next() % letters.size()];
  std::vector<std::string> names;
  std::vector<std::string> seqs;
  for (int r = 0; r < rows; ++r) {
    std::string row = ancestor;
    for (int c = 0; c < columns; ++c) {
      if (next() % 100 < static_cast<unsigned>(8 + 2 * r)) row[static_cast<std::size_t>(c)] = letters[next() % letters.size()];
    }
    int gap_at = static_cast<int>(next() % static_cast<unsigned>(columns));
    int gap_length = static_cast<int>(next() % 6);
    for (int c = gap_at; c < gap_at + gap_length && c < columns; ++c) row[static_cast<std::size_t>(c)] = '-';
    if (r % 4 == 3) row.resize(static_cast<std::size_t>(columns - 7));  // a shorter row
    seqs.push_back(row);
    names.push_back(r == 1 ? "odd(name)" : (r == 2 ? "back\\slash" : "seq_" + std::to_string(r + 1)));
  }
  return make_display(names, seqs);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Everything the writer reads besides its arguments, set for each test and
// put back after it.
class PostScript : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_word_length = word_length;
    saved_interactive = interactive;
    saved_colours = ps_colours;
    word_length = 1;
    interactive = false;  // every message on standard output
    set_screen_colours();
    ps_background_coloring = 1;
    ps_show_segments = 0;
    ps_show_exceptions = 0;
    ps_date_override = fixed_date;
    reset_ps_settings();
  }
  void TearDown() override {
    word_length = saved_word_length;
    interactive = saved_interactive;
    ps_colours = saved_colours;
    ps_date_override.clear();
    ps_background_coloring = 1;
    ps_show_segments = 0;
    ps_show_exceptions = 0;
    reset_ps_settings();
  }

  // Writes the display with the given settings; the file's text, "" when none was written.
  std::string write(const Display& d, const std::string& name, const std::string& colours, int page_size,
                    int orientation, int header, int ruler, int seqnos, int resize, int first, int last,
                    int block_length, int curve, std::string* messages = nullptr) {
    // Written in a folder of the test's own under its bare name, so the page
    // header's file name is the same in every run.
    std::string folder = temp_path("print");
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/" + name;
    std::remove(path.c_str());
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
    testing::internal::CaptureStdout();
    bool ok = write_postscript(d.names, d.sequences, name, colours, page_size, orientation, header, ruler, seqnos,
                               resize, first, last, block_length, curve);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(cwd), 0);
    if (messages != nullptr) *messages = out;
    std::string text = ok ? read_file(path) : std::string();
    if (ok) written.push_back(path);
    return text;
  }

  std::vector<std::string> written;
  int saved_word_length = 1;
  bool saved_interactive = true;
  std::vector<PsColour> saved_colours;
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// 2. The page layout
// ---------------------------------------------------------------------------

PsLayoutRequest request_of(int page_size, int orientation, int header, int ruler, int seqnos, int resize, int first,
                           int last, int block_length, int curve, int rows, int length, int name_length) {
  PsLayoutRequest r;
  r.page_size = page_size;
  r.orientation = orientation;
  r.header = header;
  r.ruler = ruler;
  r.seqnos = seqnos;
  r.resize = resize;
  r.curve = curve;
  r.first_column = first;
  r.last_column = last;
  r.block_length = block_length;
  r.rows = rows;
  r.header_count = 1;
  r.footer_count = 1;
  r.length = length;
  r.name_length = name_length;
  return r;
}

TEST(PostScriptLayout, PagesOfEachSizeAndOrientation) {
  struct { int size, orientation, width, height, rotation, block; } table[] = {
      {0, 1, 564, 800, 0, 80}, {0, 0, 800, 564, -90, 150}, {1, 1, 832, 1159, 0, 150}, {1, 0, 1159, 832, -90, 250}};
  for (const auto& row : table) {
    PsPage page = ps_page(row.size, row.orientation);
    EXPECT_EQ(page.width, row.width);
    EXPECT_EQ(page.height, row.height);
    EXPECT_EQ(page.rotation, row.rotation);
    EXPECT_EQ(default_ps_block_length(row.size, row.orientation), row.block);
  }
  // Choosing a page size or an orientation sets the block length of the new page.
  reset_ps_settings();
  ps_block_length = 33;
  EXPECT_EQ(set_ps_page_size_value(1), 250);
  EXPECT_EQ(set_ps_orientation_value(1), 150);
  EXPECT_EQ(set_ps_page_size_value(0), 80);
  EXPECT_EQ(ps_block_length, 80);
  reset_ps_settings();
  EXPECT_EQ(ps_block_length, 150);
}

TEST(PostScriptLayout, ContinuousA4LandscapeWithoutHeaderOrResize) {
  PsLayout l = plan_ps_layout(request_of(0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 100, 60, 10));
  ASSERT_EQ(l.status, PS_LAYOUT_OK);
  EXPECT_FALSE(l.block_layout);
  EXPECT_FLOAT_EQ(l.scale, 1.0f);
  EXPECT_EQ(l.x_offset, -20);
  EXPECT_EQ(l.y_offset, 0);
  EXPECT_EQ(l.lines_per_page, 56);
  EXPECT_EQ(l.rows_per_page, 49);
  EXPECT_EQ(l.pages, 3);
}

TEST(PostScriptLayout, FortyTwoRowsFitAnA4LandscapePageWithHeaderRulerAndCurve) {
  PsLayout l = plan_ps_layout(request_of(0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 42, 60, 10));
  ASSERT_EQ(l.status, PS_LAYOUT_OK);
  EXPECT_EQ(l.extra_lines, 7);
  EXPECT_EQ(l.lines_per_page, 49);
  EXPECT_EQ(l.rows_per_page, 42);
  EXPECT_EQ(l.pages, 1);
  EXPECT_EQ(plan_ps_layout(request_of(0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 43, 60, 10)).pages, 2);
}

TEST(PostScriptLayout, BlockLayoutOfAThousandColumns) {
  PsLayout l = plan_ps_layout(request_of(0, 0, 1, 1, 1, 1, 1, 1000, 150, 1, 10, 1000, 10));
  ASSERT_EQ(l.status, PS_LAYOUT_OK);
  EXPECT_TRUE(l.block_layout);
  EXPECT_EQ(l.name_width, 17);
  EXPECT_FLOAT_EQ(l.scale, 760.0f / 1002.0f);  // the horizontal ratio; the vertical is 3.5
  EXPECT_EQ(l.lines_per_page, 64);
  EXPECT_EQ(l.blocks_per_page, 3);
  EXPECT_EQ(l.blocks, 7);
  EXPECT_EQ(l.pages, 3);
  EXPECT_EQ(l.x_offset, -16);
  EXPECT_EQ(l.y_offset, 119);
}

TEST(PostScriptLayout, ColumnRangesAndBlockLengths) {
  struct {
    int first, last, block, resize;
    PsLayoutStatus status;
    int F, T, l;
    bool blocks;
  } table[] = {
      {0, 0, 0, 1, PS_LAYOUT_OK, 1, 300, 300, false},     // the whole display
      {0, 100000, 0, 1, PS_LAYOUT_OK, 1, 300, 300, false}, // "to" past the end: the last column
      {101, 0, 80, 1, PS_LAYOUT_OK, 101, 300, 80, true},
      {1, 300, 80, 0, PS_LAYOUT_OK, 1, 300, 80, false},    // no resize: one block whatever the length
      {1, 50, 80, 1, PS_LAYOUT_OK, 1, 50, 50, false},      // a block longer than the range
      {60, 50, 0, 1, PS_BAD_RANGE, 60, 50, 0, false},
      {301, 400, 0, 1, PS_BAD_RANGE, 301, 300, 0, false},  // a range past the end
  };
  for (const auto& row : table) {
    PsLayout l = plan_ps_layout(request_of(0, 0, 1, 1, 1, row.resize, row.first, row.last, row.block, 1, 10, 300, 10));
    EXPECT_EQ(l.status, row.status) << row.first << ".." << row.last;
    EXPECT_EQ(l.first, row.F);
    EXPECT_EQ(l.last, row.T);
    if (row.status == PS_LAYOUT_OK) {
      EXPECT_EQ(l.block_length, row.l);
      EXPECT_EQ(l.block_layout, row.blocks);
    }
  }
  // An empty display has no column to print.
  EXPECT_EQ(plan_ps_layout(request_of(0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 10)).status, PS_BAD_RANGE);
}

TEST(PostScriptLayout, CombinationsWhereNothingFits) {
  // Resized to one column the letters grow so large that not one row fits.
  EXPECT_EQ(plan_ps_layout(request_of(0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 5, 300, 10)).status, PS_ILLEGAL_COMBINATION);
  // Two rows in blocks of five columns: the block's width sets a scale at which
  // a block of rows and lines no longer fits the page's height.
  EXPECT_EQ(plan_ps_layout(request_of(0, 0, 1, 1, 1, 1, 1, 10, 5, 1, 2, 10, 10)).status, PS_ILLEGAL_COMBINATION);
  EXPECT_EQ(plan_ps_layout(request_of(0, 0, 1, 1, 1, 1, 1, 10, 5, 1, 1, 10, 10)).status, PS_LAYOUT_OK);
}

// ---------------------------------------------------------------------------
// 3. The files byte for byte
// ---------------------------------------------------------------------------

// Compares with a golden file; UPDATE_EXPECTED=1 rewrites it (read the change
// in git diff before committing it).
void expect_golden(const std::string& text, const std::string& golden) {
  std::string path = print_data + golden;
  const char* update = std::getenv("UPDATE_EXPECTED");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::string expected = read_file(path);
  EXPECT_EQ(text, expected) << "differs from " << path;
}

// Three rows with names PostScript must escape, a segment, an exception and
// a cell that is both; columns 3 to 12 of 12 on an A4 portrait page.
Display small_display() {
  Display d = make_display({"alpha", "be(ta)", "gam\\ma"}, {"MKV-LSAAGHKE", "MKVQL-AAGDKE", "MRV-LSAPG"});
  d.sequences.segment_marks[0][4] = 1;   // column 5: a shown segment
  d.sequences.segment_marks[0][5] = -1;  // column 6: too short to show
  d.sequences.exception_flags[2][5] = 1; // column 6: exceptional
  d.sequences.exception_flags[0][4] = 1; // column 5: both, the segment wins
  return d;
}

TEST_F(PostScript, SmallPortraitPageMatchesItsGoldenFile) {
  ps_show_segments = 1;
  ps_show_exceptions = 1;
  std::string text = write(small_display(), "small_portrait.ps", print_data + "colours.par", 0, 1, 1, 1, 1, 0, 3, 12,
                           0, 1);
  ASSERT_FALSE(text.empty());
  expect_golden(text, "small_portrait.ps");
}

TEST_F(PostScript, A3LandscapeBlocksMatchTheirGoldenFile) {
  // 70 columns in blocks of 30, two blocks a page, coloured letters.
  std::string a, b, c;
  for (int i = 0; i < 7; ++i) {
    a += "MKVLSAAGHK";
    b += i == 3 ? "MKVQL-----" : "MKVQLSAAGD";
    c += "MRVLSAPGHE";
  }
  c.resize(64);
  Display d = make_display({"alpha", "be(ta)", "gam\\ma"}, {a, b, c});
  ps_background_coloring = 0;
  std::string messages;
  std::string text = write(d, "small_blocks_a3.ps", "", 1, 0, 0, 1, 1, 1, 1, 70, 30, 1, &messages);
  ASSERT_FALSE(text.empty()) << messages;
  EXPECT_NE(messages.find("WARNING: No PS Colors file: using default colors"), std::string::npos) << messages;
  expect_golden(text, "small_blocks_a3.ps");
}

TEST_F(PostScript, TheDateIsTheTimeOfTheWriteInItsFixedForm) {
  ps_date_override.clear();
  std::string text = write(small_display(), "small_nomarks.ps", print_data + "colours.par", 0, 1, 1, 1, 1, 0, 3, 12, 0, 1);
  std::regex date_line(R"(\(Date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n\) show)");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, date_line)) << text.substr(0, 1200);
  // With the date masked the file is the golden one.
  std::string masked = std::regex_replace(text, date_line, std::string("(Date: ") + fixed_date + ") show");
  EXPECT_EQ(masked, read_file(print_data + "small_portrait_nomarks.ps"));
  EXPECT_EQ(ps_date_text(0).size(), 25u);
}

TEST_F(PostScript, SmallPortraitPageWithoutMarksMatchesItsGoldenFile) {
  std::string text = write(small_display(), "small_nomarks.ps", print_data + "colours.par", 0, 1, 1, 1, 1, 0, 3, 12,
                           0, 1);
  ASSERT_FALSE(text.empty());
  expect_golden(text, "small_portrait_nomarks.ps");
}

// ---------------------------------------------------------------------------
// 4. Lines, marks, numbers and the curve
// ---------------------------------------------------------------------------

TEST_F(PostScript, EveryPageOfTheContinuousLayoutStartsAlike) {
  std::vector<std::string> names, rows;
  for (int r = 0; r < 50; ++r) {
    names.push_back("s" + std::to_string(r));
    rows.push_back("ACDEFGHIKL");
  }
  Display d = make_display(names, rows);
  std::string text = write(d, "no_header.ps", "", 0, 0, 0, 1, 1, 0, 0, 0, 0, 1);
  const std::string start = "save\n\n0 800 translate\n-90 rotate\n-20 0 translate\n1.00 1.00 scale\n";
  EXPECT_NE(text.find("%%Page: P0\n" + start), std::string::npos);
  EXPECT_NE(text.find("%%Page: P1\n" + start), std::string::npos);
  EXPECT_EQ(text.find("%%Page: P2"), std::string::npos);  // 49 rows a page
  EXPECT_EQ(count_of(text, "\nshowpage\nrestore\n"), 2);
  EXPECT_EQ(text.find("Times-Bold"), std::string::npos);
}

TEST_F(PostScript, FortyThreeRowsTakeTwoPagesEachWithItsLinesAndCurve) {
  std::vector<std::string> names, rows;
  for (int r = 0; r < 43; ++r) {
    names.push_back("s" + std::to_string(r));
    rows.push_back("ACDEFGHIKL");
  }
  Display d = make_display(names, rows);
  std::string text = write(d, "two_pages.ps", "", 0, 0, 1, 1, 1, 0, 0, 0, 0, 1);
  EXPECT_NE(text.find("(Page 1 of 2) show"), std::string::npos);
  EXPECT_NE(text.find("(Page 2 of 2) show"), std::string::npos);
  std::string second = text.substr(text.find("%%Page: P1"));
  EXPECT_EQ(count_of(second, "( ) show\n"), 1);         // the conservation line
  EXPECT_EQ(count_of(second, "(ruler ) show\n"), 1);    // the ruler
  EXPECT_EQ(count_of(second, "stroke\n"), 1);           // the curve
  EXPECT_EQ(count_of(second, "(       s42 ) show\n"), 1);
  EXPECT_EQ(count_of(second, "(       s41 ) show\n"), 0);
  // Page 2's only row stands right under its header line.
  EXPECT_NE(second.find("20 484 moveto\n(       s42 ) show\n"), std::string::npos);
}

TEST_F(PostScript, ResidueNumbersCountTheColumnsBeforeTheRange) {
  std::string row = std::string(100, 'A') + std::string(20, '-') + std::string(30, 'K');
  Display d = make_display({"one"}, {row});
  std::string text = write(d, "numbers.ps", "", 0, 0, 0, 1, 1, 0, 101, 0, 0, 0);
  // Columns 101 to 150: 20 gaps and 30 residues after 100 residues.
  EXPECT_NE(text.find("(   130) show"), std::string::npos);
  text = write(d, "no_numbers.ps", "", 0, 0, 0, 1, 0, 0, 101, 0, 0, 0);
  EXPECT_FALSE(std::regex_search(text, std::regex(R"(\( *[0-9]+\) show)")));  // no number after any line
  // In blocks each block's number continues the last.
  text = write(d, "block_numbers.ps", "", 0, 0, 0, 1, 1, 1, 1, 0, 50, 0);
  EXPECT_NE(text.find("(    50) show"), std::string::npos);
  EXPECT_NE(text.find("(   100) show"), std::string::npos);
  EXPECT_NE(text.find("(   130) show"), std::string::npos);
}

TEST_F(PostScript, LongWordsShowTheirFirstLetterAndLinesEveryLetter) {
  word_length = 3;
  Display d = make_display({"codons"}, {"AlaGlyLysAlaAlaGlyLysAlaAlaGlyLys"});
  std::string text = write(d, "codons.ps", "", 0, 0, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_NE(text.find("(A) 86 554 86 554"), std::string::npos);
  EXPECT_NE(text.find("(G) 92 554 92 554"), std::string::npos);
  EXPECT_EQ(text.find("(Ala)"), std::string::npos);
  EXPECT_NE(text.find("( 10) "), std::string::npos);  // the ruler's cell of column 10
  EXPECT_NE(text.find("(  1) "), std::string::npos);
}

TEST_F(PostScript, WithoutTheRulerTheDisplaysOnlyFooterLineIsLeftOut) {
  std::string text = write(small_display(), "no_ruler.ps", "", 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(text.find("(ruler ) show"), std::string::npos);
  text = write(small_display(), "ruler.ps", "", 0, 0, 1, 1, 1, 0, 0, 0, 0, 1);
  EXPECT_NE(text.find("(ruler ) show"), std::string::npos);
}

TEST_F(PostScript, MarksPrintOnlyWhileTheyAreShown) {
  Display d = small_display();
  std::string text = write(d, "marks_hidden.ps", "", 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(count_of(text, " white_inv\n"), 0);
  ps_show_exceptions = 1;
  text = write(d, "exceptions.ps", "", 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(count_of(text, "0.4 0.4 0.4 white_inv\n"), 2);
  ps_show_segments = 1;
  text = write(d, "both.ps", "", 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(count_of(text, "0.1 0.1 0.1 white_inv\n"), 1);
  EXPECT_EQ(count_of(text, "0.4 0.4 0.4 white_inv\n"), 1);  // the exception under the segment is covered
}

TEST_F(PostScript, TheCurveFollowsTheScoresInDoublePrecision) {
  Display d = make_display({"a"}, {"ACDE"});
  d.sequences.column_scores = {100, 10, 0, 37, 60};
  std::string path = temp_path("curve.ps");
  std::FILE* fp = std::fopen(path.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  ps_residue_x = 86;
  ps_curve_y = 100;
  write_ps_quality_curve(fp, d.sequences, 0, 3, 3);
  // At a base of 0 a score of 60 lies at 0 - 30 x 0.4: -12 in double
  // precision, where single precision would give -11.
  ps_curve_y = 0;
  write_ps_quality_curve(fp, d.sequences, 4, 4, 3);
  std::fclose(fp);
  // 100 touches the base and 0 lies 30 points lower.
  EXPECT_EQ(read_file(path), "89 100 moveto\n95 73 lineto\n101 70 lineto\n107 81 lineto\nstroke\n89 -12 moveto\nstroke\n");
  std::remove(path.c_str());
}

TEST_F(PostScript, NamesAndFileNamesAreEscaped) {
  EXPECT_EQ(ps_string("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(ps_string(std::string("x\ty\0z\n", 6)), std::string("x y z\n"));
  Display d = make_display({"p(1)", "q)2(", "r\\3"}, {"ACD", "ACD", "ACD"});
  std::string text = write(d, "esc(ape)\\d.ps", "", 0, 0, 1, 1, 1, 0, 0, 0, 0, 1);
  EXPECT_NE(text.find("(File: esc\\(ape\\)\\\\d.ps) show"), std::string::npos);
  EXPECT_NE(text.find("(      p\\(1\\) ) show"), std::string::npos);
  EXPECT_NE(text.find("(      q\\)2\\( ) show"), std::string::npos);
  EXPECT_NE(text.find("(       r\\\\3 ) show"), std::string::npos);
  EXPECT_NE(text.find("(TAMBRIL R \\(1.2\\) MULTIPLE SEQUENCE ALIGNMENT) show"), std::string::npos);
}

// ---------------------------------------------------------------------------
// 5. The PostScript colour file
// ---------------------------------------------------------------------------

TEST_F(PostScript, ColourFileSetsThePrintedShadesOfTheColoursItNames) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_ps_colors(print_data + "colours.par"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  EXPECT_FLOAT_EQ(ps_colours[1].ps_red, 1.0f);  // RED, from a line ending in CR LF
  EXPECT_FLOAT_EQ(ps_colours[1].ps_green, 0.5f);
  EXPECT_FLOAT_EQ(ps_colours[2].ps_blue, 1.0f);   // BLUE, fields split by a tab and blanks
  EXPECT_FLOAT_EQ(ps_colours[3].ps_green, 0.9f);  // GREEN keeps its screen colour
  // "red" names no colour: case counts.
  EXPECT_FLOAT_EQ(ps_colours[1].ps_blue, 0.5f);
  // Every read starts from the screen colours again.
  EXPECT_EQ(read_ps_colors(""), 1);
  EXPECT_FLOAT_EQ(ps_colours[1].ps_red, 0.9f);
}

TEST_F(PostScript, ALineWithoutFourFieldsStopsTheReading) {
  struct { const char* file; const char* message; float red; float green; } table[] = {
      {"three_fields.par", "Problem in parameter file - line 2\n", 0.2f, 0.9f},
      {"five_fields.par", "Problem in parameter file - line 1\n", 0.9f, 0.9f},
  };
  for (const auto& row : table) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_ps_colors(print_data + row.file), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("ERROR: ") + row.message) << row.file;
    EXPECT_FLOAT_EQ(ps_colours[1].ps_red, row.red) << row.file;     // the lines before it stay applied
    EXPECT_FLOAT_EQ(ps_colours[3].ps_green, row.green) << row.file; // the lines after it are not read
  }
}

TEST_F(PostScript, MissingColourFilesFallBackToTheScreenColours) {
  std::string messages;
  std::string text = write(small_display(), "missing_colours.ps", "no_such_colours.par", 0, 0, 1, 1, 1, 1, 0, 0, 0, 1,
                           &messages);
  EXPECT_EQ(messages,
            "ERROR: Cannot find printer file no_such_colours.par"
            "WARNING: No PS Colors file: using default colors\n");
  EXPECT_NE(text.find("0.9 0.1 0.1 color_inv"), std::string::npos);  // RED as on the screen
}

TEST_F(PostScript, NumbersThatAreNoColourPrintAsValidShades) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_ps_colors(print_data + "bad_numbers.par"), 0);
  testing::internal::GetCapturedStdout();
  std::string text = write(small_display(), "bad_numbers.ps", print_data + "bad_numbers.par", 0, 0, 1, 1, 1, 1, 0, 0,
                           0, 1);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_NE(text.find("0.0 1.0 0.0 color_inv"), std::string::npos);  // RED: nan, inf, -3
  EXPECT_NE(text.find("1.0 0.0 1.0 color_inv"), std::string::npos);  // BLUE: 1e400, abc, 7
}

// ---------------------------------------------------------------------------
// 6. Failures
// ---------------------------------------------------------------------------

TEST_F(PostScript, AFailedWriteLeavesAnExistingFileAsItWas) {
  struct { int first, last, block; const char* message; } table[] = {
      {60, 50, 0, "ERROR: Bad range - cannot write postscript"},
      {20, 30, 0, "ERROR: Bad range - cannot write postscript"},  // past the end of 12 columns
      {1, 1, 0, "ERROR: illegal combination of print parameters"},
  };
  for (const auto& row : table) {
    std::string path = temp_path("kept.ps");
    {
      std::ofstream old(path);
      old << "an older file\n";
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write_postscript(small_display().names, small_display().sequences, path, "", 0, 0, 1, 1, 1, 1,
                                  row.first, row.last, row.block, 1));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(row.message), std::string::npos) << out;
    EXPECT_EQ(read_file(path), "an older file\n");
    std::remove(path.c_str());
  }
}

TEST_F(PostScript, AnEmptyDisplayOrAnUnwritableFileGivesAMessage) {
  Display empty = make_display({}, {});
  std::string messages;
  EXPECT_EQ(write(empty, "empty.ps", "", 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, &messages), "");
  EXPECT_NE(messages.find("ERROR: Bad range - cannot write postscript"), std::string::npos);
  EXPECT_FALSE(file_exists(temp_path("empty.ps")));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(write_postscript(small_display().names, small_display().sequences, temp_path("no_dir/x.ps"), "", 0, 0,
                                1, 1, 1, 1, 0, 0, 0, 1));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR: Cannot open file " + temp_path("no_dir/x.ps"));  // and the colour file is not read
}

TEST_F(PostScript, RecordsWithMissingArraysStillPrint) {
  Display d = small_display();
  d.sequences.colour_rows.clear();
  d.sequences.column_scores.clear();
  d.sequences.segment_marks.resize(1);
  d.names.names.resize(1);
  d.sequences.rows[1].resize(3);
  ps_show_segments = 1;
  ps_colours.clear();
  std::string text = write(d, "partial.ps", "", 0, 0, 1, 1, 1, 1, 0, 0, 0, 1);
  EXPECT_NE(text.find("showpage"), std::string::npos);
  EXPECT_NE(text.find("(           ) show"), std::string::npos);  // a row without its name
}

// ---------------------------------------------------------------------------
// 7. The print commands
// ---------------------------------------------------------------------------

TEST_F(PostScript, TheDialogProposesNamesAndTheWholeDisplay) {
  std::string saved_infile = infile, saved_p1 = profile1, saved_p2 = profile2;
  infile = "run.v1/family.fa";
  profile1 = "one.aln";
  profile2 = "two";
  panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).length = 77;
  EXPECT_EQ(prepare_ps_dialog(ALIGNMENT_PAIR), "run.v1/family.ps");
  EXPECT_EQ(prepare_ps_dialog(PROFILE2_PAIR), "two.ps");
  ps_from = 9;
  EXPECT_EQ(prepare_ps_dialog(PROFILE1_PAIR), "one.ps");
  EXPECT_EQ(ps_from, 1);
  EXPECT_EQ(ps_to, 77);
  panel_record(PROFILE1_PAIR, SEQUENCE_PANEL).length = 0;
  infile = saved_infile;
  profile1 = saved_p1;
  profile2 = saved_p2;

  bool saved_no = no_sequences, saved_e1 = profile1_empty;
  no_sequences = true;
  profile1_empty = false;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ps_display_loaded(ALIGNMENT_PAIR));
  EXPECT_TRUE(ps_display_loaded(PROFILE1_PAIR));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR: No file loaded");
  no_sequences = saved_no;
  profile1_empty = saved_e1;
}

TEST_F(PostScript, TheOkOfTheDialogWritesTheDisplayAndRemembersTheAlignmentsColourFile) {
  Display d = small_display();
  PanelRecord saved_names = panel_record(PROFILE2_PAIR, NAMES_PANEL);
  PanelRecord saved_sequences = panel_record(PROFILE2_PAIR, SEQUENCE_PANEL);
  panel_record(PROFILE2_PAIR, NAMES_PANEL) = d.names;
  panel_record(PROFILE2_PAIR, SEQUENCE_PANEL) = d.sequences;
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL) = d.names;
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL) = d.sequences;
  std::string path = temp_path("dialog.ps");
  std::string typed = " " + path + "\t";
  ps_colors_file = "colprint.par";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(write_display_postscript(PROFILE2_PAIR, typed, " " + print_data + "colours.par "));
  EXPECT_EQ(ps_colors_file, "colprint.par");  // a profile's colour file is not proposed again
  EXPECT_TRUE(write_display_postscript(ALIGNMENT_PAIR, typed, print_data + "colours.par"));
  EXPECT_EQ(ps_colors_file, print_data + "colours.par");
  EXPECT_FALSE(write_display_postscript(ALIGNMENT_PAIR, std::string(300, 'x'), ""));
  ps_from = 60;
  ps_to = 50;
  EXPECT_FALSE(write_display_postscript(ALIGNMENT_PAIR, typed, ""));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(out, "Postscript file " + path + " written\n"), 2) << out;
  EXPECT_NE(out.find("File name too long"), std::string::npos) << out;
  EXPECT_NE(read_file(path).find("%%Page: P0"), std::string::npos);
  std::remove(path.c_str());
  panel_record(PROFILE2_PAIR, NAMES_PANEL) = saved_names;
  panel_record(PROFILE2_PAIR, SEQUENCE_PANEL) = saved_sequences;
  panel_record(ALIGNMENT_PAIR, NAMES_PANEL) = PanelRecord();
  panel_record(ALIGNMENT_PAIR, SEQUENCE_PANEL) = PanelRecord();
}

// ---------------------------------------------------------------------------
// 8. Rendering with Ghostscript
// ---------------------------------------------------------------------------

const char* const ghostscript = "/usr/bin/gs";

// Renders a file to PNG pages under folder; the number of pages, -1 after an
// error (its output in log).
int render(const std::string& ps, const std::string& folder, const std::string& stem, std::string& log) {
  std::string command = std::string(ghostscript) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -sOutputFile='" +
                        folder + "/" + stem + "-%d.png' '" + ps + "' 2>&1";
  log.clear();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) log += buffer;
  int status = pclose(pipe);
  if (status != 0 || log.find("Error") != std::string::npos) return -1;
  int pages = 0;
  while (file_exists(folder + "/" + stem + "-" + std::to_string(pages + 1) + ".png")) ++pages;
  return pages;
}

struct RenderCase {
  const char* name;
  int page_size, orientation, resize, block_length, header, rows, columns;
};

class PostScriptRendering : public PostScript, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(PostScriptRendering, GhostscriptRendersEveryPageWithoutAnError) {
  if (access(ghostscript, X_OK) != 0) GTEST_SKIP() << "Ghostscript (" << ghostscript << ") is not installed: the PostScript files are not rendered";
  const RenderCase& c = GetParam();
  Display d = make_family(c.rows, c.columns);
  d.sequences.segment_marks[4][30] = d.sequences.segment_marks[4][31] = d.sequences.segment_marks[4][32] = 1;
  d.sequences.exception_flags[6][40] = 1;
  ps_show_segments = 1;
  ps_show_exceptions = 1;
  std::string text = write(d, std::string(c.name) + ".ps", print_data + "../../../../data/colprint.par", c.page_size,
                           c.orientation, c.header, 1, 1, c.resize, 0, 0, c.block_length, 1);
  ASSERT_FALSE(text.empty());
  PsLayoutRequest request = request_of(c.page_size, c.orientation, c.header, 1, 1, c.resize, 0, 0, c.block_length, 1,
                                       c.rows, d.sequences.length, d.names.length);
  PsLayout layout = plan_ps_layout(request);
  ASSERT_EQ(layout.status, PS_LAYOUT_OK);
  // The files and their pages are kept in the test's folder (the build's tests
  // folder) for a look.
  // Each build has its own folder: both builds' tests run at the same time.
  std::string folder = MAX_WORD_LENGTH == 6 ? "print_render6" : "print_render";
  mkdir(folder.c_str(), 0755);
  std::string log;
  EXPECT_EQ(render(written.back(), folder, c.name, log), layout.pages) << log;
  std::rename(written.back().c_str(), (folder + "/" + c.name + ".ps").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PostScriptRendering,
    ::testing::Values(RenderCase{"a4_landscape_blocks", 0, 0, 1, 150, 1, 14, 420},
                      RenderCase{"a4_portrait_blocks", 0, 1, 1, 80, 1, 14, 420},
                      RenderCase{"a3_landscape_blocks", 1, 0, 1, 250, 1, 14, 620},
                      RenderCase{"a3_portrait_blocks", 1, 1, 1, 150, 1, 14, 420},
                      RenderCase{"a4_landscape_continuous", 0, 0, 0, 0, 1, 60, 120},
                      RenderCase{"a4_portrait_continuous_resized", 0, 1, 1, 0, 1, 70, 140},
                      RenderCase{"a3_landscape_continuous_resized", 1, 0, 1, 0, 0, 30, 300},
                      RenderCase{"a3_portrait_continuous", 1, 1, 0, 0, 0, 120, 100}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST_F(PostScript, AColourFileOfGarbageStillGivesAFileGhostscriptRenders) {
  std::string messages;
  std::string text = write(small_display(), "garbage.ps", print_data + "garbage.par", 0, 0, 1, 1, 1, 1, 0, 0, 0, 1,
                           &messages);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(messages.find("Problem in parameter file - line "), std::string::npos) << messages;
  if (access(ghostscript, X_OK) != 0) GTEST_SKIP() << "Ghostscript (" << ghostscript << ") is not installed: the PostScript file is not rendered";
  std::string folder = temp_path("garbage_render");
  mkdir(folder.c_str(), 0755);
  std::string log;
  EXPECT_EQ(render(written.back(), folder, "garbage", log), 1) << log;
  std::remove((folder + "/garbage-1.png").c_str());
  rmdir(folder.c_str());
}

}  // namespace
