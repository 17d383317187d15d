/*
 * Turns the driver's raw input into events and draws the view tree into one cell buffer that the
 * driver then shows. TScreen::Init comes first, because the program takes its size from the driver
 * and the event loop calls it without a null test. GetEvent ties the parts together: a posted
 * event goes out at once, otherwise each turn runs idle work, redraws, reads input and passes it
 * through Translate. The button state kept by Translate also times the auto-repeat events in
 * GetEvent.
 */
#include "platform/program.h"

#include <algorithm>

#include "platform/menus.h"

TDriver* TScreen::Driver = nullptr;
TScreenBuffer TScreen::Buffer;
uint16_t ScreenMode = smCO80;

// The constructor fills these and the destructor nulls them. They only name the views; the
// program's group holds and deletes them.
TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;

// A non-empty noColor wins over the colour count, so (0, "1") gives smBW80, not smMono. An empty
// string counts as unset.
uint16_t TScreen::DetectMode(int colors, const char* noColor) {
  if (noColor && *noColor) return smBW80;
  if (colors < 8) return smMono;
  return smCO80;
}

// A null driver counts as 0 colours and leaves the buffer's size alone.
void TScreen::Init(TDriver* driver) {
  Driver = driver;
  ScreenMode = DetectMode(driver ? driver->Colors() : 0, std::getenv("NO_COLOR"));
  if (ScreenMode == smMono) {
    ShadowSize = {0, 0};
    ShowMarkers = true;
  } else {
    ShadowSize = {2, 1};
    ShowMarkers = false;
  }
  if (driver) Buffer.Resize(driver->Columns(), driver->Rows());
}

TBackground::TBackground(const TRect& bounds, char pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b(Size.x);
  b.MoveChar(0, Pattern, GetColor(uint8_t{1}), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), '\xB0');
  Insert(Background);
}

// The views inside go first; a command one of them consumed no longer reads as evCommand here.
void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmNext:
      FocusNext(false);
      ClearEvent(event);
      break;
    case cmPrev:
      // Just in front of the background means behind the other windows. The command is consumed
      // even when Valid refuses the change.
      if (Current && Valid(cmReleasedFocus)) Current->PutInFrontOf(Background);
      ClearEvent(event);
      break;
    default:
      break;
  }
}

// Leaves the top row to the menu bar and the bottom row to the status line: of 25 rows, 1 to 23
// remain.
TDeskTop* TProgram::InitDeskTop(TRect r) {
  r.a.y++;
  r.b.y--;
  return new TDeskTop(r);
}

TStatusLine* TProgram::InitStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(
      r, NewStatusDef(
             0, 0xFFFF,
             NewStatusKey(
                 "~Alt-X~ Exit", kbAltX, cmQuit,
                 NewStatusKey("", kbF10, cmMenu,
                              NewStatusKey("", kbAltF3, cmClose,
                                           NewStatusKey("", kbF5, cmZoom,
                                                        NewStatusKey("", kbCtrlF5, cmResize)))))));
}

TMenuBar* TProgram::InitMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, NewMenu(nullptr));
}

TProgram::TProgram() : TProgram(Parts{}) {}

// Without a driver the size is 80 by 25. An empty factory is skipped, and a null result is not
// inserted, so a program can run without any of the three parts.
TProgram::TProgram(const Parts& parts)
    : TGroup(TRect(0, 0, TScreen::Driver ? TScreen::Driver->Columns() : 80,
                   TScreen::Driver ? TScreen::Driver->Rows() : 25)) {
  Application = this;
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  TScreen::Buffer.Resize(Size.x, Size.y);
  if (parts.DeskTop) DeskTop = parts.DeskTop(GetExtent());
  if (DeskTop) Insert(DeskTop);
  if (parts.StatusLine) StatusLine = parts.StatusLine(GetExtent());
  if (StatusLine) Insert(StatusLine);
  if (parts.MenuBar) MenuBar = parts.MenuBar(GetExtent());
  if (MenuBar) Insert(MenuBar);
  RedrawPending = true;
}

TProgram::~TProgram() {
  // Views first, while the statics still name them; then the shared state goes back to its start.
  while (!SubViews().empty()) {
    // Remove shortens the list, which is what ends the loop, and it unlinks the view before it is
    // deleted.
    TView* p = SubViews().back();
    Remove(p);
    delete p;
  }
  Application = nullptr;
  DeskTop = nullptr;
  StatusLine = nullptr;
  MenuBar = nullptr;
  TheTopView = nullptr;
  TCommandSet s;
  s.EnableAll();
  // A later program starts with every command enabled except these window commands.
  for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) s.Disable(c);
  CurCommandSet = s;
  CommandSetChanged = false;
}

