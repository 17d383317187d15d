#pragma once
// A small terminal for tests of the cell writer: it takes the bytes the writer sends and keeps
// the grid, the cursor and the attributes a terminal of the given kind would show. It knows
// only what the writer may send (moves, erases, repeat, SGR, cursor visibility, the auto
// margin); anything else, and anything whose effect differs between terminals (a relative move
// while a wrap is pending, a scroll), is an error.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/colors.h"
#include "platform/drivers/screen_buffer.h"
#include "platform/drivers/terminal_writer.h"

struct TModelKind {
  bool AutoMargin = true;    // am
  bool WrapPending = true;   // xenl
  bool Bce = true;           // erasing paints the current background
  bool RepeatsAscii = true;  // REP repeats ASCII characters (mosh: none)
  bool RepeatsAny = true;    // REP repeats characters beyond ASCII (tmux 3.3: not)
};

struct TModelCell {
  std::string Glyph = " ";  // the character as UTF-8 (or one ASCII byte)
  TTermStyle Style;
};

class TTerminalModel {
 public:
  TTerminalModel(int width, int height, TModelKind kind)
      : Width(width), Height(height), Kind(kind), Cells(static_cast<size_t>(width) * height) {}

  // False once anything the model does not take has come; Error() says what and where.
  bool Feed(std::string_view bytes) {
    for (char ch : bytes) {
      if (!Failed.empty()) return false;
      Step(static_cast<unsigned char>(ch));
      ++Offset;
    }
    return Failed.empty();
  }
  bool Idle() const { return State == Ground && Utf8Need == 0; }
  const std::string& Error() const { return Failed; }

  const TModelCell& At(int x, int y) const { return Cells[static_cast<size_t>(y) * Width + x]; }
  int X = 0, Y = 0;
  bool Pending = false;  // at the last column, the next character wraps first
  bool Visible = true;
  bool VeryVisible = false;
  bool Margin = true;  // the auto margin on (rmam/smam)
  TTermStyle Pen;      // the current attributes (Blank unused)

 private:
  enum Mode { Ground, Esc, EscCharset, Csi };

  void Fail(const std::string& what) {
    if (Failed.empty()) Failed = what + " at byte " + std::to_string(Offset);
  }

  void Step(unsigned char c) {
    switch (State) {
      case Esc:
        if (c == '(') {
          State = EscCharset;
        } else if (c == '[') {
          State = Csi;
        } else if (c == 'M') {  // reverse index: screen's cuu1
          State = Ground;
          LastPrinted.clear();
          if (Pending) return Fail("RI while a wrap is pending");
          if (Y == 0) return Fail("RI on the top row scrolls");
          --Y;
        } else {
          Fail("unknown escape ESC " + std::string(1, static_cast<char>(c)));
        }
        return;
      case EscCharset:
        if (c != 'B') Fail("a character set other than ASCII");
        LastPrinted.clear();
        State = Ground;
        return;
      case Csi:
        if (c >= 0x30 && c <= 0x3F) {
          Params += static_cast<char>(c);
        } else if (c >= 0x40 && c <= 0x7E) {
          State = Ground;
          Dispatch(static_cast<char>(c));
        } else {
          Fail("a broken control sequence");
        }
        return;
      case Ground:
        break;
    }
    if (Utf8Need > 0) {
      if ((c & 0xC0) != 0x80) return Fail("broken UTF-8");
      Glyph += static_cast<char>(c);
      if (--Utf8Need == 0) Print(Glyph);
      return;
    }
    if (c == 0x1B) {
      State = Esc;
      Params.clear();
      return;
    }
    if (c < 0x20 || c == 0x7F) {
      LastPrinted.clear();
      return Control(c);
    }
    if (c < 0x80) return Print(std::string(1, static_cast<char>(c)));
    Glyph.assign(1, static_cast<char>(c));
    if ((c & 0xE0) == 0xC0) {
      Utf8Need = 1;
    } else if ((c & 0xF0) == 0xE0) {
      Utf8Need = 2;
    } else {
      Fail("a byte that starts no character the writer sends");
    }
  }

