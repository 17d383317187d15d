#include "dialogs/message_box.h"

#include "filedlg/framed_button.h"
#include "platform/static_text.h"
#include "platform/tv.h"

namespace {

// The dialog every message box shares: centred, the text from row 2 across the inner width.
struct MessageDialog : TDialog {
  MessageDialog(const MessageLayoutResult& l, const std::string& title)
      : TDialog(TRect(0, 0, l.Width, l.Height), title) {
    Options |= ofCentered;
    if (l.DisplayText.size() <= 255) {
      Insert(new TStaticText(TRect(1, 2, l.Width - 1, l.Height - 1), l.DisplayText));
      return;
    }
    // A static text holds 255 characters: a longer text gets one for each line.
    int row = 2;
    for (size_t start = 0; start <= l.DisplayText.size(); ++row) {
      size_t end = l.DisplayText.find('\r', start);
      if (end == std::string::npos) end = l.DisplayText.size();
      Insert(new TStaticText(TRect(1, row, l.Width - 1, row + 1),
                             l.DisplayText.substr(start, end - start)));
      start = end + 1;
    }
  }
  void AddButton(int left, const char* caption, uint16_t command, uint8_t flags) {
    Insert(
        new FramedButton(TRect(left, Size.y - 4, left + 10, Size.y - 1), caption, command, flags));
  }
};

}  // namespace

namespace {

void RunMessage(const MessageLayoutResult& l, const std::string& title) {
  MessageDialog d(l, title);
  d.AddButton((l.Width - 10) / 2, "O~K", cmOK, bfDefault);
  TProgram::DeskTop->ExecView(&d);
}

}  // namespace

void ShowMessage(const std::string& text, const std::string& title) {
  RunMessage(MessageLayout(text, 10, 7), title);
}

void ShowLongMessage(const std::string& text, const std::string& title) {
  RunMessage(MessageLayout(text, 10, 7, std::string::npos), title);
}

bool AskYesNo(const std::string& text, const std::string& title, bool focusNo) {
  MessageLayoutResult l = MessageLayout(text, 26, 7);
  MessageDialog d(l, title);
  int left = (l.Width - 22) / 2;
  d.AddButton(left + 12, "~N~o", cmCancel, bfNormal);
  d.AddButton(left, "~Y~es", cmOK, bfDefault);
  if (focusNo) d.SelectNext(false);  // from Yes on to No, which then takes the default role
  return TProgram::DeskTop->ExecView(&d) == cmOK;
}
