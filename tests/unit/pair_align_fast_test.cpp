// Fast k-tuple distances: the diagonal sort, fragment chaining, the two index
// forms and the pairwise stage's distances and status lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/pair_align_fast.h"
#include "core/pair_fast_kernels.h"
#include "core/residue_words.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/test_hooks.h"
#include "tests/unit/code_store.h"
#include "tests/unit/pair_fast_oracle.h"

namespace {

// One-letter sequences: '-' is an input gap, '*' a gap the last alignment made.
void load_letters(const std::vector<std::string>& seqs) {
  word_length = 1;
  reset_alphabet();
  for (const std::string& s : seqs) ASSERT_EQ(collect_alphabet_words(s.c_str(), 0), 1);
  set_gap_codes();
  std::vector<std::vector<int>> codes;
  for (const std::string& s : seqs) {
    std::vector<int> row;
    for (char c : s) {
      if (c == '-') {
        row.push_back(input_gap_code);
      } else if (c == '*') {
        row.push_back(new_gap_code);
      } else {
        char text[2] = {c, '\0'};
        row.push_back(find_alphabet_word(residue_words, word_from_text(text)));
      }
    }
    codes.push_back(row);
  }
  load_codes(codes);
}

// An alphabet of n words without the words themselves: the fast method reads codes only.
void use_alphabet_size(int n) {
  residue_word_count = n;
  set_gap_codes();
}

class FastPairs : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    interactive = false;
    word_length = 1;
    ktuple_dense_limit = 4096;
  }
  void TearDown() override {
    reset_settings();
    word_length = 1;
    ktuple_dense_limit = 4096;
  }
  // Runs the stage on every pair and returns what it printed.
  std::string run_all() {
    testing::internal::CaptureStdout();
    align_pairs_fast(0, seq_count, 0, seq_count);
    return testing::internal::GetCapturedStdout();
  }
};

// ---------------------------------------------------------------------------
// Sorting the diagonals
// ---------------------------------------------------------------------------

struct SortCase {
  std::vector<int> counts;   // diagonals 1..D
  std::vector<int> indexes;  // expected diagonal at each sorted place
};

class SortDiagonals : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortDiagonals, TiesFollowTheQuicksort) {
  const SortCase& c = GetParam();
  const int d = static_cast<int>(c.counts.size());
  std::vector<int> counts(d + 1, 0), indexes(d + 1, 0);
  for (int k = 1; k <= d; ++k) {
    counts[k] = c.counts[k - 1];
    indexes[k] = k;
  }
  sort_diagonals(counts, indexes, d);
  EXPECT_EQ(std::vector<int>(indexes.begin() + 1, indexes.end()), c.indexes);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, SortDiagonals,
    ::testing::Values(SortCase{{2, 2, 0}, {3, 1, 2}},   // with one best diagonal, 2 wins
                      SortCase{{2, 2, 2}, {2, 3, 1}},   // all equal: diagonal 1 ends on top
                      SortCase{{5}, {1}},
                      SortCase{{1, 0, 1}, {2, 3, 1}},
                      SortCase{{3, 1, 2}, {2, 3, 1}}));

TEST(SortDiagonalsProperty, SortsAndMovesIndexesAlong) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int d = 1 + static_cast<int>(rng() % 300);
    const int spread = 1 + static_cast<int>(rng() % 6);  // small spreads give many ties
    std::vector<int> original(d + 1, 0), counts(d + 1, 0), indexes(d + 1, 0);
    for (int k = 1; k <= d; ++k) {
      original[k] = counts[k] = static_cast<int>(rng() % spread);
      indexes[k] = k;
    }
    sort_diagonals(counts, indexes, d);
    std::vector<bool> seen(d + 1, false);
    for (int k = 1; k <= d; ++k) {
      if (k > 1) {
        ASSERT_LE(counts[k - 1], counts[k]);
      }
      ASSERT_EQ(counts[k], original[indexes[k]]);
      ASSERT_FALSE(seen[indexes[k]]);
      seen[indexes[k]] = true;
    }
  }
}

