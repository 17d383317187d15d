/*
 * Draws a window's border and turns mouse presses on it into moves, resizes, zooms and closes. The
 * frame is a child view that reads flags, number, title and size limits through its owner window.
 * Drags run at once through DragView; the close and zoom boxes send a command naming the window,
 * which the window's own handler carries out. Selection makes window and frame active and switches
 * the commands that the flags allow. Dialogs add modal endings on top.
 */
#include "platform/window.h"

#include <algorithm>

TPoint MinWinSize{16, 6};

namespace {
// Null when the frame has no owner or its owner is not a window; Draw then paints a bare border
// and HandleEvent stops early.
TWindow* WindowOf(const TView* v) {
  return dynamic_cast<TWindow*>(v->Owner);
}
}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TPalette TFrame::GetPalette() const {
  return TPalette("\x01\x01\x02\x02\x03", 5);
}

void TFrame::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfDragging)) DrawView();
}

void TFrame::Draw() {
  TWindow* w = WindowOf(this);
  bool active = State & sfActive;
  bool dragging = State & sfDragging;
  uint8_t cFrame, cTitle;
  const char* lines;  // corners and sides: tl, horizontal, tr, vertical, bl, br
  if (dragging) {
    cFrame = GetColor(uint8_t{5});
    cTitle = cFrame;
    lines = "\xDA\xC4\xBF\xB3\xC0\xD9";
  } else if (active) {
    cFrame = GetColor(uint8_t{3});
    cTitle = GetColor(uint8_t{4});
    lines = "\xC9\xCD\xBB\xBA\xC8\xBC";
  } else {
    cFrame = GetColor(uint8_t{1});
    cTitle = GetColor(uint8_t{2});
    lines = "\xDA\xC4\xBF\xB3\xC0\xD9";
  }
  uint8_t cIcon = GetColor(uint8_t{5});
  int width = Size.x;
  TDrawBuffer b(width);
  // Top row.
  b.MoveChar(0, lines[1], cFrame, width);
  b.PutChar(0, lines[0]);
  b.PutChar(width - 1, lines[2]);
  if (w) {
    // With width 40 and 9 characters the title starts at 15, with blanks at 14 and 24. A title
    // that fills all width - 10 columns puts its blanks at 4 and width - 5, where the box brackets
    // belong, so the boxes must be drawn after it.
    const std::string& title = w->GetTitle(width - 10);
    int l = std::min(static_cast<int>(title.size()), width - 10);
    if (l > 0) {
      int start = (width - l) / 2;
      b.MoveChar(start - 1, ' ', cTitle, 1);
      b.MoveStr(start, std::string_view(title).substr(0, static_cast<size_t>(l)), cTitle);
      b.MoveChar(start + l, ' ', cTitle, 1);
    }
    if (w->Number != wnNoNumber && w->Number < 10) {
      int x = (w->Flags & wfZoom) ? width - 7 : width - 3;
      b.PutChar(x, static_cast<char>('0' + w->Number));
    }
    if (active && !dragging) {
      if (w->Flags & wfClose) {
        b.MoveStr(2, "[ ]", cFrame);
        b.MoveChar(3, '\xFE', cIcon, 1);
      }
      if (w->Flags & wfZoom) {
        TPoint mn, mx;
        w->SizeLimits(mn, mx);
        b.MoveStr(width - 5, "[ ]", cFrame);
        b.MoveChar(width - 4, w->Size == mx ? '\x12' : '\x18', cIcon, 1);
      }
    }
  }
  WriteLine(0, 0, width, 1, b);
  // Sides with the interior in the frame colour.
  b.MoveChar(0, ' ', cFrame, width);
  b.PutChar(0, lines[3]);
  b.PutChar(width - 1, lines[3]);
  for (int y = 1; y < Size.y - 1; ++y) WriteLine(0, y, width, 1, b);
  if (Size.y > 1) {
    b.MoveChar(0, lines[1], cFrame, width);
    b.PutChar(0, lines[4]);
    b.PutChar(width - 1, lines[5]);
    if (w && active && !dragging && (w->Flags & wfGrow) && width >= 2) {
      b.MoveChar(width - 2, '\xC4', cIcon, 1);
      b.MoveChar(width - 1, '\xD9', cIcon, 1);
    }
    WriteLine(0, Size.y - 1, width, 1, b);
  }
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  TWindow* w = WindowOf(this);
  if (!w || event.What != evMouseDown) return;
  TPoint m = MakeLocal(event.Mouse.Where);
  bool active = State & sfActive;
  if (m.y == 0) {
    if ((w->Flags & wfClose) && active && m.x >= 2 && m.x <= 4) {
      // The close box acts when the press is also released on it.
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      }
      m = MakeLocal(event.Mouse.Where);
      if (m.y == 0 && m.x >= 2 && m.x <= 4) {
        // The window goes along so that no other window takes the command; its handler chooses
        // between closing and ending a modal state.
        PutMessage(evCommand, cmClose, w);
      }
      ClearEvent(event);
      return;
    }
    // A double press counts anywhere on the top row that the close box has not taken, a single one
    // just on the zoom box: columns 35 to 37 at width 40.
    if ((w->Flags & wfZoom) && active &&
        (event.Mouse.Double || (m.x >= Size.x - 5 && m.x <= Size.x - 3))) {
      PutMessage(evCommand, cmZoom, w);
      ClearEvent(event);
      return;
    }
    if (w->Flags & wfMove) {
      TPoint mn, mx;
      w->SizeLimits(mn, mx);
      TRect limits = w->Owner ? w->Owner->GetExtent() : GetExtent();
      w->DragView(event, w->DragMode | dmDragMove, limits, mn, mx);
      ClearEvent(event);
    }
  } else if (m.x >= Size.x - 2 && m.y == Size.y - 1 && (w->Flags & wfGrow)) {
    TPoint mn, mx;
    w->SizeLimits(mn, mx);
    TRect limits = w->Owner ? w->Owner->GetExtent() : GetExtent();
    w->DragView(event, w->DragMode | dmDragGrow, limits, mn, mx);
    ClearEvent(event);
  }
}

