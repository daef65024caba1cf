// The command line: option tables, splitting and matching, settings, batch jobs.
//
// 1. Option tables
// 2. Splitting and matching
// 3. Reading numbers and choices
// 4. Applying the parameters
// 5. The option list
// 6. The command line
// 7. The window decision

#include "core/command_line.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/aln_output.h"
#include "core/bootstrap.h"
#include "core/gap_penalties.h"
#include "core/help_file.h"
#include "core/jobs.h"
#include "core/load_files.h"
#include "core/messages.h"
#include "core/score_matrix.h"
#include "core/seq_input.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/tree_jobs.h"

std::vector<std::string> arg_copies;
std::vector<std::string> arg_names;
std::vector<std::optional<std::string>> arg_values;

// ===========================================================================
// 1. Option tables
// ===========================================================================

namespace {

// At most 99 arguments after the program name.
constexpr int MAX_ARGUMENTS = 100;

std::vector<OptionRow> verb_options = {
    {"help", -1, OPTION_FLAG, {}},
    {"check", -1, OPTION_FLAG, {}},
    {"options", -1, OPTION_FLAG, {}},
    {"align", -1, OPTION_FLAG, {}},
    {"newtree", -1, OPTION_FILE, {}},
    {"usetree", -1, OPTION_FILE, {}},
    {"newtree1", -1, OPTION_FILE, {}},
    {"usetree1", -1, OPTION_FILE, {}},
    {"newtree2", -1, OPTION_FILE, {}},
    {"usetree2", -1, OPTION_FILE, {}},
    {"bootstrap", -1, OPTION_FLAG, {}},
    {"tree", -1, OPTION_FLAG, {}},
    {"quicktree", -1, OPTION_FLAG, {}},
    {"convert", -1, OPTION_FLAG, {}},
    {"interactive", -1, OPTION_FLAG, {}},
    {"batch", -1, OPTION_FLAG, {}},
};

std::vector<OptionRow> file_options = {
    {"infile", -1, OPTION_FILE, {}},
    {"profile1", -1, OPTION_FILE, {}},
    {"profile2", -1, OPTION_FILE, {}},
};

std::vector<OptionRow> parameter_options = {
    {"alphabet", -1, OPTION_INTEGER, {}},
    {"profile", -1, OPTION_FLAG, {}},
    {"sequences", -1, OPTION_FLAG, {}},
    {"matrix", -1, OPTION_FILE, {}},
    {"chargapfile", -1, OPTION_FILE, {}},
    {"negative", -1, OPTION_FLAG, {}},
    {"gapopen", -1, OPTION_REAL, {}},
    {"gapext", -1, OPTION_REAL, {}},
    {"endgaps", -1, OPTION_FLAG, {}},
    {"nohgap", -1, OPTION_FLAG, {}},
    {"hgapresidues", -1, OPTION_STRING, {}},
    {"maxdiv", -1, OPTION_INTEGER, {}},
    {"gapdist", -1, OPTION_INTEGER, {}},
    {"pwmatrix", -1, OPTION_FILE, {}},
    {"pwgapopen", -1, OPTION_REAL, {}},
    {"pwgapext", -1, OPTION_REAL, {}},
    {"ktuple", -1, OPTION_INTEGER, {}},
    {"window", -1, OPTION_INTEGER, {}},
    {"pairgap", -1, OPTION_INTEGER, {}},
    {"topdiags", -1, OPTION_INTEGER, {}},
    {"score", -1, OPTION_CHOICE, {"percent", "absolute"}},
    {"seed", -1, OPTION_INTEGER, {}},
    {"tossgaps", -1, OPTION_FLAG, {}},
    {"bootlabels", -1, OPTION_CHOICE, {"node", "branch"}},
    {"debug", -1, OPTION_INTEGER, {}},
    {"output", -1, OPTION_CHOICE, {"gcg", "gde", "pir", "phylip"}},
    {"outputtree", -1, OPTION_CHOICE, {"nj", "phylip", "dist"}},
    {"outfile", -1, OPTION_FILE, {}},
    {"outorder", -1, OPTION_CHOICE, {"input", "aligned"}},
    {"case", -1, OPTION_CHOICE, {"lower", "upper"}},
    {"seqnos", -1, OPTION_CHOICE, {"off", "on"}},
    {"outlen", -1, OPTION_INTEGER, {}},
    {"linewidth", -1, OPTION_INTEGER, {}},
    {"nogapmask1", -1, OPTION_FLAG, {}},
    {"nogapmask2", -1, OPTION_FLAG, {}},
    {"gapmaskout", -1, OPTION_CHOICE, {"structure", "mask", "both", "none"}},
};

// Parameters whose values are file names keep their case.
bool keeps_case(const char* name) {
  return std::strcmp(name, "matrix") == 0 || std::strcmp(name, "pwmatrix") == 0 ||
         std::strcmp(name, "chargapfile") == 0 || std::strcmp(name, "outfile") == 0;
}

OptionRow& find_row(std::vector<OptionRow>& table, const char* name) {
  for (OptionRow& row : table) {
    if (std::strcmp(row.name, name) == 0) return row;
  }
  std::fprintf(stderr, "internal error: no option %s\n", name);
  std::abort();
}

// The row of an option when it was given, else null.
const OptionRow* given(std::vector<OptionRow>& table, const char* name) {
  const OptionRow& row = find_row(table, name);
  return row.slot >= 0 ? &row : nullptr;
}

// The value of a given option: empty text when it came without one.
std::string value_of(const OptionRow* row) {
  const auto& value = arg_values[row->slot];
  return value ? *value : std::string();
}

std::string to_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void reset_slots() {
  for (auto* table : {&verb_options, &file_options, &parameter_options}) {
    for (OptionRow& row : *table) row.slot = -1;
  }
}

// ===========================================================================
// 2. Splitting and matching
// ===========================================================================

// Matches argument i against one table; true when a row takes it.
bool match_in_table(std::vector<OptionRow>& table, int i, bool parameter_table,
                    std::vector<std::string>& names, std::vector<std::optional<std::string>>& values) {
  for (OptionRow& row : table) {
    if (names[i] != row.name) continue;
    row.slot = i;
    if (row.type != OPTION_FLAG && !values[i]) {
      if (parameter_table) {
        std::printf("Error: parameter required for %s\n", names[i].c_str());
      } else {
        std::printf("Error: parameter required for /%s\n", names[i].c_str());
      }
      end_program(1);
    }
    if (parameter_table && values[i] && !keeps_case(row.name)) *values[i] = to_lower(*values[i]);
    return true;
  }
  return false;
}

}  // namespace

