#include "platform/drivers/events.h"

#include <array>

#include "dos/cp437.h"

namespace {

// A US PC keyboard, row by row: each key unshifted and shifted, and the scan code of the
// row's first key.
struct KeyRow {
  const char* Keys;
  const char* Shifted;
  uint8_t First;
};
constexpr KeyRow kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};
constexpr uint8_t kSpaceScan = 0x39;
const char* const kDigitRow = kRows[0].Keys;
constexpr int kDigitKeys = 12;
constexpr uint8_t kFirstAltDigit = 0x78;  // Alt with the digit row: 0x78 (1) to 0x83 (=)

// Printable ASCII -> scan code, and scan code -> the key's unshifted character.
struct KeyTables {
  std::array<uint8_t, 128> Scan{};
  std::array<char, 128> Key{};
};
constexpr KeyTables MakeKeyTables() {
  KeyTables t;
  for (const KeyRow& row : kRows) {
    for (int i = 0; row.Keys[i]; ++i) {
      const auto scan = static_cast<uint8_t>(row.First + i);
      t.Scan[static_cast<uint8_t>(row.Keys[i])] = scan;
      t.Scan[static_cast<uint8_t>(row.Shifted[i])] = scan;
      t.Key[scan] = row.Keys[i];
    }
  }
  t.Scan[' '] = kSpaceScan;
  t.Key[kSpaceScan] = ' ';
  return t;
}
constexpr KeyTables kKeys = MakeKeyTables();

bool IsDigitRow(uint8_t scan) {
  return scan >= kRows[0].First && scan < kRows[0].First + kDigitKeys;
}

}  // namespace

uint8_t ScanCodeOf(char c) {
  const auto u = static_cast<uint8_t>(c);
  return u < kKeys.Scan.size() ? kKeys.Scan[u] : 0;
}

uint16_t AltCodeOfScan(uint8_t scan) {
  if (IsDigitRow(scan)) scan = static_cast<uint8_t>(scan - kRows[0].First + kFirstAltDigit);
  return static_cast<uint16_t>(scan << 8);
}

uint16_t GetAltCode(char c) {
  if (static_cast<unsigned char>(c) == 240) return kbAltSpace;
  c = dos::AsciiUpCase(c);
  const uint8_t scan = ScanCodeOf(c);
  // Letters and the digit row's own characters; the signs shifted onto it have none.
  if ((c >= 'A' && c <= 'Z') || (IsDigitRow(scan) && kKeys.Key[scan] == c))
    return AltCodeOfScan(scan);
  return 0;
}

char GetAltChar(uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  if (keyCode == kbAltSpace) return static_cast<char>(240);
  const auto scan = static_cast<uint8_t>(keyCode >> 8);
  if (scan >= kFirstAltDigit && scan < kFirstAltDigit + kDigitKeys)
    return kDigitRow[scan - kFirstAltDigit];
  const char key = scan < kKeys.Key.size() ? dos::AsciiUpCase(kKeys.Key[scan]) : 0;
  return key >= 'A' && key <= 'Z' ? key : 0;
}

uint16_t CtrlToArrow(uint16_t keyCode) {
  static const uint16_t kArrows[] = {kbLeft, kbRight, kbUp,   kbDown, kbHome, kbEnd,
                                     kbDel,  kbIns,   kbPgUp, kbPgDn, kbBack};
  static const uint8_t kCtrl[] = {0x13, 0x04, 0x05, 0x18, 0x01, 0x06, 0x07, 0x16, 0x12, 0x03, 0x08};
  uint8_t ch = static_cast<uint8_t>(keyCode & 0xFF);
  for (size_t i = 0; i < sizeof(kCtrl); ++i)
    if (ch == kCtrl[i]) return kArrows[i];
  return keyCode;
}
