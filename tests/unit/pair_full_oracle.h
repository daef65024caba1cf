// The full pairwise alignment of one pair as it was first written: plain scalar
// loops in 64 bits over the score table, module-level rows and path. The fast
// kernels of the core must give exactly what this gives, on every pair.
#pragma once

#include <vector>

#include "core/pair_align_full.h"
#include "core/residue_words.h"
#include "core/score_matrix.h"

PairAlignment oracle_align_pair(const std::vector<ResidueCode>& a, int l1, const std::vector<ResidueCode>& b, int l2,
                                const ScoreTable& w, int go, int ge);
