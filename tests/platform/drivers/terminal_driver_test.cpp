// The terminal driver in a real pseudo-terminal: a child process runs the driver, the test
// plays the terminal (reads what is drawn, types keys) and hears back over a pipe.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "dos/quit_hold.h"
#include "platform/drivers/driver.h"

namespace {

// Forks a child on its own pseudo-terminal and keeps two channels to it: Master carries what a
// real terminal would see and type, Report carries the lines the body says. Terminal output
// gathers in Output and reports in Heard, so a test can wait for a report first and look at the
// drawing afterwards. Waiting functions keep draining Master, because a child that fills the
// terminal's buffer would block in its write and never get to its next report.
class PtyChild {
 public:
  using Body = std::function<int(TDriver& driver, const std::function<void(std::string)>& say)>;

  PtyChild(const char* term, const char* locale, int cols, int rows, const Body& body) {
    int report[2];
    // Pid and both descriptors stay -1 here, so the destructor has nothing to do; poll() ignores
    // negative descriptors, and Hear() times out with "".
    if (pipe(report) != 0) return;
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    // The child gets the other end as its controlling terminal and as stdin, stdout and stderr,
    // with the window size already set when the driver first asks.
    Pid = forkpty(&Master, nullptr, nullptr, &ws);
    if (Pid == 0) {
      close(report[0]);
      // Set after the fork, so the test process keeps its own environment, and before the driver
      // is created, so that it starts with these values.
      setenv("TERM", term, 1);
      setenv("LC_ALL", locale, 1);
      // A size inherited from the shell that runs the tests could otherwise win over the size of
      // the pseudo-terminal.
      unsetenv("LINES");
      unsetenv("COLUMNS");
      int fd = report[1];
      // The line is taken by value so that the newline, by which Hear() splits the stream, can be
      // added.
      auto say = [fd](std::string line) {
        line += '\n';
        [[maybe_unused]] auto n = write(fd, line.data(), line.size());
      };
      auto driver = CreateTerminalDriver();
      if (!driver) {
        say("no driver");
        _exit(2);
      }
      say("ready");
      int rc = body(*driver, say);
      // _exit() runs no destructors, so the driver has to be destroyed by hand. _exit() is used
      // because the child is a copy of the test program and must not run that program's exit
      // handlers.
      driver.reset();
      _exit(rc);
    }
    // While the parent held the writing end open, reading Report would never see the end of the
    // stream after the child is gone.
    close(report[1]);
    Report = report[0];
  }

  ~PtyChild() {
    // Ends a child that a failed assertion left running. Once the child has been reaped its number
    // may belong to another process, so it must not be signalled then.
    if (Pid > 0 && !Reaped) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
    if (Report >= 0) close(Report);
  }

  // The next line the child said, collecting the terminal output meanwhile ("" on timeout).
  std::string Hear() {
    for (;;) {
      // A single read may bring several lines or part of one; what follows the newline stays in
      // Heard for the next call.
      size_t nl = Heard.find('\n');
      if (nl != std::string::npos) {
        std::string line = Heard.substr(0, nl);
        Heard.erase(0, nl + 1);
        return line;
      }
      struct pollfd fds[2] = {{Report, POLLIN, 0}, {Master, POLLIN, 0}};
      // The five seconds count for each wait, not for the whole call: terminal output that keeps
      // arriving starts them anew.
      if (poll(fds, 2, 5000) <= 0) return "";
      if (fds[1].revents & POLLIN) ReadOutput();
      // A hang-up is read as well, since the last lines may still be in the pipe when the child
      // has ended. Only when they are used up does read() return 0, which also yields "".
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char buf[256];
        ssize_t n = read(Report, buf, sizeof buf);
        if (n <= 0) return "";
        Heard.append(buf, static_cast<size_t>(n));
      }
    }
  }

