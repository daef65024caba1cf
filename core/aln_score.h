// The score of a whole multiple alignment.
#pragma once

// Shows "Alignment Score %d": identities of all aligned residue pairs less a
// penalty per gap opening, per sequence and column.
void compute_alignment_score();
