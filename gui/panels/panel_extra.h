// How a display panel finds its record: its toolkit extra data names the record.
#pragma once

#include <vibrant.h>

#include "gui/logic/panel_record.h"

// What a panel keeps as its toolkit extra data: which of the six records is its own.
struct PanelIdentity {
  int pair_number;
  int kind;
};

// The panel's identity (pair ALIGNMENT_PAIR, kind NAMES_PANEL for a null panel).
PanelIdentity identity_of_panel(PaneL panel);
// The record of a panel.
PanelRecord& record_of_panel(PaneL panel);
// The pair number of a display (from its names panel).
int pair_of_display(const DisplayRecord& display);
