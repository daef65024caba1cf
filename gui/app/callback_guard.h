// Every toolkit callback runs its work through run_guarded, so that no C++
// exception ever unwinds into the toolkit's C code.
#pragma once

#include <exception>
#include <new>

#include "core/messages.h"

// Runs work(); running out of memory becomes the fatal "Out of memory", any
// other exception an error box after which the program goes on.
template <typename Work>
void run_guarded(Work&& work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    show_fatal_error("Out of memory\n");
  } catch (const std::exception& failure) {
    show_error("The command failed: %s\n", failure.what());
  } catch (...) {
    show_error("The command failed\n");
  }
}
