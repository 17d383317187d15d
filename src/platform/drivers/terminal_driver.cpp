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
#include <string_view>

#include "platform/drivers/colors.h"
#include "platform/drivers/terminal_glyphs.h"

// term.h defines macros named after capabilities (columns, lines...); we use none of them.
#undef columns
#undef lines

namespace {

constexpr char MouseOnSeq[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char MouseOffSeq[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// State the signal handlers reach; only one terminal driver is live at a time.
TTerminalDriver* Live = nullptr;
int WakeRead = -1;
int WakeWrite = -1;

constexpr int QuitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction OldQuit[std::size(QuitSignals)];
struct sigaction OldCrash[std::size(CrashSignals)];

// What a crash handler sends to give the terminal back: prepared at start, since a handler
// may call only async-signal-safe functions.
char Emergency[512];
size_t EmergencyLength = 0;
struct termios StartModes;
bool HaveStartModes = false;

void WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void OnQuitSignal(int sig) {
  int saved = errno;
  char b = static_cast<char>(sig);
  if (WakeWrite >= 0) [[maybe_unused]]
    auto r = write(WakeWrite, &b, 1);
  errno = saved;
}

void OnCrash(int sig, siginfo_t* info, void*) {
  WriteAll(STDOUT_FILENO, Emergency, EmergencyLength);
  if (HaveStartModes) tcsetattr(STDIN_FILENO, TCSANOW, &StartModes);
  for (size_t i = 0; i < std::size(CrashSignals); ++i) {
    if (CrashSignals[i] == sig) sigaction(sig, &OldCrash[i], nullptr);
  }
  // A fault happens again when we return and meets the old handler; a sent signal must be
  // raised again (it stays blocked until we return).
  if (sig == SIGABRT || info == nullptr || info->si_code <= 0) raise(sig);
}

void AtExit() {
  if (Live) Live->Restore();
}

// A terminfo string, or empty when the terminal lacks it.
std::string_view Cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own mark for "not a string"
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Drops terminfo's $<5> delays, which only tputs understands.
void AppendWithoutDelays(std::string& out, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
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
  setlocale(LC_ALL, "");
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
  if (Cap("cup").empty()) {
    fprintf(stderr, "the terminal cannot place the cursor: TERM=%s\n", term);
    del_curterm(cur_term);
    return false;
  }
  HaveStartModes = tcgetattr(STDIN_FILENO, &StartModes) == 0;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  WakeRead = pipeFds[0];
  WakeWrite = pipeFds[1];

  // Raw: every key as it comes, no echo, no signals from ^C, no CR/NL translation either way
  // (the writer moves down with a bare NL), eight clean bits in.
  if (HaveStartModes) {
    struct termios modes = StartModes;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  ReadSize();

  int colors = tigetnum(const_cast<char*>("colors"));
  ColorCount = colors > 1 && !Cap("setaf").empty() && !Cap("setab").empty() ? colors : 0;
  // NO_COLOR: no hues at all; attributes show as a monochrome screen shows them.
  const char* noColor = getenv("NO_COLOR");
  const int shownColors = noColor && *noColor ? 0 : ColorCount;
  Writer = std::make_unique<TTerminalWriter>(TTermCaps::FromTerminfo(shownColors, Utf8));

  Decoder = TKeyDecoder(Utf8);
  std::string_view name(term);
  Decoder.SetShiftF1FromF11(name.starts_with("linux") || name.starts_with("rxvt"));
  LoadTerminfoKeys();

  Emergency[0] = '\0';
  std::string reset;
  AppendWithoutDelays(reset, Cap("sgr0"));
  AppendWithoutDelays(reset, Cap("cnorm"));
  if (WantsMouse()) {
    MouseOn = true;
    reset += MouseOffSeq;
  }
  AppendWithoutDelays(reset, Cap("rmkx"));
  AppendWithoutDelays(reset, Cap("rmcup"));
  EmergencyLength = std::min(reset.size(), sizeof Emergency);
  memcpy(Emergency, reset.data(), EmergencyLength);

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnQuitSignal;
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(QuitSignals); ++i) sigaction(QuitSignals[i], &sa, &OldQuit[i]);
  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_sigaction = OnCrash;
  crash.sa_flags = SA_SIGINFO;
  for (size_t i = 0; i < std::size(CrashSignals); ++i) {
    sigaction(CrashSignals[i], &crash, &OldCrash[i]);
  }
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = atexit(AtExit) == 0;

  Live = this;
  Active = true;
  // The alternate screen, application cursor keys (terminfo's key strings are for them) and
  // the mouse; the first flush clears and draws.
  Out.clear();
  AppendWithoutDelays(Out, Cap("smcup"));
  AppendWithoutDelays(Out, Cap("smkx"));
  if (MouseOn) Out += MouseOnSeq;
  Send();
  return true;
}

void TTerminalDriver::Send() {
  WriteAll(STDOUT_FILENO, Out.data(), Out.size());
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
      {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00}, {"khome", 0x4700},
      {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},   {"kich1", 0x5200}, {"kdch1", 0x5300},
      {"kcbt", 0x0F00},  {"kent", 0x1C0D},  {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},
      {"kf4", 0x3E00},   {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},
      {"kf9", 0x4300},   {"kf10", 0x4400},  {"kLFT5", 0x7300}, {"kRIT5", 0x7400}, {"kHOM5", 0x7700},
      {"kEND5", 0x7500}, {"kPRV5", 0x8400}, {"kNXT5", 0x7600},
  };
  for (const auto& k : keys) Decoder.AddSequence(Cap(k.Cap), k.Code);
}

bool TTerminalDriver::WantsMouse() const {
  if (!Cap("kmous").empty()) return true;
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
  Out.clear();
  if (MouseOn) Out += MouseOffSeq;
  Writer->Reset(Out);
  AppendWithoutDelays(Out, Cap("rmkx"));
  AppendWithoutDelays(Out, Cap("rmcup"));
  Send();
  if (HaveStartModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &StartModes);
  for (size_t i = 0; i < std::size(QuitSignals); ++i)
    sigaction(QuitSignals[i], &OldQuit[i], nullptr);
  for (size_t i = 0; i < std::size(CrashSignals); ++i) {
    sigaction(CrashSignals[i], &OldCrash[i], nullptr);
  }
  int fds[2] = {WakeRead, WakeWrite};
  WakeRead = WakeWrite = -1;
  close(fds[0]);
  close(fds[1]);
  Live = nullptr;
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
    if (Decoder.Next(input, now)) return true;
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
    if (n < 0) continue;  // EINTR: the handler wrote to the pipe
    if (fds[0].revents & POLLIN) ReadSignals();
    if (!HungUp && fds[1].revents) ReadTerminal();
  }
}

void TTerminalDriver::ReadSignals() {
  char sigs[64];
  ssize_t n;
  while ((n = read(WakeRead, sigs, sizeof sigs)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      int sig = static_cast<unsigned char>(sigs[i]);
      if (sig == SIGWINCH) {
        HandleResize();
        bool queued = false;
        for (auto& p : Pending) queued = queued || p.What == TRawInput::Resize;
        if (!queued) Pending.push_back({.What = TRawInput::Resize});
      } else {
        Pending.push_back({.What = TRawInput::Terminate, .Signal = sig});
      }
    }
  }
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