  // Output that arrives until the terminal is quiet for a moment; then forgets it.
  std::string TakeOutput() {
    struct pollfd fd = {Master, POLLIN, 0};
    // ReadOutput() returns false once the child's side of the terminal is closed, which ends the
    // loop without waiting for quiet.
    while (poll(&fd, 1, 100) > 0 && ReadOutput()) {
    }
    std::string out;
    out.swap(Output);
    return out;
  }

  // Bytes written to the master side reach the child as keyboard input. The assertion leaves only
  // this function, so the calling test goes on after a failure.
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Changing the size through the master makes the kernel send SIGWINCH to the terminal's
  // foreground process group, as a real window does.
  void Resize(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(Master, TIOCSWINSZ, &ws);
  }

  // The terminal modes the program left behind.
  struct termios Modes() {
    struct termios t {};
    // On Linux the master side reports the modes of the child's side, and does so even after the
    // child has ended, as long as Master stays open.
    tcgetattr(Master, &t);
    return t;
  }

  int Wait() {
    int status = WaitStatus();
    // An exit code cannot be negative, so -1 tells a child killed by a signal from one that
    // returned.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The raw wait status, collecting the terminal output until the child has ended.
  int WaitStatus() {
    int status = 0;
    // A blocking waitpid() could hang for good: the child may be stuck writing to a full terminal
    // that only this process empties.
    while (waitpid(Pid, &status, WNOHANG) == 0) {
      struct pollfd fd = {Master, POLLIN, 0};
      if (poll(&fd, 1, 20) > 0) ReadOutput();
    }
    Reaped = true;
    // TakeOutput() empties Output and returns all of it, old and new, so adding the result puts
    // everything back. This is what lets OutputSoFar() be used after the wait.
    Output += TakeOutput();
    return status;
  }

  bool Running() { return !Reaped && waitpid(Pid, nullptr, WNOHANG) == 0; }

  // Everything the terminal got since the last TakeOutput, kept until then.
  const std::string& OutputSoFar() {
    struct pollfd fd = {Master, POLLIN, 0};
    while (poll(&fd, 1, 50) > 0 && ReadOutput()) {
    }
    return Output;
  }

  // Public so that tests can send signals to the child.
  pid_t Pid = -1;
  // Sent back once the program asks where the cursor is; empty: never answered.
  std::string CursorAnswer;

 private:
  bool ReadOutput() {
    char buf[4096];
    ssize_t n = read(Master, buf, sizeof buf);
    if (n <= 0) return false;
    Output.append(buf, static_cast<size_t>(n));
    // The search covers all output collected so far, so a query split between two reads is still
    // found. Clearing the answer afterwards makes sure it is sent only once.
    if (!CursorAnswer.empty() && Output.find("\x1b[6n") != std::string::npos) {
      Type(CursorAnswer);
      CursorAnswer.clear();
    }
    return true;
  }

  int Master = -1;
  int Report = -1;
  bool Reaped = false;
  std::string Heard;
  std::string Output;
};

// Reports each input as one line: "K 1c0d", "M x y buttons", "W x y delta", "Z cols rows", "T sig".
std::string Describe(const TRawInput& in, const TDriver& d) {
  char line[64];
  switch (in.What) {
    case TRawInput::Key:
      snprintf(line, sizeof line, "K %04x", in.KeyCode);
      break;
    case TRawInput::Mouse:
      snprintf(line, sizeof line, "M %d %d %d", in.X, in.Y, in.Buttons);
      break;
    case TRawInput::Wheel:
      snprintf(line, sizeof line, "W %d %d %d", in.X, in.Y, in.WheelDelta);
      break;
    case TRawInput::Resize:
      // The new size is asked of the driver, so this line also shows that the driver has taken the
      // size over.
      snprintf(line, sizeof line, "Z %d %d", d.Columns(), d.Rows());
      break;
    case TRawInput::Terminate:
      snprintf(line, sizeof line, "T %d", in.Signal);
      break;
    default:
      snprintf(line, sizeof line, "?");
  }
  return line;
}

TScreenBuffer Desktop(int w, int h) {
  TScreenBuffer s(w, h);
  for (auto& c : s.Cells) c = {0xB1, 0x17};  // shaded blue desktop
  const char* title = "Hello";
  for (int i = 0; title[i]; ++i) {
    // Needed for small screens: after a resize to 1x1 the title's place lies outside the buffer.
    if (s.Contains(10 + i, 3)) s.At(10 + i, 3) = {static_cast<uint8_t>(title[i]), 0x70};
  }
  // Row 0 loses its shade to the line, so an 80x25 desktop has 80 * 24 - 5 = 1915 shaded cells
  // when the title is counted out.
  for (int x = 0; x < w; ++x) s.At(x, 0) = {0xC4, 0x70};  // a frame line
  return s;
}

// The child acts as a small program that draws, reports each input and redraws on 'x' or a resize,
// until SIGTERM. Its "flushed" lines keep the two processes in step: the parent takes the output
// only after hearing one, so each piece of output belongs to a known action.
TEST(TerminalDriver, DrawsThenSendsOnlyChangesAndReadsInput) {
  PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
    say("size " + std::to_string(d.Columns()) + "x" + std::to_string(d.Rows()) + " colors " +
        std::to_string(d.Colors()));
    TScreenBuffer screen = Desktop(d.Columns(), d.Rows());
    d.SetCursor(0, 0, TCursorShape::Hidden);
    d.Flush(screen);
    say("flushed");
    for (;;) {
      TRawInput in;
      if (!d.ReadInput(in, -1)) continue;
      say(Describe(in, d));
      if (in.What == TRawInput::Key && in.KeyCode == 0x2D78) {  // 'x': change one cell
        screen.At(40, 12) = {'X', 0x1E};
        d.Flush(screen);
        say("flushed");
      }
      if (in.What == TRawInput::Resize) {
        // The buffer has to be built anew, since its dimensions must follow those of the driver.
        screen = Desktop(d.Columns(), d.Rows());
        d.Flush(screen);
        say("flushed");
      }
      if (in.What == TRawInput::Terminate) {
        // Called twice on purpose: the child still has to report and exit with 0 after the
        // repeated call.
        d.Restore();
        d.Restore();
        say("restored");
        return 0;
      }
    }
  });
  ASSERT_EQ(child.Hear(), "ready");
  EXPECT_EQ(child.Hear(), "size 80x25 colors 256");
  ASSERT_EQ(child.Hear(), "flushed");
  std::string first = child.TakeOutput();
  EXPECT_NE(first.find("\x1b[?1006h"), std::string::npos) << "SGR mouse reporting on";
  EXPECT_NE(first.find("Hello"), std::string::npos);
  EXPECT_NE(first.find("\u2500"), std::string::npos) << "frame line in Unicode";
  EXPECT_NE(first.find("\u2592"), std::string::npos) << "shade in Unicode";
  EXPECT_GT(first.size(), 2000u);

  child.Type("x");
  EXPECT_EQ(child.Hear(), "K 2d78");
  ASSERT_EQ(child.Hear(), "flushed");
  std::string second = child.TakeOutput();
  EXPECT_NE(second.find('X'), std::string::npos);
  // The move, one colour sequence and the character.
  EXPECT_LT(second.size(), 32u) << "one changed cell: " << testing::PrintToString(second);

  // Modifier 5 in the sequence stands for Ctrl, so this is Ctrl-Left, which has scan code 73h and
  // no character.
  child.Type("\x1b[1;5D");
  EXPECT_EQ(child.Hear(), "K 7300");
  // Esc alone is also the start of longer sequences, so the driver can report it only after
  // nothing more has followed.
  child.Type("\x1b");
  EXPECT_EQ(child.Hear(), "K 011b");
  // The two bytes are é in UTF-8, which is character 82h in the PC's code page; it comes with scan
  // code 0.
  child.Type("\xc3\xa9");
  EXPECT_EQ(child.Hear(), "K 0082");
  // SGR mouse reports count from 1, so 3;4 becomes cell 2,3. A final M is a press and a final m a
  // release. Button 65 is the wheel turned down, reported as delta 1.
  child.Type("\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<65;1;1M");
  EXPECT_EQ(child.Hear(), "M 2 3 1");
  EXPECT_EQ(child.Hear(), "M 2 3 0");
  EXPECT_EQ(child.Hear(), "W 0 0 1");

  child.Resize(1, 1);
  EXPECT_EQ(child.Hear(), "Z 1 1");
  EXPECT_EQ(child.Hear(), "flushed");
  child.Resize(100, 30);
  EXPECT_EQ(child.Hear(), "Z 100 30");
  EXPECT_EQ(child.Hear(), "flushed");
  // Drops the redraws, so that the output checked below comes from the shutdown alone.
  child.TakeOutput();

  kill(child.Pid, SIGTERM);
  EXPECT_EQ(child.Hear(), "T 15");
  EXPECT_EQ(child.Hear(), "restored");
  std::string end = child.TakeOutput();
  EXPECT_NE(end.find("\x1b[?1000l"), std::string::npos) << "mouse reporting off";
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << "screen given back";
  EXPECT_EQ(child.Wait(), 0);
}

