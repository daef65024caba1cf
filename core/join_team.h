// A team of threads kept for the whole of one joining. Each step of a cycle
// (the sums, the pair search) is a number of items; the calling thread and
// every member that is awake take items one at a time until none is left, and
// the step ends when every item is done. A member that comes late (asleep, or
// not given a core by the system) finds no item left and does nothing, so the
// calling thread never waits for a member that has no item in hand. Members
// wait for the next step spinning a short while, then sleeping.
//
// On a machine busier than its cores, a member the system has put aside with an
// item in hand holds up the whole step. When the calling thread keeps waiting
// longer for the items in other hands than it took for its own, the team uses
// fewer members for a while (the results never depend on who computes what).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct JoinTeam {
  std::vector<std::thread> threads;  // members 1..size-1
  std::mutex lock;
  std::condition_variable wake;      // members: a new step (or the end)
  std::atomic<unsigned> generation{0};
  // The step's number in the high half and its next item in the low half:
  // an item is taken only while the step is still the current one.
  std::atomic<std::uint64_t> ticket{0};
  std::atomic<int> done{0};          // items of the current step done
  int items = 0;
  bool stopping = false;
  const std::function<void(int, int)>* step = nullptr;  // step(item, member)
  int size = 1;
  std::atomic<int> active{1};        // members 0..active-1 take items
  int strikes = 0;                   // steps in a row that waited too long
  int calm = 0;                      // steps in a row that did not
};

// Starts members 1..size-1 (fewer when the system gives fewer threads).
void start_join_team(JoinTeam& team, int size);
// Runs step(item, member) for the items 0..items-1 on the team, the calling
// thread being member 0, and returns when all are done.
void run_join_team(JoinTeam& team, int items, const std::function<void(int, int)>& step);
// Ends the members.
void stop_join_team(JoinTeam& team);
