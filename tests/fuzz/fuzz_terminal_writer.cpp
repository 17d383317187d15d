// Random grids flushed one after another on a terminal of random kind: after every flush a
// model terminal fed with the output must show the grid and the cursor where they were asked.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/drivers/terminal_model.h"
#include "platform/drivers/terminal_writer.h"

namespace {

// xterm-256color's strings, less what the flags take away.
TTermCaps Caps(uint16_t f) {
  TTermCaps c;
  static constexpr int colours[4] = {0, 8, 16, 256};
  c.Colors = colours[f & 3];
  c.Utf8 = f & 0x4;
  c.AutoMargin = !(f & 0x8);
  c.WrapPending = c.AutoMargin && !(f & 0x10);
  c.Bce = !(f & 0x20);
  c.Cup = "\x1b[%i%p1%d;%p2%dH";
  c.Cuf = "\x1b[%p1%dC";
  c.Cub = "\x1b[%p1%dD";
  c.Cuu = "\x1b[%p1%dA";
  c.Cud = "\x1b[%p1%dB";
  c.Cuf1 = "\x1b[C";
  c.Cub1 = "\b";
  c.Cuu1 = f & 0x40 ? "\x1bM" : "\x1b[A";
  c.Cud1 = "\n";
  c.Cr = "\r";
  c.Home = "\x1b[H";
  c.Clear = f & 0x80 ? "\x1b[H\x1b[J" : "\x1b[H\x1b[2J";
  c.Sgr0 = "\x1b(B\x1b[m";
  c.Bold = "\x1b[1m";
  c.Rev = "\x1b[7m";
  c.Smul = "\x1b[4m";
  if (c.Colors >= 16) {
    c.Setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c.Setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  } else if (c.Colors == 8) {
    c.Setaf = "\x1b[3%p1%dm";
    c.Setab = "\x1b[4%p1%dm";
  }
  c.Civis = "\x1b[?25l";
  c.Cnorm = "\x1b[?12l\x1b[?25h";
  if (!(f & 0x100)) c.Cvvis = "\x1b[?12;25h";
  if (!(f & 0x200)) c.Rep = "%p1%c\x1b[%p2%{1}%-%db";
  c.RepeatsAny = f & 0x400;
  c.RepeatsAscii = f & 0x4000;
  c.Screen = f & 0x8000;
  if (!(f & 0x800)) c.Ech = "\x1b[%p1%dX";
  if (!(f & 0x1000)) c.El = "\x1b[K";
  if (!(f & 0x2000)) {
    c.Rmam = "\x1b[?7l";
    c.Smam = "\x1b[?7h";
  }
  return c;
}

[[noreturn]] void Fail(const std::string& why, const std::string& out) {
  fprintf(stderr, "%s\n%s\n", why.c_str(), Printable(out).c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setlocale(LC_CTYPE, "C.UTF-8");  // UTF-8 glyphs need the locale's widths
  return 0;
}

// Input: two bytes of terminal flags, width and height, then operations of four bytes each:
// a kind and three arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const TTermCaps caps = Caps(static_cast<uint16_t>(data[0] | data[1] << 8));
  const TModelKind kind = KindOf(caps, caps.RepeatsAscii, caps.RepeatsAny);
  int w = 1 + data[2] % 40, h = 1 + data[3] % 12;
  TTerminalWriter writer(caps);
  TTerminalModel model(w, h, kind);
  TScreenBuffer screen(w, h);
  TScreenBuffer flushed;  // what the last flush showed; empty: nothing since the terminal lost it
  // A small alphabet makes runs and repeats likely.
  static constexpr uint8_t chars[8] = {' ', 'a', '=', 0xB0, 0xC4, 0x00, 0xFF, 0xDB};
  static constexpr uint8_t attrs[8] = {0x07, 0x1F, 0x70, 0x00, 0x71, 0x8F, 0x01, 0x30};
  for (size_t i = 4; i + 4 <= size; i += 4) {
    const uint8_t op = data[i], a = data[i + 1], b = data[i + 2], c = data[i + 3];
    switch (op % 6) {
      case 0:
      case 1: {  // a run of one cell along a row
        TCell cell{chars[c & 7], (c & 0x40) ? static_cast<uint8_t>(b) : attrs[(c >> 3) & 7]};
        int x = a % w, y = (a / w) % h, n = 1 + b % (w + 1);
        for (int k = 0; k < n && x + k < w; ++k) screen.At(x + k, y) = cell;
        break;
      }
      case 2: {  // a rectangle
        TCell cell{chars[c & 7], attrs[(c >> 3) & 7]};
        for (int y = b % h; y < h && y < b % h + 1 + c % 4; ++y) {
          for (int x = a % w; x < w; ++x) screen.At(x, y) = cell;
        }
        break;
      }
      case 3:
      case 4: {  // a flush with the cursor somewhere (sometimes outside)
        int cx = a % (w + 2), cy = b % (h + 1);
        auto shape = static_cast<TCursorShape>(c % 3);
        std::string out;
        if ((op & 0x80) && flushed.Width > 0) {
          writer.PlaceCursor(cx, cy, shape, out);
        } else {
          writer.Flush(screen, cx, cy, shape, out);
          flushed = screen;
        }
        std::string wrong = Verify(model, writer, caps, out, flushed, cx, cy, shape);
        if (!wrong.empty()) Fail(wrong, out);
        break;
      }
      case 5: {  // the terminal lost its contents: invalidated, perhaps resized
        if (op & 0x80) {
          w = 1 + a % 40;
          h = 1 + b % 12;
          screen.Resize(w, h);
        }
        model = Scrambled(model, w, h, kind);
        writer.Invalidate();
        flushed = TScreenBuffer();
        break;
      }
    }
  }
  std::string out;
  writer.Flush(screen, 0, 0, TCursorShape::Underline, out);
  std::string wrong = Verify(model, writer, caps, out, screen, 0, 0, TCursorShape::Underline);
  if (!wrong.empty()) Fail(wrong, out);
  return 0;
}
