/*
 * Wraps a text into rows and paints them. Draw fetches the text through the virtual GetText, so a
 * derived class can supply its own, and lays it out again on each call. Rows beyond the view's
 * height are dropped.
 */
#include "platform/static_text.h"

#include <vector>

namespace {
constexpr char kCentre = 3;
constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr size_t kMaxText = 255;
}  // namespace

std::vector<TTextRow> LayoutStaticText(std::string_view s, int width, int maxRows) {
  std::vector<TTextRow> rows;
  if (width <= 0) return rows;
  if (s.size() > kMaxText) s = s.substr(0, kMaxText);
  const size_t l = s.size();
  const size_t w = static_cast<size_t>(width);
  size_t p = 0;
  bool centre = false;
  while (static_cast<int>(rows.size()) < maxRows && p < l) {
    if (s[p] == kCentre) {
      centre = true;
      ++p;
    }
    const size_t start = p;
    size_t wordStart = p;
    // Take words (leading blanks, then non-blanks) while the row is not full.
    do {
      wordStart = p;
      while (p < l && s[p] == ' ') ++p;
      while (p < l && s[p] != ' ' && s[p] != kCR) ++p;
    } while (p < l && p < start + w && s[p] != kCR);
    // The last word ran past the edge. In width 8, "one two three" stops at 13, goes back to 7 and
    // leaves "one two"; a single word wider than the row is cut at the width.
    if (p > start + w)
      p = wordStart > start ? wordStart : start + w;  // end before the word, or cut it
    TTextRow row;
    row.Text = std::string(s.substr(start, p - start));
    row.Column = centre ? (width - static_cast<int>(row.Text.size())) / 2 : 0;
    rows.push_back(std::move(row));
    while (p < l && s[p] == ' ') ++p;
    if (p < l && s[p] == kCR) {
      // Centring lasts until a CR, so the wrapped rows of one paragraph share it.
      centre = false;
      ++p;
      if (p < l && s[p] == kLF) ++p;
    }
  }
  return rows;
}

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {}

TPalette TStaticText::GetPalette() const {
  return TPalette("\x06", 1);
}

void TStaticText::GetText(std::string& s) const {
  s = Text;
}

void TStaticText::Draw() {
  uint8_t color = GetColor(uint8_t{1});
  std::string s;
  GetText(s);
  auto rows = LayoutStaticText(s, Size.x, Size.y);
  TDrawBuffer b(Size.x);
  for (int y = 0; y < Size.y; ++y) {
    // The buffer serves each row in turn, so blanks must wipe out the previous row's text.
    b.MoveChar(0, ' ', color, Size.x);
    if (y < static_cast<int>(rows.size())) b.MoveStr(rows[y].Column, rows[y].Text, color);
    WriteLine(0, y, Size.x, 1, b);
  }
}