int split_command_args(const std::vector<std::string>& args, std::vector<std::string>& names,
                       std::vector<std::optional<std::string>>& values) {
  reset_slots();
  names.clear();
  values.clear();
  if (args.empty()) return 0;
  if (static_cast<int>(args.size()) >= MAX_ARGUMENTS) {
    std::printf("Error: too many command line arguments\n");
    return -1;
  }
  const int count = static_cast<int>(args.size());
  // The first argument names the sequence file unless it begins with '/'; every
  // later argument loses its first character, whatever that is.
  const bool first_is_file = args[0].empty() || args[0][0] != '/';
  for (int i = 0; i < count; ++i) {
    names.push_back(args[i].empty() ? std::string() : args[i].substr(1));
    values.emplace_back();
  }
  if (first_is_file) {
    names[0] = args[0];
    infile = args[0];  // file names keep their case
  }
  const int first_option = first_is_file ? 1 : 0;
  for (int i = first_option; i < count; ++i) {
    std::size_t eq = names[i].find('=');
    if (eq != std::string::npos) {
      values[i] = names[i].substr(eq + 1);
      names[i] = to_lower(names[i].substr(0, eq));
    }
  }
  std::vector<bool> matched(count, false);
  for (int i = first_option; i < count; ++i) matched[i] = match_in_table(parameter_options, i, true, names, values);
  for (int i = first_option; i < count; ++i) {
    if (!matched[i]) matched[i] = match_in_table(file_options, i, false, names, values);
  }
  for (int i = first_option; i < count; ++i) {
    if (!matched[i]) matched[i] = match_in_table(verb_options, i, false, names, values);
  }
  for (int i = first_option; i < count; ++i) {
    if (!matched[i]) {
      std::printf("Error: unknown option %c%s\n", '/', names[i].c_str());
      end_program(1);
    }
  }
  return count;
}

