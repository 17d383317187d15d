#include "filedlg/framed_button.h"

#include "platform/group.h"

void FramedButton::Draw() {
  // The face goes on rows 1 and 2; the frame then overwrites the face's shadow row.
  ++Origin.y;
  --Size.y;
  DrawState(false);
  ++Size.y;
  --Origin.y;

  const int w = Size.x;
  // top, bottom, left, right, face left, face right, corners tl tr br bl
  struct Look {
    char Top, Bottom, Left, Right;
    char FaceLeft, FaceRight;  // 0: leave the face
    char Tl, Tr, Br, Bl;
  };
  static const Look kNormal{'\xF9', '\xF9', '\xF9', '\xF9', 0, 0, '\xF9', '\xF9', '\xF9', '\xF9'};
  static const Look kDefault{'\xCD', '\xCD', '\xBA', '\xBA', 0, 0, '\xC9', '\xBB', '\xBC', '\xC8'};
  static const Look kPressed{'\xDC', '\xDF', ' ', ' ', '\xDD', '\xDE', ' ', ' ', ' ', ' '};
  const Look& look = Down ? kPressed : AmDefault ? kDefault : kNormal;
  WriteChar(1, 0, look.Top, 8, w - 2);
  WriteChar(1, 2, look.Bottom, 8, w - 2);
  WriteChar(0, 1, look.Left, 8, 1);
  WriteChar(w - 1, 1, look.Right, 8, 1);
  if (look.FaceLeft) {
    WriteChar(1, 1, look.FaceLeft, 8, 1);
    WriteChar(w - 2, 1, look.FaceRight, 8, 1);
  }
  WriteChar(0, 0, look.Tl, 8, 1);
  WriteChar(w - 1, 0, look.Tr, 8, 1);
  WriteChar(w - 1, 2, look.Br, 8, 1);
  WriteChar(0, 2, look.Bl, 8, 1);
}

void FramedButton::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && MouseInView(event.Mouse.Where)) {
    Message(Owner, evBroadcast, cmRecordHistory, this);
    Down = true;
    DrawView();
    TEvent e;
    do {
      GetEvent(e);
      // The press ends when no button is held, whoever took the release: help opened with F1
      // meanwhile takes it, and the next click anywhere must not press this button.
    } while (e.What != evMouseUp && !MouseButtonsUp());
    Down = false;
    DrawView();
    if (e.What != evMouseUp) {
      ClearEvent(event);  // released elsewhere: no command
      return;
    }
    event.What = evCommand;
    event.Message.Command = Command;
    event.Message.InfoPtr = this;
    return;
  }
  TButton::HandleEvent(event);
}
