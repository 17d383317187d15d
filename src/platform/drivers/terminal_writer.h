#pragma once
// Turns the grid last shown into the next one with as few bytes as the changed cells need.
// It keeps what the terminal shows and its state (cursor place, attributes, cursor shape) across
// flushes, so a typed character costs the character alone.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/colors.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/screen_buffer.h"

// The terminal's control strings, already stripped of padding. Parameterised ones are
// terminfo strings formatted with tparm; an empty string means the terminal lacks it.
struct TTermCaps {
  int Colors = 0;                       // as the driver reports it (0: none)
  bool Utf8 = false;                    // UTF-8 glyphs; else the ASCII look-alikes
  bool AutoMargin = false;              // am: writing the last column moves to the next row
  bool WrapPending = false;             // xenl: ...only when the next character comes
  bool Bce = false;                     // bce: erasing paints the current background
  bool RepeatsAscii = false;            // rep repeats ASCII characters (asked)
  bool RepeatsAny = false;              // rep repeats characters beyond ASCII (asked)
  bool Screen = false;                  // GNU screen: its erases ignore bce (asked)
  std::string Cup, Cuf, Cub, Cuu, Cud;  // parameterised moves
  std::string Cuf1, Cub1, Cuu1, Cud1, Cr, Home, Clear;
  std::string Sgr0, Bold, Rev, Smul, Dim;
  std::string Setaf, Setab;  // parameterised
  std::string Civis, Cnorm, Cvvis;
  std::string Rep;         // parameterised: character %p1, count %p2
  std::string Ech, El;     // erase characters (parameterised), erase to the end of the line
  std::string Rmam, Smam;  // auto margin off and on again, for the bottom right cell
  std::string U7;          // asks for a cursor position report

  // The strings of the terminal set up with setupterm().
  static TTermCaps FromTerminfo(int colors, bool utf8);
};

class TTerminalWriter {
 public:
  explicit TTerminalWriter(TTermCaps caps);

  // Appends what shows `screen` and puts the cursor at (x, y) with `shape`. Only cells that
  // differ from the last flush are sent.
  void Flush(const TScreenBuffer& screen, int x, int y, TCursorShape shape, std::string& out);
  // The cursor alone (cells unchanged).
  void PlaceCursor(int x, int y, TCursorShape shape, std::string& out);
  // Nothing shown is known any more (resized, or the screen was cleared by others): the next
  // flush clears and sends every cell.
  void Invalidate();
  // Attributes to normal and the cursor visible, as when we leave.
  void Reset(std::string& out);

  // terminfo cannot say what rep does (tmux 3.3 repeats only ASCII, mosh nothing, under a
  // TERM that promises it) nor whether the terminal is GNU screen, so the terminal is asked,
  // in one round trip: a few characters with repeats on the second row (the first flush
  // clears them), the secondary device attributes, then the cursor position, which says how
  // far the repeats went and comes after the attributes of any terminal that answers them.
  // Question() is "" when nothing can be asked; TakeAnswer() takes the answers out of what
  // the terminal sent (false while the cursor report is not there). Unanswered: no repeats.
  std::string Question();
  bool TakeAnswer(std::string& input);
  // GNU screen, by its answer or as the environment says.
  void SetScreen();
  bool Screen() const { return Caps.Screen; }

  // What a CP437 code shows as, for tests.
  const std::string& Glyph(uint8_t c) const { return Glyphs[c]; }

 private:
  struct TStyleState {
    bool Known = false;
    TTermStyle Style;
  };

  // Moves the cursor the shortest way; cells left of x on row y must be up to date in Shown.
  void MoveTo(int x, int y, std::string& out);
  void SetStyle(const TTermStyle& style, std::string& out);
  void AppendSgrPart(std::string_view s, std::string& out);
  // False when the cell cannot be written without scrolling the screen.
  bool WriteCell(const TCell& c, int x, int y, std::string& out);
  // Sends the cell at (x, y) and the same cells after it where one repeat or erase does them
  // for fewer bytes; returns how many cells are done.
  int SendRun(const TScreenBuffer& screen, int x, int y, bool fresh, std::string& out);
  // Clears the screen; true when the cells it leaves are known (Shown holds them).
  bool ClearScreen(const TScreenBuffer& screen, std::string& out);
  // The current attributes show this cell as it is (for a blank: the same background).
  bool Fits(const TCell& c) const;
  // An erase shows this cell as it is.
  bool Erases(const TCell& c) const;
  // Equal for cells that look the same on this terminal.
  uint16_t Look(const TCell& c) const {
    return static_cast<uint16_t>(StyleId[c.Attr] << 8 |
                                 (BlankAttr[c.Attr] ? GlyphId[' '] : GlyphId[c.Char]));
  }
  // The repeat that makes n of the character just written, and the erase of n cells; cached.
  const std::string& RepeatString(int n);
  const std::string& EraseString(int n);
  void SetVisibility(int level, std::string& out);
  size_t Moves(std::string_view one, std::string_view many, int n, std::string* out) const;
  // Bytes that rewrite the shown cells [from, to) of row y as they are, when that needs no
  // attribute change; else a cost that never wins.
  size_t RewriteCost(int y, int from, int to) const;
  // What erasing shows, from the capabilities.
  void SetErases();

  TTermCaps Caps;
  std::array<std::string, 256> Glyphs;     // CP437 code -> bytes
  std::array<TTermStyle, 256> Styles;      // attribute byte -> style (Blank cleared)
  std::array<bool, 256> BlankAttr{};       // attribute shows nothing but a blank
  std::array<bool, 256> EraseAttr{};       // an erase shows its blank
  std::array<uint8_t, 256> StyleId{};      // attribute -> the first with the same style
  std::array<uint8_t, 256> GlyphId{};      // CP437 code -> the first with the same bytes
  std::array<std::string, 256> FgStrings;  // colour -> setaf, filled on use
  std::array<std::string, 256> BgStrings;
  std::string RepPrefix;  // Rep after its leading %p1%c, when it has that form
  std::vector<std::string> RepStrings, EchStrings;  // by count

  bool Known = false;  // Shown is what the terminal shows
  std::vector<TCell> Shown;
  int Width = 0;
  int Height = 0;
  int CurX = -1;  // the terminal's cursor; -1: not known
  int CurY = -1;
  bool PendingWrap = false;  // at the last column, the next character would wrap
  bool CornerStale = false;  // the bottom right cell could not be written: Shown is not it
  TStyleState Current;
  size_t SgrEnd = std::string::npos;  // out ends with a mergeable SGR that ends here
  int Visibility = -1;                // 0 hidden, 1 normal, 2 very visible; -1 not known
};
