#include "dos/quit_hold.h"

namespace dos {
namespace {

volatile sig_atomic_t holds = 0;
volatile sig_atomic_t heldSignal = 0;

}  // namespace

QuitHold::QuitHold() {
  holds = holds + 1;
}

QuitHold::~QuitHold() {
  holds = holds - 1;
  if (holds == 0 && heldSignal != 0) {
    int sig = heldSignal;
    heldSignal = 0;
    raise(sig);
  }
}

bool HoldQuitSignal(int sig) {
  if (holds == 0) return false;
  if (heldSignal == 0) heldSignal = sig;
  return true;
}

}  // namespace dos
