// Every parameter setting with its default value.

#include "core/settings.h"

// Defines the program-wide settings as plain globals and gives them their defaults in one
// function, reset_settings. A static object at the end calls it during start-up, and a later call
// brings back the same state. The definitions hold no defaults themselves, so a new setting needs
// its line in reset_settings too, or a reset would leave its old value.
float gapopen;
float gapext;
int gapdist;
bool endgaps;
bool end_gap_penalties;
int maxdiv;
std::string matrix;
int matrix_choice;
std::string matrix_file;
UserMatrix* user_matrix = nullptr;
bool negative;

std::string pwmatrix;
int pwmatrix_choice;
std::string pwmatrix_file;
UserMatrix* pw_user_matrix = nullptr;
float pwgapopen;
float pwgapext;
bool quicktree;
int ktuple;
int pairgap;
int topdiags;
int window;
bool percent_score;

std::string chargapfile;
bool user_penalties_off;
bool use_profile1_mask;
bool use_profile2_mask;

bool reset_new_gaps;
bool reset_all_gaps;
bool save_parameters;
bool keep_log_file;
int log_min_seqs;
int gap_mask_output;

bool tossgaps;
int bootlabels;
int bootstrap_trials;
int seed;
int debug;

int outorder;
int outlen;
bool seqnos;
bool lowercase;
bool output_aln;
bool output_gcg;
bool output_gde;
bool output_pir;
bool output_phylip;
std::string outfile;
bool output_tree_nj;
bool output_tree_phylip;
bool output_tree_dist;

bool usetree, usetree1, usetree2;
bool newtree, newtree1, newtree2;
int align_sequences_to_profile;
bool interactive;

std::string guide_tree_name;
std::string profile1_tree_name;
std::string profile2_tree_name;

// A const at namespace scope is local to its file by default; the extern declaration in the header
// makes this one visible elsewhere.
const char* const revision = "R (1.2)";

// The user matrices are owned by the matrix module; resetting only forgets them.
void reset_settings() {
  gapopen = 1.0f;
  gapext = 0.05f;
  gapdist = 8;
  endgaps = false;
  end_gap_penalties = false;
  maxdiv = 40;
  // Name, choice, file and pointer change together: "id" goes with choice 1, no file and no user
  // matrix.
  matrix = "id";
  matrix_choice = 1;
  matrix_file.clear();
  user_matrix = nullptr;
  negative = false;

  pwmatrix = "id";
  pwmatrix_choice = 1;
  pwmatrix_file.clear();
  pw_user_matrix = nullptr;
  pwgapopen = 1.0f;
  pwgapext = 0.1f;
  quicktree = false;
  ktuple = 1;
  pairgap = 3;
  topdiags = 5;
  window = 5;
  percent_score = true;

  chargapfile.clear();
  user_penalties_off = true;
  use_profile1_mask = true;
  use_profile2_mask = true;

  reset_new_gaps = false;
  reset_all_gaps = false;
  save_parameters = false;
  keep_log_file = false;
  log_min_seqs = 0;
  gap_mask_output = 0;

  tossgaps = false;
  bootlabels = 1;
  bootstrap_trials = 1000;
  // Resets the stored number only; random_table keeps its state until seed_random runs.
  seed = 111;
  debug = 0;

  outorder = 1;
  outlen = 50;
  seqnos = false;
  lowercase = true;
  output_aln = true;
  output_gcg = false;
  output_gde = false;
  output_pir = false;
  output_phylip = false;
  outfile.clear();
  output_tree_nj = false;
  // With the two neighbouring flags false, run_nj_tree writes just the "ph" file by default.
  output_tree_phylip = true;
  output_tree_dist = false;

  usetree = usetree1 = usetree2 = false;
  newtree = newtree1 = newtree2 = false;
  align_sequences_to_profile = 0;
  interactive = true;

  guide_tree_name.clear();
  profile1_tree_name.clear();
  profile2_tree_name.clear();
}

namespace {
// The defaults hold before main runs, so no caller can see unset values.
struct ApplyDefaults {
  // The object must stay below the strings: a file's globals are constructed in order of
  // definition, so placed above them its "id" would be lost when they are constructed.
  ApplyDefaults() { reset_settings(); }
} apply_defaults;
}  // namespace