TWindow::TWindow(const TRect& bounds, std::string title, int16_t number)
    : TGroup(bounds), ZoomRect(GetBounds()), Number(number), Title(std::move(title)) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  // Called from a constructor, so this runs TWindow's own InitFrame even when a subclass overrides
  // it.
  Frame = InitFrame(GetExtent());
  if (Frame) Insert(Frame);
}

TWindow::~TWindow() = default;

TFrame* TWindow::InitFrame(const TRect& bounds) {
  return new TFrame(bounds);
}

// The size is ignored here, since Draw cuts the text itself. An override must return a string that
// outlives the call, as Draw keeps a reference.
const std::string& TWindow::GetTitle(int maxSize) const {
  (void)maxSize;
  return Title;
}

TPalette TWindow::GetPalette() const {
  static const char kBlue[] = {8, 9, 10, 11, 12, 13, 14, 15};
  static const char kCyan[] = {16, 17, 18, 19, 20, 21, 22, 23};
  static const char kGray[] = {24, 25, 26, 27, 28, 29, 30, 31};
  const char* p = Palette == wpCyanWindow ? kCyan : Palette == wpGrayWindow ? kGray : kBlue;
  return TPalette(p, 8);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TView::SizeLimits(min, max);
  min = MinWinSize;
}

// The order is ask, detach, delete: Valid may refuse, and the owner must let go of the window
// before it is destroyed. A window without an owner is left alone. After a successful close the
// caller must not touch the window.
void TWindow::Close() {
  if (!Valid(cmClose)) return;
  if (TGroup* o = Owner) {
    o->Remove(this);
    delete this;
  }
}

