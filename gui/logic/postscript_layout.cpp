// The print settings of the PostScript output and the layout of a print on its pages.

#include "gui/logic/postscript_layout.h"

#include <climits>

// Keeps the print settings and works out how a display is spread over pages. The setters and
// reset_ps_settings change the shared settings, while plan_ps_layout reads only its request, so a
// caller copies the settings into it. The plan goes from page size to column range, then scale,
// then the rows or blocks that fit, and returns early with a status when a step fails. Fields
// after that step then keep their defaults.
int ps_page_size = 0;
int ps_orientation = 0;
int ps_header = 1;
int ps_curve = 1;
int ps_ruler = 1;
int ps_seqnos = 1;
int ps_resize = 1;
int ps_from = 1;
int ps_to = 0;
int ps_block_length = 150;
std::string ps_colors_file = "colprint.par";

namespace {

// A real value cut to an integer toward zero, held within the range of int so
// that no print setting can make the conversion overflow.
int trunc_to_int(float value) {
  // The negated tests send a NaN to INT_MIN. INT_MAX as a float rounds up to 2147483648, so only
  // values below that reach the cast.
  if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
  if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
  return static_cast<int>(value);
}

bool is_a3(int page_size) { return page_size == 1; }
bool is_portrait(int orientation) { return orientation == 1; }

}  // namespace

int default_ps_block_length(int page_size, int orientation) {
  if (is_portrait(orientation)) return is_a3(page_size) ? 150 : 80;
  return is_a3(page_size) ? 250 : 150;
}

int set_ps_page_size_value(int page_size) {
  // The block length is replaced whatever it was, so a length of the user's own has to be stored
  // after the page size and orientation.
  ps_page_size = page_size;
  ps_block_length = default_ps_block_length(ps_page_size, ps_orientation);
  return ps_block_length;
}

int set_ps_orientation_value(int orientation) {
  ps_orientation = orientation;
  ps_block_length = default_ps_block_length(ps_page_size, ps_orientation);
  return ps_block_length;
}

void reset_ps_settings() {
  ps_page_size = 0;
  ps_orientation = 0;
  ps_header = 1;
  ps_curve = 1;
  ps_ruler = 1;
  ps_seqnos = 1;
  ps_resize = 1;
  ps_from = 1;
  ps_to = 0;
  ps_block_length = default_ps_block_length(0, 0);
  ps_colors_file = "colprint.par";
}

PsPage ps_page(int page_size, int orientation) {
  if (is_a3(page_size)) return is_portrait(orientation) ? PsPage{832, 1159, 0} : PsPage{1159, 832, -90};
  return is_portrait(orientation) ? PsPage{564, 800, 0} : PsPage{800, 564, -90};
}

PsLayout plan_ps_layout(const PsLayoutRequest& request) {
  PsLayout layout;
  layout.page = ps_page(request.page_size, request.orientation);
  const int W = layout.page.width;
  const int H = layout.page.height;
  const int k = request.curve ? 3 : 0;
  const int h = request.header ? 7 : 0;
  layout.curve_lines = k;
  layout.header_lines = h;
  layout.printable_width = W - 40;
  layout.printable_height = H - 10 * h;
  const int N = request.rows < 0 ? 0 : request.rows;
  const int t = request.header_count < 0 ? 0 : request.header_count;
  // The ruler is the last footer line, so leaving it out takes one off the count; the next line
  // keeps an empty footer from giving -1.
  int f = request.ruler ? request.footer_count : request.footer_count - 1;
  if (f < 0) f = 0;
  layout.header_count = t;
  layout.footer_count = f;
  const int u = t + f + k + 2;
  layout.extra_lines = u;

  // The column range, from 1; an empty display has none.
  const int length = request.length < 0 ? 0 : request.length;
  const int F = request.first_column <= 0 ? 1 : request.first_column;
  const int T = (request.last_column <= 0 || request.last_column > length) ? length : request.last_column;
  layout.first = F;
  layout.last = T;
  if (F > T) {
    layout.status = PS_BAD_RANGE;
    return layout;
  }
  const int range = T - F + 1;
  const int l = (request.block_length <= 0 || request.block_length > range) ? range : request.block_length;
  layout.block_length = l;
  const int name_length = request.name_length < 0 ? 0 : request.name_length;
  const int w = request.seqnos ? name_length + 7 : name_length + 1;
  layout.name_width = w;
  // Without resize the range is never split: the print stays at scale 1 whatever the block length.
  layout.block_layout = request.resize && l < range;

  const float PW = static_cast<float>(layout.printable_width);
  const int PH = layout.printable_height;
  float s = 1.0f;
  if (layout.block_layout) {
    const float rw = PW / static_cast<float>(6 * (l + w));
    s = rw;
    // The height may ask for a smaller scale, so that one whole block fits on a page. The test
    // avoids a division by zero when there are no rows.
    if (N > 0) {
      const float rv = static_cast<float>(PH / 10 - u - h) / static_cast<float>(N);
      if (rv < s) s = rv;
    }
  } else if (request.resize) {
    s = PW / static_cast<float>(6 * (l + w));
  }
  layout.scale = s;
  if (!(s > 0.0f)) {
    // Not one line fits: more header and footer lines than the page holds.
    layout.status = PS_ILLEGAL_COMBINATION;
    return layout;
  }
  // The offsets make up for the scaling: the left margin at 20 and the top at PH stay where they
  // are at scale 1. A4 landscape then moves 20 points further left.
  layout.x_offset = trunc_to_int(20.0f * (1.0f - s));
  if (!is_a3(request.page_size) && request.orientation == 0) layout.x_offset -= 20;
  layout.y_offset = trunc_to_int(static_cast<float>(PH) * (1.0f - s));
  const int L = trunc_to_int(static_cast<float>(H / 10 - h) / s);
  layout.lines_per_page = L;

  if (!layout.block_layout) {
    const int R = L - u;
    layout.rows_per_page = R;
    if (R < 1) {
      layout.status = PS_ILLEGAL_COMBINATION;
      return layout;
    }
    layout.blocks = 1;
    // Rounded up: 100 rows at 41 per page take 3 pages. No rows give 0 pages.
    layout.pages = N / R + (N % R != 0 ? 1 : 0);
    return layout;
  }
  // The divisor is at least 2, since u includes two blank lines. With 64 lines, 20 rows and u = 8,
  // two blocks fit on a page.
  const int B = L / (N + u);
  layout.blocks_per_page = B;
  if (B <= 0) {
    layout.status = PS_ILLEGAL_COMBINATION;
    return layout;
  }
  // Columns 1 to 400 in blocks of 150 give 399 / 150 + 1 = 3 blocks, the last one shorter; at two
  // per page they take 2 pages.
  const int n = (T - F) / l + 1;
  layout.blocks = n;
  layout.pages = n / B + (n % B != 0 ? 1 : 0);
  return layout;
}
