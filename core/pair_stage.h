// The pairwise stages' runner: the pairs of a stage on every core the process may
// use, each pair's report made by the calling thread in pair order.
//
// A stage gives the runner three things: how to make the working storage of one
// thread, what one pair computes (from the store, which no one changes while the
// stage runs) and what the calling thread does with one pair's result (its lines,
// its cells of tmat). Worker threads compute the pairs, each in storage of its
// own; the calling thread reports them one after another in the order of the
// stage's loops, each as soon as the pairs before it are reported. So standard
// output, the status line, the log and tmat come out exactly as if the pairs had
// been computed one after another on the calling thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Most threads a pairwise stage may use, 0 = no cap (the CPU affinity decides).
// Both stages read it. Only tests and benchmarks set it, to compare one thread
// with many; the program never does.
extern int pair_thread_limit;

// The cores in this process's CPU affinity, at least 1.
int usable_cpus();

// The worker threads a stage of this many pairs runs on: usable_cpus(), at most
// pair_thread_limit when that is set, at most one per pair, at least 1. With 1
// the calling thread computes the pairs itself.
int pair_thread_count(long long pairs);

// Runs task(item, member) for items 0..count-1 on `threads` threads at most,
// the calling thread being member 0 and the others 1..threads-1; items are handed
// out one at a time. A thread the system cannot give leaves its items to the
// others. Tasks of different items must not share anything they write.
template <typename Task>
void share_items(int count, int threads, const Task& task) {
  std::atomic<int> next{0};
  auto take = [&](int member) {
    for (int item = next++; item < count; item = next++) task(item, member);
  };
  std::vector<std::thread> helpers;
  for (int member = 1; member < threads; ++member) {
    try {
      helpers.emplace_back(take, member);
    } catch (const std::system_error&) {
      break;
    }
  }
  take(0);
  for (std::thread& helper : helpers) helper.join();
}

// The pairs of one stage in the order of its loops (store numbers): the first
// number i = first_i..last_i, and for each i the second j = max(i + 1, first_j)..last_j.
struct PairOrder {
  int first_i = 1, last_i = 0, first_j = 0, last_j = 0;
  int j_start(int i) const { return std::max(i + 1, first_j); }
  long long count() const;
  // Moves (i, j) to the first pair at or after row i when j has run past its row;
  // i > last_i when none is left.
  void settle(int& i, int& j) const;
  // The first pair of the stage.
  void first(int& i, int& j) const {
    i = first_i;
    j = j_start(i);
    settle(i, j);
  }
  // The pair after (i, j).
  void advance(int& i, int& j) const {
    ++j;
    settle(i, j);
  }
};

// The pairs of align_pairs_full and align_pairs_fast(first_row, end_row,
// first_col, end_col): i = max(first_row, 0) + 1 .. end_row and
// j = max(i + 1, first_col + 2) .. end_col, both kept within seq_count and the
// store's arrays.
PairOrder store_pair_order(int first_row, int end_row, int first_col, int end_col);

// ---------------------------------------------------------------------------
// The bookkeeping between the workers and the calling thread
// ---------------------------------------------------------------------------

// Workers claim a few consecutive pairs at a time, in pair order, and may run at
// most `slots` pairs ahead of the reports; each result waits in its slot of a
// ring until its turn comes. Nobody spins: a worker with no room and the calling
// thread with nothing to report sleep on a condition variable.
struct PairQueue {
  std::mutex lock;
  std::condition_variable room;     // workers: the reports moved on
  std::condition_variable arrived;  // the calling thread: results are in
  PairOrder order;
  long long total = 0;      // pairs of the stage
  long long claimed = 0;    // pairs handed out, in order
  int next_i = 0, next_j = 0;  // the first pair not handed out
  long long reported = 0;   // pairs reported; written only by the calling thread, under the lock
  long long slots = 0;      // slots of the ring
  std::vector<char> ready;  // per slot: the result of its pair is in
  int workers_waiting = 0;
  bool reporter_waiting = false;
};

// Pairs handed out at a time (never across a row): a few, so that the threads
// share the work evenly and the reports follow closely.
constexpr int PAIR_CLAIM = 32;

// A run of consecutive pairs of one row handed to a worker: pair numbers
// first..first+count-1 of the stage, (i, j)..(i, j+count-1).
struct PairClaim {
  long long first = 0;
  int i = 0, j = 0, count = 0;
};

// Readies q for a stage of these pairs with a ring of `slots` results.
void start_pair_queue(PairQueue& q, const PairOrder& order, long long total, long long slots);
// Worker: the next run of pairs, waiting until the ring has room for it; false
// when every pair is handed out.
bool claim_pairs(PairQueue& q, PairClaim& claim);
// Worker: the results of the claim are in their slots.
void pairs_computed(PairQueue& q, const PairClaim& claim);
// Calling thread: waits for the result of pair number q.reported and returns how
// many results are in, in order, from there (at least 1). Their slots stay the
// calling thread's until it gives them back.
long long wait_for_results(PairQueue& q);
// Calling thread: count results were reported; their slots may be used again.
void results_reported(PairQueue& q, long long count);

// ---------------------------------------------------------------------------
// The runner
// ---------------------------------------------------------------------------

// Runs every pair of order: make_work() gives the working storage of one thread
// (called on that thread), compute(work, i, j) computes pair (i, j) and returns
// its result, report(i, j, result) is called on the calling thread for every
// pair in order, with the result to use up as it likes. compute may only read
// shared data; report may do anything.
template <typename MakeWork, typename Compute, typename Report>
void run_pair_stage(const PairOrder& order, MakeWork make_work, Compute compute, Report report) {
  using Work = decltype(make_work());
  using Result = decltype(compute(std::declval<Work&>(), 0, 0));
  const long long total = order.count();
  const int threads = pair_thread_count(total);

  if (threads > 1) {
    PairQueue q;
    start_pair_queue(q, order, total, std::max<long long>(1024, 128LL * threads));
    std::vector<Result> ring(static_cast<std::size_t>(q.slots));
    // A slot belongs to the worker that claimed its pair until the pair is
    // computed, then to the calling thread until it is reported: the lock taken
    // in between orders every access, so the results themselves need none.
    auto worker = [&]() {
      Work work = make_work();
      PairClaim claim;
      while (claim_pairs(q, claim)) {
        for (int k = 0; k < claim.count; ++k) {
          ring[static_cast<std::size_t>((claim.first + k) % q.slots)] = compute(work, claim.i, claim.j + k);
        }
        pairs_computed(q, claim);
      }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      // A thread the system cannot give leaves the work to those it gave.
      try {
        pool.emplace_back(worker);
      } catch (const std::system_error&) {
        break;
      }
    }
    if (!pool.empty()) {
      int i = 0, j = 0;
      order.first(i, j);
      while (q.reported < total) {
        const long long in = wait_for_results(q);
        for (long long k = 0; k < in; ++k) {
          report(i, j, ring[static_cast<std::size_t>((q.reported + k) % q.slots)]);
          order.advance(i, j);
        }
        results_reported(q, in);
      }
      for (std::thread& t : pool) t.join();
      return;
    }
  }

  Work work = make_work();
  int i = 0, j = 0;
  for (order.first(i, j); i <= order.last_i; order.advance(i, j)) {
    Result result = compute(work, i, j);
    report(i, j, result);
  }
}
