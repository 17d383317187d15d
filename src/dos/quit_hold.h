// Quit signals held back while a definition file is written in place.
//
// A save that cannot replace a file atomically writes it in place (after a backup). A quit
// signal must not end the program half-way through that write: while a QuitHold lives, the
// signal handler notes the signal (HoldQuitSignal) instead of acting on it, and the last hold
// to end raises it again, so it takes its usual effect right after the write.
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

}  // namespace dos
