#pragma once
// TView: a rectangle of the screen that draws itself and answers events.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/commands.h"
#include "platform/drivers/events.h"
#include "platform/drivers/objects.h"
#include "platform/drivers/screen_buffer.h"
#include "platform/text.h"

class TGroup;

// A palette maps a view's colour numbers (1-based) to its owner's.
using TPalette = std::string;

enum : uint16_t {
  sfVisible = 0x001,
  sfCursorVis = 0x002,
  sfCursorIns = 0x004,
  sfShadow = 0x008,
  sfActive = 0x010,
  sfSelected = 0x020,
  sfFocused = 0x040,
  sfDragging = 0x080,
  sfDisabled = 0x100,
  sfModal = 0x200,
  sfDefault = 0x400,
  sfExposed = 0x800,
};
enum : uint16_t {
  ofSelectable = 0x001,
  ofTopSelect = 0x002,
  ofFirstClick = 0x004,
  ofFramed = 0x008,
  ofPreProcess = 0x010,
  ofPostProcess = 0x020,
  ofBuffered = 0x040,
  ofTileable = 0x080,
  ofCenterX = 0x100,
  ofCenterY = 0x200,
  ofCentered = 0x300,
  ofValidate = 0x400,
};
enum : uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
  gfGrowRel = 0x10,
};
enum : uint8_t {
  dmDragMove = 0x01,
  dmDragGrow = 0x02,
  dmLimitLoX = 0x10,
  dmLimitLoY = 0x20,
  dmLimitHiX = 0x40,
  dmLimitHiY = 0x80,
  dmLimitAll = 0xF0,
};
enum : uint16_t { hcNoContext = 0, hcDragging = 1 };
constexpr uint8_t ErrorAttr = 0xCF;
constexpr uint8_t ShadowAttr = 0x08;
extern TPoint ShadowSize;
extern bool ShowMarkers;

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Drawing. Draw() writes only through the Write* calls, which clip to the view and its owners.
  virtual void Draw();
  void DrawView();
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& b);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& b);
  void WriteChar(int x, int y, char c, uint8_t color, int count);
  virtual TPalette GetPalette() const { return {}; }
  uint8_t GetColor(uint8_t color) const;        // one palette index
  uint16_t GetColor(uint16_t colorPair) const;  // two indexes: low and high byte

  // Events.
  virtual void HandleEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  // Posts a message event (evCommand or evBroadcast) to be read next.
  void PutMessage(uint16_t what, uint16_t command, void* infoPtr = nullptr);
  void ClearEvent(TEvent& event);
  // Reads events up to one in mask (true) or the end of the press (false): the release, or
  // no button held any more when another loop took the release.
  bool MouseEvent(TEvent& event, uint16_t mask);
  uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

  // Geometry.
  TRect GetBounds() const { return {Origin, Origin + Size}; }
  TRect GetExtent() const { return {{0, 0}, Size}; }
  void SetBounds(const TRect& bounds);
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void Locate(TRect bounds);
  void GrowTo(int x, int y);
  void MoveTo(int x, int y);
  TPoint MakeGlobal(TPoint p) const;
  TPoint MakeLocal(TPoint p) const;
  bool MouseInView(TPoint mouse) const;
  bool ContainsMouse(const TEvent& event) const;
  void DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  // State and focus.
  virtual void SetState(uint16_t state, bool enable);
  void Select();
  bool Focus();
  void Show();
  void Hide();
  void MakeFirst();
  void PutInFrontOf(TView* target);

  // Modal operation.
  virtual uint16_t Execute();
  virtual void EndModal(uint16_t command);
  virtual bool Valid(uint16_t command);
  TView* TopView();
  virtual uint16_t GetHelpCtx();

  // Data transfer of a dialog's record.
  virtual size_t DataSize() { return 0; }
  virtual void GetData(void* rec) { (void)rec; }
  virtual void SetData(const void* rec) { (void)rec; }

  // The command set, shared by all views.
  static bool CommandEnabled(uint16_t command) { return CurCommandSet.Has(command); }
  static void EnableCommand(uint16_t command);
  static void DisableCommand(uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static void GetCommands(TCommandSet& commands) { commands = CurCommandSet; }
  static void SetCommands(const TCommandSet& commands);
  static TCommandSet CurCommandSet;
  static bool CommandSetChanged;
  static TView* TheTopView;
  // Set by DrawView and every visible change; the program redraws before it waits for input.
  static bool RedrawPending;

  TGroup* Owner = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;
  uint8_t GrowMode = 0;
  uint8_t DragMode = dmLimitLoY;
  uint16_t HelpCtx = hcNoContext;
  uint16_t State = sfVisible;
  uint16_t Options = 0;

 protected:
  friend class TGroup;
  friend class TProgram;
  // Set by the owner during a draw pass: where this view lies on the screen and what may be drawn.
  TPoint drawOrigin_;
  TRect drawClip_;
  static TScreenBuffer* drawTarget_;
};

// True when the application's event source last saw no mouse button held. A view that waits
// for the release of its press ends the wait on this too: another modal loop (help opened
// with F1 while the button was held) may have taken the release.
bool MouseButtonsUp();

// Sends an event straight to a view; returns the view that handled it (its InfoPtr), or null.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
