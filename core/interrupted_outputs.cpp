// Removing the temporary files of unfinished outputs when a signal ends the program.
//
// The names live in a list of slots that is only ever added to, so the handler
// can walk it at any moment without a lock. Each slot has a state: free, armed
// (its name is to be removed) or claimed (a handler is removing it). The openers
// write a name only into a free slot and then arm it; a handler removes a name
// only after it has moved the slot from armed to claimed itself, and a claimed
// slot is never used again, so a handler never reads a name being rewritten,
// even when the signal is handled in another thread than the one that opens and
// finishes the outputs.

#include "core/interrupted_outputs.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr int SLOT_FREE = 0;
constexpr int SLOT_ARMED = 1;
constexpr int SLOT_CLAIMED = 2;

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");

}  // namespace

struct UnfinishedName {
  std::atomic<int> state{SLOT_FREE};
  char* name = nullptr;       // written only while the slot is free
  std::size_t capacity = 0;   // bytes of name
  std::atomic<UnfinishedName*> next{nullptr};
};

namespace {

// The four signals, and the action each had before the handler was installed
// (the handler passes the signal on to it).
const int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int SIGNAL_COUNT = sizeof interrupt_signals / sizeof interrupt_signals[0];
struct sigaction previous_actions[SIGNAL_COUNT];
bool handlers_done = false;

// Every slot ever made, newest first; slots are never freed.
std::atomic<UnfinishedName*> first_slot{nullptr};

void remove_armed_names() {
  for (UnfinishedName* slot = first_slot.load(std::memory_order_acquire); slot != nullptr;
       slot = slot->next.load(std::memory_order_acquire)) {
    int expected = SLOT_ARMED;
    if (slot->state.compare_exchange_strong(expected, SLOT_CLAIMED, std::memory_order_acq_rel)) {
      unlink(slot->name);
    }
  }
}

int signal_index(int sig) {
  for (int k = 0; k < SIGNAL_COUNT; ++k) {
    if (interrupt_signals[k] == sig) return k;
  }
  return -1;
}

void restore_default_action(int sig) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void end_by_default_action(int sig) {
  restore_default_action(sig);
  // The signal is blocked while this handler runs: raised again, it is delivered
  // with its default action as soon as the handler returns.
  raise(sig);
}

// Whether the action installed before ours was a handler of its own.
bool is_handler(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void on_interrupt_signal(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  remove_armed_names();
  const int k = signal_index(sig);
  if (k < 0 || !is_handler(previous_actions[k])) {
    end_by_default_action(sig);
  } else {
    const struct sigaction& previous = previous_actions[k];
    // A one-shot handler would have been reset to the default by now.
    if ((previous.sa_flags & SA_RESETHAND) != 0) restore_default_action(sig);
    if ((previous.sa_flags & SA_SIGINFO) != 0) previous.sa_sigaction(sig, info, context);
    else previous.sa_handler(sig);
  }
  errno = saved_errno;
}

sigset_t interrupt_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : interrupt_signals) sigaddset(&set, sig);
  return set;
}

}  // namespace

void install_interrupt_handlers() {
  if (handlers_done) return;
  handlers_done = true;
  for (int k = 0; k < SIGNAL_COUNT; ++k) {
    struct sigaction previous;
    if (sigaction(interrupt_signals[k], nullptr, &previous) != 0) continue;
    // An ignored signal (nohup, a background job of a script) stays ignored.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
    previous_actions[k] = previous;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_interrupt_signal;
    // A handler already there keeps its blocked signals and its restart and stack
    // choices; the four signals are blocked while the names are removed.
    const bool had_handler = is_handler(previous);
    if (had_handler) action.sa_mask = previous.sa_mask;
    else sigemptyset(&action.sa_mask);
    for (int sig : interrupt_signals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_SIGINFO | (had_handler ? (previous.sa_flags & (SA_RESTART | SA_ONSTACK)) : SA_RESTART);
    sigaction(interrupt_signals[k], &action, nullptr);
  }
}

UnfinishedName* remember_unfinished_output(const char* temp_name) {
  const std::size_t bytes = std::strlen(temp_name) + 1;
  UnfinishedName* slot = nullptr;
  for (UnfinishedName* s = first_slot.load(std::memory_order_acquire); s != nullptr;
       s = s->next.load(std::memory_order_acquire)) {
    if (s->state.load(std::memory_order_acquire) == SLOT_FREE) {
      slot = s;
      break;
    }
  }
  if (slot == nullptr) {
    slot = new (std::nothrow) UnfinishedName;
    if (slot == nullptr) return nullptr;
    slot->next.store(first_slot.load(std::memory_order_relaxed), std::memory_order_relaxed);
    first_slot.store(slot, std::memory_order_release);
  }
  // A free slot is never read by the handler, so its name may be replaced.
  if (slot->capacity < bytes) {
    char* name = new (std::nothrow) char[bytes];
    if (name == nullptr) return nullptr;
    delete[] slot->name;
    slot->name = name;
    slot->capacity = bytes;
  }
  std::memcpy(slot->name, temp_name, bytes);
  slot->state.store(SLOT_ARMED, std::memory_order_release);
  return slot;
}

void forget_unfinished_output(UnfinishedName* slot) {
  if (slot == nullptr) return;
  // A slot a handler has claimed stays claimed: the program is ending.
  int expected = SLOT_ARMED;
  slot->state.compare_exchange_strong(expected, SLOT_FREE, std::memory_order_acq_rel);
}

void hold_interrupt_signals(sigset_t* saved) {
  const sigset_t set = interrupt_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, saved);
}

void release_interrupt_signals(const sigset_t* saved) {
  pthread_sigmask(SIG_SETMASK, saved, nullptr);
}
