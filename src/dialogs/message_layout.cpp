/*
 * Measures the text in one pass and adds the centring marks in a second, so the marks never count
 * towards the width.
 */
#include "dialogs/message_box.h"

#include <algorithm>

MessageLayoutResult MessageLayout(const std::string& text, int minWidth, int extraHeight,
                                  size_t limit) {
  MessageLayoutResult r;
  int lines = 1, longest = 0, current = 0;
  for (char c : text) {
    if (c == '\r') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  int width = std::max(longest, minWidth);
  // A longest line of 31 becomes 32, and the box 36 wide.
  if (width % 2) ++width;
  r.Width = width + 4;
  r.Height = lines + extraHeight;
  r.DisplayText.reserve(text.size() + static_cast<size_t>(lines));
  r.DisplayText += CentringMark;
  for (char c : text) {
    r.DisplayText += c;
    if (c == '\r') r.DisplayText += CentringMark;
  }
  // The cut comes after measuring, so the box keeps the size of the whole text.
  if (r.DisplayText.size() > limit) r.DisplayText.resize(limit);
  return r;
}
