/*
 * Decides what a caught quit signal does: a QuitHold postpones it, a QuitSignalsTold merely
 * records it, and otherwise the restore function runs and the program ends by that signal. The
 * handler and the guards share the flags below, which is why they are volatile sig_atomic_t.
 */
#include "dos/quit_hold.h"

#include <iterator>

namespace dos {
namespace {

volatile sig_atomic_t holds = 0;
volatile sig_atomic_t heldSignal = 0;
volatile sig_atomic_t telling = 0;
volatile sig_atomic_t toldSignal = 0;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void (*volatile quitRestore)() = nullptr;

void OnQuitSignal(int sig) {
  // The hold is asked first, so it also outranks a QuitSignalsTold.
  if (HoldQuitSignal(sig)) return;
  if (telling) {
    if (toldSignal == 0) toldSignal = sig;
    return;
  }
  if (void (*restore)() = quitRestore) restore();
  EndBySignal(sig);
}

}  // namespace

QuitHold::QuitHold() {
  holds = holds + 1;
}

QuitHold::~QuitHold() {
  holds = holds - 1;
  if (holds == 0 && heldSignal != 0) {
    int sig = heldSignal;
    // Cleared before raising, so the signal is delivered once; holds is already 0, so the handler
    // now acts on it.
    heldSignal = 0;
    raise(sig);
  }
}

bool HoldQuitSignal(int sig) {
  if (holds == 0) return false;
  // Only the first signal is kept; later ones during the hold are dropped.
  if (heldSignal == 0) heldSignal = sig;
  return true;
}

void CatchQuitSignals() {
  struct sigaction catching {};
  catching.sa_handler = OnQuitSignal;
  sigemptyset(&catching.sa_mask);
  // A read or write the signal lands in goes on; the hold or the run acts after it.
  catching.sa_flags = SA_RESTART;
  for (int sig : kQuitSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(sig, &catching, nullptr);
  }
}

void SetQuitRestore(void (*restore)()) {
  quitRestore = restore;
}

QuitSignalsTold::QuitSignalsTold() {
  toldSignal = 0;
  telling = 1;
  CatchQuitSignals();
}

QuitSignalsTold::~QuitSignalsTold() {
  telling = 0;
}

int QuitSignalsTold::Signal() const {
  return toldSignal;
}

void EndBySignal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // Inside its own handler the signal is blocked, so this raise stays pending until the unblocking
  // below delivers it with the default action.
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace dos
