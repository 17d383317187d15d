/*
 * Both prompts run the same modal dialog and differ only in the layout and second caption they
 * pass. The message sets the height, and the controls are placed upwards from the bottom edge, so
 * a longer message pushes them down. The caller gets either the entry or CancelMark, which it must
 * test for before using the text.
 */
#include "dialogs/prompts.h"

#include "dialogs/message_box.h"
#include "filedlg/framed_button.h"
#include "platform/input_line.h"
#include "platform/label.h"
#include "platform/static_text.h"
#include "platform/tv.h"

namespace {

struct PromptLayout {
  int Width;   // 0: as the message needs
  int MaxLen;  // characters the input line takes
  int InputLeft, InputRight;
  int OkLeft, SecondLeft;  // -1: centred pair
};

std::string RunPrompt(const std::string& message, const std::string& initial,
                      const std::string& title, const std::string& label,
                      const std::string& secondCaption, const PromptLayout& p) {
  // The ten extra rows hold the label, input line and buttons: a one-line message gives height 11,
  // with the label on row 4, the input on row 5 and the buttons from row 7.
  MessageLayoutResult l = MessageLayout(message, 26, 10);
  int w = p.Width ? p.Width : l.Width;
  int h = l.Height;
  TDialog d(TRect(0, 0, w, h), title);
  d.Options |= ofCentered;
  d.Insert(new TStaticText(TRect(1, 2, w - 1, h - 1), l.DisplayText));
  auto* input = new TInputLine(TRect(p.InputLeft, h - 6, p.InputRight, h - 5), p.MaxLen);
  d.Insert(input);
  d.Insert(new TLabel(TRect(p.InputLeft, h - 7, p.InputRight, h - 6), label, input));
  // Two buttons of 10 and a gap of 2 make 22: at width 30 they start at columns 4 and 16.
  int ok = p.OkLeft >= 0 ? p.OkLeft : (w - 22) / 2;
  int second = p.SecondLeft >= 0 ? p.SecondLeft : ok + 12;
  d.Insert(new FramedButton(TRect(ok, h - 4, ok + 10, h - 1), "~O~k", cmOK, bfDefault));
  d.Insert(new FramedButton(TRect(second, h - 4, second + 10, h - 1), secondCaption, cmCancel,
                            bfNormal));
  d.SelectNext(true);  // from the last control round to the input line
  // The cut text is kept in `shown` because the comparison after the dialog needs exactly what the
  // line held at the start.
  const std::string shown = initial.substr(0, static_cast<size_t>(p.MaxLen));
  input->Data = shown;
  input->SelectAll(true);
  uint16_t result = TProgram::DeskTop->ExecView(&d);
  if (result == cmCancel) return CancelMark;
  // Confirming an entry longer than the line, untouched, keeps it whole: merely looking at a
  // hand-edited command must not cut it.
  return input->Data == shown ? initial : input->Data;
}

}  // namespace

std::string PromptName(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label,
                       const std::string& mode) {
  // Width 0 lets a long message widen the dialog, and the -1 pair keeps the buttons centred in it.
  return RunPrompt(message, initial, title, label, mode == "c" ? "~C~ancel" : "~C~ont",
                   PromptLayout{0, int(kNameEntryLength), 10, 20, -1, -1});
}

std::string PromptText(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label) {
  // The width stays 47 whatever the message, so the button columns can be fixed too.
  return RunPrompt(message, initial, title, label, "~C~ancel",
                   PromptLayout{47, int(kTextEntryLength), 2, 44, 12, 24});
}
