// Bootstrap trees: resampled alignments, their trees, the support of each
// cluster of the standard tree; and the program's own random numbers.
//
// 1. Random numbers
// 2. Splits
// 3. The bootstrap job

#include "core/bootstrap.h"

#include <algorithm>
#include <map>

#include "core/messages.h"
#include "core/output_files.h"
#include "core/pair_stage.h"
#include "core/sequence_store.h"
#include "core/settings.h"
#include "core/tree_files.h"
#include "core/tree_jobs.h"

std::vector<int> bootstrap_totals;

// ===========================================================================
// 1. Random numbers
// ===========================================================================

std::uint32_t random_table[55];
int random_table_index = 0;

namespace {

constexpr std::uint32_t MOD8 = 100000000u;
constexpr std::uint32_t MOD4 = 10000u;

// (p * q) mod 10^8 from the 4-digit halves, so that nothing exceeds 32 bits.
std::uint32_t mult(std::uint32_t p, std::uint32_t q) {
  const std::uint32_t p1 = p / MOD4, p0 = p % MOD4;
  const std::uint32_t q1 = q / MOD4, q0 = q % MOD4;
  return (((p0 * q1 + p1 * q0) % MOD4) * MOD4 + p0 * q0) % MOD8;
}

}  // namespace

void seed_random(std::uint32_t seed) {
  random_table[0] = seed;
  for (int i = 1; i < 55; ++i) random_table[i] = (mult(31, random_table[i - 1]) + 1) % MOD8;
  random_table_index = 54;
}

std::uint32_t next_random(std::uint32_t r) {
  random_table_index = (random_table_index + 1) % 55;
  std::uint32_t& t = random_table[random_table_index];
  t = (random_table[(random_table_index + 23) % 55] + random_table[(random_table_index + 54) % 55]) % MOD8;
  // In 64 bits, so that an alignment longer than 429,496 columns still draws
  // inside 0..r-1; for shorter ones the product fits 32 bits and is the same.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(t / MOD4) * r) / MOD4);
}

// ===========================================================================
// 2. Splits
// ===========================================================================

namespace {

using SplitBits = std::vector<std::uint64_t>;

// A cycle row as a bit set over the sequences 1..n, complemented when the first
// sequence is in it: a cluster and its complement, the same split of the
// unrooted tree, get the same bits. Cycle rows hold only 0 and 1.
void split_bits(const std::vector<char>& row, int n, SplitBits& bits) {
  bits.assign((n + 63) / 64, 0);
  const bool flip = row[1] != 0;
  for (int k = 1; k <= n; ++k) {
    if ((row[k] != 0) != flip) bits[(k - 1) / 64] |= std::uint64_t{1} << ((k - 1) % 64);
  }
}

}  // namespace

void count_matching_splits(const TreeRows& standard_rows, const TreeRows& sample_rows, std::vector<int>& totals,
                           int n) {
  const int cycles = n - 3;
  if (cycles < 1) return;
  if (static_cast<int>(totals.size()) < cycles + 1) totals.resize(cycles + 1, 0);
  // Comparing every standard row with every sample row costs n^3; counting the
  // sample's splits once gives the same totals.
  std::map<SplitBits, int> sample_splits;
  SplitBits bits;
  for (int j = 1; j <= cycles; ++j) {
    split_bits(sample_rows[j], n, bits);
    ++sample_splits[bits];
  }
  for (int i = 1; i <= cycles; ++i) {
    split_bits(standard_rows[i], n, bits);
    auto found = sample_splits.find(bits);
    if (found != sample_splits.end()) totals[i] += found->second;
  }
}

void write_split_diagram(const TreeRows& standard_rows, std::FILE* file, const std::vector<int>& totals) {
  const int n = tree_size();
  if (file == nullptr || n < 3) return;
  std::fprintf(file, "\n");
  for (int i = 1; i <= n - 3; ++i) {
    std::fprintf(file, " \n");
    for (int k = 1; k <= n; ++k) std::fputc(standard_rows[i][k] == 1 ? '.' : '*', file);
    const int total = i < static_cast<int>(totals.size()) ? totals[i] : 0;
    if (total > 0) std::fprintf(file, "%7d", total);
  }
  std::fprintf(file, " \n");
  for (int k = 1; k <= n; ++k) std::fprintf(file, "%1d", standard_rows[n - 2][k]);
  std::fprintf(file, "\n");
}

// ===========================================================================
// 3. The bootstrap job
// ===========================================================================

