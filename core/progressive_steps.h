// Running the steps of a guide tree on several threads, their reports in order.
#pragma once

#include <functional>
#include <vector>

// Runs the steps 0..count-1. work(s) may run on any thread once every step that
// waits_for[s] counts has finished its work; followers[d] lists the steps that
// wait for step d (each once per wait counted). report(s) runs on the calling
// thread, in the order s = 0, 1, ..., each after work(s) and after report(s-1).
// So whatever report writes comes out exactly as if every step had been worked
// and reported one after another. With threads <= 1 that is what happens. A step
// waits only for steps before it. It is worked only after the steps it waits
// for; two steps that do not wait for each other (directly or through others)
// may be worked at the same time, and must not touch the same data. report
// returning false ends the run (false returned; later steps may have been
// worked, none is reported). An exception from work(s) is thrown again from the
// call when report(s) would run; the threads are joined before any return.
bool run_tree_steps(int count, const std::vector<int>& waits_for, const std::vector<std::vector<int>>& followers,
                    int threads, const std::function<void(int)>& work, const std::function<bool(int)>& report);