// ===========================================================================
// 3. Reading numbers and choices
// ===========================================================================

int match_option_choice(const char* value, const std::vector<const char*>& choices) {
  const int count = static_cast<int>(choices.size());
  std::vector<bool> candidate(count, true);
  for (std::size_t i = 0; value[i] != '\0'; ++i) {
    int left = 0;
    int last = -1;
    for (int k = 0; k < count; ++k) {
      // A choice that has ended was dropped at its NUL, so choices[k][i] is in range.
      if (candidate[k] && choices[k][i] == value[i]) {
        ++left;
        last = k;
      } else {
        candidate[k] = false;
      }
    }
    if (left == 0) return -1;
    if (left == 1) return last;
  }
  return -1;  // an ambiguous abbreviation
}

namespace {

// A decimal integer as "%d" reads one: leading white space and a sign allowed,
// trailing characters ignored. False when there is none or it does not fit.
bool read_integer(const std::string& text, int& result) {
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  if (end == p) return false;
  if (errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) return false;
  result = static_cast<int>(v);
  return true;
}

// A real number as "%f" reads one; infinities and NaN are not numbers here.
bool read_real(const std::string& text, float& result) {
  const char* p = text.c_str();
  char* end = nullptr;
  float v = std::strtof(p, &end);
  if (end == p || !std::isfinite(v)) return false;
  result = v;
  return true;
}

// The candidate value of an integer option: 0 when empty or unreadable (after
// the option's message).
int integer_candidate(const OptionRow* row) {
  std::string value = value_of(row);
  int v = 0;
  if (!value.empty() && !read_integer(value, v)) {
    std::printf("Bad option for /%s (must be integer)\n", row->name);
    v = 0;
  }
  return v;
}

float real_candidate(const OptionRow* row) {
  std::string value = value_of(row);
  float v = 0.0f;
  if (!value.empty() && !read_real(value, v)) {
    std::printf("Bad option for /%s (must be real number)\n", row->name);
    v = 0.0f;
  }
  return v;
}

// The index of a choice option's value; -1 for none (after the option's message
// for an unknown value; nothing for an empty one).
int choice_of(const OptionRow* row, const char* message) {
  std::string value = value_of(row);
  if (value.empty()) return -1;
  int k = match_option_choice(value.c_str(), row->choices);
  if (k < 0) std::printf(message, value.c_str());
  return k;
}

// ===========================================================================
// 4. Applying the parameters
// ===========================================================================

// Loads a matrix option's file ("id" chooses the identity); ends the run when
// the file is rejected.
void apply_matrix_option(const OptionRow* row, std::string& name, int& choice, std::string& file,
                         UserMatrix*& matrix) {
  std::string value = value_of(row);
  if (value.empty()) return;
  if (to_lower(value) == "id") {
    name = "id";
    choice = 1;
    return;
  }
  UserMatrix* loaded = load_matrix_file(value);
  if (loaded == nullptr) end_program(1);
  if (matrix != nullptr) matrix = free_user_matrix(matrix);
  matrix = loaded;
  name = value;
  file = value;
  choice = 2;
}

}  // namespace