TEST(TerminalDriver, CursorFollowsSetCursorEvenWithoutAFlush) {
  PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
    TScreenBuffer screen(d.Columns(), d.Rows());
    d.SetCursor(0, 0, TCursorShape::Hidden);
    d.Flush(screen);
    say("hidden");
    const TCursorShape shapes[] = {TCursorShape::Block, TCursorShape::Underline,
                                   TCursorShape::Hidden};
    for (TCursorShape shape : shapes) {
      TRawInput in;
      // Holds the child until the parent types a key, so the parent can take the output of each
      // shape separately.
      while (!d.ReadInput(in, -1) || in.What != TRawInput::Key) {
      }
      d.SetCursor(5, 3, shape);  // no flush: shown before the driver waits again
      say("set");
    }
    TRawInput in;
    // The last shape also needs a wait to be shown in, because the loop has ended and nothing is
    // flushed. The short timeout lets the child finish by itself.
    d.ReadInput(in, 50);
    return 0;
  });
  ASSERT_EQ(child.Hear(), "ready");
  ASSERT_EQ(child.Hear(), "hidden");
  EXPECT_NE(child.TakeOutput().find("\x1b[?25l"), std::string::npos) << "hidden at start";
  // In the order of the child's shapes: block, underline, hidden. The sequences are those terminfo
  // gives for xterm-256color.
  const char* visible[] = {"\x1b[?12;25h", "\x1b[?25h", "\x1b[?25l"};
  for (const char* want : visible) {
    SCOPED_TRACE(want);
    child.Type(" ");
    ASSERT_EQ(child.Hear(), "set");
    std::string out = child.TakeOutput();
    EXPECT_NE(out.find(want), std::string::npos) << testing::PrintToString(out);
    // Cell 5,3 counts from 0 and the sequence from 1 with the row first, hence 4;6. The move is
    // checked only for the first shape, since the position does not change afterwards.
    if (std::string_view(want) == "\x1b[?12;25h") {
      EXPECT_NE(out.find("\x1b[4;6H"), std::string::npos) << testing::PrintToString(out);
    }
  }
  EXPECT_EQ(child.Wait(), 0);
}