namespace {

// What one thread needs to build trial trees; kept from one trial to the next.
struct TrialWorker {
  JoinWorkspace workspace;
  std::vector<std::vector<std::int16_t>> site_codes;
  TreeRows sample_rows;
  std::vector<int> totals;
};

// Runs the trials. The resampled columns are drawn in trial order on this
// thread, the trees are built on several, and the status lines of the trials
// are shown afterwards in trial order, so the output is that of one trial after
// the other; the totals are sums of whole numbers, which no order changes.
void run_trials(const AlignmentCodes& codes, const std::vector<char>& gaps, const TreeRows& standard_rows,
                int n, int length, int trials) {
  // The cores this process may use (its CPU affinity), at most 16.
  int thread_count = std::min(16, usable_cpus());
  thread_count = std::min(thread_count, std::max(1, trials));
  // Each thread keeps its own copy of the resampled codes, distances and tree
  // rows; a very large alignment runs on fewer threads rather than run out of
  // memory.
  const double worker_bytes = 2.0 * n * length + 4.0 * n * n + (n + 1.0) * (n + 1.0) + 16.0 * (length + 1.0);
  const double memory_budget = 4.0e9;
  while (thread_count > 1 && thread_count * worker_bytes > memory_budget) --thread_count;
  const int batch = thread_count * 4;

  std::vector<TrialWorker> workers(thread_count);
  for (TrialWorker& worker : workers) {
    alloc_tree_rows(worker.sample_rows, n);
    worker.totals.assign(n + 1, 0);
  }
  std::vector<std::vector<int>> columns(batch, std::vector<int>(length + 1, 0));
  std::vector<std::vector<int>> cycle_counts(batch);
  const std::vector<char>* skip = tossgaps ? &gaps : nullptr;

  for (int start = 1; start <= trials; start += batch) {
    const int in_batch = std::min(batch, trials - start + 1);
    for (int t = 0; t < in_batch; ++t) {
      for (int k = 1; k <= length; ++k) columns[t][k] = static_cast<int>(next_random(length)) + 1;
    }
    // Each trial to whichever worker is free next.
    share_items(in_batch, thread_count, [&](int t, int member) {
      TrialWorker& worker = workers[static_cast<std::size_t>(member)];
      prepare_join_workspace(worker.workspace, n);
      divergence_workspace(codes, columns[t], skip, worker.workspace, worker.site_codes, nullptr);
      cycle_counts[t].clear();
      join_workspace(worker.workspace, worker.sample_rows, nullptr, &cycle_counts[t]);
      count_matching_splits(standard_rows, worker.sample_rows, worker.totals, n);
    });

    for (int t = 0; t < in_batch; ++t) {
      for (std::size_t m = 0; m < cycle_counts[t].size(); ++m) {
        show_cycle_status(static_cast<int>(m) + 1, cycle_counts[t][m]);
      }
    }
  }
  for (const TrialWorker& worker : workers) {
    for (int i = 1; i <= n && i < static_cast<int>(bootstrap_totals.size()); ++i) {
      bootstrap_totals[i] += worker.totals[i];
    }
  }
}

}  // namespace

bool run_bootstrap_tree(std::string& phylip_name, std::string& nj_name) {
  if (!tree_job_alignment_ready(4)) return false;
  if (!output_tree_nj && !output_tree_phylip) {
    show_error("You must select either tambril or phylip tree output format");
    return false;
  }
  const std::string root = get_file_root(infile);
  std::vector<JobOutput> outputs = {{output_tree_nj, &nj_name, "njb", nullptr},
                                     {output_tree_phylip, &phylip_name, "phb", nullptr}};
  if (!open_job_outputs(outputs, root)) return false;
  std::FILE*& nj_file = outputs[0].file;
  std::FILE*& phylip_file = outputs[1].file;

  tree_first = 1;
  tree_last = seq_count;
  const int n = seq_count;
  bootstrap_totals.assign(seq_count + 1, 0);
  const int length = seq_lengths[1];
  distances_for_tree_outputs(nj_file);
  // The gapped columns do not depend on the resampling: the trials share them.
  std::vector<char> gaps;
  gaps.swap(gap_columns);

  TreeRows standard_rows;
  alloc_tree_rows(standard_rows, n);
  neighbour_joining(standard_rows, nj_report_file(nj_file));
  if (output_tree_nj) std::fprintf(nj_file, "\n\n\t\t\tBootstrap Confidence Limits\n\n");

  seed_random(static_cast<std::uint32_t>(seed));
  if (output_tree_nj) {
    std::fprintf(nj_file, "\n Random number generator seed = %7u\n", static_cast<unsigned>(seed));
    std::fprintf(nj_file, "\n Number of bootstrap trials   = %7d\n", bootstrap_trials);
    std::fprintf(nj_file, "\n\n Diagrammatic representation of the above tree: \n");
    std::fprintf(nj_file, "\n Each row represents 1 tree cycle;");
    std::fprintf(nj_file, " defining 2 groups.\n");
    std::fprintf(nj_file, "\n Each column is 1 sequence; ");
    std::fprintf(nj_file, "the stars in each line show 1 group; ");
    std::fprintf(nj_file, "\n the dots show the other\n");
    std::fprintf(nj_file, "\n Numbers show occurences in bootstrap samples.");
  }

  {
    AlignmentCodes codes;
    build_alignment_codes(codes);
    run_trials(codes, gaps, standard_rows, n, length, bootstrap_trials);
  }
  column_index.clear();

  if (output_tree_nj) write_split_diagram(standard_rows, nj_file, bootstrap_totals);
  // The trials join in their own workspaces: the branches of the standard tree
  // are still those the tree file needs.
  if (output_tree_phylip) write_newick_tree(standard_rows, phylip_file, bootlabels, &bootstrap_totals);
  release_tree_storage();

  bool written = true;
  if (nj_file != nullptr) {
    if (finish_output_file(nj_file)) {
      show_info("Bootstrap output file completed       [%s]", nj_name.c_str());
    } else {
      written = false;
    }
  }
  if (phylip_file != nullptr) {
    if (finish_output_file(phylip_file)) {
      show_info("Bootstrap output file completed       [%s]", phylip_name.c_str());
    } else {
      written = false;
    }
  }
  return written;
}