TEST(SortDiagonalsProperty, EmptyAndSortedRanges) {
  std::vector<int> counts(1, 0), indexes(1, 0);
  sort_diagonals(counts, indexes, 0);  // a pair of empty sequences has no diagonal
  // Sorted input is this quicksort's slowest case, and it must still come out whole.
  const int d = 3000;
  counts.assign(d + 1, 0);
  indexes.assign(d + 1, 0);
  for (int k = 1; k <= d; ++k) counts[k] = indexes[k] = k;
  sort_diagonals(counts, indexes, d);
  for (int k = 1; k <= d; ++k) ASSERT_EQ(indexes[k], k);
}

// Count arrays of the shapes the pairs give and of the ones that stress the
// choice of the best diagonals: few distinct counts (ties everywhere), a pair's
// diagonals rising to the middle, all zero, one count above zero, all equal,
// already sorted either way, the highest all in one vector lane.
std::vector<int> diagonal_counts(std::mt19937& rng, int shape, int d) {
  std::vector<int> counts(d + 1, 0);
  const int spread = 1 + static_cast<int>(rng() % (shape == 0 ? 3 : 40));
  for (int k = 1; k <= d; ++k) {
    switch (shape) {
      case 0:
      case 1: counts[k] = static_cast<int>(rng() % spread); break;
      case 2: counts[k] = std::min(k, d - k + 1) / 12 + static_cast<int>(rng() % 3); break;  // a pair's diagonals
      case 3: counts[k] = 0; break;
      case 4: counts[k] = k == d / 2 + 1 ? 5 : 0; break;
      case 5: counts[k] = 7; break;
      case 6: counts[k] = k / 3; break;
      case 7: counts[k] = (d - k) / 2; break;
      // The best counts all in one vector lane, equal or nearly.
      case 8: counts[k] = k % 16 == 5 ? 6 + static_cast<int>(rng() % 2) : static_cast<int>(rng() % 3); break;
      default: counts[k] = k % 8 == 3 ? 4 : static_cast<int>(rng() % 4); break;
    }
  }
  if (shape == 2 && d > 40) counts[d / 2] = 3 * d;  // one clear best diagonal above the ties
  return counts;
}

struct LoopChoice {
  const char* name;
  bool vector;
  int bits;
};
const LoopChoice loop_choices[] = {{"512-bit", true, 512}, {"256-bit", true, 256}, {"plain", false, 512}};

// The best places of the partial quicksort hold the diagonals that the whole
// quicksort puts there, in the same order, for every loop choice.
TEST(BestDiagonals, BestPlacesOfTheSortAreThoseOfTheWholeSort) {
  std::mt19937 rng(17);
  std::vector<std::pair<int, int>> ranges;
  // The last two trials need keys of 64 bits: a count of 2^15 or more, and more
  // than 2^16 diagonals.
  const int trials = 1202;
  for (int trial = 0; trial < trials; ++trial) {
    const int shape = trial % 10;
    int d = 1 + static_cast<int>(rng() % (trial % 5 == 0 ? 40 : 1400));
    if (trial == trials - 1) d = 70000;
    std::vector<int> counts = diagonal_counts(rng, trial >= trials - 2 ? 0 : shape, d);
    if (trial == trials - 2) counts[d / 3] = 40000;
    std::vector<int> sorted = counts, sorted_indexes(d + 1);
    for (int k = 0; k <= d; ++k) sorted_indexes[k] = k;
    pair_fast_oracle::sort_diagonals(sorted, sorted_indexes, d);
    // from = 1 sorts everything (topdiags at least the number of diagonals).
    const int from = trial % 7 == 0 ? 1 : std::max(1, d - static_cast<int>(rng() % 60));
    for (const LoopChoice& loops : loop_choices) {
      fast_pair_vector_bits = loops.bits;
      std::vector<int> best(d - from + 1, -1);
      best_places_of_sort(counts.data(), d, from, best.data(), ranges, loops.vector);
      for (int r = from; r <= d; ++r) {
        ASSERT_EQ(best[r - from], sorted_indexes[r]) << loops.name << " trial " << trial << " place " << r;
      }
    }
  }
  fast_pair_vector_bits = 512;
}