TEST(TerminalDriver, AsciiOnlyWhenTheLocaleIsNotUtf8) {
  PtyChild child("xterm-256color", "C", 80, 25, [](TDriver& d, const auto& say) {
    TScreenBuffer screen(d.Columns(), d.Rows());
    // The first 256 cells hold each character code once. Codes 65 to 67 are neighbours in the top
    // row, which is why "ABC" can be found in one piece.
    for (int i = 0; i < 256; ++i) screen.Cells[i] = {static_cast<uint8_t>(i), 0x1F};
    d.Flush(screen);
    say("flushed");
    return 0;
  });
  ASSERT_EQ(child.Hear(), "ready");
  ASSERT_EQ(child.Hear(), "flushed");
  std::string out = child.TakeOutput();
  EXPECT_NE(out.find("ABC"), std::string::npos);
  for (size_t i = 0; i < out.size(); ++i) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    ASSERT_LT(static_cast<unsigned char>(out[i]), 0x80) << "at " << i;
  }
  EXPECT_EQ(child.Wait(), 0);
}

TEST(TerminalDriver, ReportsNoColoursOnAMonochromeTerminal) {
  PtyChild child("vt100", "C.UTF-8", 80, 24, [](TDriver& d, const auto& say) {
    say("colors " + std::to_string(d.Colors()));
    TScreenBuffer screen(d.Columns(), d.Rows());
    const char* text = "Reverse";
    for (int i = 0; text[i]; ++i) screen.At(i, 0) = {static_cast<uint8_t>(text[i]), 0x70};
    d.Flush(screen);
    say("flushed");
    return 0;
  });
  ASSERT_EQ(child.Hear(), "ready");
  EXPECT_EQ(child.Hear(), "colors 0");
  ASSERT_EQ(child.Hear(), "flushed");
  std::string out = child.TakeOutput();
  // Accepts 7 as the last SGR parameter, with or without others before it, and allows no further
  // escape before the text, so reverse video is still on when the word is drawn.
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*7m[^\x1b]*Reverse")))
      << "light background as reverse video: " << testing::PrintToString(out);
  EXPECT_EQ(child.Wait(), 0);
}

