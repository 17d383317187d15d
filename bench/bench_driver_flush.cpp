// Bytes the terminal driver sends to a pseudo-terminal (xterm-256color, UTF-8, 80x25) for a
// full screen, one changed row, one typed character, an unchanged screen and the redraw after
// a resize.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/drivers/driver.h"

namespace {

// Runs the driver on a pseudo-terminal and counts what reaches the terminal side.
class PtyTerminal {
 public:
  PtyTerminal() {
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (openpty(&Master, &Slave, nullptr, nullptr, &ws) != 0) return;
    SavedIn = dup(STDIN_FILENO);
    SavedOut = dup(STDOUT_FILENO);
    fflush(stdout);
    dup2(Slave, STDIN_FILENO);
    dup2(Slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    Reader = std::thread([this] {
      char buf[65536];
      struct pollfd fd = {Master, POLLIN, 0};
      while (!Stop) {
        if (poll(&fd, 1, 20) > 0) {
          ssize_t n = read(Master, buf, sizeof buf);
          if (n > 0) Bytes += static_cast<size_t>(n);
        }
      }
    });
    Driver = CreateTerminalDriver();
  }
  ~PtyTerminal() {
    Driver.reset();
    Settle();
    Stop = true;
    Reader.join();
    dup2(SavedIn, STDIN_FILENO);
    dup2(SavedOut, STDOUT_FILENO);
    close(SavedIn);
    close(SavedOut);
    close(Slave);
    close(Master);
  }
  // Waits until the terminal side has read everything written so far.
  void Settle() {
    for (size_t last = SIZE_MAX; last != Bytes;) {
      last = Bytes;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  std::unique_ptr<TDriver> Driver;
  std::atomic<size_t> Bytes{0};

 private:
  int Master = -1, Slave = -1, SavedIn = -1, SavedOut = -1;
  std::atomic<bool> Stop{false};
  std::thread Reader;
};

// A desktop with a dialog and some text, varied by `seed` so that every cell changes.
void Paint(TScreenBuffer& s, int seed) {
  for (int y = 0; y < s.Height; ++y) {
    for (int x = 0; x < s.Width; ++x) {
      bool dialog = x >= 10 && x < 70 && y >= 5 && y < 20;
      uint8_t ch = dialog ? static_cast<uint8_t>('A' + (x + y + seed) % 26) : 0xB1;
      s.At(x, y) = {ch, static_cast<uint8_t>(dialog ? 0x70 + seed % 2 : 0x17 + seed % 2)};
    }
  }
}

void Measure(benchmark::State& state, PtyTerminal& t, size_t before, int64_t flushes) {
  t.Settle();
  state.counters["bytes_per_flush"] =
      static_cast<double>(t.Bytes - before) / static_cast<double>(flushes);
}

void BM_FlushFullScreen(benchmark::State& state) {
  PtyTerminal t;
  if (!t.Driver) return state.SkipWithError("no terminal");
  TScreenBuffer s(80, 25);
  Paint(s, 0);
  t.Driver->Flush(s);
  t.Settle();
  size_t before = t.Bytes;
  int seed = 0;
  for (auto _ : state) {
    Paint(s, ++seed);
    t.Driver->Flush(s);
  }
  Measure(state, t, before, state.iterations());
}
BENCHMARK(BM_FlushFullScreen);

void BM_FlushOneRow(benchmark::State& state) {
  PtyTerminal t;
  if (!t.Driver) return state.SkipWithError("no terminal");
  TScreenBuffer s(80, 25);
  Paint(s, 0);
  t.Driver->Flush(s);
  t.Settle();
  size_t before = t.Bytes;
  int n = 0;
  for (auto _ : state) {
    // A list's highlight moving down: the old row loses it, the new row gets it.
    ++n;
    for (int x = 10; x < 70; ++x) s.At(x, 10).Attr = n % 2 ? 0x1F : 0x70;
    t.Driver->Flush(s);
  }
  Measure(state, t, before, state.iterations());
}
BENCHMARK(BM_FlushOneRow);

void BM_FlushTypedCharacter(benchmark::State& state) {
  PtyTerminal t;
  if (!t.Driver) return state.SkipWithError("no terminal");
  TScreenBuffer s(80, 25);
  Paint(s, 0);
  t.Driver->SetCursor(20, 12, TCursorShape::Underline);
  t.Driver->Flush(s);
  t.Settle();
  size_t before = t.Bytes;
  int x = 20, n = 0;
  for (auto _ : state) {
    // Typing into an input line: the character appears, the cursor moves one on.
    s.At(x, 12) = {static_cast<uint8_t>('a' + n++ % 26), 0x1F};
    if (++x >= 60) x = 20;
    t.Driver->SetCursor(x, 12, TCursorShape::Underline);
    t.Driver->Flush(s);
  }
  Measure(state, t, before, state.iterations());
}
BENCHMARK(BM_FlushTypedCharacter);

void BM_FlushUnchanged(benchmark::State& state) {
  PtyTerminal t;
  if (!t.Driver) return state.SkipWithError("no terminal");
  TScreenBuffer s(80, 25);
  Paint(s, 0);
  t.Driver->Flush(s);
  t.Settle();
  size_t before = t.Bytes;
  for (auto _ : state) t.Driver->Flush(s);
  Measure(state, t, before, state.iterations());
}
BENCHMARK(BM_FlushUnchanged);

void BM_RedrawAfterResize(benchmark::State& state) {
  PtyTerminal t;
  if (!t.Driver) return state.SkipWithError("no terminal");
  TScreenBuffer s(80, 25);
  Paint(s, 0);
  t.Driver->Flush(s);
  t.Settle();
  size_t before = t.Bytes;
  for (auto _ : state) {
    // The size stays; the driver still forgets what is shown and sends it all once.
    raise(SIGWINCH);
    TRawInput in;
    while (!t.Driver->ReadInput(in, 0) || in.What != TRawInput::Resize) {
    }
    t.Driver->Flush(s);
  }
  Measure(state, t, before, state.iterations());
}
BENCHMARK(BM_RedrawAfterResize);

}  // namespace

BENCHMARK_MAIN();
