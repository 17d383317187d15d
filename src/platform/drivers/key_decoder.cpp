#include "platform/drivers/key_decoder.h"

#include <algorithm>

#include "dos/cp437.h"
#include "platform/drivers/events.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kMaxSequence = 64;  // longer than any key or mouse report; more is garbage

enum Modifier : unsigned { ModShift = 1, ModAlt = 2, ModCtrl = 4 };

// The gray keys and function keys, with their modified forms (0: as unmodified).
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };

uint16_t NamedCode(Named key, int fn, unsigned mods) {
  if (key == Named::F1) {  // fn 0..9
    if (fn < 0 || fn > 9) return 0;
    // F1 to F10 of each kind follow one another, a scan code apart.
    const uint16_t step = static_cast<uint16_t>(fn << 8);
    if (mods & ModAlt) return kbAltF1 + step;
    if (mods & ModCtrl) return kbCtrlF1 + step;
    if (mods & ModShift) return kbShiftF1 + step;
    return kbF1 + step;
  }
  struct Codes {
    uint16_t Plain, Ctrl;
  };
  static constexpr Codes table[] = {
      {kbUp, 0},
      {kbDown, 0},
      {kbLeft, kbCtrlLeft},
      {kbRight, kbCtrlRight},
      {kbHome, kbCtrlHome},
      {kbEnd, kbCtrlEnd},
      {kbPgUp, kbCtrlPgUp},
      {kbPgDn, kbCtrlPgDn},
      {kbIns, 0},
      {kbDel, 0},
  };
  const Codes& c = table[static_cast<int>(key)];
  if ((mods & ModCtrl) && c.Ctrl) return c.Ctrl;
  return c.Plain;
}

// The key a CSI or SS3 sequence names by its final letter: the arrows A-D, Home H, End F and
// F1-F4 P-S; 0 for any other.
uint16_t FinalLetterCode(char fin, unsigned mods) {
  switch (fin) {
    case 'A':
      return NamedCode(Named::Up, 0, mods);
    case 'B':
      return NamedCode(Named::Down, 0, mods);
    case 'C':
      return NamedCode(Named::Right, 0, mods);
    case 'D':
      return NamedCode(Named::Left, 0, mods);
    case 'H':
      return NamedCode(Named::Home, 0, mods);
    case 'F':
      return NamedCode(Named::End, 0, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return NamedCode(Named::F1, fin - 'P', mods);
    default:
      return 0;
  }
}

// rxvt's arrows with a modifier end in a-d, without a parameter.
uint16_t RxvtArrowCode(char fin, unsigned mods) {
  return FinalLetterCode(static_cast<char>(fin - 'a' + 'A'), mods);
}

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
unsigned ModsFromParam(int p) {
  return p > 1 ? static_cast<unsigned>(p - 1) & 7u : 0u;
}

void SetKey(TRawInput& out, uint16_t code) {
  out = TRawInput{};
  out.What = TRawInput::Key;
  out.KeyCode = code;
}

// Splits "1;5" into numbers; empty fields are -1. False when anything but digits and ';'.
bool ParseParams(std::string_view p, std::vector<int>& nums) {
  nums.assign(1, -1);
  for (char c : p) {
    if (c == ';') {
      nums.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& n = nums.back();
      n = n < 0 ? c - '0' : std::min(n * 10 + (c - '0'), 100000);
    } else {
      return false;
    }
  }
  return true;
}

int Param(const std::vector<int>& nums, size_t i, int dflt) {
  return i < nums.size() && nums[i] >= 0 ? nums[i] : dflt;
}

}  // namespace

uint16_t KeyCodeForChar(uint8_t c) {
  switch (c) {
    case 0x08:
    case 0x7F:
      return kbBack;
    case 0x09:
      return kbTab;
    case 0x0A:
      return kbCtrlEnter;
    case 0x0D:
      return kbEnter;
    case 0x1B:
      return kbEsc;
    case 0x1C:
      return 0x2B1C;
    case 0x1D:
      return 0x1B1D;
    case 0x1E:
      return 0x071E;
    case 0x1F:
      return 0x0C1F;
    case 0x00:
      return 0;
  }
  if (c <= 0x1A) return static_cast<uint16_t>(ScanCodeOf(static_cast<char>('a' + c - 1)) << 8 | c);
  if (c < 0x80) return static_cast<uint16_t>(ScanCodeOf(static_cast<char>(c)) << 8 | c);
  return c;  // other CP437 characters come from no key of their own
}

