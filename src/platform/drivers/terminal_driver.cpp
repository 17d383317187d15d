#include "platform/drivers/terminal_driver.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <string_view>

#include "platform/drivers/colors.h"
#include "platform/drivers/events.h"
#include "platform/drivers/terminal_glyphs.h"
#include "platform/drivers/terminal_signals.h"
#include "platform/drivers/terminfo.h"

// term.h defines macros named after capabilities (columns, lines...); we use none of them.
#undef columns
#undef lines

namespace {

constexpr char kMouseOnSeq[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOffSeq[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// xterm's "meta sends escape" modes: with its defaults (and mlterm's) Alt+letter comes as an
// 8-bit character that reads as no key. The terminal's own setting is saved first and put
// back when we leave, so that a user's choice survives.
constexpr char kMetaOnSeq[] = "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h";
constexpr char MetaBackSeq[] = "\x1b[?1036;1039r";
constexpr uint16_t kCtrlZ = 0x2C1A;

using terminal_signals::HaveStartModes;
using terminal_signals::kRestoreBudgetMs;
using terminal_signals::Live;
using terminal_signals::ModesTaken;
using terminal_signals::QuitSignal;
using terminal_signals::ScreenTaken;
using terminal_signals::StartModes;
using terminal_signals::WakeRead;
using terminal_signals::WriteBounded;

// Writes what is drawn. Once a quit signal has come, a terminal that does not take the bytes
// at once is not waited for: the program is ending.
void WriteOut(const char* data, size_t n) {
  while (n > 0) {
    if (QuitSignal != 0) {
      WriteBounded(STDOUT_FILENO, data, n, 0);
      return;
    }
    ssize_t w = write(STDOUT_FILENO, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

// Sets terminal modes; a drain that a signal interrupts is not waited for again.
void SetModes(const struct termios& modes, bool drain) {
  if (drain && tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace

std::unique_ptr<TDriver> CreateTerminalDriver() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  if (Live) return nullptr;
  auto driver = std::make_unique<TTerminalDriver>();
  if (!driver->Open()) return nullptr;
  return driver;
}

TTerminalDriver::~TTerminalDriver() {
  Restore();
  if (cur_term) del_curterm(cur_term);
}

bool TTerminalDriver::Open() {
  setlocale(LC_CTYPE, "");  // the character set only: every text shown is our own
  Utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";

  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0') {
    fputs("the terminal type is not set (TERM)\n", stderr);
    return false;
  }
  int err = 0;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) {
    fprintf(stderr, "unknown terminal type: TERM=%s\n", term);
    return false;
  }
  if (TerminfoString("cup").empty()) {
    fprintf(stderr, "the terminal cannot place the cursor: TERM=%s\n", term);
    del_curterm(cur_term);
    return false;
  }
  HaveStartModes = tcgetattr(STDIN_FILENO, &StartModes) == 0;
  if (!terminal_signals::OpenWakePipe()) return false;

  // Raw: every key as it comes, no echo, no signals from ^C, no CR/NL translation either way
  // (the writer moves down with a bare NL), eight clean bits in.
  if (HaveStartModes) {
    RawModes = StartModes;
    RawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    RawModes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
    RawModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    RawModes.c_cflag = (RawModes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    RawModes.c_cc[VMIN] = 1;
    RawModes.c_cc[VTIME] = 0;
  }
  ReadSize();

  int colors = tigetnum(const_cast<char*>("colors"));
  ColorCount = colors > 1 && !TerminfoString("setaf").empty() && !TerminfoString("setab").empty()
                   ? colors
                   : 0;
  // NO_COLOR: no hues at all; the black-and-white palette's attributes stay apart all the same.
  const char* noColor = getenv("NO_COLOR");
  const int shownColors = noColor && *noColor ? kNoColorShades : ColorCount;
  Writer = std::make_unique<TTerminalWriter>(TTermCaps::FromTerminfo(shownColors, Utf8));

  Decoder = TKeyDecoder(Utf8);
  std::string_view name(term);
  Decoder.SetShiftF1FromF11(name.starts_with("linux") || name.starts_with("rxvt"));
  LoadTerminfoKeys();

  // GNU screen holds a lone Esc while it reports the mouse: no mouse there. TERM cannot tell
  // it (tmux sets TERM=screen too); the terminal's answer does, or STY where TMUX is not set.
  const char* sty = getenv("STY");
  if (sty && *sty && !getenv("TMUX")) Writer->SetScreen();
  std::string leave;
  AppendLeave(leave, false);
  terminal_signals::CatchSignals(this, leave);

  Active = true;
  TakeTerminal();
  Ask();
  if (WantsMouse() && !Writer->Screen()) {
    MouseOn = true;
    Out = kMouseOnSeq;
    leave.clear();
    AppendLeave(leave, false);
    terminal_signals::SetLeave(leave);
    Send();
  }
  return true;
}

void TTerminalDriver::AppendLeave(std::string& out, bool fromWriter) {
  if (fromWriter) {
    if (MouseOn) out += kMouseOffSeq;
    Writer->Reset(out);
  } else {
    AppendWithoutDelays(out, TerminfoString("sgr0"));
    AppendWithoutDelays(out, TerminfoString("cnorm"));
    if (MouseOn) out += kMouseOffSeq;
  }
  out += MetaBackSeq;
  AppendWithoutDelays(out, TerminfoString("rmkx"));
  AppendWithoutDelays(out, TerminfoString("rmcup"));
}

void TTerminalDriver::TakeTerminal() {
  if (HaveStartModes) {
    SetModes(RawModes, false);
    ModesTaken = 1;
  }
  // The alternate screen, application cursor keys (terminfo's key strings are for them), the
  // meta modes and the mouse; the next flush clears and draws.
  ScreenTaken = 1;
  Out.clear();
  AppendWithoutDelays(Out, TerminfoString("smcup"));
  AppendWithoutDelays(Out, TerminfoString("smkx"));
  Out += kMetaOnSeq;
  if (MouseOn) Out += kMouseOnSeq;
  Send();
  Writer->Invalidate();
  CursorDirty = true;
}

void TTerminalDriver::LeaveTerminal() {
  // Already given back (suspended): touching the terminal from the background would stop us.
  if (!ScreenTaken && !ModesTaken) return;
  const bool ending = QuitSignal != 0;
  ScreenTaken = 0;
  Out.clear();
  AppendLeave(Out, true);
  // A terminal that has stopped reading is not waited for once a quit signal has come.
  if (ending)
    WriteBounded(STDOUT_FILENO, Out.data(), Out.size(), kRestoreBudgetMs);
  else
    Send();
  Out.clear();
  if (HaveStartModes) SetModes(StartModes, !ending);
  ModesTaken = 0;
}

void TTerminalDriver::Suspend() {
  LeaveTerminal();
  // Stop the whole job, as the terminal's own Ctrl-Z would.
  struct sigaction dfl {};
  struct sigaction ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // Here again after fg (or at once where the job cannot be stopped). The SIGCONT that woke us
  // is in the pipe by now: it asks for nothing more.
  if (int quit = DropResumes()) {
    Pending.push_back({.What = TRawInput::Terminate, .Signal = quit});
    return;
  }
  Resume();
}

void TTerminalDriver::Resume() {
  TakeTerminal();
  HandleResize();  // the size may have changed meanwhile; everything is sent again anyway
  QueueResize();
}

void TTerminalDriver::Ask() {
  Out = Writer->Question();
  if (Out.empty()) return;
  Send();
  // A local terminal answers in a millisecond; one that never does costs this once. Keys
  // typed meanwhile are kept.
  const uint64_t end = NowMs() + 250;
  std::string got;
  while (!Writer->TakeAnswer(got)) {
    const uint64_t now = NowMs();
    if (now >= end) break;
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    int n = poll(&fd, 1, static_cast<int>(end - now));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[256];
    ssize_t r = read(STDIN_FILENO, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got.append(buf, static_cast<size_t>(r));
  }
  if (!got.empty()) Decoder.Feed(got, NowMs());
}

void TTerminalDriver::Send() {
  WriteOut(Out.data(), Out.size());
  Out.clear();
}

void TTerminalDriver::ReadSize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    Width = ws.ws_col;
    Height = ws.ws_row;
    return;
  }
  if (Width > 0 && Height > 0) return;  // keep what we had
  int cols = tigetnum(const_cast<char*>("cols"));
  int rows = tigetnum(const_cast<char*>("lines"));
  Width = cols > 0 ? cols : 80;
  Height = rows > 0 ? rows : 24;
}

void TTerminalDriver::LoadTerminfoKeys() {
  static constexpr struct {
    const char* Cap;
    uint16_t Code;
  } keys[] = {
      {"kcuu1", kbUp},       {"kcud1", kbDown},    {"kcub1", kbLeft},     {"kcuf1", kbRight},
      {"khome", kbHome},     {"kend", kbEnd},      {"kpp", kbPgUp},       {"knp", kbPgDn},
      {"kich1", kbIns},      {"kdch1", kbDel},     {"kcbt", kbShiftTab},  {"kent", kbEnter},
      {"kf1", kbF1},         {"kf2", kbF2},        {"kf3", kbF3},         {"kf4", kbF4},
      {"kf5", kbF5},         {"kf6", kbF6},        {"kf7", kbF7},         {"kf8", kbF8},
      {"kf9", kbF9},         {"kf10", kbF10},      {"kLFT5", kbCtrlLeft}, {"kRIT5", kbCtrlRight},
      {"kHOM5", kbCtrlHome}, {"kEND5", kbCtrlEnd}, {"kPRV5", kbCtrlPgUp}, {"kNXT5", kbCtrlPgDn},
  };
  for (const auto& k : keys) Decoder.AddSequence(TerminfoString(k.Cap), k.Code);
}

bool TTerminalDriver::WantsMouse() const {
  if (!TerminfoString("kmous").empty()) return true;
  const char* term = getenv("TERM");
  if (term == nullptr) return false;
  std::string_view t(term);
  for (std::string_view p : {"xterm", "rxvt", "screen", "tmux", "alacritty", "kitty", "foot", "st-",
                             "wezterm", "mlterm", "putty", "konsole", "gnome", "vte"}) {
    if (t.starts_with(p)) return true;
  }
  return false;
}

int TTerminalDriver::Columns() const {
  return Width;
}
int TTerminalDriver::Rows() const {
  return Height;
}

uint64_t TTerminalDriver::NowMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void TTerminalDriver::Restore() {
  if (!Active) return;
  Active = false;
  LeaveTerminal();
  terminal_signals::ReleaseSignals();
}

bool TTerminalDriver::ReadInput(TRawInput& input, int timeoutMs) {
  if (!Active) return false;
  const uint64_t start = NowMs();
  bool polled = false;
  for (;;) {
    if (!Pending.empty()) {
      input = Pending.front();
      Pending.pop_front();
      return true;
    }
    uint64_t now = NowMs();
    if (Decoder.Next(input, now)) {
      // No view takes Ctrl-Z: it suspends the console as it does other terminal programs.
      if (input.What == TRawInput::Key && input.KeyCode == kCtrlZ) {
        Suspend();
        continue;
      }
      return true;
    }
    int left = -1;
    if (timeoutMs >= 0) {
      uint64_t end = start + static_cast<uint64_t>(timeoutMs);
      left = now >= end ? 0 : static_cast<int>(end - now);
      if (left == 0 && polled) return false;
    }
    int wait = Decoder.WaitMs(now);
    if (wait < 0 || (left >= 0 && left < wait)) wait = left;

    if (CursorDirty) {
      Writer->PlaceCursor(CursorX, CursorY, CursorShape, Out);
      Send();
      CursorDirty = false;
    }
    struct pollfd fds[2] = {{WakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int n = poll(fds, HungUp ? 1 : 2, wait);
    polled = true;
    if (n < 0 && errno == EINTR) continue;  // the handler wrote to the pipe
    if (n < 0 || (fds[0].revents & (POLLERR | POLLNVAL))) {
      // Waiting again would fail again at once: the program cannot go on.
      const int e = n < 0 ? errno : EBADF;
      throw TDriverFailure(std::string("cannot wait for input: ") + std::strerror(e));
    }
    if (fds[0].revents & POLLIN) ReadSignals();
    if (!HungUp && fds[1].revents) ReadTerminal();
  }
}

void TTerminalDriver::ReadSignals() {
  char sigs[64];
  ssize_t n;
  int quit = 0;
  bool stop = false, resume = false, resize = false;
  while ((n = read(WakeRead, sigs, sizeof sigs)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      int sig = static_cast<unsigned char>(sigs[i]);
      if (sig == SIGWINCH)
        resize = true;
      else if (sig == SIGTSTP)
        stop = true;
      else if (sig == SIGCONT)
        resume = true;
      else if (quit == 0)
        quit = sig;
    }
  }
  if (quit != 0) {
    // Ending: no point in stopping or taking the terminal back first.
    Pending.push_back({.What = TRawInput::Terminate, .Signal = quit});
    return;
  }
  if (stop) {
    Suspend();
  } else if (resume) {
    // Stopped by a signal we could not catch: the shell has had the terminal meanwhile.
    Resume();
  } else if (resize) {
    HandleResize();
    QueueResize();
  }
}

int TTerminalDriver::DropResumes() {
  char sigs[64];
  ssize_t n;
  int quit = 0;
  while ((n = read(WakeRead, sigs, sizeof sigs)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      int sig = static_cast<unsigned char>(sigs[i]);
      if (quit == 0 && sig != SIGCONT && sig != SIGWINCH && sig != SIGTSTP) quit = sig;
    }
  }
  return quit;
}

void TTerminalDriver::QueueResize() {
  for (auto& p : Pending)
    if (p.What == TRawInput::Resize) return;
  Pending.push_back({.What = TRawInput::Resize});
}

void TTerminalDriver::ReadTerminal() {
  char buf[4096];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0) {
    Decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), NowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal went away: end as on a hang-up, and stop watching it.
    HungUp = true;
    Pending.push_back({.What = TRawInput::Terminate, .Signal = SIGHUP});
  }
}

void TTerminalDriver::HandleResize() {
  ReadSize();
  // The terminal may have reflowed or cleared what it showed: the next flush sends it all.
  Writer->Invalidate();
  CursorDirty = true;
}

void TTerminalDriver::Flush(const TScreenBuffer& screen) {
  if (!Active) return;
  if (screen.Width == Width && screen.Height == Height) {
    Writer->Flush(screen, CursorX, CursorY, CursorShape, Out);
  } else {
    // A grid drawn for another size (a resize came meanwhile): show what fits.
    TScreenBuffer fit(Width, Height);
    for (int y = 0; y < std::min(Height, screen.Height); ++y) {
      for (int x = 0; x < std::min(Width, screen.Width); ++x) fit.At(x, y) = screen.At(x, y);
    }
    Writer->Flush(fit, CursorX, CursorY, CursorShape, Out);
  }
  Send();
  CursorDirty = false;
}

void TTerminalDriver::SetCursor(int x, int y, TCursorShape shape) {
  if (x == CursorX && y == CursorY && shape == CursorShape) return;
  CursorX = x;
  CursorY = y;
  CursorShape = shape;
  CursorDirty = true;  // shown by the next flush, or before we wait for input
}
