/*
 * Builds linked trees of menu items, runs them as a bar with nested boxes, and draws a status line
 * that turns clicks and keys into commands. An event that starts a menu goes through DoSelect to
 * Execute, whose loop passes each event to a mouse or key step; the step notes in a MenuStep
 * whether to open a submenu or to finish. A submenu runs the same loop in a box, modal in the
 * owner. Levels talk through the returned command, the closeAll_ flag and events put back for the
 * level above to read again. Disabled flags in the tree copy the command set's state and are
 * refreshed by broadcast.
 */
#include "platform/menus.h"

#include <algorithm>

#include "dos/cp437.h"
#include "platform/group.h"

TMenuItem* NewItem(std::string name, std::string param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next) {
  auto* p = new TMenuItem;
  p->Name = std::move(name);
  p->Param = std::move(param);
  p->KeyCode = keyCode;
  p->Command = command;
  p->HelpCtx = helpCtx;
  // A snapshot from the time of creation; UpdateDisabled brings it up to date when the command set
  // changes.
  p->Disabled = !TView::CommandEnabled(command);
  p->Next = next;
  return p;
}

// The item takes over subMenu, which DisposeMenu frees together with it.
TMenuItem* NewSubMenu(std::string name, uint16_t helpCtx, TMenu* subMenu, TMenuItem* next) {
  auto* p = new TMenuItem;
  p->Name = std::move(name);
  p->HelpCtx = helpCtx;
  p->SubMenu = subMenu;
  p->Next = next;
  return p;
}

// A separator is an item with nothing but its link set.
TMenuItem* NewLine(TMenuItem* next) {
  auto* p = new TMenuItem;
  p->Next = next;
  return p;
}

TMenu* NewMenu(TMenuItem* items) {
  auto* m = new TMenu;
  m->Items = items;
  // This may be a separator, so Execute tests it and otherwise takes the first selectable item.
  m->Default = items;
  return m;
}

// Frees the whole tree below menu. Null is accepted, so the recursive call needs no test for items
// without a submenu.
void DisposeMenu(TMenu* menu) {
  if (!menu) return;
  for (TMenuItem* p = menu->Items; p;) {
    // Read before the item is deleted, as the link goes with it.
    TMenuItem* next = p->Next;
    DisposeMenu(p->SubMenu);
    delete p;
    p = next;
  }
  delete menu;
}

namespace {
bool Selectable(const TMenuItem* p) {
  // Disabled items count as selectable: they can be highlighted, and it is Choose that refuses to
  // run them.
  return p && !p->IsLine();
}

// Text and highlighted-letter colour pairs of menus and the status line.
struct MenuColors {
  explicit MenuColors(const TView& v)
      : Normal(v.GetColor(uint16_t{0x0301})),
        Select(v.GetColor(uint16_t{0x0604})),
        NormDisabled(v.GetColor(uint16_t{0x0202})),
        SelDisabled(v.GetColor(uint16_t{0x0505})) {}
  uint16_t Of(bool disabled, bool selected) const {
    return disabled ? (selected ? SelDisabled : NormDisabled) : (selected ? Select : Normal);
  }
  uint16_t Normal, Select, NormDisabled, SelDisabled;
};

TMenuItem* StepItem(TMenu* menu, TMenuItem* current, bool forwards) {
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = menu->Items; p; p = p->Next) items.push_back(p);
  if (items.empty()) return nullptr;
  int n = static_cast<int>(items.size());
  int i = static_cast<int>(std::find(items.begin(), items.end(), current) - items.begin());
  // With no current item the search starts one step outside the wanted end. In a menu of four,
  // forwards starts at 3 and steps to 0; backwards starts at 0 and steps to 3.
  if (i >= n) i = forwards ? n - 1 : 0;
  // At most one full round, so a menu made up only of separators ends the loop and leaves current
  // as it was.
  for (int k = 0; k < n; ++k) {
    i = forwards ? (i + 1) % n : (i - 1 + n) % n;
    if (Selectable(items[i])) return items[i];
  }
  return current;
}

