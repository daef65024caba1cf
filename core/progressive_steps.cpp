// Running the steps of a guide tree on several threads, their reports in order.
//
// The steps ready to be worked wait in one queue, the lowest step number first,
// so that the step the calling thread must report next is never left behind
// later ones. The calling thread works steps too while the step it has to report
// next is not done.

#include "core/progressive_steps.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the threads of one run share; every member is read and written under lock.
struct StepQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
  std::vector<int> waiting;           // per step: the steps it still waits for
  std::vector<char> done;             // per step: worked (or skipped after a failure)
  std::vector<char> skipped;          // per step: a step it waits for failed, so it is not worked
  std::vector<std::exception_ptr> failure;
  int taken = 0;                      // steps taken from the queue so far
  bool stop = false;                  // the calling thread has left: take no more steps
};

// Marks step s done (under lock) and queues the steps that waited only for it.
// After a failure the steps waiting for s are not worked: the calling thread
// stops at s before it reaches any of them.
void finish_step(StepQueue& q, const std::vector<std::vector<int>>& followers, int s) {
  q.done[s] = 1;
  const bool failed = q.skipped[s] != 0 || q.failure[s] != nullptr;
  for (int f : followers[s]) {
    if (failed) q.skipped[f] = 1;
    if (--q.waiting[f] == 0) q.ready.push(f);
  }
  q.changed.notify_all();
}

// Takes the lowest ready step and works it; the lock is held on entry and exit.
void work_next(StepQueue& q, std::unique_lock<std::mutex>& held, const std::vector<std::vector<int>>& followers,
               const std::function<void(int)>& work) {
  const int s = q.ready.top();
  q.ready.pop();
  ++q.taken;
  if (q.skipped[s] == 0) {
    held.unlock();
    std::exception_ptr failure;
    try {
      work(s);
    } catch (...) {
      failure = std::current_exception();
    }
    held.lock();
    q.failure[s] = failure;
  }
  finish_step(q, followers, s);
}

// Joins the worker threads however the calling thread leaves.
struct Workers {
  StepQueue& q;
  std::vector<std::thread> threads;
  explicit Workers(StepQueue& queue) : q(queue) {}
  ~Workers() {
    {
      std::lock_guard<std::mutex> held(q.lock);
      q.stop = true;
    }
    q.changed.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

}  // namespace

bool run_tree_steps(int count, const std::vector<int>& waits_for, const std::vector<std::vector<int>>& followers,
                    int threads, const std::function<void(int)>& work, const std::function<bool(int)>& report) {
  if (threads <= 1 || count <= 1) {
    for (int s = 0; s < count; ++s) {
      work(s);
      if (!report(s)) return false;
    }
    return true;
  }
  StepQueue q;
  q.waiting = waits_for;
  q.done.assign(count, 0);
  q.skipped.assign(count, 0);
  q.failure.assign(count, nullptr);
  for (int s = 0; s < count; ++s) {
    if (q.waiting[s] == 0) q.ready.push(s);
  }

  Workers workers(q);
  for (int t = 1; t < threads; ++t) {
    try {
      workers.threads.emplace_back([&q, &followers, &work, count]() {
        std::unique_lock<std::mutex> held(q.lock);
        for (;;) {
          q.changed.wait(held, [&q, count]() { return q.stop || !q.ready.empty() || q.taken == count; });
          if (q.stop || q.ready.empty()) return;
          work_next(q, held, followers, work);
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling thread works what they leave
    }
  }

  for (int next = 0; next < count; ++next) {
    {
      std::unique_lock<std::mutex> held(q.lock);
      while (q.done[next] == 0) {
        if (!q.ready.empty())
          work_next(q, held, followers, work);
        else
          q.changed.wait(held);
      }
      if (q.failure[next] != nullptr) std::rethrow_exception(q.failure[next]);
    }
    if (!report(next)) return false;
  }
  return true;
}
