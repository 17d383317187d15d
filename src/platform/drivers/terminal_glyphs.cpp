#include "platform/drivers/terminal_glyphs.h"

#include <cwchar>
#include <string_view>

#include "dos/cp437.h"

namespace {

// 0x00-0x1F, 0x7F and 0x80-0xFF; 0x20-0x7E stand for themselves.
constexpr std::string_view kLow = " oo*****#o#oodd*><|!PS_|^v><L-^v";
constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAA"   // 80 accented letters
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    "#:#|++++++|+++++"   // B0 shades (the scroll bar's track apart from its # thumb), frames
    "++++-++++++++-++"   // C0
    "+++++++++++#####"   // D0 frames and blocks
    "aBGpSsutFOOd8fen"   // E0 Greek and mathematics
    "=+><()/~o..vn2# ";  // F0
static_assert(kLow.size() == 32 && kHigh.size() == 128);

}  // namespace

char32_t GlyphUnicode(uint8_t c) {
  if (c == 0) return U' ';
  char32_t u = dos::Cp437ToUnicode(c);
  return u < 0x20 || u == 0x7F ? U' ' : u;
}

char GlyphAscii(uint8_t c) {
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return '^';
  if (c < 0x80) return static_cast<char>(c);
  return kHigh[c - 0x80];
}

std::string GlyphBytes(uint8_t c, bool utf8) {
  const char32_t u = GlyphUnicode(c);
  if (!utf8 || (u >= 0x80 && wcwidth(static_cast<wchar_t>(u)) != 1)) {
    return std::string(1, GlyphAscii(c));
  }
  std::string bytes;
  dos::AppendUtf8(bytes, u);
  return bytes;
}
