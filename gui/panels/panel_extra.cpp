// Finding a panel's record through its extra data.

#include "gui/panels/panel_extra.h"

PanelIdentity identity_of_panel(PaneL panel) {
  // Preset so that a null panel yields a usable identity.
  PanelIdentity identity = {ALIGNMENT_PAIR, NAMES_PANEL};
  if (panel == nullptr) return identity;
  GetPanelExtra(panel, &identity);
  // Extra data outside the pair range falls back to the alignment pair, and line by line the kind
  // becomes one of two, so panel_record gets only known keys.
  if (identity.pair_number < ALIGNMENT_PAIR || identity.pair_number > PROFILE2_PAIR) identity.pair_number = ALIGNMENT_PAIR;
  if (identity.kind != SEQUENCE_PANEL) identity.kind = NAMES_PANEL;
  return identity;
}

PanelRecord& record_of_panel(PaneL panel) {
  const PanelIdentity identity = identity_of_panel(panel);
  return panel_record(identity.pair_number, identity.kind);
}

// A display without a names panel reports ALIGNMENT_PAIR.
int pair_of_display(const DisplayRecord& display) { return identity_of_panel(display.names_panel).pair_number; }
