/*
 * Converts between CP437 bytes, Unicode and UTF-8, and upper-cases CP437 text. Two tables give the
 * Unicode value of the codes outside printable ASCII; the reverse direction searches a sorted
 * array built from the same tables plus the aliases, so a table change reaches both directions.
 * The string functions work a character at a time through the single-character ones: Utf8ToCp437
 * decodes with DecodeUtf8 and then looks the result up with UnicodeToCp437, and Cp437ToUtf8 goes
 * the other way through AppendUtf8.
 */
#include "dos/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dos {
namespace {

constexpr char16_t kLow[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by the code less 0x80: 0x82 is entry 2, U+00E9. The row comments give the code of each
// row's first entry.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Look-alikes that text from elsewhere often uses for a CP437 character.
constexpr std::pair<char16_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2126, 0xEA},  // ohm sign
    {0x2205, 0xED},  // empty set
    {0x03D5, 0xED},  // phi symbol
    {0x2208, 0xEE},  // element of
    {0x2211, 0xE4},  // n-ary sum
};

struct Reverse {
  // The size is exactly what the constructor fills in. A spare {0, 0} entry would lie after the
  // sorted part and break the binary search, so a new group of entries must be added to both.
  std::array<std::pair<char16_t, uint8_t>, 32 + 1 + 128 + std::size(kAliases)> map{};
  Reverse() {
    size_t n = 0;
    for (int c = 0; c < 32; ++c) map[n++] = {kLow[c], uint8_t(c)};
    map[n++] = {0x2302, 0x7F};
    for (int c = 0; c < 128; ++c) map[n++] = {kHigh[c], uint8_t(0x80 + c)};
    for (auto& a : kAliases) map[n++] = a;
    std::sort(map.begin(), map.begin() + n);
  }
};

const Reverse& ReverseMap() {
  // Built and sorted at the first call, then shared unchanged by later ones.
  static const Reverse r;
  return r;
}

// Maps each byte to itself first, so a letter whose capital CP437 lacks stays as it is: 0x85 (à)
// has no À to go to.
constexpr std::array<uint8_t, 256> MakeUpperTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = uint8_t(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = uint8_t(c - 32);
  t[0x81] = 0x9A;  // ü
  t[0x82] = 0x90;  // é
  t[0x84] = 0x8E;  // ä
  t[0x86] = 0x8F;  // å
  t[0x87] = 0x80;  // ç
  t[0x91] = 0x92;  // æ
  t[0x94] = 0x99;  // ö
  t[0xA4] = 0xA5;  // ñ
  return t;
}
constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

}  // namespace

char32_t Cp437ToUnicode(uint8_t c) {
  if (c < 0x20) return kLow[c];
  if (c < 0x7F) return c;
  if (c == 0x7F) return 0x2302;
  return kHigh[c - 0x80];
}

int UnicodeToCp437(char32_t u) {
  // ASCII, control codes included, is the same in CP437, as Utf8ToCp437 takes it.
  if (u < 0x80) return int(u);
  // Must come before the cast to char16_t, which would cut U+100E9 down to 0x00E9 and wrongly find
  // é.
  if (u > 0xFFFF) return -1;
  const auto& m = ReverseMap().map;
  // Pairs sort by character first, and 0 is the lowest code, so the search lands on the first
  // entry for `u` if there is one: U+00E9 finds {0x00E9, 0x82}.
  auto it = std::lower_bound(m.begin(), m.end(), std::pair<char16_t, uint8_t>{char16_t(u), 0});
  if (it != m.end() && it->first == u) return it->second;
  return -1;
}

// The lead byte carries the length and the top bits, each further byte six more: U+00E9 becomes C3
// A9, U+2500 becomes E2 94 80.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xF0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3F));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A lower bound only: a line-drawing byte such as 0xC4 grows to three bytes.
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto c = uint8_t(ch);
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(c));
    }
  }
  return out;
}

int DecodeUtf8(std::string_view s, char32_t& u) {
  if (s.empty()) return 0;
  const auto b = uint8_t(s[0]);
  if (b < 0x80) {
    u = b;
    return 1;
  }
  size_t len = 0;
  char32_t min = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so these fall
  // through to -1 along with stray continuation bytes.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, u = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, u = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, u = b & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (size_t k = 1; k < len; ++k) {
    // Reached only while the bytes so far fit: E2 94 alone gives 0, but E2 41 gives -1. In both
    // cases `u` may already hold a partial value, so it counts only with a positive result.
    if (k >= s.size()) return 0;
    const auto cont = uint8_t(s[k]);
    if ((cont & 0xC0) != 0x80) return -1;
    u = (u << 6) | (cont & 0x3F);
  }
  // `min` catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  return int(len);
}

std::string Utf8ToCp437(std::string_view s, char unknown) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (uint8_t(s[i]) < 0x80) {
      // Plain ASCII passes through; control codes are the same bytes in CP437.
      out += s[i++];
      continue;
    }
    char32_t u = 0;
    const int len = DecodeUtf8(s.substr(i), u);
    // A character cut off at the end counts as bad here too: a final E2 94 gives two unknowns,
    // whereas a whole character that CP437 lacks gives one.
    if (len <= 0) {
      // One unknown per bad byte, so the shown name keeps the native name's length.
      out += unknown;
      ++i;
      continue;
    }
    int c = UnicodeToCp437(u);
    out += c < 0 ? unknown : char(c);
    i += size_t(len);
  }
  return out;
}

char DosUpCase(char c) {
  // The cast matters where char is signed: 0x82 would otherwise be a negative index.
  return char(kUpper[uint8_t(c)]);
}

std::string DosUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = DosUpCase(c);
  return out;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpCase(c);
  return out;
}

}  // namespace dos
