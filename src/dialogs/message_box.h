#pragma once
// Message and Yes/No boxes, sized from their text: every line centred, the dialog just wide and
// high enough, centred on the desktop.
#include <cstddef>
#include <string>

// A line of static text that begins with this character is shown centred.
constexpr char CentringMark = 3;

struct MessageLayoutResult {
  std::string DisplayText;
  int Width = 0;
  int Height = 0;
};

// Width: the longest line or MinWidth, made even, plus 4. Height: lines plus ExtraHeight.
// DisplayText: a centring mark before every line, cut to `limit` characters.
MessageLayoutResult MessageLayout(const std::string& text, int minWidth, int extraHeight,
                                  size_t limit = 255);

void ShowMessage(const std::string& text, const std::string& title);
// The same box for a text longer than a message holds (files named by the dozen): not cut.
void ShowLongMessage(const std::string& text, const std::string& title);
// True only when the dialog ended with Yes. With `focusNo`, "~N~o" has the focus at the start,
// so that Enter keeps a "No" given before.
bool AskYesNo(const std::string& text, const std::string& title, bool focusNo = false);