// Size alone tells whether the window is zoomed. With a maximum of 80 by 23, a window at
// (5,3)-(45,13) is saved in ZoomRect and spread to (0,0)-(80,23); the next call finds the sizes
// equal and puts it back.
void TWindow::Zoom() {
  TPoint mn, mx;
  SizeLimits(mn, mx);
  if (Size != mx) {
    ZoomRect = GetBounds();
    Locate(TRect(0, 0, mx.x, mx.y));
  } else {
    Locate(ZoomRect);
  }
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmResize:
        if (Flags & (wfMove | wfGrow)) {
          TPoint mn, mx;
          SizeLimits(mn, mx);
          TRect limits = Owner ? Owner->GetExtent() : GetExtent();
          // The two flags are used directly as drag-mode bits, so wfMove and wfGrow must keep the
          // values of dmDragMove and dmDragGrow.
          uint8_t mode = DragMode | (Flags & (wfMove | wfGrow));
          DragView(event, mode, limits, mn, mx);
          ClearEvent(event);
        }
        break;
      case cmClose:
        // No pointer means the command is for whichever window gets it; otherwise it must name
        // this one.
        if ((Flags & wfClose) && (!event.Message.InfoPtr || event.Message.InfoPtr == this)) {
          // Cleared first, because Close may delete this window.
          ClearEvent(event);
          if (!(State & sfModal)) {
            Close();
          } else {
            // A modal window is not deleted here; the cancel command ends its modal state in the
            // case below.
            PutMessage(evCommand, cmCancel);
          }
        }
        break;
      case cmCancel:
        // Where a modal window's close box and Esc lead; a window must end there like a dialog.
        if (State & sfModal) {
          EndModal(cmCancel);
          ClearEvent(event);
        }
        break;
      case cmZoom:
        if ((Flags & wfZoom) && (!event.Message.InfoPtr || event.Message.InfoPtr == this)) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbTab) {
      FocusNext(true);
      ClearEvent(event);
    } else if (event.KeyDown.KeyCode == kbShiftTab) {
      FocusNext(false);
      ClearEvent(event);
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum &&
             // The number rides in the pointer, as TProgram sends it; never followed.
             // NOLINTNEXTLINE(performance-no-int-to-ptr)
             event.Message.InfoPtr == reinterpret_cast<void*>(static_cast<intptr_t>(Number)) &&
             (Options & ofSelectable)) {
    Select();
    ClearEvent(event);
  }
}

void TWindow::SetState(uint16_t state, bool enable) {
  TGroup::SetState(state, enable);
  if (state & sfSelected) {
    // Enters this same method again, but without sfSelected, so it goes no deeper.
    SetState(sfActive, enable);
    if (Frame) Frame->SetState(sfActive, enable);
    // Flags should not change while the window is selected: the set is built anew on deselection,
    // and a command whose flag has gone would stay enabled.
    TCommandSet windowCommands{cmNext, cmPrev};
    if (Flags & (wfGrow | wfMove)) windowCommands.Enable(cmResize);
    if (Flags & wfClose) windowCommands.Enable(cmClose);
    if (Flags & wfZoom) windowCommands.Enable(cmZoom);
    if (enable)
      EnableCommands(windowCommands);
    else
      DisableCommands(windowCommands);
  }
}

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
  // With neither wfGrow nor wfZoom the frame offers no grow corner or zoom box, and cmResize can
  // only move.
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
  if (Title.size() > 80) Title.resize(80);
}

TPalette TDialog::GetPalette() const {
  static const char kGray[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                               48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
  return TPalette(kGray, 32);
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  switch (event.What) {
    case evKeyDown:
      if (event.KeyDown.KeyCode == kbEsc) {
        PutMessage(evCommand, cmCancel);
        ClearEvent(event);
      } else if (event.KeyDown.KeyCode == kbEnter) {
        PutMessage(evBroadcast, cmDefault);
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.Message.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // A modal cmCancel does not get this far, as TWindow has already ended the state and
          // cleared the event; the other three end it here.
          if (State & sfModal) {
            EndModal(event.Message.Command);
            ClearEvent(event);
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

bool TDialog::Valid(uint16_t command) {
  // Leaving by cancel must work even when a field holds input that its own check would refuse.
  if (command == cmCancel) return true;
  return TGroup::Valid(command);
}
