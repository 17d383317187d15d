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

// Characters without a CP437 form, and bytes that are not valid UTF-8, become `unknown`.
std::string Utf8ToCp437(std::string_view utf8, char unknown = '?');

// Upper case as DOS shows names: a-z, and the accented letters whose capital CP437 holds
// (é -> É, ä -> Ä, ñ -> Ñ ...).
char DosUpCase(char c);
std::string DosUpper(std::string_view s);

}  // namespace dos