uint16_t AltKeyCodeForChar(uint8_t c) {
  if (c == ' ') return kbAltSpace;
  return AltCodeOfScan(ScanCodeOf(static_cast<char>(c)));
}

void TKeyDecoder::AddSequence(std::string_view bytes, uint16_t keyCode) {
  if (bytes.size() < 2 || bytes[0] != kEsc || bytes.size() > kMaxSequence || keyCode == 0) return;
  for (auto& s : Extra) {
    if (s.Bytes == bytes) return;  // the first definition wins
  }
  Extra.push_back({std::string(bytes), keyCode});
}

void TKeyDecoder::Feed(std::string_view bytes, uint64_t nowMs) {
  if (bytes.empty()) return;
  if (Pos > 0 && (Pos == Buffer.size() || Pos > 4096)) {
    Buffer.erase(0, Pos);
    Pos = 0;
  }
  Buffer.append(bytes);
  LastByteMs = nowMs;
}

bool TKeyDecoder::Next(TRawInput& input, uint64_t nowMs) {
  bool final = nowMs >= LastByteMs + kEscTimeoutMs;
  while (Pos < Buffer.size()) {
    std::string_view rest(Buffer.data() + Pos, Buffer.size() - Pos);
    Result r = Parse(rest, final, input);
    if (r.What == Status::Incomplete) return false;
    Pos += std::max<size_t>(r.Used, 1);
    if (r.What == Status::Done) return true;
  }
  return false;
}

int TKeyDecoder::WaitMs(uint64_t nowMs) const {
  if (Pos >= Buffer.size()) return -1;
  uint64_t due = LastByteMs + kEscTimeoutMs;
  return nowMs >= due ? 0 : static_cast<int>(due - nowMs);
}

TKeyDecoder::Result TKeyDecoder::Parse(std::string_view b, bool final, TRawInput& out) {
  uint8_t c = static_cast<uint8_t>(b[0]);
  if (c == 0x1B) return ParseEsc(b, final, out);
  if (c < 0x80) {
    uint16_t code = KeyCodeForChar(c);
    if (code == 0) return {Status::Skip, 1};
    SetKey(out, code);
    return {Status::Done, 1};
  }
  if (Utf8) return ParseUtf8(b, final, out);
  int cp = dos::UnicodeToCp437(c);  // Latin-1
  if (cp < 0x80) return {Status::Skip, 1};
  SetKey(out, static_cast<uint16_t>(cp));
  return {Status::Done, 1};
}

TKeyDecoder::Result TKeyDecoder::ParseEsc(std::string_view b, bool final, TRawInput& out) {
  if (b.size() == 1) {
    if (!final) return {Status::Incomplete, 0};
    SetKey(out, kbEsc);
    return {Status::Done, 1};
  }
  // Sequences terminfo gave us: the longest one matching wins.
  const Sequence* best = nullptr;
  bool longer = false;
  for (const auto& s : Extra) {
    if (b.starts_with(s.Bytes)) {
      if (!best || s.Bytes.size() > best->Bytes.size()) best = &s;
    } else if (std::string_view(s.Bytes).starts_with(b)) {
      longer = true;
    }
  }
  if (longer && !final) return {Status::Incomplete, 0};
  if (best) {
    SetKey(out, best->KeyCode);
    return {Status::Done, best->Bytes.size()};
  }
  if (b[1] == '[') return ParseCsi(b, final, out);
  if (b[1] == 'O') return ParseSs3(b, final, out);
  uint16_t alt = AltKeyCodeForChar(static_cast<uint8_t>(b[1]));
  if (alt != 0) {
    SetKey(out, alt);
    return {Status::Done, 2};
  }
  // ESC before a control key or a second ESC: the Esc key, then that byte on its own.
  SetKey(out, kbEsc);
  return {Status::Done, 1};
}

