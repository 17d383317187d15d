/*
 * Gives views their place, colours, state and event handling, with most requests passed up the
 * Owner chain. DrawView draws nothing itself: it raises RedrawPending, and a later draw pass sets
 * the target, origin and clip that WriteBuf and WriteLine need. Coordinates are relative to the
 * owner, so MakeGlobal and MakeLocal add or subtract each Origin on the way up. Input is pulled
 * through GetEvent, which lets MouseEvent and DragView run their own loops inside a handler. The
 * command set and the redraw flag are static and shared by all views.
 */
#include "platform/view.h"

#include <algorithm>
#include <climits>

#include "platform/group.h"

TPoint ShadowSize{2, 1};
bool ShowMarkers = false;
// Zoom, close, resize, next and previous start disabled; they stay so until some code enables
// them.
TCommandSet TView::CurCommandSet = [] {
  TCommandSet s;
  s.EnableAll();
  for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) s.Disable(c);
  return s;
}();
bool TView::CommandSetChanged = false;
TView* TView::TheTopView = nullptr;
bool TView::RedrawPending = true;
TScreenBuffer* TView::drawTarget_ = nullptr;

TView::TView(const TRect& bounds) {
  SetBounds(bounds);
  // The empty clip makes WriteBuf and WriteLine do nothing until a draw pass sets a real one.
  drawClip_ = TRect(0, 0, 0, 0);
}

TView::~TView() {
  // TopView returns this pointer first, so it must not outlive the view.
  if (TheTopView == this) TheTopView = nullptr;
  if (Owner) Owner->Remove(this);
}

void TView::Draw() {
  TDrawBuffer b(Size.x);
  b.MoveChar(0, ' ', GetColor(uint8_t{1}), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

void TView::DrawView() {
  if (State & sfVisible) RedrawPending = true;
}

// The buffer holds h rows of w cells one after another: with w = 1, cell 5 lands on row 5, which
// is how a vertical scroll bar draws. WriteLine instead repeats the same cells on each row.
void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
  if (!drawTarget_ || drawClip_.Empty()) return;
  for (int row = 0; row < h; ++row) {
    int gy = drawOrigin_.y + y + row;
    if (gy < drawClip_.a.y || gy >= drawClip_.b.y) continue;
    for (int col = 0; col < w; ++col) {
      int gx = drawOrigin_.x + x + col;
      if (gx < drawClip_.a.x || gx >= drawClip_.b.x) continue;
      int idx = row * w + col;
      if (idx >= b.Width()) continue;
      if (drawTarget_->Contains(gx, gy)) drawTarget_->At(gx, gy) = b.Data()[idx];
    }
  }
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& b) {
  if (!drawTarget_ || drawClip_.Empty()) return;
  for (int row = 0; row < h; ++row) {
    int gy = drawOrigin_.y + y + row;
    if (gy < drawClip_.a.y || gy >= drawClip_.b.y) continue;
    for (int col = 0; col < w && col < b.Width(); ++col) {
      int gx = drawOrigin_.x + x + col;
      if (gx < drawClip_.a.x || gx >= drawClip_.b.x) continue;
      if (drawTarget_->Contains(gx, gy)) drawTarget_->At(gx, gy) = b.Data()[col];
    }
  }
}

void TView::WriteChar(int x, int y, char c, uint8_t color, int count) {
  if (count <= 0) return;
  TDrawBuffer b(count);
  b.MoveChar(0, c, GetColor(color), count);
  WriteLine(x, y, count, 1, b);
}

// Each palette on the way up turns the number into an index for the next owner, and the last
// result is the screen attribute. A scroller's colour 2 becomes 7, then the 7th entry of the next
// palette found. Views with an empty palette are passed over; a number out of range or a zero
// entry gives ErrorAttr.
uint8_t TView::GetColor(uint8_t color) const {
  if (color == 0) return ErrorAttr;
  unsigned c = color;
  for (const TView* p = this; p; p = p->Owner) {
    TPalette pal = p->GetPalette();
    if (pal.empty()) continue;
    if (c > pal.size()) return ErrorAttr;
    c = static_cast<uint8_t>(pal[c - 1]);
    if (c == 0) return ErrorAttr;
  }
  return static_cast<uint8_t>(c);
}

uint16_t TView::GetColor(uint16_t colorPair) const {
  uint8_t lo = GetColor(static_cast<uint8_t>(colorPair & 0xFF));
  // A missing high colour stays 0 instead of becoming ErrorAttr, and MoveCStr then leaves the
  // attribute of highlighted cells as it is.
  uint8_t hi = (colorPair >> 8) ? GetColor(static_cast<uint8_t>(colorPair >> 8)) : 0;
  return static_cast<uint16_t>(hi << 8 | lo);
}

void TView::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown) {
    if (!(State & (sfSelected | sfDisabled)) && (Options & ofSelectable)) {
      // The click that focuses a view is used up unless ofFirstClick is set, and also when the
      // focus is refused. Derived handlers call this first and then look at What, so a used click
      // does nothing more.
      if (!Focus() || !(Options & ofFirstClick)) ClearEvent(event);
    }
  }
}