// The lowest of the best counts, and how many reach it, exactly when at most
// the places do, for every number of places, also past the lanes' keeping; and
// the diagonals that reach it.
TEST(BestDiagonals, LowestOfTheHighestCounts) {
  std::mt19937 rng(29);
  for (int trial = 0; trial < 1500; ++trial) {
    const int d = 1 + static_cast<int>(rng() % (trial % 3 == 0 ? 200 : 1400));
    const std::vector<int> counts = diagonal_counts(rng, trial % 10, d);
    const int places = std::min(d, 1 + static_cast<int>(rng() % 12));
    std::vector<int> descending(counts.begin() + 1, counts.end());
    std::sort(descending.rbegin(), descending.rend());
    const int lowest = descending[places - 1];
    const int reach = static_cast<int>(std::count_if(descending.begin(), descending.end(), [&](int c) { return c >= lowest; }));
    for (const LoopChoice& loops : loop_choices) {
      fast_pair_vector_bits = loops.bits;
      int at_least = -1;
      ASSERT_EQ(lowest_of_highest_counts(counts.data() + 1, d, places, at_least, loops.vector), lowest)
          << loops.name << " trial " << trial;
      if (reach <= places) {
        ASSERT_EQ(at_least, reach) << loops.name << " trial " << trial;
      } else {
        ASSERT_GT(at_least, places) << loops.name << " trial " << trial;
      }
      // The diagonals that reach a count, in ascending order.
      const int least = std::max(lowest, 1);
      std::vector<int> expected, found(d, -1);
      for (int k = 1; k <= d; ++k) {
        if (counts[k] >= least) expected.push_back(k - 1);
      }
      found.resize(diagonals_at_least(counts.data() + 1, d, least, found.data(), loops.vector));
      ASSERT_EQ(found, expected) << loops.name << " trial " << trial;
    }
  }
  fast_pair_vector_bits = 512;
}

// ---------------------------------------------------------------------------
// Matches per diagonal from byte codes
// ---------------------------------------------------------------------------