TPalette TProgram::GetPalette() const {
  static const unsigned char kColor[] = {
      0x71, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24, 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E,
      0x71, 0x1F, 0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x3F, 0x70, 0x7F, 0x7A,
      0x13, 0x13, 0x70, 0x7F, 0x7E, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F,
      0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F, 0x3E, 0x1F, 0x2F, 0x1A,
      0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00};
  return TPalette(reinterpret_cast<const char*>(kColor), sizeof(kColor));
}

// There is a single slot: a second event posted before GetEvent runs replaces the first.
void TProgram::PutEvent(const TEvent& event) {
  pending_ = event;
}

void TProgram::Idle() {
  if (StatusLine) StatusLine->Update();
  if (CommandSetChanged) {
    // Cleared before the broadcast, so a command change made by a receiver is announced on the
    // next call instead of being lost.
    CommandSetChanged = false;
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
  }
}

void TProgram::Redraw() {
  if (!TScreen::Driver) return;
  if (RedrawPending) {
    // Cleared before drawing, so a request made during Draw survives until the next call.
    RedrawPending = false;
    TScreenBuffer& buf = TScreen::Buffer;
    std::fill(buf.Cells.begin(), buf.Cells.end(), TCell{});
    drawTarget_ = &buf;
    drawOrigin_ = Origin;
    drawClip_ = TRect(0, 0, buf.Width, buf.Height);
    drawClip_.Intersect(GetBounds());
    Draw();
    drawClip_ = TRect(0, 0, 0, 0);
    drawTarget_ = nullptr;
  }
  // Runs even when nothing was redrawn, since the focus or cursor may have moved.
  PlaceCursor();
  TScreen::Driver->Flush(TScreen::Buffer);
}

// Follows the focused Current views down to the innermost one. Its cursor shows only if it lies
// inside that view, inside each owner and on the screen; otherwise it is hidden.
void TProgram::PlaceCursor() {
  TView* v = this;
  for (;;) {
    auto* g = dynamic_cast<TGroup*>(v);
    if (!g || !g->Current || !(g->Current->State & sfFocused)) break;
    v = g->Current;
  }
  if (v != this && (v->State & (sfCursorVis | sfVisible)) == (sfCursorVis | sfVisible) &&
      v->GetExtent().Contains(v->Cursor)) {
    TPoint g = v->MakeGlobal(v->Cursor);
    bool shown = true;
    for (TView* p = v->Owner; p; p = p->Owner)
      if (!p->MouseInView(g)) shown = false;
    if (shown && TScreen::Buffer.Contains(g.x, g.y)) {
      TScreen::Driver->SetCursor(
          g.x, g.y, (v->State & sfCursorIns) ? TCursorShape::Block : TCursorShape::Underline);
      return;
    }
  }
  TScreen::Driver->SetCursor(0, 0, TCursorShape::Hidden);
}

void TProgram::Resize() {
  int cols = std::max(TScreen::Driver->Columns(), 0);
  int rows = std::max(TScreen::Driver->Rows(), 0);
  TScreen::Buffer.Resize(cols, rows);
  ChangeBounds(TRect(0, 0, cols, rows));
  RedrawPending = true;
}