void TView::GetEvent(TEvent& event) {
  if (Owner)
    Owner->GetEvent(event);
  else
    event.What = evNothing;
}

void TView::PutEvent(const TEvent& event) {
  if (Owner) Owner->PutEvent(event);
}

void TView::PutMessage(uint16_t what, uint16_t command, void* infoPtr) {
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = infoPtr;
  PutEvent(e);
}

void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  // Message returns this pointer to its sender as the view that handled the event.
  event.Message.InfoPtr = this;
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  // Events outside the mask are read and dropped while the button is held.
  for (;;) {
    GetEvent(event);
    if (event.What == evMouseUp) return false;
    if (MouseButtonsUp()) return false;
    if (event.What & mask) return true;
  }
}

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.a;
  Size = bounds.b - bounds.a;
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (Owner)
    max = Owner->Size;
  else
    max = {INT_MAX, INT_MAX};
}

void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  auto grow = [this](int& i, int s, int d) {
    if (GrowMode & gfGrowRel) {
      // Owner->Size is already the new size, so s - d is the old one. If the owner grows from 80
      // to 120, an edge at 40 moves to (40 * 120 + 40) / 80 = 60. An old size of 0 would divide by
      // zero, so the edge stays.
      if (s - d != 0) i = (i * s + ((s - d) >> 1)) / (s - d);
    } else {
      i += d;
    }
  };
  int sx = Owner ? Owner->Size.x : 0;
  int sy = Owner ? Owner->Size.y : 0;
  if (GrowMode & gfGrowLoX) grow(bounds.a.x, sx, delta.x);
  if (GrowMode & gfGrowHiX) grow(bounds.b.x, sx, delta.x);
  if (GrowMode & gfGrowLoY) grow(bounds.a.y, sy, delta.y);
  if (GrowMode & gfGrowHiY) grow(bounds.b.y, sy, delta.y);
  // A view that does not grow keeps its size: a terminal made smaller for a while only clips it.
  if (!(GrowMode & gfGrowAll)) return;
  TPoint mn, mx;
  SizeLimits(mn, mx);
  bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, mn.x, std::max(mn.x, mx.x));
  bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, mn.y, std::max(mn.y, mx.y));
}

// Limits the size but not the position, which the caller must choose. ChangeBounds runs only if
// the result differs from the present bounds.
void TView::Locate(TRect bounds) {
  TPoint mn, mx;
  SizeLimits(mn, mx);
  bounds.b.x = bounds.a.x + std::clamp(bounds.Width(), mn.x, std::max(mn.x, mx.x));
  bounds.b.y = bounds.a.y + std::clamp(bounds.Height(), mn.y, std::max(mn.y, mx.y));
  if (bounds != GetBounds()) {
    ChangeBounds(bounds);
    if (Owner) Owner->DrawView();
  }
}

void TView::GrowTo(int x, int y) {
  Locate(TRect(Origin.x, Origin.y, Origin.x + x, Origin.y + y));
}
void TView::MoveTo(int x, int y) {
  Locate(TRect(x, y, x + Size.x, y + Size.y));
}

TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p = p + v->Origin;
  return p;
}

TPoint TView::MakeLocal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p = p - v->Origin;
  return p;
}

bool TView::MouseInView(TPoint mouse) const {
  return GetExtent().Contains(MakeLocal(mouse));
}

bool TView::ContainsMouse(const TEvent& event) const {
  return (State & sfVisible) && MouseInView(event.Mouse.Where);
}

void TView::DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
  auto moveGrow = [&](TPoint p, TPoint s) {
    s.x = std::clamp(s.x, minSize.x, std::max(minSize.x, maxSize.x));
    s.y = std::clamp(s.y, minSize.y, std::max(minSize.y, maxSize.y));
    // At least one cell stays inside the limits: a view 10 wide with a left limit of 0 can go to
    // -9. The dmLimit bits then keep whole edges inside; the high limits come last and win if the
    // view is too large.
    p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
    p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
    if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
    if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
    Locate(TRect(p.x, p.y, p.x + s.x, p.y + s.y));
  };
  SetState(sfDragging, true);
  if (event.What == evMouseDown) {
    if (mode & dmDragMove) {
      // The distance between origin and mouse is taken once, so the grabbed cell stays under the
      // pointer. With both drag bits set, moving wins over sizing.
      TPoint p = Origin - event.Mouse.Where;
      while (MouseEvent(event, evMouseMove)) moveGrow(p + event.Mouse.Where, Size);
    } else {
      TPoint p = Size - event.Mouse.Where;
      while (MouseEvent(event, evMouseMove)) moveGrow(Origin, p + event.Mouse.Where);
    }
  } else {
    // Keyboard: arrows move (or size, with dmDragGrow alone), Enter keeps, Esc restores.
    TRect saved = GetBounds();
    // Runs until Enter or Esc; other events and keys are read and ignored. Both exits must clear
    // sfDragging, as they return before the line at the end.
    for (;;) {
      GetEvent(event);
      if (event.What != evKeyDown) continue;
      TPoint p = Origin, s = Size;
      bool grow = (mode & dmDragGrow) && !(mode & dmDragMove);
      TPoint& t = grow ? s : p;
      switch (CtrlToArrow(event.KeyDown.KeyCode)) {
        case kbLeft:
          --t.x;
          break;
        case kbRight:
          ++t.x;
          break;
        case kbUp:
          --t.y;
          break;
        case kbDown:
          ++t.y;
          break;
        case kbEnter:
          SetState(sfDragging, false);
          return;
        case kbEsc:
          Locate(saved);
          SetState(sfDragging, false);
          return;
        default:
          continue;
      }
      moveGrow(p, s);
    }
  }
  SetState(sfDragging, false);
}