TMenuItem* EdgeItem(TMenu* menu, bool first) {
  TMenuItem* found = nullptr;
  for (TMenuItem* p = menu->Items; p; p = p->Next)
    if (Selectable(p)) {
      found = p;
      // Without the break the loop runs on, and found ends up as the last selectable item.
      if (first) break;
    }
  return found;
}
}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TView(bounds), ParentMenu(parent), Menu(menu) {
  EventMask |= evBroadcast;
}

TPalette TMenuView::GetPalette() const {
  return TPalette("\x02\x03\x04\x05\x06\x07", 6);
}

TMenuItem* TMenuView::FindItem(char c) const {
  // Character 0 means no letter, as for a key that is not an Alt letter. It must not reach the
  // comparison, where it could match an item that has no highlighted letter.
  if (!Menu || c == 0) return nullptr;
  c = dos::AsciiUpCase(c);
  for (TMenuItem* p = Menu->Items; p; p = p->Next)
    if (Selectable(p) && ::HotKey(p->Name) == c) return p;
  return nullptr;
}

// Searches the tree depth first and returns the first enabled item with this key. Code 0 is
// refused at once, since items without a key carry it.
TMenuItem* TMenuView::HotKey(uint16_t keyCode) const {
  if (keyCode == 0 || !Menu) return nullptr;
  // Held in a std::function because the lambda calls itself for submenus.
  std::function<TMenuItem*(TMenu*)> find = [&](TMenu* m) -> TMenuItem* {
    for (TMenuItem* p = m->Items; p; p = p->Next) {
      if (p->SubMenu) {
        if (TMenuItem* q = find(p->SubMenu)) return q;
      } else if (!p->IsLine() && !p->Disabled && p->KeyCode == keyCode) {
        return p;
      }
    }
    return nullptr;
  };
  return find(Menu);
}

TMenuItem* TMenuView::ItemAt(TPoint local) const {
  if (!Menu) return nullptr;
  for (TMenuItem* p = Menu->Items; p; p = p->Next)
    if (GetItemRect(p).Contains(local)) return Selectable(p) ? p : nullptr;
  return nullptr;
}

uint16_t TMenuView::GetHelpCtx() {
  TMenuView* c = this;
  // Climbs from the innermost box towards the bar until a level's current item has a help context
  // of its own, so an item without one inherits that of the item which opened its box.
  while (c && (!c->Current || c->Current->HelpCtx == hcNoContext || c->Current->IsLine()))
    c = c->ParentMenu;
  return c ? c->Current->HelpCtx : uint16_t{hcNoContext};
}

TRect TMenuView::SubMenuBounds(const TMenuItem* item, TMenu* sub) const {
  TPoint s = TMenuBox::SizeFor(sub);
  TRect r = GetItemRect(item);
  TPoint p;
  if (IsBar()) {
    // From the bar the box opens on the row below, one column left of the item. From a box it
    // starts at the item's own row and overlaps the right edge.
    p = {Origin.x + r.a.x - 1, Origin.y + 1};
  } else {
    p = {Origin.x + r.b.x - 1, Origin.y + r.a.y};
  }
  // Without an owner the limit is the box's own far corner, so nothing is shifted.
  TPoint limit = Owner ? Owner->Size : TPoint{p.x + s.x, p.y + s.y};
  // Moves the box back inside the owner: 20 columns wide at 70 in an owner of 80, it goes to 60.
  if (p.x + s.x > limit.x) p.x = limit.x - s.x;
  if (p.y + s.y > limit.y) p.y = limit.y - s.y;
  // Done last, so a box larger than its owner keeps its top left corner in view and loses the far
  // side.
  p.x = std::max(p.x, 0);
  p.y = std::max(p.y, 0);
  return TRect(p, p + s);
}