// Each case ends the process from inside the body, so the constructor of PtyChild never gets to
// destroy the driver. The terminal has to be given back by whatever still runs on exit(), SIGABRT
// or SIGSEGV.
TEST(TerminalDriver, TerminalGivenBackWhenTheProgramEndsWithoutRestore) {
  const struct {
    const char* Name;
    void (*End)();
  } cases[] = {
      {"exit", [] { exit(0); }},
      {"abort",
       [] {
         // Keeps the intended crash from leaving a core file behind.
         struct rlimit none {};
         setrlimit(RLIMIT_CORE, &none);
         abort();
       }},
      {"crash",
       [] {
         struct rlimit none {};
         setrlimit(RLIMIT_CORE, &none);
         raise(SIGSEGV);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [&c](TDriver& d, const auto& say) {
      d.Flush(TScreenBuffer(d.Columns(), d.Rows()));
      say("flushed");
      c.End();
      return 0;
    });
    ASSERT_EQ(child.Hear(), "ready");
    ASSERT_EQ(child.Hear(), "flushed");
    std::string out = child.TakeOutput();
    EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos) << "mouse reporting off";
    EXPECT_NE(out.find("\x1b[?1036;1039r"), std::string::npos) << "meta modes as they were";
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "screen given back";
    struct termios modes = child.Modes();
    EXPECT_TRUE(modes.c_lflag & ICANON) << "line mode back";
    EXPECT_TRUE(modes.c_lflag & ECHO) << "echo back";
    child.Wait();
  }
}

TEST(TerminalDriver, NoDriverWithoutATerminal) {
  // Only standard input is replaced by a pipe; that alone must be enough for no driver to be
  // created. The child's exit code carries the answer, 0 meaning none.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    _exit(CreateTerminalDriver() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The terminal as the program found it: the normal screen, mouse off, line mode and echo.
void ExpectGivenBack(PtyChild& child, const std::string& out) {
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos) << "mouse reporting off";
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "screen given back";
  struct termios modes = child.Modes();
  EXPECT_TRUE(modes.c_lflag & ICANON) << "line mode back";
  EXPECT_TRUE(modes.c_lflag & ECHO) << "echo back";
}

// What /proc says of a process: the system call it waits in, and whether `sig` is sent but not
// yet taken. Tests wait for these rather than sleep a guess, which a loaded machine outlasts.
long SystemCallOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return number;
}