TKeyDecoder::Result TKeyDecoder::ParseCsi(std::string_view b, bool final, TRawInput& out) {
  if (b.size() == 2) {
    if (!final) return {Status::Incomplete, 0};
    SetKey(out, AltKeyCodeForChar('['));  // Alt-[ typed, nothing more came
    return {Status::Done, 2};
  }
  if (b[2] == '<') return ParseSgrMouse(b, final, out);
  if (b[2] == 'M') return ParseX10Mouse(b, final, out);
  if (b[2] == '[') {  // linux console F1-F5: CSI [ A..E
    if (b.size() < 4) return final ? Result{Status::Skip, b.size()} : Result{Status::Incomplete, 0};
    char k = b[3];
    if (k >= 'A' && k <= 'E') {
      SetKey(out, NamedCode(Named::F1, k - 'A', 0));
      return {Status::Done, 4};
    }
    return {Status::Skip, 4};
  }
  // Parameters 0x30-0x3F, intermediates 0x20-0x2F, then a final byte 0x40-0x7E; rxvt ends
  // shifted keys with '$'.
  size_t i = 2;
  while (i < b.size() && i < kMaxSequence) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c == '$' || (c >= 0x40 && c <= 0x7E)) break;
    if (c < 0x20 || c > 0x3F) return {Status::Skip, i};  // broken off: read the rest afresh
    ++i;
  }
  if (i >= kMaxSequence) return {Status::Skip, i};
  if (i >= b.size()) return final ? Result{Status::Skip, b.size()} : Result{Status::Incomplete, 0};
  const size_t used = i + 1;
  const char fin = b[i];
  std::vector<int> p;
  if (!ParseParams(b.substr(2, i - 2), p)) return {Status::Skip, used};
  uint16_t code = CsiKeyCode(fin, p);
  if (code == 0) return {Status::Skip, used};
  SetKey(out, code);
  return {Status::Done, used};
}

// The key of a whole CSI sequence: its final byte and parameters; 0 when it is no key.
uint16_t TKeyDecoder::CsiKeyCode(char fin, const std::vector<int>& p) const {
  unsigned mods = ModsFromParam(Param(p, 1, 1));
  switch (fin) {
    case 'R':
      // A cursor position report answering us late; F3 comes as CSI 1;m R.
      if (Param(p, 0, 1) != 1) return 0;
      return FinalLetterCode(fin, mods);
    case 'Z':
      return kbShiftTab;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return RxvtArrowCode(fin, ModShift);
    case '~':
      return NumberKeyCode(Param(p, 0, 0), mods);
    // rxvt: the modifiers in the final byte
    case '$':
      return NumberKeyCode(Param(p, 0, 0), ModShift);
    case '^':
      return NumberKeyCode(Param(p, 0, 0), ModCtrl);
    case '@':
      return NumberKeyCode(Param(p, 0, 0), ModCtrl | ModShift);
    default:
      return FinalLetterCode(fin, mods);
  }
}