void apply_parameter_options() {
  std::vector<OptionRow>& p = parameter_options;
  const OptionRow* row;
  if ((row = given(p, "score"))) {
    int k = choice_of(row, "\nUnknown SCORE type: %s\n");
    if (k >= 0) percent_score = (k == 0);
  }
  if ((row = given(p, "seed"))) {
    int v = integer_candidate(row);
    if (v > 0) seed = v;
  }
  if ((row = given(p, "outlen"))) {
    int v = integer_candidate(row);
    if (v > 0) outlen = v;
  }
  if ((row = given(p, "output"))) {
    int k = choice_of(row, "\nUnknown OUTPUT type: %s\n");
    if (k >= 0) {
      output_aln = output_gcg = output_pir = output_phylip = output_gde = false;
      if (k == 0) output_gcg = true;
      if (k == 1) output_gde = true;
      if (k == 2) output_pir = true;
      if (k == 3) output_phylip = true;
    }
  }
  if ((row = given(p, "outputtree"))) {
    int k = choice_of(row, "\nUnknown OUTPUT TREE type: %s\n");
    if (k == 0) output_tree_nj = true;
    if (k == 1) output_tree_phylip = true;
    if (k == 2) output_tree_dist = true;
  }
  if (given(p, "profile")) align_sequences_to_profile = 0;
  if (given(p, "sequences")) align_sequences_to_profile = 1;
  if ((row = given(p, "ktuple"))) {
    int v = integer_candidate(row);
    if (v == 1 || v == 2) {
      ktuple = v;
      pairgap = ktuple + 3;
    }
  }
  if ((row = given(p, "pairgap"))) {
    int v = integer_candidate(row);
    if (v > ktuple) pairgap = v;
  }
  if ((row = given(p, "topdiags"))) {
    int v = integer_candidate(row);
    if (v > ktuple) topdiags = v;
  }
  if ((row = given(p, "window"))) {
    int v = integer_candidate(row);
    if (v > ktuple) window = v;
  }
  if (given(p, "tossgaps")) tossgaps = true;
  if (given(p, "negative")) negative = true;
  if ((row = given(p, "chargapfile"))) {
    std::string value = value_of(row);
    if (!value.empty()) {
      if (!check_penalty_file(value)) end_program(1);
      chargapfile = value;
    }
  }
  if ((row = given(p, "pwmatrix"))) apply_matrix_option(row, pwmatrix, pwmatrix_choice, pwmatrix_file, pw_user_matrix);
  if ((row = given(p, "matrix"))) apply_matrix_option(row, matrix, matrix_choice, matrix_file, user_matrix);
  if ((row = given(p, "maxdiv"))) {
    int v = integer_candidate(row);
    if (v >= 0) maxdiv = v;
  }
  if ((row = given(p, "gapdist"))) {
    int v = integer_candidate(row);
    if (v >= 0) gapdist = v;
  }
  if ((row = given(p, "debug"))) {
    int v = integer_candidate(row);
    if (v >= 0) debug = v;
  }
  if ((row = given(p, "outfile"))) {
    std::string value = value_of(row);
    if (!value.empty()) outfile = value;
  }
  if ((row = given(p, "case"))) {
    int k = choice_of(row, "\nUnknown case %s\n");
    if (k >= 0) lowercase = (k == 0);
  }
  if ((row = given(p, "seqnos"))) {
    int k = choice_of(row, "\nUnknown SEQNO option %s\n");
    if (k >= 0) seqnos = (k == 1);
  }
  if ((row = given(p, "gapopen"))) {
    float v = real_candidate(row);
    if (v >= 0.0f) gapopen = v;
  }
  if ((row = given(p, "gapext"))) {
    float v = real_candidate(row);
    if (v >= 0.0f) gapext = v;
  }
  if ((row = given(p, "pwgapopen"))) {
    float v = real_candidate(row);
    if (v >= 0.0f) pwgapopen = v;
  }
  if ((row = given(p, "pwgapext"))) {
    float v = real_candidate(row);
    if (v >= 0.0f) pwgapext = v;
  }
  if ((row = given(p, "outorder"))) {
    int k = choice_of(row, "\nUnknown OUTPUT ORDER type %s\n");
    if (k >= 0) outorder = k;
  }
  if ((row = given(p, "bootlabels"))) {
    int k = choice_of(row, "\nUnknown bootlabels type %s\n");
    if (k == 0) bootlabels = 2;
    if (k == 1) bootlabels = 1;
  }
  if (given(p, "endgaps")) endgaps = false;
}

