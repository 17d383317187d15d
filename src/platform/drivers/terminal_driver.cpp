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
  if (Screen) delscreen(Screen);
}

bool TTerminalDriver::Open() {
  setlocale(LC_ALL, "");
  Utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  HaveStartModes = tcgetattr(STDIN_FILENO, &StartModes) == 0;

  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0') {
    fputs("the terminal type is not set (TERM)\n", stderr);
    return false;
  }
  Screen = newterm(term, stdout, stdin);
  if (Screen == nullptr) {
    fprintf(stderr, "unknown terminal type: TERM=%s\n", term);
    return false;
  }
  set_term(Screen);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    endwin();
    return false;
  }
  WakeRead = pipeFds[0];
  WakeWrite = pipeFds[1];

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // application cursor keys, so terminfo's key strings are what we get
  scrollok(stdscr, FALSE);
  // Eight clean bits in (UTF-8), without meta() which would switch xterm's Alt to the 8th bit.
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }

  int colors = tigetnum(const_cast<char*>("colors"));
  if (colors > 1 && has_colors() && start_color() == OK) {
    ColorCount = colors;
    // Pair 0 as the terminal's own colours: the reset after each update is then shortest.
    use_default_colors();
    PairLimit = COLOR_PAIRS < 32767 ? COLOR_PAIRS : 32767;
  } else {
    ColorCount = 0;  // none, or none we could set
  }
  for (int& p : AttrPair) p = -2;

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
  erase();
  wnoutrefresh(stdscr);
  doupdate();
  if (MouseOn) WriteAll(STDOUT_FILENO, MouseOnSeq, sizeof MouseOnSeq - 1);
  return true;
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
  return Screen ? getmaxx(stdscr) : 0;
}
int TTerminalDriver::Rows() const {
  return Screen ? getmaxy(stdscr) : 0;
}

uint64_t TTerminalDriver::NowMs() const {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void TTerminalDriver::Restore() {
  if (!Active) return;
  Active = false;
  if (MouseOn) WriteAll(STDOUT_FILENO, MouseOffSeq, sizeof MouseOffSeq - 1);
  curs_set(1);
  endwin();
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
      PlaceCursor();
      doupdate();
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
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  // The terminal may have reflowed or cleared what it showed: repaint everything.
  clearok(curscr, TRUE);
  ShownWidth = ShownHeight = 0;
  Shown.clear();
  CursorDirty = true;
}

short TTerminalDriver::PairFor(int fg, int bg) {
  auto key = fg * 256 + bg;
  auto it = Pairs.find(key);
  if (it != Pairs.end()) return it->second;
  int next = static_cast<int>(Pairs.size()) + 1;
  if (next >= PairLimit ||
      init_pair(static_cast<short>(next), static_cast<short>(fg), static_cast<short>(bg)) != OK) {
    return -1;
  }
  Pairs.emplace(key, static_cast<short>(next));
  return static_cast<short>(next);
}

void TTerminalDriver::DrawCell(int x, int y, TCell cell) {
  TTermStyle style = MapAttribute(cell.Attr, ColorCount);
  int& pair = AttrPair[cell.Attr];
  if (pair == -2) pair = style.Fg < 0 ? 0 : PairFor(style.Fg, style.Bg);
  attr_t attrs = A_NORMAL;
  if (style.Bold) attrs |= A_BOLD;
  if (style.Reverse) attrs |= A_REVERSE;
  if (style.Underline) attrs |= A_UNDERLINE;
  bool blank = style.Blank;
  short usePair = static_cast<short>(pair);
  if (pair < 0) {
    // Out of colour pairs: keep the background right at least, with a blank.
    usePair = 0;
    for (const auto& [key, p] : Pairs) {
      if (key % 256 == style.Bg) {
        usePair = p;
        break;
      }
    }
    blank = true;
  }
  wchar_t text[2] = {L' ', L'\0'};
  if (!blank) {
    if (Utf8) {
      char32_t u = GlyphUnicode(cell.Char);
      text[0] = wcwidth(static_cast<wchar_t>(u)) == 1 ? static_cast<wchar_t>(u)
                                                      : static_cast<wchar_t>(GlyphAscii(cell.Char));
    } else {
      text[0] = static_cast<wchar_t>(GlyphAscii(cell.Char));
    }
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, usePair, nullptr);
  mvwadd_wch(stdscr, y, x, &cc);  // the bottom right cell reports ERR but is drawn
}

void TTerminalDriver::Flush(const TScreenBuffer& screen) {
  if (!Active) return;
  if (screen.Width != ShownWidth || screen.Height != ShownHeight) {
    ShownWidth = screen.Width;
    ShownHeight = screen.Height;
    // Nothing is known to be shown: make every cell differ so all are drawn.
    Shown = screen.Cells;
    for (auto& c : Shown) c.Char ^= 0xFF;
  }
  const int w = std::min(screen.Width, Columns());
  const int h = std::min(screen.Height, Rows());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * screen.Width + x;
      if (screen.Cells[i] == Shown[i]) continue;
      Shown[i] = screen.Cells[i];
      DrawCell(x, y, screen.Cells[i]);
    }
  }
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
  CursorDirty = false;
}

void TTerminalDriver::SetCursor(int x, int y, TCursorShape shape) {
  if (x == CursorX && y == CursorY && shape == CursorShape) return;
  CursorX = x;
  CursorY = y;
  CursorShape = shape;
  CursorDirty = true;  // shown by the next flush, or before we wait for input
}

void TTerminalDriver::PlaceCursor() {
  bool inside = CursorX >= 0 && CursorY >= 0 && CursorX < Columns() && CursorY < Rows();
  int visibility = 0;
  if (inside && CursorShape != TCursorShape::Hidden) {
    visibility = CursorShape == TCursorShape::Block ? 2 : 1;
    leaveok(stdscr, FALSE);
    wmove(stdscr, CursorY, CursorX);
  } else {
    leaveok(stdscr, TRUE);  // the hidden cursor may stay wherever drawing left it
  }
  wnoutrefresh(stdscr);
  if (visibility != ShownVisibility) {
    // curs_set writes at once; do it after the cells and the move are out.
    doupdate();
    curs_set(visibility);
    ShownVisibility = visibility;
  }
  CursorDirty = false;
}
