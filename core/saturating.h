// Conversions of computed reals to int that cannot overflow.
#pragma once

#include <climits>
#include <cmath>

// Truncates v toward zero into an int; values beyond the int range (an absurd
// setting, matrix or branch length, or an infinity) stop at the nearest limit
// instead of wrapping, and a NaN gives 0. Inline: the profile builders call it for
// every entry.
inline int truncate_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
