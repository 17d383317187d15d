#include "platform/drivers/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "dos/quit_hold.h"

#include "platform/drivers/driver.h"

namespace terminal_signals {

TDriver* Live = nullptr;
int WakeRead = -1;
struct termios StartModes;
bool HaveStartModes = false;
volatile sig_atomic_t ScreenTaken = 0;
volatile sig_atomic_t ModesTaken = 0;
volatile sig_atomic_t QuitSignal = 0;

namespace {

// How long the first quit signal leaves the program to end in order before it ends anyway
// (it may wait in a call that is retried, such as a read of a slow network file).
constexpr int kQuitGraceMs = 2000;

// The pipe's end the handlers write to.
int WakeWrite = -1;

// Signals that end the program: the first asks the event loop to end in order, a second (or
// the grace running out) ends the program at once. The real-time signals too.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM,
    SIGUSR1,   SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults: the terminal is given back on the alternate stack, then the signal takes its course.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Resize and job control: the event loop acts on them.
constexpr int kLoopSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

struct Installed {
  int Signal;
  struct sigaction Old;
};
// Every handler we set, with what it replaced.
Installed Handlers[96];
size_t HandlerCount = 0;

// What giving the terminal back sends from a handler: prepared at start, since a handler may
// call only async-signal-safe functions.
char Emergency[512];
size_t EmergencyLength = 0;
// Quit signals that came while a write in place held them.
volatile sig_atomic_t HeldQuits = 0;

// Fires when the first quit signal's grace has run out.
timer_t Watchdog;
bool HaveWatchdog = false;
int WatchdogSignal = 0;

uint64_t MonotonicMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace

// Writes to a terminal that may have stopped reading: gives up after budgetMs. Async-signal-safe.
void WriteBounded(int fd, const char* data, size_t n, int budgetMs) {
  const int saved = errno;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const uint64_t end = MonotonicMs() + static_cast<uint64_t>(budgetMs);
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w > 0) {
      data += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      const uint64_t now = MonotonicMs();
      if (now >= end) break;
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(end - now));
      continue;
    }
    break;
  }
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
  errno = saved;
}

namespace {

// Gives the terminal back from a signal handler. Async-signal-safe.
void RestoreFromHandler() {
  if (ScreenTaken) {
    ScreenTaken = 0;
    WriteBounded(STDOUT_FILENO, Emergency, EmergencyLength, kRestoreBudgetMs);
  }
  if (ModesTaken && HaveStartModes) {
    tcsetattr(STDIN_FILENO, TCSANOW, &StartModes);
    ModesTaken = 0;
  }
}

const struct sigaction* OldAction(int sig) {
  for (size_t i = 0; i < HandlerCount; ++i)
    if (Handlers[i].Signal == sig) return &Handlers[i].Old;
  return nullptr;
}

void ArmWatchdog() {
  if (!HaveWatchdog) return;
  struct itimerspec when {};
  when.it_value.tv_sec = kQuitGraceMs / 1000;
  when.it_value.tv_nsec = (kQuitGraceMs % 1000) * 1000000L;
  timer_settime(Watchdog, 0, &when, nullptr);
}

void OnEndSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  bool now = QuitSignal != 0;
  if (sig == WatchdogSignal && info && info->si_code == SI_TIMER) {
    if (QuitSignal == 0) return;
    sig = QuitSignal;
    now = true;
  }
  // A definition file being written in place: the signal comes back when the write is done,
  // and counts as a second one if more than one came meanwhile.
  if (dos::HoldQuitSignal(sig)) {
    if (HeldQuits < 2) HeldQuits = HeldQuits + 1;
    errno = saved;
    return;
  }
  if (HeldQuits >= 2) now = true;
  HeldQuits = 0;
  if (!now) {
    QuitSignal = sig;
    char b = static_cast<char>(sig);
    if (WakeWrite >= 0) [[maybe_unused]]
      auto r = write(WakeWrite, &b, 1);
    ArmWatchdog();
    errno = saved;
    return;
  }
  RestoreFromHandler();
  dos::EndBySignal(sig);
  errno = saved;
}