// ===========================================================================
// 5. The option list
// ===========================================================================

void print_option_list() {
  static const char* const type_help[] = {" ", "=n ", "=f ", "=string ", "=filename ", ""};
  std::printf("brenquil option list:-\n");
  for (auto* table : {&verb_options, &file_options, &parameter_options}) {
    for (const OptionRow& row : *table) {
      std::printf("\t\t%c%s%s", '/', row.name, type_help[row.type]);
      if (row.type == OPTION_CHOICE) {
        std::printf("=%s", row.choices[0]);
        for (std::size_t k = 1; k < row.choices.size(); ++k) std::printf(" OR %s", row.choices[k]);
      }
      std::printf("\n");
    }
  }
}

// ===========================================================================
// 6. The command line
// ===========================================================================

namespace {

// File names longer than the limit are refused whole, never cut.
void check_file_name_lengths() {
  auto refuse = [](const std::string& what) {
    std::printf("Error: file name too long for %s (at most %zu characters)\n", what.c_str(),
                MAX_FILE_NAME_LENGTH);
    end_program(1);
  };
  if (infile.size() > MAX_FILE_NAME_LENGTH) refuse("the sequence file");
  for (auto* table : {&verb_options, &file_options, &parameter_options}) {
    for (const OptionRow& row : *table) {
      if (row.slot >= 0 && row.type == OPTION_FILE && value_of(&row).size() > MAX_FILE_NAME_LENGTH) {
        refuse(std::string("/") + row.name);
      }
    }
  }
}

// show_error and the end of the run with status 1.
[[noreturn]] void command_error(const char* text) {
  show_error("%s", text);
  end_program(1);
}

// The checks shared by usetree and newtree.
std::string tree_verb_value(const OptionRow* row) {
  if (no_sequences) command_error("Cannot align sequences.  No input file");
  std::string value = value_of(row);
  if (value.empty()) command_error("Cannot align sequences.  No tree file specified");
  return value;
}

// The checks shared by usetree1, newtree1, usetree2 and newtree2.
std::string profile_tree_verb_value(const OptionRow* row, bool profile_empty, const char* invalid) {
  if (profile_empty) command_error("Cannot align profiles.  No input file");
  if (align_sequences_to_profile == 1) command_error(invalid);
  std::string value = value_of(row);
  if (value.empty()) command_error("Cannot align profiles.  No tree file specified");
  return value;
}

}  // namespace

