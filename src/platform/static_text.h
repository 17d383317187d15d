#pragma once
// TStaticText: text laid out in a rectangle, word-wrapped, with CR line breaks and lines
// centred after a character 3.
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);
  void Draw() override;
  TPalette GetPalette() const override;
  virtual void GetText(std::string& s) const;

  std::string Text;
};

// Splits text into the rows a static text of this width shows; each row with its column.
struct TTextRow {
  int Column = 0;
  std::string Text;
};
std::vector<TTextRow> LayoutStaticText(std::string_view text, int width, int maxRows);
