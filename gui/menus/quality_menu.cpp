// The Quality menu: the segment and score dialogs, the exceptional residues and
// the quality-score file.

#include <cstring>

#include "gui/app/window_state.h"
#include "gui/dialogs/quality_dialogs.h"
#include "gui/logic/column_quality.h"
#include "gui/menus/menu_bar.h"

namespace {

// Labels are compared exactly, so they must match the texts in quality_menu_entries() letter for
// letter. A label matched by no test gets null, and its item then stays disabled in every mode.
Nlm_ItmActnProc quality_action(const char* label) {
  if (std::strcmp(label, "Low-Scoring Segments") == 0) return open_low_scoring_segments_dialog;
  if (std::strcmp(label, "Score Parameters") == 0) return open_score_parameters_dialog;
  if (std::strcmp(label, "Show Exceptional Activities") == 0) return toggle_exceptions;
  if (std::strcmp(label, "Save Quality Scores to File") == 0) return save_quality_scores_menu;
  return nullptr;
}

}  // namespace

void make_quality_menu() {
  build_menu(quality_menu, quality_menu_entries(), quality_menu_items, quality_action);
  // build_menu has to run first, because the mark is looked up among the items it placed in the
  // record.
  set_item_mark(quality_menu_items, quality_menu_entries(), "Show Exceptional Activities", show_exceptions);
  set_menu_mode(quality_menu_items, excluded_mode(display_mode));
}