namespace {

// The job verbs given on the command line.
struct JobVerbs {
  bool align = false, convert = false, tree = false, bootstrap = false;
  bool use_tree_job = false, new_tree_job = false;
};

// /alphabet: the word length, taken before the sequence file is read.
void apply_word_length_option() {
  const OptionRow* row = given(parameter_options, "alphabet");
  if (row == nullptr) return;
  std::string value = value_of(row);
  int n = 0;
  if (!value.empty() && !read_integer(value, n)) {
    std::printf("Bad option for /alphabet (must be integer)\n");
    n = 0;
  }
  if (n > MAX_WORD_LENGTH) std::printf("Bad option for /alphabet (MAX = %d)\n", MAX_WORD_LENGTH);
  if (n >= 1 && n <= MAX_WORD_LENGTH) word_length = n;
}

// /infile, or the first argument: reads the sequence file; true when one was
// read. Fewer than two sequences end the run.
bool read_command_line_sequences() {
  if (const OptionRow* row = given(file_options, "infile")) {
    std::string value = value_of(row);
    if (value.empty()) command_error("Bad sequence file name");
    infile = value;
  }
  if (infile.empty()) return false;
  profile_number = 0;
  int count = read_sequence_file(1, false);
  if (count < 2) {
    std::printf("\nNo. of seqs. read = %d. No alignment!\n", count);
    // The window program goes on after this: it starts with nothing loaded, as
    // before the command line, not with a lone sequence nobody counted.
    if (count > 0) free_sequence_store(count);
    infile.clear();
    end_program(1);
  }
  seq_count = count;
  no_sequences = false;
  return true;
}

// /profile1 and /profile2. A failed load leaves what was loaded before, so the
// loader's result decides. True when both profiles are loaded.
bool load_command_line_profiles() {
  bool both = false;
  if (const OptionRow* row = given(file_options, "profile1")) {
    std::string value = value_of(row);
    if (value.empty()) command_error("Bad profile 1 file name");
    // A refused profile leaves what was loaded, and the file name that goes with it.
    const std::string before = infile;
    infile = value;
    profile_number = 1;
    if (load_profile() <= 0 || seq_count <= 0) {
      infile = before;
      end_program(1);
    }
    profile1 = infile;
  }
  if (const OptionRow* row = given(file_options, "profile2")) {
    std::string value = value_of(row);
    if (value.empty()) command_error("Bad profile 2 file name");
    if (profile1_empty) command_error("Only 1 profile file (profile 2) specified.");
    const std::string before = infile;
    infile = value;
    profile_number = 2;
    load_profile();
    if (seq_count > profile1_count) {
      both = true;
    } else {
      infile = before;
      command_error("No sequences read from profile 2");
    }
    profile2 = infile;
  }
  return both;
}

// /batch and /interactive; an interactive run forgets the job verbs.
void choose_run_mode() {
  std::vector<OptionRow>& v = verb_options;
  if (given(v, "batch")) interactive = false;
  if (given(v, "interactive")) interactive = true;
  if (interactive) {
    for (const char* name : {"tree", "bootstrap", "align", "usetree", "usetree1", "usetree2", "newtree", "convert"}) {
      find_row(v, name).slot = -1;
    }
  }
}

// The job verbs with their checks and values, in the order they are checked.
JobVerbs read_job_verbs() {
  std::vector<OptionRow>& v = verb_options;
  JobVerbs jobs;
  const OptionRow* row;
  if (given(v, "tree")) {
    if (no_sequences) command_error("Cannot draw tree.  No input alignment file");
    jobs.tree = true;
  }
  if ((row = given(v, "bootstrap"))) {
    if (no_sequences) command_error("Cannot bootstrap tree. No input alignment file");
    if (arg_values[row->slot]) {
      int n = 0;
      if (!read_integer(*arg_values[row->slot], n)) {
        std::printf("Bad option for /bootstrap (must be integer)\n");
        n = 0;
      }
      if (n > 0) bootstrap_trials = n;
    }
    jobs.bootstrap = true;
  }
  if (given(v, "align")) {
    if (no_sequences) command_error("Cannot align sequences.  No input file");
    jobs.align = true;
  }
  if (given(v, "convert")) {
    if (no_sequences) command_error("Cannot convert sequences.  No input file");
    jobs.convert = true;
  }
  if ((row = given(v, "usetree"))) {
    guide_tree_name = tree_verb_value(row);
    usetree = true;
    jobs.use_tree_job = true;
  }
  if ((row = given(v, "newtree"))) {
    guide_tree_name = tree_verb_value(row);
    newtree = true;
    jobs.new_tree_job = true;
  }
  if ((row = given(v, "usetree1"))) {
    profile1_tree_name = profile_tree_verb_value(row, profile1_empty, "Invalid option /usetree1.");
    usetree1 = true;
    jobs.use_tree_job = true;
  }
  if ((row = given(v, "newtree1"))) {
    profile1_tree_name = profile_tree_verb_value(row, profile1_empty, "Invalid option /newtree1.");
    newtree1 = true;
  }
  if ((row = given(v, "usetree2"))) {
    profile2_tree_name = profile_tree_verb_value(row, profile2_empty, "Invalid option /usetree2.");
    usetree2 = true;
    jobs.use_tree_job = true;
  }
  if ((row = given(v, "newtree2"))) {
    profile2_tree_name = profile_tree_verb_value(row, profile2_empty, "Invalid option /newtree2.");
    newtree2 = true;
  }
  return jobs;
}

// Runs the first job that applies, profiles first.
void run_chosen_job(const JobVerbs& jobs, bool profile_mode) {
  if (profile_mode) {
    if (align_sequences_to_profile == 0) {
      run_profile_to_profile(profile1_tree_name, profile2_tree_name);
    } else {
      run_sequences_to_profile(guide_tree_name);
    }
  } else if (jobs.align) {
    run_complete_alignment(guide_tree_name);
  } else if (jobs.convert) {
    std::string root = get_file_root(infile);
    if (!open_selected_outputs(root)) end_program(1);
    write_selected_outputs(1, seq_count);
  } else if (jobs.use_tree_job) {
    run_alignment_from_tree(guide_tree_name);
  } else if (jobs.new_tree_job) {
    run_guide_tree_only(guide_tree_name);
  } else if (jobs.tree) {
    std::string nj_name, dist_name;
    run_nj_tree(guide_tree_name, nj_name, dist_name);
  } else if (jobs.bootstrap) {
    std::string nj_name;
    run_bootstrap_tree(guide_tree_name, nj_name);
  }
}

}  // namespace

