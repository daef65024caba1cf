// The joining's thread team (see core/join_team.h).

#include "core/join_team.h"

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

void member_done(JoinTeam& team) {
  if (team.running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    std::lock_guard<std::mutex> hold(team.lock);
    team.finished.notify_one();
  }
}

void member_loop(JoinTeam& team, int member) {
  unsigned seen = 0;
  for (;;) {
    int spins = 0;
    while (team.generation.load(std::memory_order_acquire) == seen && spins < SPINS) {
      relax();
      ++spins;
    }
    if (team.generation.load(std::memory_order_acquire) == seen) {
      std::unique_lock<std::mutex> hold(team.lock);
      team.wake.wait(hold, [&] { return team.generation.load(std::memory_order_acquire) != seen; });
    }
    seen = team.generation.load(std::memory_order_acquire);
    const std::function<void(int)>* step;
    {
      std::lock_guard<std::mutex> hold(team.lock);
      if (team.stopping) return;
      step = team.step;
    }
    (*step)(member);
    member_done(team);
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
}

void run_join_team(JoinTeam& team, const std::function<void(int)>& step) {
  if (team.size <= 1) {
    step(0);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(team.lock);
    team.step = &step;
    team.running.store(team.size, std::memory_order_release);
    team.generation.fetch_add(1, std::memory_order_acq_rel);
  }
  team.wake.notify_all();
  step(0);
  member_done(team);
  int spins = 0;
  while (team.running.load(std::memory_order_acquire) != 0 && spins < SPINS) {
    relax();
    ++spins;
  }
  if (team.running.load(std::memory_order_acquire) != 0) {
    std::unique_lock<std::mutex> hold(team.lock);
    team.finished.wait(hold, [&] { return team.running.load(std::memory_order_acquire) == 0; });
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