// Returns true only when event holds something to deliver. A resize is carried out here and yields
// no event; a termination request leaves by exception.
bool TProgram::Translate(const TRawInput& in, TEvent& event) {
  event = TEvent{};
  uint64_t now = TScreen::Driver->NowMs();
  switch (in.What) {
    case TRawInput::Key:
      event.What = evKeyDown;
      event.KeyDown.KeyCode = in.KeyCode;
      return true;
    case TRawInput::Wheel:
      event.What = evMouseWheel;
      event.Mouse.Where = {in.X, in.Y};
      event.Mouse.Wheel = in.WheelDelta;
      event.Mouse.Buttons = buttons_;
      return true;
    case TRawInput::Resize:
      Resize();
      return false;
    case TRawInput::Terminate:
      throw TTerminate{in.Signal};
    case TRawInput::Mouse: {
      TPoint where{in.X, in.Y};
      uint8_t b = in.Buttons;
      bool moved = where != where_;
      event.Mouse.Where = where;
      // Mouse reports give states, so presses and releases come from comparison with buttons_. A
      // second button pressed while one is held makes no new evMouseDown.
      if (buttons_ == 0 && b != 0) {
        event.What = evMouseDown;
        event.Mouse.Buttons = b;
        // The limit is 8 * 55 = 440 ms. A press after a double starts afresh: presses at 0, 200
        // and 400 ms give single, double, single.
        event.Mouse.Double = !lastDownDouble_ && b == lastDownButtons_ && where == lastDownWhere_ &&
                             now - lastDownTime_ <= static_cast<uint64_t>(DoubleDelay) * TickMs;
        lastDownDouble_ = event.Mouse.Double;
        lastDownTime_ = now;
        lastDownButtons_ = b;
        lastDownWhere_ = where;
        nextAuto_ = now + static_cast<uint64_t>(RepeatDelay) * TickMs;
      } else if (buttons_ != 0 && b == 0) {
        event.What = evMouseUp;
        // b is 0 by now, so the event carries the buttons that were held.
        event.Mouse.Buttons = buttons_;
      } else if (moved) {
        event.What = evMouseMove;
        event.Mouse.Buttons = b;
        // Moving postpones the repeat until the mouse has rested for 440 ms.
        nextAuto_ = now + static_cast<uint64_t>(RepeatDelay) * TickMs;
      }
      buttons_ = b;
      where_ = where;
      return event.What != evNothing;
    }
    default:
      return false;
  }
}

void TProgram::GetEvent(TEvent& event) {
  if (pending_.What != evNothing) {
    event = pending_;
    pending_.What = evNothing;
  } else {
    for (;;) {
      Idle();
      // This is the program's work function, not the desktop's backdrop view.
      const bool busy = Background && Background();
      if (pending_.What != evNothing) {  // idle work may have posted an event
        event = pending_;
        pending_.What = evNothing;
        break;
      }
      Redraw();
      int timeout = busy ? 0 : -1;
      uint64_t now = TScreen::Driver->NowMs();
      // With nextAuto_ at 1440 and now at 1000 the wait is 440 ms. Comparing first keeps the
      // unsigned subtraction from wrapping.
      if (buttons_ != 0) timeout = nextAuto_ > now ? static_cast<int>(nextAuto_ - now) : 0;
      TRawInput in;
      if (TScreen::Driver->ReadInput(in, timeout)) {
        // Input that yields no event, such as a resize, starts another turn, which redraws before
        // waiting again.
        if (Translate(in, event)) break;
        continue;
      }
      // Read again because ReadInput may have waited.
      now = TScreen::Driver->NowMs();
      if (buttons_ != 0 && now >= nextAuto_) {
        event = TEvent{};
        event.What = evMouseAuto;
        event.Mouse.Buttons = buttons_;
        event.Mouse.Where = where_;
        // After the first delay, repeats are spaced by one tick of 55 ms.
        nextAuto_ = now + TickMs;
        break;
      }
    }
  }
  // The status line sees keys before the caller does, so its shortcuts also work inside modal
  // loops. It gets a mouse press only when it is the first view found under the mouse.
  if (StatusLine) {
    if ((event.What & evKeyDown) || ((event.What & evMouseDown) && FirstThat([&](TView* v) {
                                                                     return v->ContainsMouse(event);
                                                                   }) == StatusLine))
      StatusLine->HandleEvent(event);
  }
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    char c = GetAltChar(event.KeyDown.KeyCode);
    if (c >= '1' && c <= '9' && DeskTop) {
      // The window number rides in the message's pointer; it is only compared, never followed.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      void* number = reinterpret_cast<void*>(static_cast<intptr_t>(c - '0'));
      // Alt-3 broadcasts 3; if no view answers, the key goes on to the group as usual.
      if (Message(DeskTop, evBroadcast, cmSelectWindowNum, number)) ClearEvent(event);
    }
  }
  TGroup::HandleEvent(event);
  // Tested after the group, so a view can consume cmQuit and keep the program running.
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

// False when there is no application. It reflects the last report read, so a caller waiting for
// release must keep reading events.
bool MouseButtonsUp() {
  return TProgram::Application && TProgram::Application->ButtonsHeld() == 0;
}

void TProgram::Run() {
  Execute();
}

// A refused view is not deleted, so the caller needs its own pointer to it besides the result.
TView* TProgram::ValidView(TView* p) {
  if (!p) return nullptr;
  if (!p->Valid(cmValid)) return nullptr;
  return p;
}