void run_command_line() {
  // Split the arguments and match them to the options.
  if (split_command_args(arg_copies, arg_names, arg_values) < 0) end_program(1);
  check_file_name_lengths();

  // /help, /check and /options only print.
  if (given(verb_options, "help") || given(verb_options, "check")) {
    print_help_section('9');
    end_program(1);
  }
  if (given(verb_options, "options")) {
    print_option_list();
    end_program(1);
  }

  apply_word_length_option();
  bool have_input = read_command_line_sequences();
  apply_parameter_options();
  const bool profile_mode = load_command_line_profiles();
  if (profile_mode) have_input = true;
  choose_run_mode();
  JobVerbs jobs = read_job_verbs();

  // Without another job, loaded sequences are aligned.
  if (!jobs.tree && !jobs.bootstrap && !profile_mode && !jobs.use_tree_job && !jobs.new_tree_job && !jobs.convert &&
      !no_sequences) {
    jobs.align = true;
  }
  if (given(verb_options, "quicktree")) quicktree = true;
  // An interactive run goes on in the window with what was read and set.
  if (interactive) return;
  if (!have_input) command_error("No input file(s) specified");

  // From here on an error the job reports makes the run a failure.
  reported_error_count = 0;
  run_chosen_job(jobs, profile_mode);

  // The run ends with a blank line and its status.
  std::printf("\n");
  end_program(reported_error_count > 0 ? 2 : 0);
}

// ===========================================================================
// 7. The window decision
// ===========================================================================

bool command_line_wants_window(int argc, char** argv) {
  if (argc <= 1) return true;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> values;
  // The same splitting and matching as the command line itself; its errors end
  // the process here, on standard output, before any toolkit starts.
  if (split_command_args(args, names, values) < 0) end_program(1);
  bool wants = true;
  if (given(verb_options, "help") || given(verb_options, "check") || given(verb_options, "options")) wants = false;
  if (given(verb_options, "batch") && !given(verb_options, "interactive")) wants = false;
  reset_slots();
  infile.clear();
  return wants;
}
