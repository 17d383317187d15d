#pragma once
// The terminal driver's signals. The first one that ends the program (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGPIPE, SIGUSR1, the real-time ones...) wakes the event loop through a pipe; a
// second one, or the first after a grace, gives the terminal back and ends the program from the
// handler. Quit signals held by a dos::QuitHold wait for its end. A fault gives the terminal
// back on an alternate stack, then takes its course. SIGWINCH, SIGTSTP and SIGCONT only wake
// the loop. One driver is live at a time: this state is the process's.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

class TDriver;

namespace terminal_signals {

// How long giving the terminal back may wait for a terminal that has stopped reading.
constexpr int kRestoreBudgetMs = 1000;

// The driver whose signals are caught, or null.
extern TDriver* Live;
// The pipe's end the event loop waits on: each signal caught writes its number there.
extern int WakeRead;
// The terminal's modes as found at start, put back from a handler.
extern struct termios StartModes;
extern bool HaveStartModes;
// The alternate screen, keypad and mouse are ours; the raw modes are ours.
extern volatile sig_atomic_t ScreenTaken;
extern volatile sig_atomic_t ModesTaken;
// The first quit signal, once it has been asked for; 0 before.
extern volatile sig_atomic_t QuitSignal;

// Opens the pipe, with no quit signal come yet; false when no pipe can be made.
bool OpenWakePipe();
// Catches every signal for `live`; `leave` is what gives the terminal back from a handler.
void CatchSignals(TDriver* live, std::string_view leave);
// What gives the terminal back from a handler, once it has changed.
void SetLeave(std::string_view leave);
// Every handler back as it was found, the pipe closed.
void ReleaseSignals();

// Writes to a terminal that may have stopped reading: gives up after budgetMs. Async-signal-safe.
void WriteBounded(int fd, const char* data, size_t n, int budgetMs);

}  // namespace terminal_signals
