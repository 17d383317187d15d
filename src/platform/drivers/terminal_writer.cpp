#include "platform/drivers/terminal_writer.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/drivers/terminal_glyphs.h"
#include "platform/drivers/terminfo.h"

// term.h defines macros named after capabilities (columns, lines...); we use none of them.
#undef columns
#undef lines

namespace {

// A terminfo string as sent: without the delays.
std::string Str(const char* name) {
  std::string out;
  AppendWithoutDelays(out, TerminfoString(name));
  return out;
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

constexpr size_t kNever = SIZE_MAX / 4;  // a cost that loses every comparison, and sums safely

}  // namespace

TTermCaps TTermCaps::FromTerminfo(int colors, bool utf8) {
  TTermCaps c;
  c.Colors = colors;
  c.Utf8 = utf8;
  c.AutoMargin = tigetflag(const_cast<char*>("am")) > 0;
  c.WrapPending = tigetflag(const_cast<char*>("xenl")) > 0;
  c.Bce = tigetflag(const_cast<char*>("bce")) > 0;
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
  c.Dim = Str("dim");
  if (colors > 0) {
    c.Setaf = Str("setaf");
    c.Setab = Str("setab");
  }
  c.Civis = Str("civis");
  c.Cnorm = Str("cnorm");
  c.Cvvis = Str("cvvis");
  c.Rep = Str("rep");
  c.Ech = Str("ech");
  c.El = Str("el");
  c.Rmam = Str("rmam");
  c.Smam = Str("smam");
  c.U7 = Str("u7");
  return c;
}

TTerminalWriter::TTerminalWriter(TTermCaps caps) : Caps(std::move(caps)) {
  for (int c = 0; c < 256; ++c) Glyphs[c] = GlyphBytes(static_cast<uint8_t>(c), Caps.Utf8);
  // A direct-colour terminal takes numbers from 16 up as RGB values: keep to the sixteen.
  const int palette = Caps.Colors > 256 ? 16 : Caps.Colors;
  for (int a = 0; a < 256; ++a) {
    TTermStyle s = MapAttribute(static_cast<uint8_t>(a), palette);
    BlankAttr[a] = s.Blank;
    s.Blank = false;
    Styles[a] = s;
  }
  SetErases();
  // Numbers for what a cell looks like, so that comparing looks compares no strings.
  std::map<std::tuple<int16_t, int16_t, bool, bool, bool>, uint8_t> styles;
  std::map<std::string, uint8_t> glyphs;
  for (int i = 0; i < 256; ++i) {
    const TTermStyle& st = Styles[i];
    StyleId[i] =
        styles.try_emplace({st.Fg, st.Bg, st.Bold, st.Reverse, st.Underline}, i).first->second;
    GlyphId[i] = glyphs.try_emplace(Glyphs[i], i).first->second;
  }
  // Only the form "the character, then a sequence of the count" can repeat a UTF-8 character.
  if (Caps.Rep.starts_with("%p1%c")) RepPrefix = Caps.Rep.substr(5);
}

void TTerminalWriter::SetErases() {
  // GNU screen erases with the default background whatever terminfo says (defbce off).
  if (Caps.Screen) Caps.Bce = false;
  // An erase of characters only where it paints the current background, as the text would.
  if (!Caps.Bce) Caps.Ech.clear();
  EchStrings.clear();
  for (int a = 0; a < 256; ++a) {
    // Erased cells show the background alone: the current one with bce, else the default.
    const TTermStyle& s = Styles[a];
    EraseAttr[a] = !s.Reverse && !s.Underline && (Caps.Bce || s.Bg < 0);
  }
}

void TTerminalWriter::SetScreen() {
  Caps.Screen = true;
  SetErases();
}

std::string TTerminalWriter::Question() {
  if (Caps.U7 != "\x1b[6n" || Caps.Cup.empty()) return {};
  std::string q = Format(Caps.Cup, 1, 0);
  if (!RepPrefix.empty()) {
    // From column 1: "-" repeated to 3, then (UTF-8) the shade repeated to 5. The cursor ends
    // on column 9 where both are repeated, 5 where only ASCII is, 7 where only the shade is,
    // 3 where neither is (4, 6, 12 and 14 where the shade is two columns wide). Without
    // UTF-8: "-" repeated to 6, the cursor on column 7, else 2.
    const std::string& shade = Glyphs[0xB0];
    const bool utf8 = shade.size() > 1;
    q += '-';
    q += RepeatString(utf8 ? 3 : 6);
    if (utf8) q += shade + RepeatString(5);
  }
  q += "\x1b[>c";  // GNU screen answers ESC [ > 83 ; version ; 0 c
  q += Caps.U7 + Caps.Cr;
  q += Caps.El;
  CurX = CurY = -1;
  PendingWrap = false;
  return q;
}

namespace {

// The numbers of a report "ESC [ <lead> n ; n ... <final>" starting at `at`; its end past
// the final byte, or npos when there is none at `at` (or it has not all come yet).
size_t Report(std::string_view in, size_t at, char lead, char final, std::vector<int>& n) {
  size_t i = at + 2;
  if (lead != 0) {
    if (i >= in.size() || in[i] != lead) return std::string_view::npos;
    ++i;
  }
  n.assign(1, 0);
  for (; i < in.size() && i - at < 32; ++i) {
    const char c = in[i];
    if (c >= '0' && c <= '9') {
      n.back() = std::min(n.back() * 10 + (c - '0'), 100000);
    } else if (c == ';') {
      n.push_back(0);
    } else {
      return c == final ? i + 1 : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool TTerminalWriter::TakeAnswer(std::string& input) {
  const bool asked = !RepPrefix.empty();
  const bool utf8 = Glyphs[0xB0].size() > 1;
  std::vector<int> n;
  for (size_t at = input.find("\x1b["); at != std::string::npos;) {
    size_t end = Report(input, at, '>', 'c', n);
    if (end != std::string::npos) {
      // The secondary device attributes come before the cursor report, if at all.
      if (n[0] == 83) SetScreen();
      input.erase(at, end - at);
      at = input.find("\x1b[", at);
      continue;
    }
    end = Report(input, at, 0, 'R', n);
    // Asked on the second row: a report on another row is a key (F3 with Shift: ESC [ 1 ; 2 R),
    // and one without a column is no report at all.
    if (end != std::string::npos && n.size() == 2 && n[0] == 2 && n[1] >= 1) {
      input.erase(at, end - at);
      const int column = n[1];
      if (asked && utf8) {
        Caps.RepeatsAscii = column == 5 || column == 9 || column == 6 || column == 14;
        Caps.RepeatsAny = column == 9;
      } else if (asked) {
        Caps.RepeatsAscii = column == 7;
      }
      return true;
    }
    at = input.find("\x1b[", at + 1);
  }
  return false;
}

void TTerminalWriter::Invalidate() {
  Known = false;
  Shown.clear();
  Width = Height = 0;
  CurX = CurY = -1;
  PendingWrap = false;
  Current.Known = false;
}

bool TTerminalWriter::Fits(const TCell& c) const {
  if (!Current.Known) return false;
  const TTermStyle& want = Styles[c.Attr];
  const TTermStyle& cur = Current.Style;
  if (want == cur) return true;
  // A blank shows only its background: any foreground and boldness will do.
  return (BlankAttr[c.Attr] || GlyphId[c.Char] == GlyphId[' ']) && want.Bg == cur.Bg &&
         !want.Reverse && !cur.Reverse && !want.Underline && !cur.Underline;
}

bool TTerminalWriter::Erases(const TCell& c) const {
  return EraseAttr[c.Attr] && (BlankAttr[c.Attr] || GlyphId[c.Char] == GlyphId[' ']);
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
               (cur.Underline && !want.Underline) || (cur.Dim && !want.Dim) ||
               (cur.Fg >= 0 && want.Fg < 0) || (cur.Bg >= 0 && want.Bg < 0);
  if (reset) {
    AppendSgrPart(Caps.Sgr0, out);
    cur = TTermStyle{};
  }
  if (want.Bold && !cur.Bold) AppendSgrPart(Caps.Bold, out);
  if (want.Reverse && !cur.Reverse) AppendSgrPart(Caps.Rev, out);
  if (want.Underline && !cur.Underline) AppendSgrPart(Caps.Smul, out);
  if (want.Dim && !cur.Dim) AppendSgrPart(Caps.Dim, out);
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
  size_t byOne = one.empty() ? kNever : one.size() * static_cast<size_t>(n);
  size_t byMany = formatted.empty() ? kNever : formatted.size();
  if (byOne == kNever && byMany == kNever) return kNever;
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
  if (!Current.Known || to - from > 8) return kNever;
  size_t n = 0;
  for (int x = from; x < to; ++x) {
    const TCell& c = Shown[static_cast<size_t>(y) * Width + x];
    if (!Fits(c)) return kNever;
    n += BlankAttr[c.Attr] ? 1 : Glyphs[c.Char].size();
  }
  return n;
}

void TTerminalWriter::MoveTo(int x, int y, std::string& out) {
  if (CurX == x && CurY == y && !PendingWrap) return;
  std::string cup = Format(Caps.Cup, y, x);
  size_t best = cup.empty() ? kNever : cup.size();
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
  // Writing there would scroll the whole screen: only with the auto margin off, or by erasing
  // a blank, else never.
  if (scrolls && (Caps.Rmam.empty() || Caps.Smam.empty())) {
    // What shows there stays unknown: no later frame may take it for shown.
    CornerStale = !Erases(c) || (Caps.El.empty() && Caps.Ech.empty());
    if (CornerStale) return false;
    MoveTo(x, y, out);
    if (!Fits(c)) SetStyle(Styles[c.Attr], out);
    out += Caps.El.empty() ? EraseString(1) : Caps.El;
    return true;
  }
  MoveTo(x, y, out);
  if (!Fits(c)) SetStyle(Styles[c.Attr], out);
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
  if (level == 0) {
    out += Caps.Civis;
  } else {
    // cvvis need not show a hidden cursor (screen's only makes it "very"): cnorm first then.
    if (level == 1 || Caps.Cvvis.empty() || Visibility != 1) out += Caps.Cnorm;
    if (level == 2) out += Caps.Cvvis;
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

bool TTerminalWriter::ClearScreen(const TScreenBuffer& screen, std::string& out) {
  if (Caps.Clear.empty()) return false;
  // Cleared with the background of the commonest blank, those blanks need not be sent.
  std::array<int, 256> blanks{};
  for (const TCell& c : screen.Cells) {
    if (Erases(c)) ++blanks[c.Attr];
  }
  int best = 0;
  for (int a = 1; a < 256; ++a) {
    if (blanks[a] > blanks[best]) best = a;
  }
  const bool known = blanks[best] >= 16;
  if (known && !Fits(TCell{' ', static_cast<uint8_t>(best)})) SetStyle(Styles[best], out);
  out += Caps.Clear;
  SgrEnd = std::string::npos;
  CurX = CurY = 0;
  PendingWrap = false;
  if (known) Shown.assign(screen.Cells.size(), TCell{' ', static_cast<uint8_t>(best)});
  return known;
}

const std::string& TTerminalWriter::RepeatString(int n) {
  if (RepStrings.size() <= static_cast<size_t>(n)) RepStrings.resize(static_cast<size_t>(n) + 1);
  std::string& s = RepStrings[static_cast<size_t>(n)];
  if (s.empty()) s = Format(RepPrefix, 0, n);
  return s;
}

const std::string& TTerminalWriter::EraseString(int n) {
  if (EchStrings.size() <= static_cast<size_t>(n)) EchStrings.resize(static_cast<size_t>(n) + 1);
  std::string& s = EchStrings[static_cast<size_t>(n)];
  if (s.empty()) s = Format(Caps.Ech, n);
  return s;
}

int TTerminalWriter::SendRun(const TScreenBuffer& screen, int x, int y, bool fresh,
                             std::string& out) {
  const size_t row = static_cast<size_t>(y) * Width;
  const TCell& c = screen.Cells[row + x];
  const std::string& g = BlankAttr[c.Attr] ? Glyphs[' '] : Glyphs[c.Char];
  const bool erases = Erases(c) && (!Caps.Ech.empty() || !Caps.El.empty());
  // As far as the terminal was seen to repeat: some repeat only ASCII, some nothing.
  const bool repeats = !RepPrefix.empty() && (g.size() == 1 ? Caps.RepeatsAscii : Caps.RepeatsAny);
  int full = 1;  // the same cell from x on; [x, x + run) needs sending
  if (erases || repeats) {
    while (x + full < Width && screen.Cells[row + x + full] == c) ++full;
  }
  int run = full;
  if (!fresh) {
    while (run > 1 && Shown[row + x + run - 1] == c) --run;
  }
  enum { Write, Repeat, Erase, EraseLine } how = Write;
  size_t best = g.size() * static_cast<size_t>(run);
  if (run > 1 && erases) {
    if (x + full == Width && !Caps.El.empty() && Caps.El.size() < best) {
      best = Caps.El.size();
      how = EraseLine;
    }
    if (!Caps.Ech.empty() && how == Write) {
      // The cursor stays: getting past the erased cells again costs a move.
      size_t cost = EraseString(run).size() +
                    (x + run < Width ? Moves(Caps.Cuf1, Caps.Cuf, run, nullptr) : 0);
      if (cost < best) {
        best = cost;
        how = Erase;
      }
    }
  }
  // The run may end on the last column where that leaves the cursor as writing it would;
  // never where it would wrap at once.
  int reps = std::min(run, Caps.AutoMargin && !Caps.WrapPending ? Width - 1 - x : run);
  if (repeats && reps > 2 &&
      g.size() + RepeatString(reps).size() + g.size() * (run - reps) < best) {
    how = Repeat;
  }
  switch (how) {
    case Write:
      if (WriteCell(c, x, y, out)) Shown[row + x] = c;
      return 1;
    case Repeat:
      WriteCell(c, x, y, out);
      out += RepeatString(reps);
      for (int i = 0; i < reps; ++i) Shown[row + x + i] = c;
      if (x + reps < Width) {
        CurX = x + reps;
      } else if (Caps.AutoMargin) {
        CurX = Width - 1;
        PendingWrap = true;
      } else {
        CurX = CurY = -1;  // stayed or not: terminals differ
      }
      return reps;
    case Erase:
    case EraseLine:
      MoveTo(x, y, out);
      if (!Fits(c)) SetStyle(Styles[c.Attr], out);
      out += how == Erase ? EraseString(run) : Caps.El;
      if (how == EraseLine) run = full;
      for (int i = 0; i < run; ++i) Shown[row + x + i] = c;
      return run;
  }
  return 1;
}

void TTerminalWriter::Flush(const TScreenBuffer& screen, int cx, int cy, TCursorShape shape,
                            std::string& out) {
  SgrEnd = std::string::npos;
  bool fresh = !Known || screen.Width != Width || screen.Height != Height;
  if (fresh) {
    Known = true;
    Width = screen.Width;
    Height = screen.Height;
    // Start from a clear screen: cells it does not leave as they should be are all sent.
    Shown.assign(screen.Cells.size(), TCell{});
    CornerStale = false;
    CurX = CurY = -1;
    PendingWrap = false;
    fresh = !ClearScreen(screen, out);
  }
  for (int y = 0; y < Height; ++y) {
    const size_t row = static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width;) {
      const TCell& c = screen.Cells[row + x];
      TCell& s = Shown[row + x];
      const bool stale = CornerStale && y == Height - 1 && x == Width - 1;
      if (!fresh && !stale && (c == s || Look(c) == Look(s))) {
        s = c;  // the same, or looks the same on this terminal
        ++x;
        continue;
      }
      x += SendRun(screen, x, y, fresh, out);
    }
  }
  PlaceCursor(cx, cy, shape, out);
}
