#pragma once
// The off-screen grid of cells the view tree draws into; only a driver shows it.
#include <cstdint>
#include <vector>

struct TCell {
  uint8_t Char = ' ';   // CP437 code
  uint8_t Attr = 0x07;  // background in the high nibble, foreground in the low, bit 7 bright bg
  bool operator==(const TCell&) const = default;
};

class TScreenBuffer {
 public:
  TScreenBuffer() = default;
  TScreenBuffer(int width, int height) { Resize(width, height); }
  void Resize(int width, int height) {
    Width = width < 0 ? 0 : width;
    Height = height < 0 ? 0 : height;
    Cells.assign(static_cast<size_t>(Width) * Height, TCell{});
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  TCell& At(int x, int y) { return Cells[static_cast<size_t>(y) * Width + x]; }
  const TCell& At(int x, int y) const { return Cells[static_cast<size_t>(y) * Width + x]; }

  int Width = 0;
  int Height = 0;
  std::vector<TCell> Cells;
};
