#pragma once
// What a CP437 cell shows on the terminal.
#include <cstdint>
#include <string>

// The Unicode character for a CP437 code; never a control character (code 0 is a blank).
char32_t GlyphUnicode(uint8_t c);
// A plain ASCII look-alike for terminals whose locale is not UTF-8: + - | for frames, # for
// blocks and shades, base letters for accented ones. Always 0x20-0x7E.
char GlyphAscii(uint8_t c);
// The bytes that show a CP437 code: its Unicode character in UTF-8 where the terminal takes
// UTF-8 and the character is one column wide (wcwidth, in the locale set), else GlyphAscii.
std::string GlyphBytes(uint8_t c, bool utf8);