// Chooses an item: a submenu opens, an enabled command ends the menu with its command.
void TMenuView::Choose(TMenuItem* item, MenuStep& step) {
  // A disabled command becomes the current item but leaves the menu open.
  Current = item;
  if (item->SubMenu) {
    step.Open = true;
  } else if (!item->Disabled) {
    step.Result = item->Command;
    step.Done = true;
  }
}

void TMenuView::MouseStep(TEvent& e, MenuStep& step) {
  // A move with a button down counts as held, which lets the highlight follow a drag through the
  // items.
  bool held = e.What == evMouseDown || e.Mouse.Buttons != 0;
  if (MouseInView(e.Mouse.Where)) {
    TMenuItem* item = ItemAt(MakeLocal(e.Mouse.Where));
    if (!item) return;
    if (e.What == evMouseUp) {
      Choose(item, step);
      if (IsBar()) step.Open = false;  // the bar opens its boxes on the press
    } else if (held) {
      Current = item;
      if (IsBar() && item->SubMenu) step.Open = true;
    }
  } else if (ParentMenu && ParentMenu->MouseInView(e.Mouse.Where) && held) {
    TMenuItem* parentItem = ParentMenu->ItemAt(ParentMenu->MakeLocal(e.Mouse.Where));
    if (e.What == evMouseDown && parentItem == ParentMenu->Current) {
      // The flag is set on the parent, whose OpenSubMenu reads it once this box has returned.
      ParentMenu->closeAll_ = true;  // a second click on the open item closes the menu
      step.Done = true;
    } else if (parentItem != ParentMenu->Current || e.What == evMouseDown) {
      // The event is put back so that the parent's loop reads it after this box closes, and opens
      // the item now under the mouse.
      PutEvent(e);
      step.Done = true;
    }
  } else if (e.What == evMouseDown) {
    // The top level has no parent and keeps the press, so the click that dismisses the menus is
    // not passed on to the view beneath.
    if (ParentMenu) PutEvent(e);  // every level closes
    step.Done = true;
  }
}

void TMenuView::KeyStep(TEvent& e, bool autoSelect, MenuStep& step) {
  uint16_t key = CtrlToArrow(e.KeyDown.KeyCode);
  switch (key) {
    case kbUp:
    case kbDown:
      if (!IsBar())
        Current = StepItem(Menu, Current, key == kbDown);
      else if (key == kbDown)
        step.Open = true;
      break;
    case kbLeft:
    case kbRight:
      if (IsBar()) {
        Current = StepItem(Menu, Current, key == kbRight);
        // Moving along the bar opens the neighbour's box only if this run began with a key or the
        // mouse, or has already opened a box.
        step.Open = autoSelect;
      } else if (ParentMenu && ParentMenu->IsBar()) {
        // A box directly under the bar closes and hands the key up. The bar then moves sideways
        // and opens the next box, since autoSelect is set by then. Deeper boxes ignore the key.
        PutEvent(e);
        step.Done = true;
      }
      break;
    case kbHome:
    case kbEnd:
      if (!IsBar()) Current = EdgeItem(Menu, key == kbHome);
      break;
    case kbEnter:
      if (Current) Choose(Current, step);
      break;
    case kbEsc:
      step.Done = true;
      // Put back for the bar too, so one Esc in a first-level box leaves the menus altogether; a
      // deeper box closes alone.
      if (ParentMenu && ParentMenu->IsBar()) PutEvent(e);
      break;
    default:
      LetterStep(e, step);
  }
}

