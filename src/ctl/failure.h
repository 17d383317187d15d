// How a zemctl command fails: a refusal is a CtlFailure thrown before anything is written, with
// the exit status (sysexits.h) and one line; a failed file operation is a dos::RunError.
#pragma once

#include <sysexits.h>

#include <string>
#include <utility>

struct CtlFailure {
  int Exit;
  std::string Message;  // one line, UTF-8, without the program's name
};

[[noreturn]] inline void Refuse(int exit, std::string message) {
  throw CtlFailure{exit, std::move(message)};
}

// The exit status of a run-time error: 77 for access denied, else 74.
inline int ExitOfRunError(int dosCode) {
  return dosCode == 5 ? EX_NOPERM : dosCode == 2 ? EX_NOINPUT : EX_IOERR;
}
