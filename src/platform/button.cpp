/*
 * Draws a push button with its shadow and turns clicks, hot keys, the space bar and the cmDefault
 * broadcast into its command. All of these end in Press, which sends the command as a broadcast to
 * the owner or as a command event. The default role moves by broadcasts: a plain button grabs it
 * on gaining the focus, and the bfDefault button takes it back on release. Mouse tracking redraws
 * through Draw, which hands tracking_down_ to DrawState.
 */
#include "platform/button.h"

#include <algorithm>

#include "dos/cp437.h"
#include "platform/group.h"

TButton::TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags)
    : TView(bounds),
      Title(std::move(title)),
      Command(command),
      Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
  // Pre- and post-processing let the button see keys while another view has the focus; its hot
  // keys depend on that.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(command)) State |= sfDisabled;
}

TPalette TButton::GetPalette() const {
  return TPalette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
}

void TButton::Draw() {
  DrawState(tracking_down_);
}

void TButton::DrawState(bool down) {
  // Write where Origin says now, so a caller may shift the face for this one call.
  const TPoint savedOrigin = drawOrigin_;
  drawOrigin_ = Owner ? Owner->MakeGlobal(Origin) : Origin;

  uint16_t colors;
  if (State & sfDisabled)
    colors = GetColor(uint16_t{0x0404});
  else {
    // The low byte colours the face and the high byte the hot key. Inside an active owner,
    // selected wins over default.
    colors = GetColor(uint16_t{0x0501});
    if (Owner && (Owner->State & sfActive)) {
      if (State & sfSelected)
        colors = GetColor(uint16_t{0x0703});
      else if (AmDefault)
        colors = GetColor(uint16_t{0x0602});
    }
  }
  const uint8_t face = static_cast<uint8_t>(colors & 0xFF);
  const uint8_t shadow = GetColor(uint8_t{8});
  const int s = Size.x - 1;
  // FramedButton lowers a height of 3 to 2 for this call, which gives row 0, the only face row.
  const int titleRow = Size.y / 2 - 1;
  TDrawBuffer b(Size.x);
  for (int y = 0; y <= Size.y - 2; ++y) {
    b.MoveChar(0, ' ', face, Size.x);
    b.PutAttribute(0, shadow);
    int faceFrom, faceTo;  // columns of the face, inclusive
    if (down) {
      b.PutAttribute(1, shadow);
      faceFrom = 2;
      faceTo = s;
    } else {
      b.PutAttribute(s, shadow);
      if (!ShowMarkers) b.PutChar(s, y == 0 ? '\xDC' : '\xDB');
      faceFrom = 1;
      faceTo = s - 1;
    }
    if (y == titleRow && !Title.empty() && faceTo >= faceFrom) {
      int l = 1;
      // For width 12 and title "~O~K", s is 11 and the length without tildes is 2, so l is (11 - 2
      // - 1) / 2 = 4. The title starts at column 5, or at 6 when pressed, since faceFrom is added.
      if (!(Flags & bfLeftJust)) l = std::max(1, (s - CStrLen(Title) - 1) / 2);
      // The title stays on the face: the shadow column is never overwritten.
      TDrawBuffer t(faceTo - faceFrom + 1);
      t.MoveChar(0, ' ', face, t.Width());
      t.MoveCStr(l, Title, colors);
      b.MoveBuf(faceFrom, t.Data(), t.Width());
      // Without colours, markers tell the focused and the default button apart.
      if (ShowMarkers && faceTo - faceFrom >= 2) {
        const bool owned = !Owner || (Owner->State & sfActive);
        if (owned && (State & sfSelected)) {
          b.PutChar(faceFrom, '\xAF');
          b.PutChar(faceTo, '\xAE');
        } else if (owned && AmDefault) {
          b.PutChar(faceFrom, '\x1A');
          b.PutChar(faceTo, '\x1B');
        }
      }
    }
    WriteLine(0, y, Size.x, 1, b);
  }
  if (Size.y >= 1) {
    b.MoveChar(0, ' ', shadow, Size.x);
    if (!down) b.MoveChar(2, '\xDF', shadow, s - 1);
    WriteLine(0, Size.y - 1, Size.x, 1, b);
  }
  drawOrigin_ = savedOrigin;
}

void TButton::Press() {
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    Message(Owner, evBroadcast, Command, this);
  } else {
    PutMessage(evCommand, Command, this);
  }
}

void TButton::MakeDefault(bool enable) {
  // A bfDefault button changes its role only on the grab and release broadcasts of others, so its
  // own focus changes send nothing.
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive)) DrawView();
  if (state & sfFocused) MakeDefault(enable);
}

void TButton::HandleEvent(TEvent& event) {
  // A click presses without taking the focus from the view that has it.
  if (event.What != evMouseDown) TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      if (!(State & sfDisabled)) {
        // Only the face counts, not the shadow column and row.
        TRect clickRect(1, 0, Size.x - 1, Size.y - 1);
        bool down = false;
        do {
          bool inside = clickRect.Contains(MakeLocal(event.Mouse.Where));
          if (inside != down) {
            down = inside;
            // Draw reads this field, so it must be set before DrawView; sliding off the face shows
            // the button released again.
            tracking_down_ = down;
            DrawView();
          }
        } while (MouseEvent(event, evMouseMove));
        tracking_down_ = false;
        DrawView();
        // Released here, not taken by another loop (help opened meanwhile).
        if (down && event.What == evMouseUp) Press();
      }
      // A disabled button consumes the click as well, without pressing.
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      char c = HotKey(Title);
      uint8_t typed = event.KeyDown.CharCode();
      // Alt with the hot key works in any phase. The bare letter counts only in post-processing,
      // after the focused view had its chance, so typing into an input field does not press the
      // button. Space needs the focus.
      if ((c != 0 && event.KeyDown.KeyCode == GetAltCode(c)) ||
          (c != 0 && Owner && Owner->Phase == phPostProcess && typed != 0 &&
           dos::AsciiUpCase(static_cast<char>(typed)) == c) ||
          ((State & sfFocused) && typed == ' ')) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.Message.Command) {
        case cmDefault:
          // A disabled default button does not press: its command is not available.
          if (AmDefault && !(State & sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (Flags & bfDefault) {
            AmDefault = event.Message.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          // True when the disabled flag and the command's availability disagree. The explicit
          // redraw is needed because SetState here redraws only for sfSelected and sfActive.
          if (((State & sfDisabled) != 0) == CommandEnabled(Command)) {
            SetState(sfDisabled, !CommandEnabled(Command));
            DrawView();
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}
