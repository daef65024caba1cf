// A team of threads kept for the whole of one joining: each step of a cycle
// (the sums, the pair search) is handed to every member at once and the
// calling thread, member 0, waits until all of them are done. Members wait
// for the next step spinning a short while, then sleeping.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct JoinTeam {
  std::vector<std::thread> threads;  // members 1..size-1
  std::mutex lock;
  std::condition_variable wake;      // members: a new step (or the end)
  std::condition_variable finished;  // the calling thread: the last member is done
  std::atomic<unsigned> generation{0};
  std::atomic<int> running{0};       // members still at the current step
  bool stopping = false;
  const std::function<void(int)>* step = nullptr;
  int size = 1;
};

// Starts members 1..size-1 (fewer when the system gives fewer threads).
void start_join_team(JoinTeam& team, int size);
// Runs step(member) on every member, the calling thread being member 0, and
// returns when all are done.
void run_join_team(JoinTeam& team, const std::function<void(int)>& step);
// Ends the members.
void stop_join_team(JoinTeam& team);
