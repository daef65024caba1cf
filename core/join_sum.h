// The sum of a long chain of double additions, s = fl(s + x[k]) for k ascending,
// computed in pieces that can be summed at the same time and give exactly the
// double the chain gives.
//
// While the running sum stays inside one binade [2^e, 2^(e+1)) and every term
// is non-negative, each addition rounds to the grid of multiples of
// u = 2^(e-52) that the running sum lives on: fl(s + x) = s + rint(x / u) * u,
// unless x / u lies exactly half-way between two integers (then the result
// depends on the parity of s). So a piece of the chain can be summed as
// integers on the grid of a guessed binade before its starting sum is known;
// joining the pieces in order checks that the starting sum really lies in that
// binade and that the piece's sum stays below its top, and adds the piece's
// terms one by one where any of this fails.
#pragma once

#include <cstddef>
#include <vector>

// Whether the distance and joining loops use the processor's 4-double vectors
// (set from the processor at start; the results are the same either way).
extern bool tree_wide_vectors;

struct ChainPiece {
  std::size_t begin = 0, end = 0;  // terms x[begin..end) of the chain
  double guess = 0.0;              // the running sum expected at begin (only the speed depends on it)
  int exponent = 0;                // the binade the terms were rounded for
  bool scaled = false;             // the guess gave a usable binade
  double scale = 0.0, unit = 0.0;  // 2^(52-exponent) and 2^(exponent-52)
  bool on_grid = false;            // units holds the rounded terms' sum: all terms non-negative, no half-way case
  double units = 0.0;              // the sum of rint(x / 2^(exponent-52)) over the piece
  double approx = 0.0;             // about the terms' sum, to guess the next pieces' binades
};

// Terms x[begin..end) added one by one to s.
double plain_chain(const double* x, std::size_t begin, std::size_t end, double s);

// An empty piece at begin whose running sum is expected to be guess.
void start_chain_piece(ChainPiece& piece, std::size_t begin, double guess);
// Adds the terms x[piece.end..end) to the piece.
void extend_chain_piece(const double* x, ChainPiece& piece, std::size_t end);
// ---- Pieces kept up to date term by term ----------------------------------
//
// A piece whose terms change one at a time keeps its units as the sum of the
// rounded terms that lie on its grid, and counts those that do not (negative,
// half-way, not a number, or so large that the units might stop being exact).
// With no such term its units are those sum_chain_piece gives.

// Whether s has a binade with a usable grid, and which (e).
bool chain_binade(double s, int& e);
// A term on the grid of piece (started, with a usable grid): true and its
// rounded value in r, or false (r = 0) for a term off the grid.
bool grid_term(const ChainPiece& piece, double x, double& r);
// Units and off-grid count of the terms x[0..count) on the grid of piece,
// each as grid_term gives it.
void grid_tally(const ChainPiece& piece, const double* x, std::size_t count, double& units, double& off_grid);

// Sums the piece's terms x[begin..end) on the grid of the binade of
// piece.guess (filling exponent, on_grid, units and approx).
void sum_chain_piece(const double* x, ChainPiece& piece);

// The chain from start over the pieces in order (consecutive, each already
// summed by sum_chain_piece): the same double as plain_chain over all of them.
// When starts is not null, (*starts)[k] gets the running sum at the start of
// piece k.
double join_chain_pieces(const double* x, const std::vector<ChainPiece>& pieces, double start,
                         std::vector<double>* starts);