// A letter chooses its item here; an Alt letter the bar's item (handed up from a box); any
// other key may be a hot key of the whole menu tree.
void TMenuView::LetterStep(TEvent& e, MenuStep& step) {
  TMenuItem* item = nullptr;
  char c = static_cast<char>(e.KeyDown.CharCode());
  char alt = GetAltChar(e.KeyDown.KeyCode);
  // The cast makes characters above 127 count as letters even where char is signed.
  if (c != 0 && static_cast<uint8_t>(c) >= ' ') {
    item = FindItem(c);
  } else if (alt != 0) {
    if (IsBar()) {
      item = FindItem(alt);
    } else if (ParentMenu && ParentMenu->IsBar() && ParentMenu->FindItem(alt)) {
      // The bar reads the same key again and opens the item it names, in place of this box.
      PutEvent(e);
      step.Done = true;
      return;
    }
  }
  if (item) {
    Choose(item, step);
    return;
  }
  // The search starts from the topmost menu, so a hot key works from any box, even for an item in
  // another branch.
  TMenuView* top = this;
  while (top->ParentMenu) top = top->ParentMenu;
  if (TMenuItem* hk = top->HotKey(e.KeyDown.KeyCode)) {
    step.Result = hk->Command;
    step.Done = true;
  }
}

// Runs the open item's submenu as a box of its own, modal in the owner.
void TMenuView::OpenSubMenu(MenuStep& step) {
  // The box lives only for this call. Passing this as its parent is what lets it hand events up
  // and find the top menu.
  TMenuBox box(SubMenuBounds(Current, Current->SubMenu), Current->SubMenu, this);
  uint16_t r = Owner->ExecView(&box);
  // Checked before the result, and cleared so that the next submenu opened here is not closed by
  // an old request.
  if (closeAll_) {
    closeAll_ = false;
    step.Done = true;
  } else if (r != 0) {
    step.Result = r;
    step.Done = true;
  }
  DrawView();
}

uint16_t TMenuView::Execute() {
  bool autoSelect = openAtStart_;
  // Used up at once, so the setting holds for this run alone.
  openAtStart_ = false;
  if (!Menu) return 0;
  // A menu with only separators leaves Current null, which is why the steps test it before use.
  if (!Current) Current = Selectable(Menu->Default) ? Menu->Default : EdgeItem(Menu, true);
  DrawView();
  MenuStep step;
  while (!step.Done) {
    // Open is a request for this pass only, while Result and Done last until the loop ends.
    step.Open = false;
    TMenuItem* before = Current;
    TEvent e;
    GetEvent(e);
    if (e.What & evMouse) {
      MouseStep(e, step);
    } else if (e.What == evKeyDown) {
      KeyStep(e, autoSelect, step);
    } else if (e.What == evCommand) {
      // cmMenu closes the menus level by level; any other command (from the status line)
      // closes them and runs at the top.
      if (e.Message.Command != cmMenu || ParentMenu) PutEvent(e);
      step.Done = true;
    }
    if (Current != before) DrawView();
    // Steps may ask to open without checking the item; the request counts only for one that has a
    // submenu, and only with an owner to run the box in.
    if (!step.Done && step.Open && Current && Current->SubMenu && Owner) {
      OpenSubMenu(step);
      autoSelect = true;
    }
  }
  if (Current) {
    // The next opening of this menu starts from the item left now. The bar drops its highlight, as
    // it stays on screen after the menu ends.
    Menu->Default = Current;
    if (IsBar()) Current = nullptr;
  }
  DrawView();
  return step.Result;
}

void TMenuView::DoSelect(TEvent& event) {
  if (event.What == evCommand) {
    // The command itself is not put back, because Execute treats any command as a reason to close
    // and the menu would end at once.
    openAtStart_ = false;
  } else {
    openAtStart_ = true;
    // Execute reads the click or key again as its first event, and so goes straight to the item
    // meant.
    PutEvent(event);
  }
  uint16_t cmd = Owner ? Owner->ExecView(this) : 0;
  // 0 means the menu was left without a choice. A command disabled by now is not posted.
  if (cmd != 0 && CommandEnabled(cmd)) {
    PutMessage(evCommand, cmd);
  }
  ClearEvent(event);
}