void TView::SetState(uint16_t state, bool enable) {
  uint16_t before = State;
  if (enable)
    State |= state;
  else
    State &= static_cast<uint16_t>(~state);
  // Set directly because DrawView skips hidden views, and a view just hidden must still vanish
  // from the screen.
  if (before != State) RedrawPending = true;
  if (!Owner) return;
  // Compares the whole mask, so the follow-up work happens for a single flag; a call with several
  // flags at once changes just the bits.
  switch (state) {
    case sfVisible:
      if (Owner->State & sfExposed) SetState(sfExposed, enable);
      if (Options & ofSelectable) Owner->ResetCurrent();
      break;
    case sfFocused:
      Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::Select() {
  if (!(Options & ofSelectable)) return;
  if (Options & ofTopSelect)
    MakeFirst();
  else if (Owner)
    Owner->SetCurrent(this, normalSelect);
}

// Focuses the owners first, from the outside in, and stops at a selected or modal view. A current
// view with ofValidate can refuse to give up the focus, and the refusal comes back as false
// through the whole chain.
bool TView::Focus() {
  bool result = true;
  if (!(State & (sfSelected | sfModal))) {
    if (Owner) {
      result = Owner->Focus();
      if (result) {
        TView* cur = Owner->Current;
        if (!cur || !(cur->Options & ofValidate) || cur->Valid(cmReleasedFocus))
          Select();
        else
          return false;
      }
    }
  }
  return result;
}

void TView::Show() {
  if (!(State & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
  if (State & sfVisible) SetState(sfVisible, false);
}

void TView::MakeFirst() {
  if (!Owner) return;
  Owner->MoveToFront(this);
  if (Options & ofSelectable) Owner->ResetCurrent();
  DrawView();
}

void TView::PutInFrontOf(TView* target) {
  if (!Owner || target == this) return;
  if (!target) {
    Owner->MoveToFront(this);  // no target: behind nothing means in front of all
  } else {
    Owner->PlaceInFrontOf(this, target);
  }
  if (Options & ofSelectable) Owner->ResetCurrent();
  DrawView();
}

uint16_t TView::Execute() {
  return cmCancel;
}

// The test against this prevents endless recursion when the view is itself the top one.
void TView::EndModal(uint16_t command) {
  TView* p = TopView();
  if (p && p != this) p->EndModal(command);
}

bool TView::Valid(uint16_t command) {
  (void)command;
  return true;
}

// TheTopView takes precedence; otherwise this is the nearest modal view, starting with the view
// itself, or null if there is none.
TView* TView::TopView() {
  if (TheTopView) return TheTopView;
  TView* p = this;
  while (p && !(p->State & sfModal)) p = p->Owner;
  return p;
}

uint16_t TView::GetHelpCtx() {
  return (State & sfDragging) ? uint16_t{hcDragging} : HelpCtx;
}

void TView::EnableCommand(uint16_t command) {
  // The flag is raised before the set changes, as the old state is needed to tell whether the call
  // alters anything.
  if (!CurCommandSet.Has(command)) CommandSetChanged = true;
  CurCommandSet.Enable(command);
}

void TView::DisableCommand(uint16_t command) {
  if (command <= 255 && CurCommandSet.Has(command)) CommandSetChanged = true;
  CurCommandSet.Disable(command);
}

void TView::EnableCommands(const TCommandSet& commands) {
  TCommandSet before = CurCommandSet;
  CurCommandSet.Enable(commands);
  if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::DisableCommands(const TCommandSet& commands) {
  TCommandSet before = CurCommandSet;
  CurCommandSet.Disable(commands);
  if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::SetCommands(const TCommandSet& commands) {
  if (!(CurCommandSet == commands)) CommandSetChanged = true;
  CurCommandSet = commands;
}

// Runs the handler before returning, while PutMessage leaves the event to be read later. A
// broadcast that nobody clears gives null even if views acted on it.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.What == evNothing ? e.Message.InfoPtr : nullptr;
}