bool SignalPending(pid_t pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // SigPnd lists signals pending for the thread and ShdPnd those for the whole process, where
    // kill() puts them. Both are hexadecimal masks with signal n at bit n - 1, so a pending
    // SIGTERM (15) shows as 4000.
    if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) &&
        (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1))
      return true;
  }
  return false;
}

// Tries every 10 ms, up to 1000 times, so it gives up after about ten seconds. The condition is
// tested before the first sleep and costs no time when it already holds.
template <typename Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    usleep(10 * 1000);
  }
  return false;
}

// A quit signal that comes while the program waits in a call that is retried after EINTR (a
// read of a slow file): a second one ends it at once, one alone after a short grace; a save
// writing in place holds both until its write is done.
TEST(TerminalDriver, QuitSignalsEndAProgramWaitingInARetriedCall) {
  // The process number keeps test runs at the same time from sharing one FIFO.
  const std::string fifo = testing::TempDir() + "zem_quit_fifo_" + std::to_string(getpid());
  const struct {
    const char* Name;
    int Signals;
    bool Held;
    // Seconds from the first signal to the end: before the two-second grace, or not before it.
    double AtLeast, AtMost;
  } cases[] = {
      {"second signal", 2, false, 0.0, 1.5},
      {"grace", 1, false, 1.9, 30.0},
      {"held by a save", 2, true, 0.5, 30.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [&](TDriver& d, const auto& say) {
      d.Flush(TScreenBuffer(d.Columns(), d.Rows()));
      // Opened for both directions, on Linux the FIFO needs no partner to open, and the read below
      // waits for a byte instead of seeing the end of the file.
      const int fd = open(fifo.c_str(), O_RDWR);
      auto readOnce = [&] {
        char b;
        ssize_t n;
        // The retry is the point of the test: a signal handler that merely returns cannot get the
        // program out of this loop.
        do {
          n = read(fd, &b, 1);
        } while (n < 0 && errno == EINTR);
      };
      if (c.Held) {
        // Lives until the end of this block, so "written" is still said under the hold, and quit
        // signals take effect only after it.
        dos::QuitHold hold;
        say("blocked");
        readOnce();
        say("written");
      } else {
        say("blocked");
        readOnce();
        say("read");
      }
      // Back in the event loop, as the program would be.
      for (;;) {
        TRawInput in;
        if (d.ReadInput(in, -1) && in.What == TRawInput::Terminate) {
          d.Restore();
          // Lets the child die of the signal itself, because the parent checks for a SIGTERM death
          // and not for an exit code.
          RaiseWithDefaultAction(in.Signal);
          return 1;
        }
      }
    });
    ASSERT_EQ(child.Hear(), "ready");
    ASSERT_EQ(child.Hear(), "blocked");
    ASSERT_TRUE(WaitUntil([&] { return SystemCallOf(child.Pid) == SYS_read; }));
    const auto sent = std::chrono::steady_clock::now();
    for (int i = 0; i < c.Signals; ++i) {
      kill(child.Pid, SIGTERM);
      // Taken before the next is sent: two pending at once would be one.
      ASSERT_TRUE(WaitUntil([&] { return !SignalPending(child.Pid, SIGTERM); }));
    }
    if (c.Held) {
      // Two signals would end a child without the hold at once, so half a second is enough to show
      // that it is held. It also accounts for the lower limit of 0.5 in the table.
      usleep(500 * 1000);
      EXPECT_TRUE(child.Running()) << "a write in place is not cut short";
      // The child has the FIFO open for reading, so this open does not block. The single byte
      // completes the child's read and lets it release the hold.
      const int w = open(fifo.c_str(), O_WRONLY);
      ASSERT_EQ(write(w, "x", 1), 1);
      close(w);
      EXPECT_EQ(child.Hear(), "written");
    }
    const int status = child.WaitStatus();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // The limits lie on either side of the two-second grace: under 1.5 the second signal must have
    // ended the program, from 1.9 on the grace has run its course, with a little slack for timing.
    EXPECT_GE(took, c.AtLeast);
    EXPECT_LE(took, c.AtMost);
    ExpectGivenBack(child, child.OutputSoFar());
  }
  unlink(fifo.c_str());
}