void TMenuView::UpdateDisabled(TMenu* menu) {
  bool changed = false;
  std::function<void(TMenu*)> walk = [&](TMenu* m) {
    for (TMenuItem* p = m->Items; p; p = p->Next) {
      if (p->SubMenu) {
        walk(p->SubMenu);
      } else if (!p->IsLine()) {
        bool disabled = !CommandEnabled(p->Command);
        if (disabled != p->Disabled) {
          p->Disabled = disabled;
          changed = true;
        }
      }
    }
  };
  walk(menu);
  // One redraw after the whole walk, and none if no flag changed, since the broadcast does not say
  // which commands are affected.
  if (changed) DrawView();
}

void TMenuView::HandleEvent(TEvent& event) {
  if (!Menu) return;
  switch (event.What) {
    case evMouseDown:
      DoSelect(event);
      break;
    case evKeyDown:
      // Letters of this menu's own items come before hot keys. A key that is not an Alt letter
      // gives 0 and finds no item.
      if (FindItem(GetAltChar(event.KeyDown.KeyCode))) {
        DoSelect(event);
      } else if (TMenuItem* p = HotKey(event.KeyDown.KeyCode)) {
        if (CommandEnabled(p->Command)) {
          event.What = evCommand;
          event.Message.Command = p->Command;
          event.Message.InfoPtr = nullptr;
          // The key is replaced by its command in the event queue, then cleared so that no other
          // view acts on it as a key.
          PutEvent(event);
          ClearEvent(event);
        }
      }
      break;
    case evCommand:
      if (event.Message.Command == cmMenu) DoSelect(event);
      break;
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged) UpdateDisabled(Menu);
      break;
    default:
      break;
  }
}

TMenuBar::TMenuBar(const TRect& bounds, TMenu* menu) : TMenuView(bounds, menu, nullptr) {
  GrowMode = gfGrowHiX;
  Options |= ofPreProcess;
}

TMenuBar::~TMenuBar() {
  // The whole tree goes with the bar, and submenu boxes point into it, so they must not outlive
  // it.
  DisposeMenu(Menu);
}

TRect TMenuBar::GetItemRect(const TMenuItem* item) const {
  int x = 1;
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next) {
    // Each name has a blank on either side: names of 4 and 5 letters cover columns 1 to 6 and 7 to
    // 13. Draw steps by the same widths, and the two must agree for clicks to hit.
    int w = CStrLen(p->Name) + 2;
    if (p == item) return TRect(x, 0, x + w, 1);
    x += w;
  }
  return TRect(0, 0, 0, 0);
}

void TMenuBar::Draw() {
  const MenuColors colors(*this);
  const uint16_t cNormal = colors.Normal;
  TDrawBuffer b(Size.x);
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal & 0xFF), Size.x);
  int x = 1;
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next) {
    int l = CStrLen(p->Name);
    // An item that does not fit whole ends the row, so no name is shown cut off.
    if (x + l + 2 > Size.x) break;
    uint16_t color = colors.Of(p->Disabled, p == Current);
    b.MoveChar(x, ' ', static_cast<uint8_t>(color & 0xFF), 1);
    b.MoveCStr(x + 1, p->Name, color);
    b.MoveChar(x + l + 1, ' ', static_cast<uint8_t>(color & 0xFF), 1);
    x += l + 2;
  }
  WriteLine(0, 0, Size.x, 1, b);
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TMenuView(bounds, menu, parent) {
  State |= sfShadow;
  Options |= ofPreProcess;
}

