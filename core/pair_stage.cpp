// The pairwise stages' runner: thread count, pair order and the queue between the
// worker threads and the calling thread.

#include "core/pair_stage.h"

#include <sched.h>

#include <climits>

#include "core/sequence_store.h"

int pair_thread_limit = 0;

int usable_cpus() {
  // The set must be as large as the kernel's; grow it until the call fits.
  for (int size = 1024; size <= 1 << 16; size *= 4) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 1;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      const int count = CPU_COUNT_S(bytes, set);
      CPU_FREE(set);
      return std::max(count, 1);
    }
    CPU_FREE(set);
  }
  return 1;
}

int pair_thread_count(long long pairs) {
  long long threads = usable_cpus();
  if (pair_thread_limit > 0) threads = std::min<long long>(threads, pair_thread_limit);
  threads = std::min(threads, pairs);
  return static_cast<int>(std::max(threads, 1LL));
}

// ===========================================================================
// Pair order
// ===========================================================================

long long PairOrder::count() const {
  long long total = 0;
  for (int i = first_i; i <= last_i; ++i) total += std::max(0, last_j - j_start(i) + 1);
  return total;
}

void PairOrder::settle(int& i, int& j) const {
  while (i <= last_i && j > last_j) {
    ++i;
    j = j_start(i);
  }
}

PairOrder store_pair_order(int first_row, int end_row, int first_col, int end_col) {
  // Never past the sequences that the store holds.
  int last_seq = seq_count;
  last_seq = std::min(last_seq, static_cast<int>(seq_lengths.size()) - 1);
  last_seq = std::min(last_seq, static_cast<int>(seq_codes.size()) - 1);
  last_seq = std::min(last_seq, static_cast<int>(tmat.size()) - 1);
  for (int k = 1; k <= last_seq; ++k) {
    if (static_cast<int>(tmat[k].size()) <= last_seq) {
      last_seq = k - 1;
      break;
    }
  }
  PairOrder order;
  order.first_i = std::max(first_row, 0) + 1;
  order.last_i = std::min(end_row, last_seq);
  // first_col + 2 without wrapping: a column past every sequence leaves no pair.
  order.first_j = first_col > INT_MAX - 2 ? INT_MAX : first_col + 2;
  order.last_j = std::min(end_col, last_seq);
  return order;
}

// ===========================================================================
// The queue
// ===========================================================================

void start_pair_queue(PairQueue& q, const PairOrder& order, long long total, long long slots) {
  q.order = order;
  q.total = total;
  q.claimed = 0;
  q.reported = 0;
  q.slots = slots;
  q.ready.assign(static_cast<std::size_t>(slots), 0);
  q.workers_waiting = 0;
  q.reporter_waiting = false;
  order.first(q.next_i, q.next_j);
}

bool claim_pairs(PairQueue& q, PairClaim& claim) {
  std::unique_lock<std::mutex> hold(q.lock);
  for (;;) {
    if (q.claimed >= q.total) return false;
    const int count = std::min(PAIR_CLAIM, q.order.last_j - q.next_j + 1);
    if (q.claimed + count <= q.reported + q.slots) {
      claim.first = q.claimed;
      claim.i = q.next_i;
      claim.j = q.next_j;
      claim.count = count;
      q.claimed += count;
      q.next_j += count - 1;
      q.order.advance(q.next_i, q.next_j);
      return true;
    }
    ++q.workers_waiting;
    q.room.wait(hold);
    --q.workers_waiting;
  }
}

void pairs_computed(PairQueue& q, const PairClaim& claim) {
  std::lock_guard<std::mutex> hold(q.lock);
  for (int k = 0; k < claim.count; ++k) q.ready[static_cast<std::size_t>((claim.first + k) % q.slots)] = 1;
  // The calling thread waits for one pair only: wake it for that one.
  if (q.reporter_waiting && claim.first <= q.reported && q.reported < claim.first + claim.count) {
    q.arrived.notify_one();
  }
}

long long wait_for_results(PairQueue& q) {
  std::unique_lock<std::mutex> hold(q.lock);
  q.reporter_waiting = true;
  q.arrived.wait(hold, [&q] { return q.ready[static_cast<std::size_t>(q.reported % q.slots)] != 0; });
  q.reporter_waiting = false;
  long long in = 0;
  // At most one lap of the ring: with every slot in, the next one round is the first again.
  const long long last = std::min(q.total, q.reported + q.slots);
  while (q.reported + in < last && q.ready[static_cast<std::size_t>((q.reported + in) % q.slots)] != 0) ++in;
  return in;
}

void results_reported(PairQueue& q, long long count) {
  std::lock_guard<std::mutex> hold(q.lock);
  for (long long k = 0; k < count; ++k) q.ready[static_cast<std::size_t>((q.reported + k) % q.slots)] = 0;
  q.reported += count;
  if (q.workers_waiting > 0) q.room.notify_all();
}