#if defined(__SANITIZE_ADDRESS__)
#define ZEM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested #if because a compiler without __has_feature could not parse the call even
// behind a failed defined() in the same condition.
#define ZEM_SANITIZED 1
#endif
#endif

#ifndef ZEM_SANITIZED
volatile int Bottom = -1;  // never reached: the stack runs out first

// Uses up the stack at a kilobyte or more per call. The volatile array keeps the frame from being
// optimised away, and the addition after the call keeps the recursion from being turned into a
// loop.
int Deeper(int n) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(n);
  if (n == Bottom) return 0;
  return Deeper(n + 1) + pad[0];
}
#endif

TEST(TerminalDriver, StackOverflowGivesTheTerminalBack) {
#ifdef ZEM_SANITIZED
  GTEST_SKIP() << "the sanitizers own SIGSEGV in this build";
#else
  PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
    d.Flush(TScreenBuffer(d.Columns(), d.Rows()));
    struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);
    say("flushed");
    return Deeper(0);
  });
  ASSERT_EQ(child.Hear(), "ready");
  ASSERT_EQ(child.Hear(), "flushed");
  const int status = child.WaitStatus();
  // The stack is used up when the signal comes, so a handler can only run on an alternate stack.
  // The child must still die of SIGSEGV after giving the terminal back.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  ExpectGivenBack(child, child.OutputSoFar());
#endif
}

// poll() failing for good (here: more descriptors than the limit allows) must not spin.
TEST(TerminalDriver, WaitThatCannotWorkIsReportedNotRetried) {
  PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
    d.Flush(TScreenBuffer(d.Columns(), d.Rows()));
    struct rlimit old {};
    getrlimit(RLIMIT_NOFILE, &old);
    // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
    // Descriptors already open stay usable, but poll() refuses more entries than the soft limit
    // with EINVAL.
    struct rlimit one = {1, old.rlim_max};
    setrlimit(RLIMIT_NOFILE, &one);
    TRawInput in;
    try {
      d.ReadInput(in, -1);
      setrlimit(RLIMIT_NOFILE, &old);
      // Reached only if the wait returns without an exception; the parent then hears the wrong
      // line and the test fails.
      say("returned");
    } catch (const TDriverFailure& f) {
      setrlimit(RLIMIT_NOFILE, &old);  // the sanitizers need descriptors of their own
      say(f.what());
    }
    return 0;
  });
  ASSERT_EQ(child.Hear(), "ready");
  EXPECT_EQ(child.Hear(), "cannot wait for input: Invalid argument");
  EXPECT_EQ(child.Wait(), 0);
}

