// The score of a whole multiple alignment.
#pragma once

// Shows "Alignment Score %d": identities of all aligned residue pairs less a
// penalty per gap opening, per sequence and column.
void compute_alignment_score();
// Gap openings between rows r1 and r2 over positions 1..len-1.
int count_gap_openings(int r1, int r2, int len);