void OnLoopSignal(int sig) {
  const int saved = errno;
  char b = static_cast<char>(sig);
  if (WakeWrite >= 0) [[maybe_unused]]
    auto r = write(WakeWrite, &b, 1);
  errno = saved;
}

void OnCrash(int sig, siginfo_t* info, void*) {
  RestoreFromHandler();
  if (const struct sigaction* old = OldAction(sig)) sigaction(sig, old, nullptr);
  // A fault happens again when we return and meets the old handler; a sent signal must be
  // raised again (it stays blocked until we return).
  if (sig == SIGABRT || info == nullptr || info->si_code <= 0) raise(sig);
}

void Install(int sig, void (*action)(int, siginfo_t*, void*), int flags) {
  if (HandlerCount == std::size(Handlers)) return;
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  // A signal the program was started with ignored does not end it (nohup, background jobs).
  if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) return;
  struct sigaction sa {};
  // One handler at a time: a second signal waits until the first has done its part.
  sigfillset(&sa.sa_mask);
  sa.sa_sigaction = action;
  sa.sa_flags = SA_SIGINFO | flags;
  if (sigaction(sig, &sa, nullptr) != 0) return;
  Handlers[HandlerCount++] = {sig, old};
}

void InstallLoop(int sig) {
  if (HandlerCount == std::size(Handlers)) return;
  struct sigaction old {};
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnLoopSignal;
  sa.sa_flags = SA_RESTART;
  if (sigaction(sig, &sa, &old) != 0) return;
  Handlers[HandlerCount++] = {sig, old};
}

void UninstallAll() {
  for (size_t i = HandlerCount; i-- > 0;) sigaction(Handlers[i].Signal, &Handlers[i].Old, nullptr);
  HandlerCount = 0;
}

// A stack for the crash handler, so a stack overflow still gives the terminal back.
void EnsureAltStack() {
  static char altStack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = altStack;
  ours.ss_size = sizeof altStack;
  sigaltstack(&ours, nullptr);
}

void AtExit() {
  if (Live) Live->Restore();
}

}  // namespace

bool OpenWakePipe() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  WakeRead = pipeFds[0];
  WakeWrite = pipeFds[1];
  QuitSignal = 0;
  HeldQuits = 0;
  return true;
}

void SetLeave(std::string_view leave) {
  // No handler may read the bytes half changed.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  EmergencyLength = std::min(leave.size(), sizeof Emergency);
  memcpy(Emergency, leave.data(), EmergencyLength);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void CatchSignals(TDriver* live, std::string_view leave) {
  SetLeave(leave);

  HandlerCount = 0;
  for (int sig : kEndSignals) Install(sig, OnEndSignal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEndSignal, 0);
  EnsureAltStack();
  for (int sig : kCrashSignals) Install(sig, OnCrash, SA_ONSTACK);
  for (int sig : kLoopSignals) InstallLoop(sig);
  WatchdogSignal = SIGRTMAX;
  struct sigevent ev {};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = WatchdogSignal;
  HaveWatchdog =
      OldAction(WatchdogSignal) != nullptr && timer_create(CLOCK_MONOTONIC, &ev, &Watchdog) == 0;
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = atexit(AtExit) == 0;
  Live = live;
}

void ReleaseSignals() {
  // The watchdog goes before the handlers: its signal would otherwise end us by itself.
  if (HaveWatchdog) timer_delete(Watchdog);
  HaveWatchdog = false;
  UninstallAll();
  int fds[2] = {WakeRead, WakeWrite};
  WakeRead = WakeWrite = -1;
  close(fds[0]);
  close(fds[1]);
  Live = nullptr;
}

}  // namespace terminal_signals

void RaiseWithDefaultAction(int signal) {
  if (signal > 0 && signal < NSIG) dos::EndBySignal(signal);
}
