// Quit signals held back while a definition file is written, so that none ends a program
// half-way through a write (nor leaves a temporary file beside it).
//
// While a QuitHold lives, a handler that asks HoldQuitSignal notes the signal instead of acting
// on it, and the last hold to end raises it again, so it takes its usual effect right after the
// write. The console's own handlers ask; a program without handlers of its own (zemctl) has
// CatchQuitSignals install ones that do.
#pragma once

#include <csignal>

namespace dos {

class QuitHold {
 public:
  QuitHold();
  ~QuitHold();
  QuitHold(const QuitHold&) = delete;
  QuitHold& operator=(const QuitHold&) = delete;
};

// For a signal handler (async-signal-safe): true when a hold is in force, in which case
// `sig` is noted and raised again when the hold ends.
bool HoldQuitSignal(int sig);

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT, unless ignored at start (nohup): held during a
// QuitHold, told to a QuitSignalsTold, else ending the program by the default action at once.
void CatchQuitSignals();

// While it lives, a caught quit signal outside a hold is only noted, so that a run of many
// files can stop after the one being written and say what it did.
class QuitSignalsTold {
 public:
  QuitSignalsTold();
  ~QuitSignalsTold();
  QuitSignalsTold(const QuitSignalsTold&) = delete;
  QuitSignalsTold& operator=(const QuitSignalsTold&) = delete;

  // The first quit signal noted; 0 before.
  int Signal() const;
};

// `restore` (async-signal-safe; nullptr: none) runs before a caught quit signal ends the
// program: a terminal put out of its usual mode gets it back.
void SetQuitRestore(void (*restore)());

// Ends the program by `sig` with its default action, as if it had never been caught
// (async-signal-safe). Returns only for a signal whose default is to go on.
void EndBySignal(int sig);

}  // namespace dos