  void Control(unsigned char c) {
    switch (c) {
      case '\r':
        X = 0;
        Pending = false;
        return;
      case '\n':
        if (Pending) return Fail("LF while a wrap is pending");
        if (Y == Height - 1) return Fail("LF on the last row scrolls");
        ++Y;
        return;
      case '\b':
        if (Pending) return Fail("BS while a wrap is pending");
        if (X > 0) --X;
        return;
      case 0x0F:  // SI: G0 in, part of some sgr0 strings
        return;
      default:
        Fail("control byte " + std::to_string(c));
    }
  }

  void Print(const std::string& g) {
    if (Pending) {
      Pending = false;
      if (Y == Height - 1) return Fail("a wrap on the last row scrolls");
      X = 0;
      ++Y;
    }
    Cells[static_cast<size_t>(Y) * Width + X] = {g, Pen};
    LastPrinted = g;
    if (X < Width - 1) {
      ++X;
    } else if (Margin && Kind.AutoMargin) {
      if (Kind.WrapPending) {
        Pending = true;
      } else {
        if (Y == Height - 1) return Fail("the bottom right cell scrolls");
        X = 0;
        ++Y;
      }
    }
  }

  // The numbers of the parameter string; -1 for an empty one.
  bool Numbers(std::string_view p, std::vector<int>& out) {
    out.assign(1, -1);
    for (char ch : p) {
      if (ch == ';') {
        out.push_back(-1);
      } else if (ch >= '0' && ch <= '9') {
        int& n = out.back();
        n = (n < 0 ? 0 : n) * 10 + (ch - '0');
        if (n > 100000) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  void Erase(int from, int to) {
    TModelCell blank;
    blank.Style.Bg = Kind.Bce ? Pen.Bg : -1;
    for (int x = from; x < to; ++x) Cells[static_cast<size_t>(Y) * Width + x] = blank;
  }

  void Dispatch(char final) {
    const std::string last = LastPrinted;
    LastPrinted.clear();
    std::string_view p = Params;
    const bool priv = !p.empty() && p[0] == '?';
    if (priv) p.remove_prefix(1);
    std::vector<int> n;
    if (!Numbers(p, n)) return Fail("odd parameters \"" + Params + "\"");
    auto arg = [&](size_t i, int def) { return i < n.size() && n[i] > 0 ? n[i] : def; };
    if (priv || final == 'h' || final == 'l' || final == 'c') return Modes(priv, final, n);
    if (final != 'm' && (n.size() > 2 || (n.size() > 1 && final != 'H'))) {
      return Fail("too many parameters for " + std::string(1, final));
    }
    const bool moves = final == 'A' || final == 'B' || final == 'C' || final == 'D' ||
                       final == 'X' || final == 'K' || final == 'J';
    if (Pending && moves) return Fail(std::string(1, final) + " while a wrap is pending");
    switch (final) {
      case 'H':
        Y = std::min(arg(0, 1), Height) - 1;
        X = std::min(arg(1, 1), Width) - 1;
        Pending = false;
        return;
      case 'A':
        Y = std::max(0, Y - arg(0, 1));
        return;
      case 'B':
        Y = std::min(Height - 1, Y + arg(0, 1));
        return;
      case 'C':
        X = std::min(Width - 1, X + arg(0, 1));
        return;
      case 'D':
        X = std::max(0, X - arg(0, 1));
        return;
      case 'X':
        return Erase(X, std::min(Width, X + arg(0, 1)));
      case 'K':
        if (n[0] > 0) return Fail("EL other than to the end of the line");
        return Erase(X, Width);
      case 'J': {
        if (n[0] != -1 && n[0] != 0 && n[0] != 2) return Fail("ED of another kind");
        const int y0 = Y, x0 = X;
        for (int y = n[0] == 2 ? 0 : Y; y < Height; ++y) {
          Y = y;
          Erase(n[0] != 2 && y == y0 ? x0 : 0, Width);
        }
        Y = y0;
        return;
      }
      case 'b': {
        if (last.empty()) return Fail("REP after no character");
        if (last.size() > 1 && !Kind.RepeatsAny) return Fail("REP of a character beyond ASCII");
        if (last.size() == 1 && !Kind.RepeatsAscii) return Fail("REP of an ASCII character");
        for (int i = arg(0, 1); i > 0 && Failed.empty(); --i) Print(last);
        return;
      }
      case 'm':
        return Sgr(n);
      default:
        Fail("unknown control sequence final " + std::string(1, final));
    }
  }

  void Modes(bool priv, char final, const std::vector<int>& n) {
    for (int m : n) {
      if (priv && (final == 'h' || final == 'l')) {
        const bool on = final == 'h';
        if (m == 25) {
          Visible = on;
        } else if (m == 12) {
          VeryVisible = on;
        } else if (m == 7) {
          Margin = on;
        } else {
          return Fail("private mode " + std::to_string(m));
        }
      } else if (priv && final == 'c') {  // the linux console's cursor size
        if (m == 0) {
          VeryVisible = false;
        } else if (m == 8) {
          VeryVisible = true;
        } else if (m != 1) {
          return Fail("cursor size " + std::to_string(m));
        }
      } else if (!priv && m == 34 && (final == 'h' || final == 'l')) {  // screen's cvvis
        VeryVisible = final == 'l';
      } else {
        return Fail("mode " + std::to_string(m) + final);
      }
    }
  }

  void Sgr(const std::vector<int>& n) {
    for (size_t i = 0; i < n.size(); ++i) {
      int v = n[i] < 0 ? 0 : n[i];
      if (v == 0) {
        Pen = TTermStyle{};
      } else if (v == 1) {
        Pen.Bold = true;
      } else if (v == 2) {
        Pen.Dim = true;
      } else if (v == 4) {
        Pen.Underline = true;
      } else if (v == 7) {
        Pen.Reverse = true;
      } else if (v >= 30 && v <= 37) {
        Pen.Fg = static_cast<int16_t>(v - 30);
      } else if (v >= 40 && v <= 47) {
        Pen.Bg = static_cast<int16_t>(v - 40);
      } else if (v >= 90 && v <= 97) {
        Pen.Fg = static_cast<int16_t>(v - 90 + 8);
      } else if (v >= 100 && v <= 107) {
        Pen.Bg = static_cast<int16_t>(v - 100 + 8);
      } else if ((v == 38 || v == 48) && i + 2 < n.size() && n[i + 1] == 5 && n[i + 2] >= 0 &&
                 n[i + 2] < 256) {
        (v == 38 ? Pen.Fg : Pen.Bg) = static_cast<int16_t>(n[i + 2]);
        i += 2;
      } else {
        return Fail("SGR " + std::to_string(v));
      }
    }
  }

  int Width, Height;
  TModelKind Kind;
  std::vector<TModelCell> Cells;
  Mode State = Ground;
  std::string Params;
  std::string Glyph;
  int Utf8Need = 0;
  std::string LastPrinted;  // the character REP repeats: only right after it was printed
  std::string Failed;
  size_t Offset = 0;
};

// Where the model shows something else than the screen should look: the first differing cell,
// "" when none. A blank shows only its background (and with reverse video its foreground, with
// underline its line), so only that is compared for blanks. skipLast: the bottom right cell
// may show anything.
inline std::string Mismatch(const TTerminalModel& m, const TScreenBuffer& s,
                            const std::function<std::string(uint8_t)>& glyph, int palette,
                            bool skipLast = false) {
  for (int y = 0; y < s.Height; ++y) {
    for (int x = 0; x < s.Width; ++x) {
      if (skipLast && x == s.Width - 1 && y == s.Height - 1) continue;
      const TCell& c = s.At(x, y);
      TTermStyle want = MapAttribute(c.Attr, palette);
      const std::string g = want.Blank ? " " : glyph(c.Char);
      want.Blank = false;
      const TModelCell& got = m.At(x, y);
      const TTermStyle& st = got.Style;
      bool same = got.Glyph == g;
      if (same && g == " ") {
        same = st.Bg == want.Bg && st.Reverse == want.Reverse && st.Underline == want.Underline &&
               (!want.Reverse || st.Fg == want.Fg);
      } else if (same) {
        same = st == want;
      }
      if (!same) {
        auto describe = [](const std::string& gl, const TTermStyle& t) {
          return "\"" + gl + "\" fg " + std::to_string(t.Fg) + " bg " + std::to_string(t.Bg) +
                 (t.Bold ? " bold" : "") + (t.Dim ? " dim" : "") + (t.Reverse ? " reverse" : "") +
                 (t.Underline ? " underline" : "");
        };
        return "cell " + std::to_string(x) + "," + std::to_string(y) + ": shows " +
               describe(got.Glyph, st) + ", should show " + describe(g, want);
      }
    }
  }
  return "";
}

// The model of the terminal that caps describe; repeatsAscii, repeatsAny: what it does with
// REP after an ASCII character and after one beyond ASCII, which terminfo does not say.
inline TModelKind KindOf(const TTermCaps& caps, bool repeatsAscii, bool repeatsAny) {
  TModelKind k;
  k.AutoMargin = caps.AutoMargin;
  k.WrapPending = caps.WrapPending;
  k.Bce = caps.Bce && !caps.Screen;
  k.RepeatsAscii = repeatsAscii;
  k.RepeatsAny = repeatsAny;
  return k;
}

// The terminal after it lost what it showed (a resize, another program): odd characters in
// odd colours, the cursor somewhere; its cursor modes stay.
inline TTerminalModel Scrambled(const TTerminalModel& old, int w, int h, TModelKind kind) {
  TTerminalModel m(w, h, kind);
  m.Visible = old.Visible;
  m.VeryVisible = old.VeryVisible;
  std::string junk = "\x1b[1;4;7;38;5;201;48;5;52m";
  for (int i = 0; i < w * h / 2; ++i) junk += "?";
  m.Feed(junk);
  return m;
}

inline std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7F) {
      const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Feeds what the writer sent to show s with the cursor at (cx, cy) and says what the terminal
// then shows wrong: "" when nothing.
inline std::string Verify(TTerminalModel& m, const TTerminalWriter& w, const TTermCaps& caps,
                          std::string_view out, const TScreenBuffer& s, int cx, int cy,
                          TCursorShape shape) {
  if (!m.Feed(out)) return m.Error();
  if (!m.Idle()) return "ends inside a sequence";
  const int palette = caps.Colors > 256 ? 16 : caps.Colors;
  bool skipLast = false;
  if (caps.AutoMargin && !caps.WrapPending && caps.Rmam.empty() && !s.Cells.empty()) {
    // Wraps at once and nothing stops it: a character there would scroll the screen. Only a
    // blank the writer can erase is drawn.
    const TCell& last = s.Cells.back();
    TTermStyle st = MapAttribute(last.Attr, palette);
    const bool bce = caps.Bce && !caps.Screen;  // with erases of characters only then
    skipLast = !(st.Blank || w.Glyph(last.Char) == " ") || st.Reverse || st.Underline ||
               (!bce && st.Bg >= 0) || (caps.El.empty() && (caps.Ech.empty() || !bce));
  }
  std::string wrong = Mismatch(
      m, s, [&w](uint8_t c) { return w.Glyph(c); }, palette, skipLast);
  if (!wrong.empty()) return wrong;
  if (shape == TCursorShape::Hidden || !s.Contains(cx, cy)) {
    if (!caps.Civis.empty() && m.Visible) return "the cursor shows";
    return "";
  }
  if (!m.Visible) return "the cursor is hidden";
  if (m.X != cx || m.Y != cy || m.Pending) {
    return "the cursor is at " + std::to_string(m.X) + "," + std::to_string(m.Y) +
           (m.Pending ? " (a wrap pending)" : "") + ", not " + std::to_string(cx) + "," +
           std::to_string(cy);
  }
  if (!caps.Cvvis.empty() && m.VeryVisible != (shape == TCursorShape::Block)) {
    return "the cursor shape is wrong";
  }
  return "";
}