TPoint TMenuBox::SizeFor(const TMenu* menu) {
  // The two rows are the frame's top and bottom; an empty menu still gets a box 10 wide.
  int w = 10, h = 2;
  for (TMenuItem* p = menu ? menu->Items : nullptr; p; p = p->Next) {
    if (!p->IsLine()) {
      // Draw starts the name in column 3 and keeps three columns at the right, hence 6. A 4-letter
      // name with a 2-letter key text needs 4 + 6 + 2 + 2 = 14, which leaves two blanks between
      // them.
      int l = CStrLen(p->Name) + 6;
      if (p->SubMenu)
        l += 3;
      else if (!p->Param.empty())
        l += CStrLen(p->Param) + 2;
      w = std::max(w, l);
    }
    ++h;
  }
  return {w, h};
}

TRect TMenuBox::GetItemRect(const TMenuItem* item) const {
  int y = 1;
  // Separators take up a row as well, so y advances for each item. Row 0 is the frame.
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next, ++y)
    if (p == item) return TRect(2, y, Size.x - 2, y + 1);
  return TRect(0, 0, 0, 0);
}

void TMenuBox::Draw() {
  const MenuColors colors(*this);
  const uint16_t cNormal = colors.Normal;
  uint8_t frame = static_cast<uint8_t>(cNormal & 0xFF);
  int w = Size.x;
  TDrawBuffer b(w);
  auto frameRow = [&](char l, char m, char r) {
    // The outermost columns stay blank and the frame sits one column in, at 1 and w - 2.
    b.MoveChar(0, ' ', frame, w);
    b.MoveChar(1, m, frame, w - 2);
    b.PutChar(1, l);
    b.PutChar(w - 2, r);
  };
  frameRow('\xDA', '\xC4', '\xBF');
  WriteLine(0, 0, w, 1, b);
  int y = 1;
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next, ++y) {
    if (p->IsLine()) {
      frameRow('\xC3', '\xC4', '\xB4');
    } else {
      uint16_t color = colors.Of(p->Disabled, p == Current);
      frameRow('\xB3', ' ', '\xB3');
      // Only the cells between the frame lines take the item's colour, so the highlight leaves the
      // frame alone.
      b.MoveChar(2, ' ', static_cast<uint8_t>(color & 0xFF), w - 4);
      b.MoveCStr(3, p->Name, color);
      if (p->SubMenu) {
        b.PutChar(w - 4, '\x10');
      } else if (!p->Param.empty()) {
        b.MoveStr(w - 3 - CStrLen(p->Param), p->Param, static_cast<uint8_t>(color & 0xFF));
      }
    }
    WriteLine(0, y, w, 1, b);
  }
  frameRow('\xC0', '\xC4', '\xD9');
  WriteLine(0, Size.y - 1, w, 1, b);
}

TStatusItem* NewStatusKey(std::string text, uint16_t keyCode, uint16_t command, TStatusItem* next) {
  auto* p = new TStatusItem;
  p->Text = std::move(text);
  p->KeyCode = keyCode;
  p->Command = command;
  p->Next = next;
  return p;
}

TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next) {
  auto* d = new TStatusDef;
  // Both ends of the range are included. Where ranges overlap, the definition earlier in the list
  // wins.
  d->Min = min;
  d->Max = max;
  d->Items = items;
  d->Next = next;
  return d;
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* defs) : TView(bounds), Defs(defs) {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  // Must be set before FindItems, which picks the items by it.
  helpCtx_ = hcNoContext;
  FindItems();
}

TStatusLine::~TStatusLine() {
  for (TStatusDef* d = Defs; d;) {
    for (TStatusItem* i = d->Items; i;) {
      TStatusItem* n = i->Next;
      delete i;
      i = n;
    }
    TStatusDef* n = d->Next;
    delete d;
    d = n;
  }
}

TPalette TStatusLine::GetPalette() const {
  return TPalette("\x02\x03\x04\x05\x06\x07", 6);
}

std::string TStatusLine::Hint(uint16_t helpCtx) {
  (void)helpCtx;
  return {};
}

void TStatusLine::FindItems() {
  TStatusDef* p = Defs;
  while (p && (helpCtx_ < p->Min || helpCtx_ > p->Max)) p = p->Next;
  // A context that no range covers leaves the line without items.
  Items = p ? p->Items : nullptr;
}

