// The scroll bars' actions of the three panel pairs.
#pragma once

#include <vibrant.h>

// The actions of a pair's vertical bar, names panel bar and sequence panel bar.
Nlm_BarScrlProc4 vertical_scroll_action(int pair_number);
Nlm_BarScrlProc4 names_scroll_action(int pair_number);
Nlm_BarScrlProc4 sequence_scroll_action(int pair_number);
