/*
 * Converts between characters, Alt key codes, control codes and scan codes by table lookup; what
 * matches nothing gives 0, except in CtrlToArrow, which hands its input back.
 */
#include "platform/events.h"

#include <cstring>

namespace {
// Scan codes of the letter and digit keys.
const char* const kAltLetters = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";  // from 0x10
constexpr uint8_t kFirstLetterScan = 0x10;
}  // namespace

uint16_t GetAltCode(char c) {
  if (c == 0) return 0;
  if (static_cast<unsigned char>(c) == 240) return kbAltSpace;
  c = UpCase(c);
  // The index in kAltLetters is the scan code less 0x10: 'a' becomes 'A' at index 14, so the
  // result is 0x1E00.
  for (int i = 0; i < 0x33 - kFirstLetterScan; ++i)
    if (kAltLetters[i] == c && c != 0) return static_cast<uint16_t>((kFirstLetterScan + i) << 8);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return kbAlt0;
  if (c == '-') return kbAltMinus;
  if (c == '=') return kbAltEqual;
  return 0;
}

char GetAltChar(uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  if (keyCode == kbAltSpace) return static_cast<char>(240);
  uint8_t scan = static_cast<uint8_t>(keyCode >> 8);
  // Scan codes in the gaps between the letter rows land on a zero, so they give 0 as unknown keys
  // do.
  if (scan >= kFirstLetterScan && scan < 0x33) return kAltLetters[scan - kFirstLetterScan];
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  if (scan == 0x82) return '-';
  if (scan == 0x83) return '=';
  return 0;
}

uint16_t CtrlToArrow(uint16_t keyCode) {
  static const uint16_t kArrows[] = {kbLeft, kbRight, kbUp,   kbDown, kbHome, kbEnd,
                                     kbDel,  kbIns,   kbPgUp, kbPgDn, kbBack};
  static const uint8_t kCtrl[] = {0x13, 0x04, 0x05, 0x18, 0x01, 0x06, 0x07, 0x16, 0x12, 0x03, 0x08};
  // The high byte plays no part in the match. The two tables pair up by index, so an entry added
  // to one needs its partner in the other.
  uint8_t ch = static_cast<uint8_t>(keyCode & 0xFF);
  for (size_t i = 0; i < sizeof(kCtrl); ++i)
    if (ch == kCtrl[i]) return kArrows[i];
  return keyCode;
}

uint8_t ScanCodeOf(char c) {
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                      "\\zxcvbnm,./"};
  static const uint8_t kStart[] = {0x02, 0x10, 0x1E, 0x2B};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                         "|ZXCVBNM<>?"};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r) {
    const char* p = std::strchr(kRows[r], c);
    // For a zero character strchr finds the terminator, hence the test of c. 's' is at offset 1 of
    // the third row: 0x1E + 1 = 0x1F, as for 'S'.
    if (p && c) return static_cast<uint8_t>(kStart[r] + (p - kRows[r]));
    p = std::strchr(kShifted[r], c);
    if (p && c) return static_cast<uint8_t>(kStart[r] + (p - kShifted[r]));
  }
  return 0;
}