// Every loop the processor offers counts what the plain loop counts: long
// sequences (a diagonal of more than 255 matches, many blocks of diagonals),
// one-residue and two-letter runs full of matches, no-tuple bytes inside, and
// sequences of one position.
TEST(DiagonalCounts, VectorLoopsCountAsThePlainLoops) {
  std::mt19937 rng(29);
  const int saved_bits = fast_pair_vector_bits;
  for (int trial = 0; trial < 400; ++trial) {
    const int k = 1 + trial % 4;
    const int pad = FAST_BYTE_PAD + k;
    const int l1 = trial % 7 == 0 ? 1 + trial % 3 : 1 + static_cast<int>(rng() % (trial % 5 == 0 ? 700 : 150));
    const int l2 = trial % 11 == 0 ? 1 : 1 + static_cast<int>(rng() % (trial % 3 == 0 ? 650 : 140));
    const int letters = trial % 6 == 0 ? 1 : trial % 6 == 1 ? 2 : 4 + static_cast<int>(rng() % 20);
    auto fill = [&](int length, std::uint8_t no_code) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) + 2 * pad, no_code);
      for (int p = 1; p <= length; ++p) {
        bytes[pad + p - 1] = rng() % 50 == 0 ? no_code : static_cast<std::uint8_t>(rng() % letters);
      }
      return bytes;
    };
    const std::vector<std::uint8_t> b1 = fill(l1, FIRST_NO_CODE), b2 = fill(l2, SECOND_NO_CODE);
    const int diagonals = l1 + l2 - 1;
    std::vector<int> plain(diagonals + 1, -1);
    count_diagonals_bytes(b1.data() + pad - 1, l1, b2.data() + pad - 1, l2, k, plain.data(), false);
    for (int bits : {512, 256}) {
      fast_pair_vector_bits = bits;
      std::vector<int> vector(diagonals + 1, -1);
      count_diagonals_bytes(b1.data() + pad - 1, l1, b2.data() + pad - 1, l2, k, vector.data(), true);
      fast_pair_vector_bits = saved_bits;
      ASSERT_EQ(vector[0], -1) << "diagonal 0 is no diagonal";
      for (int d = 1; d <= diagonals; ++d) {
        ASSERT_EQ(vector[d], plain[d]) << "trial " << trial << " bits " << bits << " l1 " << l1 << " l2 " << l2
                                       << " k " << k << " diagonal " << d;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The pair's line
// ---------------------------------------------------------------------------

// Every percent score two sequences of up to 700 positions can have, whole
// scores, and values at the edges of %lg (rounding to six digits, exponents,
// 0.1 itself) give the line snprintf gives.
TEST(PairLine, SameAsPrintf) {
  std::vector<double> scores;
  for (int shorter = 1; shorter <= 700; ++shorter) {
    for (int raw = 0; raw <= shorter; raw += (shorter > 300 ? 7 : 1)) {
      scores.push_back(static_cast<double>(raw) / static_cast<double>(shorter) * 100.0);
    }
  }
  for (int raw = 0; raw < 5000; raw += 13) scores.push_back(raw);
  for (double v : {0.1, 0.10000000000000002, 0.1000005, 99.99995, 99.999949999, 999999.5, 1234567.0, 1e-5,
                   123456789012.0, 1e300, 5e-324, 100.0, 66.66666666666667, 0.5, -3.0}) {
    scores.push_back(v);
  }
  char expected[72], got[72];
  int i = 1;
  for (double score : scores) {
    const int j = i * 7 + 1;
    if (score > 0.1) {
      std::snprintf(expected, sizeof expected, "Sequences (%d:%d) Aligned. Score: %lg", i, j, score);
    } else {
      std::snprintf(expected, sizeof expected, "Sequences (%d:%d) Not Aligned", i, j);
    }
    format_pair_line(got, sizeof got, i, j, score);
    ASSERT_STREQ(got, expected) << "score " << score;
    i = i < 2000000 ? i * 3 + 1 : 1;
  }
  // Cut to the room given, as snprintf cuts.
  format_pair_line(got, 12, 12, 34, 50.0);
  EXPECT_STREQ(got, "Sequences (");
}

// ---------------------------------------------------------------------------
// Fragments: the score list and compatibility
// ---------------------------------------------------------------------------

TEST_F(FastPairs, ScoreListPutsTheNewestOfEqualScoresFirst) {
  ktuple_fragments.assign(1, KtupleFragment{0, 0, 0, 0});
  ktuple_list_head = 0;
  const int scores[] = {3, 5, 3, 1, 5, 4, 1};
  for (int f = 1; f <= 7; ++f) {
    ktuple_fragment_count = f;
    insert_fragment(scores[f - 1], f, f);
  }
  std::vector<int> order;
  for (int f = ktuple_list_head; f != 0; f = ktuple_fragments[f].next) order.push_back(f);
  EXPECT_EQ(order, (std::vector<int>{5, 2, 6, 3, 1, 7, 4}));
  EXPECT_EQ(ktuple_fragments[0].score, 0);
}

TEST_F(FastPairs, CompatibilityOnOneDiagonalAndAcross) {
  struct Case { int k, p1, p2, f1, f2, result; };
  const Case cases[] = {
      {1, 5, 5, 4, 4, 1},  // same diagonal, earlier
      {1, 5, 5, 5, 5, 0},  // itself
      {2, 5, 5, 4, 4, 1},  // same diagonal, overlapping tuples still chain
      {1, 5, 6, 4, 4, 1},  // another diagonal, ends before in both
      {1, 5, 6, 4, 6, 0},  // second sequence not before
      {2, 5, 7, 4, 5, 0},  // tuple (4,5) ends at 5 and 6: overlaps in the first
      {2, 6, 7, 4, 5, 1},
      {2, 6, 6, 4, 5, 0},  // ends at 6 in the second: overlaps there
  };
  for (const Case& c : cases) {
    ktuple = c.k;
    EXPECT_EQ(fragments_compatible(c.p1, c.p2, c.f1, c.f2), c.result)
        << "k=" << c.k << " (" << c.p1 << "," << c.p2 << ") after (" << c.f1 << "," << c.f2 << ")";
  }
}

// ---------------------------------------------------------------------------
// Scoring pairs: distances and status lines
// ---------------------------------------------------------------------------

// The score of a new fragment from the one it follows and the last one on its
// own diagonal (k = 2, pairgap 3), worked by hand.
TEST(ChainedFragmentScore, SameDiagonalJumpOrAlong) {
  struct Case {
    const char* name;
    int p1, p2;
    std::vector<KtupleFragment> from, along;  // empty: none
    int score;
  };
  const Case cases[] = {
      {"starts_a_path", 6, 4, {}, {}, 2},
      {"same_diagonal_after_the_tuple", 6, 4, {{5, 3, 1, 0}}, {}, 7},
      {"same_diagonal_overlapping", 4, 2, {{5, 3, 1, 0}}, {}, 6},
      {"jump_without_a_fragment_on_the_diagonal", 10, 4, {{5, 3, 1, 0}}, {}, 4},
      {"along_its_diagonal_beats_the_jump", 10, 4, {{5, 3, 1, 0}}, {{9, 8, 2, 0}}, 11},
      {"jump_beats_an_overlapping_one_along", 10, 4, {{20, 3, 1, 0}}, {{9, 9, 3, 0}}, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chained_fragment_score(2, 3, c.p1, c.p2, c.from.empty() ? nullptr : &c.from[0],
                                     c.along.empty() ? nullptr : &c.along[0]),
              c.score)
        << c.name;
  }
}

TEST_F(FastPairs, IdenticalSequencesScoreTheirLength) {
  load_letters({"ACDEFGHIK", "ACDEFGHIK"});
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Aligned. Score: 100\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.0);
  EXPECT_DOUBLE_EQ(tmat[2][1], 0.0);
}

struct ChainCase {
  const char* name;
  int k, pairgap;
  const char* a;
  const char* b;
  int raw;
};

class FragmentChaining : public FastPairs, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(FragmentChaining, RawScore) {
  const ChainCase& c = GetParam();
  load_letters({c.a, c.b});
  ktuple = c.k;
  pairgap = c.pairgap;
  percent_score = false;  // the line then shows the raw score itself
  const std::string out = run_all();
  EXPECT_EQ(out, "\n\nSequences (1:2) Aligned. Score: " + std::to_string(c.raw) + "\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], (100.0 - c.raw) / 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    HandMade, FragmentChaining,
    ::testing::Values(
        // ABCD on the main diagonal, EFGH one diagonal off: jumping costs pairgap.
        ChainCase{"jump_pays_pairgap", 1, 3, "ABCDEFGH", "ABCDKEFGH", 5},
        ChainCase{"cheap_jump", 1, 1, "ABCDEFGH", "ABCDKEFGH", 7},
        // A jump dearer than starting anew: the second run alone scores 5.
        ChainCase{"jump_not_worth_it", 1, 9, "ABCDEFGHI", "ABCDKEFGHI", 5},
        // Overlapping 2-tuples on one diagonal count only their new letter.
        ChainCase{"overlap_counts_new_part", 2, 5, "AAAA", "AAAA", 4},
        // Two 2-tuples apart on one diagonal count in full.
        ChainCase{"apart_counts_full", 2, 5, "DEHFG", "DEKFG", 4}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(FastPairs, TiedDiagonalsAreRankedByTheQuicksort) {
  // DE..FG lies on diagonal 5 and AB-BC on diagonal 13, two matches each. The
  // quicksort leaves diagonal 5 on top, so with one best diagonal only DE..FG
  // counts (raw 4 of 8); an order-keeping sort would pick diagonal 13 (raw 3).
  load_letters({"DEHFGABC", "ABCDEKFG"});
  ktuple = 2;
  topdiags = 1;
  window = 3;
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Aligned. Score: 50\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.5);
}

TEST_F(FastPairs, GapCodes) {
  // Input gaps never form a tuple; gaps of the last alignment count as a symbol.
  load_letters({"AC-GT", "AC-GT", "AC*GT", "AC*GT"});
  ktuple = 2;
  const std::string out = run_all();
  EXPECT_NE(out.find("Sequences (1:2) Aligned. Score: 80\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sequences (3:4) Aligned. Score: 100\n"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.2);
  EXPECT_DOUBLE_EQ(tmat[3][4], 0.0);
}

TEST_F(FastPairs, PercentOfTheShorterSequence) {
  load_letters({"A-C", "A-CKLM"});
  const std::string out = run_all();
  EXPECT_EQ(out, "\n\nSequences (1:2) Aligned. Score: 66.6667\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], (100.0 - 2.0 / 3.0 * 100.0) / 100.0);
}

TEST_F(FastPairs, AbsoluteScoresAbove100GiveNegativeDistances) {
  std::string s;
  for (int r = 0; r < 150; ++r) s += "ACDEFGHIKLMNPQRSTVWY"[r % 20];
  load_letters({s, s});
  max_aln_length = 1000;  // room enough that the fragment table does not fill
  percent_score = false;
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Aligned. Score: 150\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], -0.5);
}

TEST_F(FastPairs, PairsThatDoNotAlign) {
  // 1-2 share nothing, 3 is shorter than k, 4 is empty, 5 holds input gaps only.
  load_letters({"AAAA", "CCCC", "A", "", "----"});
  ktuple = 2;
  const std::string out = run_all();
  std::string expected = "\n\n";
  for (int i = 1; i <= 5; ++i) {
    for (int j = i + 1; j <= 5; ++j) {
      expected += "Sequences (" + std::to_string(i) + ":" + std::to_string(j) + ") Not Aligned\n";
      EXPECT_DOUBLE_EQ(tmat[i][j], 1.0) << i << ":" << j;
      EXPECT_DOUBLE_EQ(tmat[j][i], 1.0) << i << ":" << j;
    }
  }
  EXPECT_EQ(out, expected);
}

TEST_F(FastPairs, ScoreOfExactlyOneTenthIsNotAligned) {
  // One match in 1000 positions: 1 / 1000 x 100 = 0.1, not above it.
  load_letters({"A" + std::string(999, 'C'), "A" + std::string(999, 'D')});
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Not Aligned\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], (100.0 - 0.1) / 100.0);
}

TEST_F(FastPairs, FullFragmentTableEndsThePairWithItsScoreSoFar) {
  // Ten A's: the marked diagonals hold far more matches than the table's 2 x 20
  // - 1 fragments. The table fills at the third match of p1 = 5, whose best path
  // so far scores 5: half of the 10 the whole diagonal would give.
  load_letters({"AAAAAAAAAA", "AAAAAAAAAA", "CCCCC"});
  EXPECT_EQ(max_aln_length, 20);
  const std::string out = run_all();
  EXPECT_EQ(out,
            "\n\n(Partial alignment)\nSequences (1:2) Aligned. Score: 50\n"
            "Sequences (1:3) Not Aligned\nSequences (2:3) Not Aligned\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.5);

  // With more room the same pair scores its whole diagonal.
  load_letters({"AAAAAAAAAA", "AAAAAAAAAA"});
  max_aln_length = 200;
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Aligned. Score: 100\n");
}

TEST_F(FastPairs, PairRangesAndTheStoreBound) {
  load_letters({"ACDE", "ACDE", "ACDK", "ACKK"});
  for (int i = 1; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) tmat[i][j] = 7.0;
  }
  testing::internal::CaptureStdout();
  align_pairs_fast(0, 4, 1, 4);  // second number from max(i + 1, 3)
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "\n\nSequences (1:3) Aligned. Score: 75\nSequences (1:4) Aligned. Score: 50\n"
            "Sequences (2:3) Aligned. Score: 75\nSequences (2:4) Aligned. Score: 50\n"
            "Sequences (3:4) Aligned. Score: 75\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 7.0);
  EXPECT_DOUBLE_EQ(tmat[2][1], 7.0);
  EXPECT_DOUBLE_EQ(tmat[4][3], 0.25);  // ACD and K on one diagonal
  for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(tmat[i][i], 7.0);

  // Ranges past the loaded sequences stop at the last one.
  seq_count = 3;
  testing::internal::CaptureStdout();
  align_pairs_fast(1, 10, 0, 10);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n\nSequences (2:3) Aligned. Score: 75\n");
}

TEST_F(FastPairs, InteractiveRunsKeepTheStatusLinesOffStandardOutput) {
  load_letters({"ACDE", "ACDE"});
  interactive = true;  // no window: information lines are dropped
  EXPECT_EQ(run_all(), "\n\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.0);
}

// ---------------------------------------------------------------------------
// Sparse and dense k-tuple indexes
// ---------------------------------------------------------------------------

std::vector<int> random_codes(std::mt19937& rng, int length, int n) {
  std::vector<int> codes;
  for (int p = 0; p < length; ++p) {
    const unsigned r = rng() % 100;
    // Mostly words, some new gaps (n) and input gaps (n + 1).
    codes.push_back(r < 8 ? n + 1 : r < 12 ? n : static_cast<int>(rng() % n));
  }
  return codes;
}

TEST_F(FastPairs, SparseIndexEqualsDenseIndex) {
  std::mt19937 rng(12345);
  struct Case { int n, k; };
  for (const Case c : {Case{3, 1}, Case{3, 2}, Case{20, 2}, Case{150, 2}, Case{2, 3}}) {
    use_alphabet_size(c.n);
    ktuple = c.k;
    std::uint64_t entries = 1;
    for (int d = 0; d < c.k; ++d) entries *= static_cast<std::uint64_t>(c.n) + 1;
    for (int trial = 0; trial < 5; ++trial) {
      const int length = static_cast<int>(rng() % 120);
      std::vector<int> raw = random_codes(rng, length, c.n);
      std::vector<ResidueCode> seq(length + 2, 0);
      for (int p = 1; p <= length; ++p) seq[p] = static_cast<ResidueCode>(raw[p - 1]);
      seq[length + 1] = SEQ_END_CODE;

      std::vector<int> dense_chain, sparse_chain;
      KtupleHeads dense_head, sparse_head;
      ktuple_dense_limit = entries;
      build_ktuple_index(dense_chain, dense_head, seq, length);
      ktuple_dense_limit = 0;
      build_ktuple_index(sparse_chain, sparse_head, seq, length);
      ASSERT_TRUE(dense_head.dense);
      ASSERT_FALSE(sparse_head.dense);
      ASSERT_EQ(dense_chain, sparse_chain);
      ASSERT_EQ(dense_head.table.size(), entries + 1);
      for (std::uint64_t h = 1; h <= entries; ++h) {
        ASSERT_EQ(ktuple_head(dense_head, h), ktuple_head(sparse_head, h)) << "n=" << c.n << " h=" << h;
      }
      // Every start found through the heads and chains is a tuple of that entry.
      for (int p = 1; p <= length - c.k + 1; ++p) {
        const std::uint64_t h = ktuple_entry(seq, p);
        if (h == 0) continue;
        bool found = false;
        for (int q = ktuple_head(sparse_head, h); q != 0; q = sparse_chain[q]) {
          ASSERT_EQ(ktuple_entry(seq, q), h);
          if (q == p) found = true;
        }
        ASSERT_TRUE(found) << p;
      }
    }
  }
}

TEST_F(FastPairs, SparseAndDenseGiveTheSameDistancesAndLines) {
  std::mt19937 rng(99);
  std::string all_out;
  for (int n : {4, 30}) {
    for (int k : {1, 2}) {
      std::vector<std::vector<int>> seqs;
      for (int s = 0; s < 6; ++s) {
        // Related sequences, so that many pairs chain fragments across diagonals.
        std::vector<int> base = random_codes(rng, 60 + static_cast<int>(rng() % 40), n);
        if (!seqs.empty() && rng() % 2) {
          base = seqs[0];
          for (int& c : base) {
            if (rng() % 5 == 0) c = static_cast<int>(rng() % n);
          }
          base.erase(base.begin() + static_cast<long>(rng() % 10), base.begin() + 10);
        }
        seqs.push_back(base);
      }
      use_alphabet_size(n);
      load_codes(seqs);
      max_aln_length = 100;  // small, so that some pairs fill the fragment table
      ktuple = k;
      ktuple_dense_limit = 1u << 20;
      const std::string dense_out = run_all();
      const std::vector<std::vector<double>> dense_tmat = tmat;
      ktuple_dense_limit = 0;
      const std::string sparse_out = run_all();
      EXPECT_EQ(dense_out, sparse_out) << "n=" << n << " k=" << k;
      all_out += dense_out;
      EXPECT_EQ(dense_tmat, tmat) << "n=" << n << " k=" << k;
    }
  }
  // The comparison covered full tables and whole pairs alike.
  EXPECT_NE(all_out.find("(Partial alignment)\nSequences"), std::string::npos);
  EXPECT_NE(all_out.find(") Aligned. Score: "), std::string::npos);
}

TEST_F(FastPairs, LargestAlphabetNeedsNoFullHeadTable) {
  // 32,766 words with k = 2 would need a dense table of about 2^30 entries.
  use_alphabet_size(MAX_RESIDUE_WORDS);
  ktuple = 2;
  std::mt19937 rng(5);
  std::vector<int> a;
  for (int p = 0; p < 300; ++p) a.push_back(static_cast<int>(rng() % MAX_RESIDUE_WORDS));
  std::vector<int> b = a;
  b[150] = MAX_RESIDUE_WORDS - 1 - b[150] % 7;  // one changed word
  load_codes({a, a, b});
  const std::string out = run_all();
  EXPECT_NE(out.find("Sequences (1:2) Aligned. Score: 100\n"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(tmat[1][2], 0.0);
  EXPECT_LT(tmat[1][3], 0.02);
}

TEST_F(FastPairs, WordsOfTwoLettersUseTheSparseIndex) {
  word_length = 2;
  reset_alphabet();
  // 26 x 26 two-letter words: k = 2 would need 677^2 dense entries.
  std::string all;
  for (char x = 'A'; x <= 'Z'; ++x) {
    for (char y = 'a'; y <= 'z'; ++y) {
      all += x;
      all += y;
      all += ' ';
    }
  }
  ASSERT_EQ(collect_alphabet_words(all.c_str(), 0), 1);
  ASSERT_EQ(residue_word_count, 676);
  set_gap_codes();
  ktuple = 2;
  std::vector<int> a;
  for (int p = 0; p < 40; ++p) a.push_back((p * 37) % 676);
  load_codes({a, a});
  EXPECT_EQ(run_all(), "\n\nSequences (1:2) Aligned. Score: 100\n");
}

TEST_F(FastPairs, KtupleThatCannotIndexTheAlphabetIsAnError) {
  load_letters({"ACDE", "ACDE"});
  tmat[1][2] = tmat[2][1] = 7.0;
  ktuple = 0;
  EXPECT_EQ(run_all(), "ERROR: K-tuple size 0 cannot index 4 residue words\n");
  EXPECT_DOUBLE_EQ(tmat[1][2], 7.0);
}

}  // namespace
