// The dialog of "Realign Selected Range": the one-tree dialog with its output
// names, and the end-gap popup of the range job.
#pragma once

#include <vibrant.h>

#include <string>
#include <vector>

#include "gui/logic/alignment_commands.h"

// Builds and shows "Realign Sequence Range" (one open at a time): "Output Guide
// Tree File:" over the tree field (root of infile + "dnd"), "Output Alignment
// Files:" with a name field per format selected now, the popup "Realign Segment
// End Gap Penalties" ("ON"/"OFF" on realign_end_gaps), then " ALIGN " with
// align_action and "CANCEL". window and tree_field receive the handles and are
// cleared when the dialog goes.
void open_realign_range_dialog(WindoW& window, TexT& tree_field, BtnActnProc align_action);

// The output names typed in the range dialog, in the formats' order. False
// after an error box when a name is too long.
bool read_realign_range_outputs(WindoW dialog, std::vector<NamedAlignmentOutput>& outputs);