void TStatusLine::Update() {
  TView* p = TopView();
  uint16_t h = p ? p->GetHelpCtx() : uint16_t{hcNoContext};
  // Items are looked up and the line redrawn only when the context differs from the last one, so
  // repeated calls cost little.
  if (h != helpCtx_) {
    helpCtx_ = h;
    FindItems();
    DrawView();
  }
}

void TStatusLine::Draw() {
  DrawSelect(selected_);
}

void TStatusLine::DrawSelect(const TStatusItem* selected) {
  const MenuColors colors(*this);
  const uint16_t cNormal = colors.Normal;
  TDrawBuffer b(Size.x);
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal & 0xFF), Size.x);
  int i = 0;
  for (TStatusItem* t = Items; t; t = t->Next) {
    // An item without text takes no room and cannot be clicked, but its key still works in
    // HandleEvent.
    if (t->Text.empty()) continue;
    int l = CStrLen(t->Text);
    if (i + l < Size.x) {
      uint16_t color = colors.Of(!CommandEnabled(t->Command), t == selected);
      b.MoveChar(i, ' ', static_cast<uint8_t>(color & 0xFF), 1);
      b.MoveCStr(i + 1, t->Text, color);
      b.MoveChar(i + l + 1, ' ', static_cast<uint8_t>(color & 0xFF), 1);
    }
    // Advances even past an item that did not fit. ItemMouseIsIn adds up the same widths, an
    // 8-letter text taking 10 columns, and must stay in step with this.
    i += l + 2;
  }
  // The separator and its blank take two columns, so a hint is shown only if at least one more is
  // left for it.
  if (i < Size.x - 2) {
    std::string hint = Hint(helpCtx_);
    if (!hint.empty()) {
      b.MoveStr(i, "\xB3 ", static_cast<uint8_t>(cNormal & 0xFF));
      b.MoveStr(i + 2, hint, static_cast<uint8_t>(cNormal & 0xFF));
    }
  }
  WriteLine(0, 0, Size.x, 1, b);
}

TStatusItem* TStatusLine::ItemMouseIsIn(TPoint mouse) const {
  if (mouse.y != 0) return nullptr;
  int i = 0;
  for (TStatusItem* t = Items; t; t = t->Next) {
    if (t->Text.empty()) continue;
    int k = i + CStrLen(t->Text) + 2;
    if (mouse.x >= i && mouse.x < k) return t;
    i = k;
  }
  return nullptr;
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      TStatusItem* t = nullptr;
      selected_ = nullptr;
      do {
        TPoint mouse = MakeLocal(event.Mouse.Where);
        TStatusItem* u = ItemMouseIsIn(mouse);
        // The highlight follows the held mouse, and moving off the items sets t to null, so
        // letting go there chooses nothing.
        if (u != t) {
          t = u;
          selected_ = t;
          DrawView();
        }
      } while (MouseEvent(event, evMouseMove));
      selected_ = nullptr;
      // The command is posted only on release, which allows a change of mind while the button is
      // down.
      if (t && event.What == evMouseUp && CommandEnabled(t->Command)) {
        PutMessage(evCommand, t->Command);
      }
      ClearEvent(event);
      DrawView();
      break;
    }
    case evKeyDown:
      for (TStatusItem* t = Items; t; t = t->Next) {
        if (t->KeyCode != 0 && event.KeyDown.KeyCode == t->KeyCode && CommandEnabled(t->Command)) {
          // The event is rewritten in place and not cleared, so it travels on as the command. A
          // key whose command is disabled passes through unchanged.
          event.What = evCommand;
          event.Message.Command = t->Command;
          event.Message.InfoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      // Items are coloured by whether their command is enabled, so the line is redrawn when that
      // set changes.
      if (event.Message.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}
