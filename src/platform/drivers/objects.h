#pragma once
// Points and rectangles in cells. A rectangle's B corner is the first column and row outside it.
#include <algorithm>

struct TPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPoint&) const = default;
  TPoint operator+(const TPoint& p) const { return {x + p.x, y + p.y}; }
  TPoint operator-(const TPoint& p) const { return {x - p.x, y - p.y}; }
};

struct TRect {
  TPoint a;
  TPoint b;
  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint pa, TPoint pb) : a(pa), b(pb) {}
  bool operator==(const TRect&) const = default;

  void Move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
  }
  void Grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
  }
  void Intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x);
    a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x);
    b.y = std::min(b.y, r.b.y);
  }
  bool Contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  int Width() const { return b.x - a.x; }
  int Height() const { return b.y - a.y; }
};
