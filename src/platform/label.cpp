/*
 * Draws a caption and hands the focus to its linked view. A click or the hot key leads to
 * FocusLink, while focus broadcasts update Light, which chooses the colours Draw uses.
 */
#include "platform/label.h"

#include "dos/cp437.h"
#include "platform/group.h"

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), Link(link) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

TPalette TLabel::GetPalette() const {
  return TPalette("\x07\x08\x09\x09", 4);
}

void TLabel::Draw() {
  // The low byte picks the text colour and the high byte the highlighted letter's: 0x0402 means
  // entries 2 and 4.
  uint16_t colors = Light ? GetColor(uint16_t{0x0402}) : GetColor(uint16_t{0x0301});
  TDrawBuffer b(Size.x);
  b.MoveChar(0, ' ', static_cast<uint8_t>(colors & 0xFF), Size.x);
  b.MoveCStr(1, Text, colors);
  WriteLine(0, 0, Size.x, 1, b);
}

void TLabel::FocusLink(TEvent& event) {
  // A missing, unselectable or disabled link gets no focus, but the event is still consumed.
  if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
  ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  switch (event.What) {
    case evMouseDown:
      FocusLink(event);
      break;
    case evKeyDown: {
      char c = HotKey(Text);
      if (c == 0) break;
      uint8_t typed = event.KeyDown.CharCode();
      // Alt with the letter works in any phase. The plain letter counts only in post-processing,
      // after the focused view has had its chance to take it as input.
      if (event.KeyDown.KeyCode == GetAltCode(c) ||
          (Owner && Owner->Phase == phPostProcess && typed != 0 &&
           dos::AsciiUpCase(static_cast<char>(typed)) == c))
        FocusLink(event);
      break;
    }
    case evBroadcast:
      if (event.Message.Command == cmReceivedFocus || event.Message.Command == cmReleasedFocus) {
        // The link's own state is read, so broadcasts about other views change nothing and cause
        // no redraw.
        bool light = Link && (Link->State & sfFocused);
        if (light != Light) {
          Light = light;
          DrawView();
        }
      }
      break;
    default:
      break;
  }
}
