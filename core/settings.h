// The parameter settings: module-level values named after their command-line
// options, set by the command line, the dialogs and read by the core.
#pragma once

#include <string>

struct UserMatrix;

// Largest length of a file name taken from the command line or a dialog.
constexpr std::size_t MAX_FILE_NAME_LENGTH = 256;

// Multiple alignment
extern float gapopen;              // gap opening penalty (1.0)
extern float gapext;               // gap extension penalty (0.05)
extern int gapdist;                // gap separation distance (8)
extern bool endgaps;               // end gaps count in the columns' gap counts (false)
extern bool end_gap_penalties;     // end gaps are penalised (while a column range is realigned)
extern int maxdiv;                 // sequences at most this % identical are aligned last (40)
extern std::string matrix;         // "id" or a matrix file name
extern int matrix_choice;          // 1 identity, 2 user matrix
extern std::string matrix_file;    // file of the multiple-alignment user matrix
extern UserMatrix* user_matrix;    // the multiple-alignment user matrix, or null
extern bool negative;              // keep negative matrix values

// Pairwise alignment
extern std::string pwmatrix;       // "id" or a matrix file name
extern int pwmatrix_choice;        // 1 identity, 2 user matrix
extern std::string pwmatrix_file;
extern UserMatrix* pw_user_matrix;
extern float pwgapopen;            // 1.0
extern float pwgapext;             // 0.1
extern bool quicktree;             // fast k-tuple distances
extern int ktuple;                 // 1
extern int pairgap;                // 3
extern int topdiags;               // 5
extern int window;                 // 5
extern bool percent_score;         // fast score as a percentage (true) or absolute

// Gap penalty file and masks
extern std::string chargapfile;    // residue-word gap penalty file
extern bool user_penalties_off;    // the penalty file is not used while true (true)
extern bool use_profile1_mask;     // true
extern bool use_profile2_mask;     // true

// Job behaviour
extern bool reset_new_gaps;
extern bool reset_all_gaps;
extern bool save_parameters;       // write the parameter file at the start of each job
extern bool keep_log_file;         // the jobs keep log files
extern int log_min_seqs;           // least group size for the group lines of the log
extern int gap_mask_output;        // annotation lines: 0 structure, 1 mask, 2 both, 3 none

// Trees
extern bool tossgaps;              // ignore gap positions in tree distances
extern int bootlabels;             // bootstrap values on branches (1) or nodes (2)
extern int bootstrap_trials;       // 1000
extern int seed;                   // 111
extern int debug;                  // levels above 0 print internals

// Output
extern int outorder;               // 0 input, 1 aligned
extern int outlen;                 // residue words per line of the aln output (50)
extern bool seqnos;                // residue numbers at line ends of the aln output
extern bool lowercase;             // GDE output in lower case (true)
extern bool output_aln;            // true
extern bool output_gcg;
extern bool output_gde;
extern bool output_pir;
extern bool output_phylip;
extern std::string outfile;        // explicit name for the alignment outputs
extern bool output_tree_nj;
extern bool output_tree_phylip;    // true
extern bool output_tree_dist;

// Guide trees and jobs
extern bool usetree, usetree1, usetree2;
extern bool newtree, newtree1, newtree2;
extern int align_sequences_to_profile;  // 0 profile to profile, 1 sequences to profile
extern bool interactive;           // true: boxes and the window; false: batch

// Names of the guide trees given on the command line (empty at start).
extern std::string guide_tree_name;
extern std::string profile1_tree_name;
extern std::string profile2_tree_name;

// The revision label written into alignment headers.
extern const char* const revision;

// Puts every setting back to its default (the program state at start).
void reset_settings();
