#include "platform/drivers/terminal_writer.h"

#include <curses.h>
#include <term.h>

#include <climits>
#include <cstdint>
#include <cwchar>

#include "platform/drivers/terminal_glyphs.h"

// term.h defines macros named after capabilities (columns, lines...); we use none of them.
#undef columns
#undef lines

namespace {

// Drops terminfo's $<5> delays, which only tputs understands.
std::string WithoutDelays(std::string_view s) {
  std::string out;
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
  return out;
}

std::string Str(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own mark for "not a string"
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutDelays(s);
}

std::string Format(const std::string& cap, int a) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a);
  return s ? s : std::string();
}

std::string Format(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : std::string();
}

// "\e[" digits and semicolons "m": a select-graphic-rendition that may be merged with the
// one before it.
bool IsSgr(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (size_t i = 2; i + 1 < s.size(); ++i) {
    if (!(s[i] >= '0' && s[i] <= '9') && s[i] != ';') return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

constexpr size_t Never = SIZE_MAX / 4;  // a cost that loses every comparison, and sums safely

}  // namespace

TTermCaps TTermCaps::FromTerminfo(int colors, bool utf8) {
  TTermCaps c;
  c.Colors = colors;
  c.Utf8 = utf8;
  c.AutoMargin = tigetflag(const_cast<char*>("am")) > 0;
  c.WrapPending = tigetflag(const_cast<char*>("xenl")) > 0;
  c.Cup = Str("cup");
  c.Cuf = Str("cuf");
  c.Cub = Str("cub");
  c.Cuu = Str("cuu");
  c.Cud = Str("cud");
  c.Cuf1 = Str("cuf1");
  c.Cub1 = Str("cub1");
  c.Cuu1 = Str("cuu1");
  c.Cud1 = Str("cud1");
  c.Cr = Str("cr");
  c.Home = Str("home");
  c.Clear = Str("clear");
  c.Sgr0 = Str("sgr0");
  c.Bold = Str("bold");
  c.Rev = Str("rev");
  c.Smul = Str("smul");
  if (colors > 0) {
    c.Setaf = Str("setaf");
    c.Setab = Str("setab");
  }
  c.Civis = Str("civis");
  c.Cnorm = Str("cnorm");
  c.Cvvis = Str("cvvis");
  c.Rep = Str("rep");
  c.Rmam = Str("rmam");
  c.Smam = Str("smam");
  return c;
}

TTerminalWriter::TTerminalWriter(TTermCaps caps) : Caps(std::move(caps)) {
  for (int c = 0; c < 256; ++c) {
    std::string& g = Glyphs[c];
    char32_t u = GlyphUnicode(static_cast<uint8_t>(c));
    if (Caps.Utf8 && (u < 0x80 || wcwidth(static_cast<wchar_t>(u)) == 1)) {
      AppendUtf8(g, u);
    } else {
      g = GlyphAscii(static_cast<uint8_t>(c));
    }
  }
  // A direct-colour terminal takes numbers from 16 up as RGB values: keep to the sixteen.
  const int palette = Caps.Colors > 256 ? 16 : Caps.Colors;
  for (int a = 0; a < 256; ++a) {
    TTermStyle s = MapAttribute(static_cast<uint8_t>(a), palette);
    BlankAttr[a] = s.Blank;
    s.Blank = false;
    Styles[a] = s;
  }
  // Only the form "the character, then a sequence of the count" can repeat a UTF-8 character.
  if (Caps.Rep.starts_with("%p1%c")) RepPrefix = Caps.Rep.substr(5);
}

void TTerminalWriter::Invalidate() {
  Known = false;
  Shown.clear();
  Width = Height = 0;
  CurX = CurY = -1;
  PendingWrap = false;
  Current.Known = false;
}

void TTerminalWriter::Reset(std::string& out) {
  out += Caps.Sgr0;
  out += Caps.Cnorm;
  Current.Known = false;
  Visibility = -1;
}

void TTerminalWriter::AppendSgrPart(std::string_view s, std::string& out) {
  if (s.empty()) return;
  if (SgrEnd == out.size() && IsSgr(s)) {
    out.pop_back();  // the 'm'
    if (out.back() == '[') out += '0';
    out += ';';
    std::string_view params = s.substr(2, s.size() - 3);
    if (params.empty()) params = "0";
    out += params;
    out += 'm';
  } else {
    out += s;
    size_t last = s.rfind("\x1b[");
    if (last == std::string_view::npos || !IsSgr(s.substr(last))) {
      SgrEnd = std::string::npos;
      return;
    }
  }
  SgrEnd = out.size();
}

void TTerminalWriter::SetStyle(const TTermStyle& want, std::string& out) {
  if (Current.Known && Current.Style == want) return;
  TTermStyle& cur = Current.Style;
  bool reset = !Current.Known || (cur.Bold && !want.Bold) || (cur.Reverse && !want.Reverse) ||
               (cur.Underline && !want.Underline) || (cur.Fg >= 0 && want.Fg < 0) ||
               (cur.Bg >= 0 && want.Bg < 0);
  if (reset) {
    AppendSgrPart(Caps.Sgr0, out);
    cur = TTermStyle{};
  }
  if (want.Bold && !cur.Bold) AppendSgrPart(Caps.Bold, out);
  if (want.Reverse && !cur.Reverse) AppendSgrPart(Caps.Rev, out);
  if (want.Underline && !cur.Underline) AppendSgrPart(Caps.Smul, out);
  if (want.Fg >= 0 && want.Fg != cur.Fg) {
    std::string& s = FgStrings[want.Fg & 0xFF];
    if (s.empty()) s = Format(Caps.Setaf, want.Fg);
    AppendSgrPart(s, out);
  }
  if (want.Bg >= 0 && want.Bg != cur.Bg) {
    std::string& s = BgStrings[want.Bg & 0xFF];
    if (s.empty()) s = Format(Caps.Setab, want.Bg);
    AppendSgrPart(s, out);
  }
  cur = want;
  Current.Known = true;
}

size_t TTerminalWriter::Moves(std::string_view one, std::string_view many, int n,
                              std::string* out) const {
  if (n <= 0) return 0;
  std::string formatted = Format(std::string(many), n);
  size_t byOne = one.empty() ? Never : one.size() * static_cast<size_t>(n);
  size_t byMany = formatted.empty() ? Never : formatted.size();
  if (byOne == Never && byMany == Never) return Never;
  if (out) {
    if (byOne <= byMany) {
      for (int i = 0; i < n; ++i) *out += one;
    } else {
      *out += formatted;
    }
  }
  return std::min(byOne, byMany);
}

size_t TTerminalWriter::RewriteCost(int y, int from, int to) const {
  if (!Current.Known || to - from > 8) return Never;
  size_t n = 0;
  for (int x = from; x < to; ++x) {
    const TCell& c = Shown[static_cast<size_t>(y) * Width + x];
    if (!(Styles[c.Attr] == Current.Style)) return Never;
    n += BlankAttr[c.Attr] ? 1 : Glyphs[c.Char].size();
  }
  return n;
}

void TTerminalWriter::MoveTo(int x, int y, std::string& out) {
  if (CurX == x && CurY == y && !PendingWrap) return;
  std::string cup = Format(Caps.Cup, y, x);
  size_t best = cup.empty() ? Never : cup.size();
  enum { Absolute, Relative, FromColumn0 } how = Absolute;

  // Along the row from column `from` to x: rewriting the cells there (they are already up to
  // date) or moving.
  auto horizontal = [&](int from, std::string* o) -> size_t {
    if (x == from) return 0;
    if (x < from) return Moves(Caps.Cub1, Caps.Cub, from - x, o);
    size_t rewrite = RewriteCost(y, from, x);
    size_t move = Moves(Caps.Cuf1, Caps.Cuf, x - from, nullptr);
    if (rewrite <= move) {
      if (o) {
        for (int i = from; i < x; ++i) {
          const TCell& c = Shown[static_cast<size_t>(y) * Width + i];
          *o += BlankAttr[c.Attr] ? std::string(" ") : Glyphs[c.Char];
        }
      }
      return rewrite;
    }
    return Moves(Caps.Cuf1, Caps.Cuf, x - from, o);
  };
  auto vertical = [&](std::string* o) -> size_t {
    if (y > CurY) return Moves(Caps.Cud1, Caps.Cud, y - CurY, o);
    return Moves(Caps.Cuu1, Caps.Cuu, CurY - y, o);
  };

  if (CurX >= 0 && CurY >= 0) {
    if (!PendingWrap) {
      size_t rel = vertical(nullptr) + horizontal(CurX, nullptr);
      if (rel < best) {
        best = rel;
        how = Relative;
      }
    }
    if (!Caps.Cr.empty()) {
      size_t cr = Caps.Cr.size() + vertical(nullptr) + horizontal(0, nullptr);
      if (cr < best) {
        best = cr;
        how = FromColumn0;
      }
    }
  }
  switch (how) {
    case Absolute:
      if (cup.empty() && !Caps.Home.empty()) {
        // A terminal without cup: from the top left corner.
        out += Caps.Home;
        CurX = CurY = 0;
        vertical(&out);
        horizontal(0, &out);
      } else {
        out += cup;
      }
      break;
    case Relative:
      vertical(&out);
      horizontal(CurX, &out);
      break;
    case FromColumn0:
      out += Caps.Cr;
      vertical(&out);
      horizontal(0, &out);
      break;
  }
  CurX = x;
  CurY = y;
  PendingWrap = false;
}

bool TTerminalWriter::WriteCell(const TCell& c, int x, int y, std::string& out) {
  const bool last = x == Width - 1;
  const bool bottomRight = last && y == Height - 1;
  const bool scrolls = bottomRight && Caps.AutoMargin && !Caps.WrapPending;
  // Writing there would scroll the whole screen: only with the auto margin off, else never.
  if (scrolls && (Caps.Rmam.empty() || Caps.Smam.empty())) return false;
  MoveTo(x, y, out);
  SetStyle(Styles[c.Attr], out);
  const std::string& g = BlankAttr[c.Attr] ? Glyphs[' '] : Glyphs[c.Char];
  if (scrolls) {
    out += Caps.Rmam;
    out += g;
    out += Caps.Smam;
    CurX = CurY = -1;
    return true;
  }
  out += g;
  if (!last) {
    ++CurX;
  } else if (Caps.AutoMargin && Caps.WrapPending) {
    PendingWrap = true;  // still on the last column until something else comes
  } else {
    CurX = CurY = -1;  // wrapped, or stayed: terminals differ
  }
  return true;
}

void TTerminalWriter::SetVisibility(int level, std::string& out) {
  if (level == Visibility) return;
  const std::string& s = level == 0 ? Caps.Civis : level == 2 ? Caps.Cvvis : Caps.Cnorm;
  if (level == 2 && s.empty()) {
    out += Caps.Cnorm;
  } else {
    out += s;
  }
  Visibility = level;
}

void TTerminalWriter::PlaceCursor(int x, int y, TCursorShape shape, std::string& out) {
  SgrEnd = std::string::npos;
  bool inside = x >= 0 && y >= 0 && x < Width && y < Height;
  if (!inside || shape == TCursorShape::Hidden) {
    SetVisibility(0, out);  // a hidden cursor may stay wherever drawing left it
    return;
  }
  // Move first, then show, so the cursor never blinks at a stale place.
  MoveTo(x, y, out);
  SetVisibility(shape == TCursorShape::Block ? 2 : 1, out);
}

void TTerminalWriter::Flush(const TScreenBuffer& screen, int cx, int cy, TCursorShape shape,
                            std::string& out) {
  SgrEnd = std::string::npos;
  const bool fresh = !Known || screen.Width != Width || screen.Height != Height;
  if (fresh) {
    Known = true;
    Width = screen.Width;
    Height = screen.Height;
    // Start from a clear screen; every cell is sent.
    Shown.assign(screen.Cells.size(), TCell{});
    out += Caps.Clear;
    CurX = CurY = Caps.Clear.empty() ? -1 : 0;
    PendingWrap = false;
  }
  for (int y = 0; y < Height; ++y) {
    const size_t row = static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) {
      const TCell& c = screen.Cells[row + x];
      TCell& s = Shown[row + x];
      if (!fresh && c == s) continue;
      if (!fresh && Styles[c.Attr] == Styles[s.Attr] &&
          (BlankAttr[c.Attr] ? BlankAttr[s.Attr]
                             : !BlankAttr[s.Attr] && Glyphs[c.Char] == Glyphs[s.Char])) {
        s = c;  // looks the same on this terminal
        continue;
      }
      // A run of the same cell: the character once, then the terminal repeats it.
      // Only ASCII: some terminals repeat nothing else.
      const std::string& g = BlankAttr[c.Attr] ? Glyphs[' '] : Glyphs[c.Char];
      int run = 1;
      if (!RepPrefix.empty() && g.size() == 1) {
        while (x + run < Width - 1 && screen.Cells[row + x + run] == c) ++run;
        if (!fresh) {
          while (run > 1 && Shown[row + x + run - 1] == c) --run;
        }
      }
      std::string rep = run > 2 ? Format(RepPrefix, 0, run) : std::string();
      if (!rep.empty() && rep.size() < g.size() * static_cast<size_t>(run - 1)) {
        WriteCell(c, x, y, out);
        out += rep;
        CurX = x + run;
        for (int i = 0; i < run; ++i) Shown[row + x + i] = c;
        x += run - 1;
        continue;
      }
      if (WriteCell(c, x, y, out)) s = c;
    }
  }
  PlaceCursor(cx, cy, shape, out);
}
