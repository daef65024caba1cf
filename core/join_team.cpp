// The joining's thread team (see core/join_team.h).

#include "core/join_team.h"

#include <algorithm>
#include <system_error>

namespace {

// Spins before sleeping: a cycle's steps follow each other within
// microseconds on large trees.
constexpr int SPINS = 20000;

inline void relax() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_ia32_pause();
#endif
}

// Takes and runs items of step number generation until none is left.
void take_items(JoinTeam& team, unsigned generation, int items, const std::function<void(int, int)>* step,
                int member) {
  if (member >= team.active.load(std::memory_order_relaxed)) return;
  const std::uint64_t tag = static_cast<std::uint64_t>(generation) << 32;
  std::uint64_t ticket = team.ticket.load(std::memory_order_acquire);
  for (;;) {
    if ((ticket & ~0xffffffffULL) != tag) return;
    const int item = static_cast<int>(ticket & 0xffffffffULL);
    if (item >= items) return;
    if (!team.ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
      continue;
    }
    (*step)(item, member);
    team.done.fetch_add(1, std::memory_order_acq_rel);
    ticket = team.ticket.load(std::memory_order_acquire);
  }
}

void member_loop(JoinTeam& team, int member) {
  unsigned seen = 0;
  for (;;) {
    // A member the team does not use for now sleeps rather than spins, leaving
    // its core to the threads that work.
    int spins = member < team.active.load(std::memory_order_relaxed) ? 0 : SPINS;
    while (team.generation.load(std::memory_order_acquire) == seen && spins < SPINS) {
      relax();
      ++spins;
    }
    unsigned generation;
    int items;
    const std::function<void(int, int)>* step;
    {
      std::unique_lock<std::mutex> hold(team.lock);
      team.wake.wait(hold, [&] { return team.generation.load(std::memory_order_acquire) != seen; });
      if (team.stopping) return;
      generation = team.generation.load(std::memory_order_acquire);
      items = team.items;
      step = team.step;
    }
    seen = generation;
    // The step stays alive while an item of it is not done, and an item is
    // only taken while the step is current.
    take_items(team, generation, items, step, member);
  }
}

}  // namespace

void start_join_team(JoinTeam& team, int size) {
  team.size = 1;
  team.stopping = false;
  for (int m = 1; m < size; ++m) {
    // A thread the system cannot give leaves the work to those it gave.
    try {
      team.threads.emplace_back(member_loop, std::ref(team), m);
    } catch (const std::system_error&) {
      break;
    }
    team.size = m + 1;
  }
  team.active.store(team.size, std::memory_order_relaxed);
  team.strikes = team.calm = 0;
}

void run_join_team(JoinTeam& team, int items, const std::function<void(int, int)>& step) {
  if (team.size <= 1) {
    for (int item = 0; item < items; ++item) step(item, 0);
    return;
  }
  unsigned generation;
  {
    std::lock_guard<std::mutex> hold(team.lock);
    generation = team.generation.load(std::memory_order_relaxed) + 1;
    team.step = &step;
    team.items = items;
    team.done.store(0, std::memory_order_relaxed);
    team.ticket.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
    team.generation.store(generation, std::memory_order_release);
  }
  team.wake.notify_all();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  take_items(team, generation, items, &step, 0);
  const Clock::time_point own = Clock::now();
  // Every item is taken; wait for those still in hand.
  while (team.done.load(std::memory_order_acquire) != items) relax();
  const Clock::duration waited = Clock::now() - own;
  // Waiting longer than working, and for more than a tenth of a millisecond,
  // three steps in a row: half the members; a long calm stretch: twice as many.
  const int active = team.active.load(std::memory_order_relaxed);
  if (waited > own - start && waited > std::chrono::microseconds(100)) {
    team.calm = 0;
    if (++team.strikes >= 3 && active > 1) {
      team.active.store(active / 2, std::memory_order_relaxed);
      team.strikes = 0;
    }
  } else {
    team.strikes = 0;
    if (++team.calm >= 200 && active < team.size) {
      team.active.store(std::min(team.size, active * 2), std::memory_order_relaxed);
      team.calm = 0;
    }
  }
}

void stop_join_team(JoinTeam& team) {
  {
    std::lock_guard<std::mutex> hold(team.lock);
    team.stopping = true;
    team.generation.fetch_add(1, std::memory_order_acq_rel);
  }
  team.wake.notify_all();
  for (std::thread& t : team.threads) t.join();
  team.threads.clear();
  team.size = 1;
}
