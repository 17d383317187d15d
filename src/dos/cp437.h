// Code page 437: the character set of the screen and of every definition file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The Unicode character code `c` shows as. 0x01-0x1F are the graphic symbols (☺ ☻ ♥ ...),
// 0x7F is ⌂; 0x00 stays U+0000 (a blank cell).
char32_t Cp437ToUnicode(uint8_t c);

// The CP437 code of `u`, or -1 when it has none. ASCII (0x00-0x7F) maps to itself; the
// graphic symbols map to their codes too (☺ -> 0x01, ⌂ -> 0x7F).
int UnicodeToCp437(char32_t u);

std::string Cp437ToUtf8(std::string_view cp437);

// Appends the UTF-8 bytes of `u`.
void AppendUtf8(std::string& out, char32_t u);

// The first character of UTF-8 text `s` into `u`: its length in bytes; 0 when `s` ends inside
// it (more bytes may come); -1 when the bytes are no UTF-8 (overlong forms and surrogates
// neither), the first of them to be passed over.
int DecodeUtf8(std::string_view s, char32_t& u);

// Characters without a CP437 form, and bytes that are not valid UTF-8, become `unknown`.
std::string Utf8ToCp437(std::string_view utf8, char unknown = '?');

// Upper case as DOS shows names: a-z, and the accented letters whose capital CP437 holds
// (é -> É, ä -> Ä, ñ -> Ñ ...).
char DosUpCase(char c);
std::string DosUpper(std::string_view s);

// Upper case of the letters a-z alone; every other byte, CP437's accented letters too, stays.
// The rule of hot keys, of what the administrator types into a definition and of help source
// keywords.
constexpr char AsciiUpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string AsciiUpper(std::string_view s);

}  // namespace dos