TEST(TerminalDriver, AsksOnceWhatTheTerminalRepeatsAndWhoItIs) {
  const struct {
    const char* Name;
    // The reply to the identity query followed by the cursor position, or the position alone. Of
    // the answers here, column 9 goes with a terminal expected to repeat the shade, column 5 with
    // one that is not.
    std::string Answer;
    const char* Sty;
    bool Repeats, Mouse;
  } cases[] = {
      {"repeats", "\x1b[>41;379;0c\x1b[2;9R", nullptr, true, true},
      {"repeats only ASCII", "\x1b[2;5R", nullptr, false, true},
      {"never answers", "", nullptr, false, true},
      {"GNU screen: no mouse, which would hold a lone Esc", "\x1b[>83;40900;0c\x1b[2;5R", nullptr,
       false, false},
      {"GNU screen by its environment", "", "1234.pts-0.host", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set in the test process because the child copies the environment when it is forked in the
    // constructor. It can be removed right after that without affecting the child.
    if (c.Sty) setenv("STY", c.Sty, 1);
    PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
      d.SetCursor(0, 0, TCursorShape::Hidden);
      d.Flush(Desktop(d.Columns(), d.Rows()));
      say("flushed");
      TRawInput in;
      while (!d.ReadInput(in, -1)) {
      }
      say(Describe(in, d));
      return 0;
    });
    unsetenv("STY");
    // A key typed while the program waits for the answer is read after it.
    child.CursorAnswer = c.Answer.empty() ? "" : "y" + c.Answer;
    ASSERT_EQ(child.Hear(), "ready");
    ASSERT_EQ(child.Hear(), "flushed");
    std::string out = child.TakeOutput();
    EXPECT_NE(out.find("\x1b[>c\x1b[6n"), std::string::npos) << "one round trip";
    size_t shades = 0;
    // Counts the shade characters sent. Without repeats each of the desktop's 1915 shaded cells
    // needs its own, which is above the limit of 80 * 23 = 1840 used below.
    for (size_t i = out.find("\u2592"); i != std::string::npos; i = out.find("\u2592", i + 1)) {
      ++shades;
    }
    if (c.Repeats) {
      EXPECT_LT(shades, 100u) << "the shade repeated: " << testing::PrintToString(out);
    } else {
      EXPECT_GT(shades, 80u * 23) << "every shade cell sent";
    }
    EXPECT_EQ(out.find("\x1b[?1000h") != std::string::npos, c.Mouse);
    // With no answer set, ReadOutput() never typed the key, so it is typed here. In either case
    // exactly one 'y' arrives.
    if (c.Answer.empty()) child.Type("y");
    EXPECT_EQ(child.Hear(), "K 1579");
    EXPECT_EQ(child.Wait(), 0);
  }
}

// xterm's meta-sends-escape modes: the terminal's own setting saved and the modes set whenever
// the program takes the terminal, the setting put back whenever it gives the terminal up.
TEST(TerminalDriver, SavesSetsAndRestoresTheMetaModes) {
  const std::string save = "\x1b[?1036;1039s", set = "\x1b[?1036h\x1b[?1039h";
  const std::string back = "\x1b[?1036;1039r";
  PtyChild child("xterm-256color", "C.UTF-8", 80, 25, [](TDriver& d, const auto& say) {
    d.Flush(TScreenBuffer(d.Columns(), d.Rows()));
    say("flushed");
    for (;;) {
      TRawInput in;
      if (!d.ReadInput(in, -1)) continue;
      say(Describe(in, d));
      if (in.What == TRawInput::Terminate) {
        d.Restore();
        say("restored");
        return 0;
      }
    }
  });
  ASSERT_EQ(child.Hear(), "ready");
  ASSERT_EQ(child.Hear(), "flushed");
  std::string start = child.TakeOutput();
  // Searched as one string because the order counts: saving after setting would store the
  // program's own modes as the terminal's.
  EXPECT_NE(start.find(save + set), std::string::npos) << testing::PrintToString(start);
  EXPECT_EQ(start.find(back), std::string::npos);
  // Ctrl-Z: given up, then (the job cannot stop here) taken again at once.
  child.Type("\x1a");
  // The size is unchanged; the driver reports a resize all the same once it has the terminal back.
  EXPECT_EQ(child.Hear(), "Z 80 25");
  std::string suspended = child.TakeOutput();
  const size_t gaveBack = suspended.find(back);
  ASSERT_NE(gaveBack, std::string::npos) << testing::PrintToString(suspended);
  // The search starts where the modes were given back, so a save and set from before that point
  // cannot satisfy it.
  EXPECT_NE(suspended.find(save + set, gaveBack), std::string::npos) << "taken again";
  kill(child.Pid, SIGTERM);
  EXPECT_EQ(child.Hear(), "T 15");
  EXPECT_EQ(child.Hear(), "restored");
  std::string end = child.TakeOutput();
  EXPECT_NE(end.find(back), std::string::npos) << testing::PrintToString(end);
  // After giving the modes back, the driver must not set them again on its way out.
  EXPECT_EQ(end.find(set), std::string::npos);
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
