// Unfinished outputs and the signals that end the program: when SIGINT, SIGTERM,
// SIGHUP or SIGPIPE ends a run, the temporary files of the outputs it had not
// finished are removed first, so an interrupted run leaves no stray file.
//
// The handler only reads names kept ready here beforehand and calls unlink, so it
// is safe at any moment, in any thread; afterwards the signal takes its usual
// course (the default action, so the shell sees the signal, or the handler that
// was installed before). A signal that was ignored when the handlers were
// installed stays ignored.
#pragma once

#include <signal.h>

// One remembered temporary file name.
struct UnfinishedName;

// Installs the handlers for the four signals; later calls do nothing.
void install_interrupt_handlers();

// Remembers the temporary file name, to be removed should a signal end the program
// before forget_unfinished_output. Null when no room could be made for it (it is
// then removed only when the program ends normally).
UnfinishedName* remember_unfinished_output(const char* temp_name);
// The name is no longer to be removed (the file was renamed into place or removed).
void forget_unfinished_output(UnfinishedName* slot);

// Holds back the four signals in the calling thread while a temporary file is
// created and remembered, so that no signal falls between the two; saved keeps
// the previous signal mask for release_interrupt_signals.
void hold_interrupt_signals(sigset_t* saved);
void release_interrupt_signals(const sigset_t* saved);
