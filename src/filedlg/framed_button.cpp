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
    char top, bottom, left, right;
    char faceLeft, faceRight;  // 0: leave the face
    char tl, tr, br, bl;
  };
  static const Look kNormal{'\xF9', '\xF9', '\xF9', '\xF9', 0, 0, '\xF9', '\xF9', '\xF9', '\xF9'};
  static const Look kDefault{'\xCD', '\xCD', '\xBA', '\xBA', 0, 0, '\xC9', '\xBB', '\xBC', '\xC8'};
  static const Look kPressed{'\xDC', '\xDF', ' ', ' ', '\xDD', '\xDE', ' ', ' ', ' ', ' '};
  const Look& look = Down ? kPressed : AmDefault ? kDefault : kNormal;
  WriteChar(1, 0, look.top, 8, w - 2);
  WriteChar(1, 2, look.bottom, 8, w - 2);
  WriteChar(0, 1, look.left, 8, 1);
  WriteChar(w - 1, 1, look.right, 8, 1);
  if (look.faceLeft) {
    WriteChar(1, 1, look.faceLeft, 8, 1);
    WriteChar(w - 2, 1, look.faceRight, 8, 1);
  }
  WriteChar(0, 0, look.tl, 8, 1);
  WriteChar(w - 1, 0, look.tr, 8, 1);
  WriteChar(w - 1, 2, look.br, 8, 1);
  WriteChar(0, 2, look.bl, 8, 1);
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