// The key of CSI n ~ (and rxvt's n $, n ^, n @); 0 when none.
uint16_t TKeyDecoder::NumberKeyCode(int n, unsigned mods) const {
  switch (n) {
    case 1:
    case 7:
      return NamedCode(Named::Home, 0, mods);
    case 2:
      return NamedCode(Named::Ins, 0, mods);
    case 3:
      return NamedCode(Named::Del, 0, mods);
    case 4:
    case 8:
      return NamedCode(Named::End, 0, mods);
    case 5:
      return NamedCode(Named::PgUp, 0, mods);
    case 6:
      return NamedCode(Named::PgDn, 0, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return NamedCode(Named::F1, n - 11, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return NamedCode(Named::F1, n - 12, mods);
    case 23:
    case 24:
      // F11 and F12 have no code here; on the linux console and rxvt these are Shift-F1/F2.
      if (!ShiftF1FromF11) return 0;
      return NamedCode(Named::F1, n - 23, mods | ModShift);
    case 25:
    case 26:
      return NamedCode(Named::F1, n - 23, mods | ModShift);
    case 28:
    case 29:
      return NamedCode(Named::F1, n - 24, mods | ModShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return NamedCode(Named::F1, n - 25, mods | ModShift);
    default:
      return 0;
  }
}

TKeyDecoder::Result TKeyDecoder::ParseSs3(std::string_view b, bool final, TRawInput& out) {
  if (b.size() == 2) {
    if (!final) return {Status::Incomplete, 0};
    SetKey(out, AltKeyCodeForChar('O'));  // Alt-Shift-O, nothing more came
    return {Status::Done, 2};
  }
  // Old xterms put a modifier between: ESC O 5 P.
  size_t i = 2;
  while (i < b.size() && i < 8 && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i >= 8) return {Status::Skip, i};
  if (i >= b.size()) return final ? Result{Status::Skip, b.size()} : Result{Status::Incomplete, 0};
  std::vector<int> p;
  ParseParams(b.substr(2, i - 2), p);
  unsigned mods = ModsFromParam(p.size() > 1 ? Param(p, 1, 1) : Param(p, 0, 1));
  const size_t used = i + 1;
  const char k = b[i];
  // The keypad in application mode: Enter, digits, then the signs after their letters.
  static constexpr std::string_view keypad = "j*k+l,m-n.o/X=";
  const size_t at = keypad.find(k);
  uint16_t code = 0;
  if (k >= 'a' && k <= 'd') {
    code = RxvtArrowCode(k, ModCtrl);
  } else if (k == 'M') {
    code = kbEnter;
  } else if (k >= 'p' && k <= 'y') {
    code = KeyCodeForChar(static_cast<uint8_t>('0' + (k - 'p')));
  } else if (at != std::string_view::npos && at % 2 == 0) {
    code = KeyCodeForChar(static_cast<uint8_t>(keypad[at + 1]));
  } else {
    code = FinalLetterCode(k, mods);
  }
  if (code == 0) return {Status::Skip, used};
  SetKey(out, code);
  return {Status::Done, used};
}

TKeyDecoder::Result TKeyDecoder::ParseSgrMouse(std::string_view b, bool final, TRawInput& out) {
  // ESC [ < code ; x ; y M (press, motion, wheel) or m (release), 1-based cells.
  size_t i = 3;
  while (i < b.size() && i < kMaxSequence && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i >= kMaxSequence) return {Status::Skip, i};
  if (i >= b.size()) return final ? Result{Status::Skip, b.size()} : Result{Status::Incomplete, 0};
  if (b[i] != 'M' && b[i] != 'm') return {Status::Skip, i};
  std::vector<int> p;
  ParseParams(b.substr(3, i - 3), p);
  if (p.size() != 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return {Status::Skip, i + 1};
  bool ok = MouseReport(p[0], p[1] - 1, p[2] - 1, b[i] == 'm', out);
  return {ok ? Status::Done : Status::Skip, i + 1};
}

TKeyDecoder::Result TKeyDecoder::ParseX10Mouse(std::string_view b, bool final, TRawInput& out) {
  // ESC [ M then three bytes, each the value + 32; x and y 1-based.
  if (b.size() < 6) return final ? Result{Status::Skip, b.size()} : Result{Status::Incomplete, 0};
  int code = static_cast<uint8_t>(b[3]) - 32;
  int x = static_cast<uint8_t>(b[4]) - 33;
  int y = static_cast<uint8_t>(b[5]) - 33;
  if (code < 0 || x < 0 || y < 0) return {Status::Skip, 6};
  bool release = (code & 3) == 3 && !(code & (32 | 64));
  bool ok = MouseReport(code, x, y, release, out);
  return {ok ? Status::Done : Status::Skip, 6};
}

bool TKeyDecoder::MouseReport(int code, int x, int y, bool release, TRawInput& out) {
  out = TRawInput{};
  out.X = static_cast<int16_t>(std::min(x, 32767));
  out.Y = static_cast<int16_t>(std::min(y, 32767));
  if (code & 128) return false;  // buttons 8-11
  if (code & 64) {
    if (release || (code & 3) > 1) return false;  // horizontal wheel
    out.What = TRawInput::Wheel;
    out.WheelDelta = (code & 3) == 0 ? -1 : 1;
    out.Buttons = Held;
    return true;
  }
  static constexpr uint8_t bits[4] = {1, 4, 2, 0};  // left, middle, right, none
  uint8_t bit = bits[code & 3];
  if (code & 32) {
    // Motion: a report without a button means none is held, whatever we thought.
    if (bit == 0) Held = 0;
    Held |= bit;
  } else if (release) {
    Held = bit == 0 ? 0 : static_cast<uint8_t>(Held & ~bit);
  } else {
    if (bit == 0) return false;
    Held |= bit;
  }
  out.What = TRawInput::Mouse;
  out.Buttons = Held;
  return true;
}

TKeyDecoder::Result TKeyDecoder::ParseUtf8(std::string_view b, bool final, TRawInput& out) {
  char32_t cp = 0;
  const int n = dos::DecodeUtf8(b, cp);
  if (n == 0) return final ? Result{Status::Skip, 1} : Result{Status::Incomplete, 0};
  if (n < 0) return {Status::Skip, 1};  // what follows is read afresh
  const auto len = static_cast<size_t>(n);
  int ch = dos::UnicodeToCp437(cp);
  // No CP437 form, or one that would read as a control key (a typed ☺ is not Ctrl-A).
  if (ch < 0x20 || ch == 0x7F || ch > 0xFF) return {Status::Skip, len};
  SetKey(out, KeyCodeForChar(static_cast<uint8_t>(ch)));
  return {Status::Done, len};
}
