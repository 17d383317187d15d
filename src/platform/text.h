#pragma once
// Texts with "~" marking the highlighted letters; the draw buffer views fill before writing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/screen_buffer.h"

// Length without the tildes.
int CStrLen(std::string_view s);
// The upper-cased character after the first "~", or 0.
char HotKey(std::string_view s);

class TDrawBuffer {
 public:
  explicit TDrawBuffer(int width = 0) : cells_(static_cast<size_t>(width > 0 ? width : 0)) {}
  int Width() const { return static_cast<int>(cells_.size()); }
  void Resize(int width) { cells_.resize(static_cast<size_t>(width > 0 ? width : 0)); }
  // All move operations clip at the buffer's end; attr 0 leaves the attribute as it is.
  void MoveChar(int indent, char c, uint8_t attr, int count);
  void MoveStr(int indent, std::string_view s, uint8_t attr);
  // Toggles between attrs low byte and high byte at each "~"; the tildes are not drawn.
  void MoveCStr(int indent, std::string_view s, uint16_t attrs);
  void MoveBuf(int indent, const TCell* src, int count);
  void PutAttribute(int indent, uint8_t attr);
  void PutChar(int indent, char c);
  TCell& operator[](int i) { return cells_[static_cast<size_t>(i)]; }
  const TCell* Data() const { return cells_.data(); }

 private:
  std::vector<TCell> cells_;
};
