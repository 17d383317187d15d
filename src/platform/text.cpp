/*
 * Measures texts with "~" marks and fills a row of cells that a view then writes to the screen.
 * Cells outside the buffer are skipped on both sides, so a negative indent cuts off the start of a
 * text.
 */
#include "platform/text.h"

#include "dos/cp437.h"

int CStrLen(std::string_view s) {
  int n = 0;
  for (char c : s)
    if (c != '~') ++n;
  return n;
}

char HotKey(std::string_view s) {
  auto p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return dos::AsciiUpCase(s[p + 1]);
}

void TDrawBuffer::MoveChar(int indent, char c, uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < Width(); ++i) {
    if (i < 0) continue;
    // A zero character keeps the one in the cell, so a call can recolour cells without changing
    // their text.
    if (c != 0) cells_[i].Char = static_cast<uint8_t>(c);
    if (attr != 0) cells_[i].Attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view s, uint8_t attr) {
  int i = indent;
  for (char c : s) {
    if (i >= Width()) break;
    if (i >= 0) {
      cells_[i].Char = static_cast<uint8_t>(c);
      if (attr != 0) cells_[i].Attr = attr;
    }
    ++i;
  }
}

void TDrawBuffer::MoveCStr(int indent, std::string_view s, uint16_t attrs) {
  int i = indent;
  bool high = false;
  for (char c : s) {
    if (c == '~') {
      high = !high;
      // A tilde takes no column, so the text fills as many cells as CStrLen counts.
      continue;
    }
    if (i >= Width()) break;
    if (i >= 0) {
      cells_[i].Char = static_cast<uint8_t>(c);
      uint8_t a = high ? static_cast<uint8_t>(attrs >> 8) : static_cast<uint8_t>(attrs & 0xFF);
      if (a != 0) cells_[i].Attr = a;
    }
    ++i;
  }
}

void TDrawBuffer::MoveBuf(int indent, const TCell* src, int count) {
  for (int k = 0; k < count; ++k)
    if (indent + k >= 0 && indent + k < Width()) cells_[indent + k] = src[k];
}

// Unlike the Move calls with an attr argument, this stores 0 as well.
void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
  if (indent >= 0 && indent < Width()) cells_[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (indent >= 0 && indent < Width()) cells_[indent].Char = static_cast<uint8_t>(c);
}
