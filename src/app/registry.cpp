/*
 * Turns a flat run of Add calls into linked menu and status-line chains, and leads command numbers
 * back to procedures. One static state holds the chains, their tails, the entry counter and the
 * bindings, so the order of calls decides the layout: an item joins the pull-down menu started
 * last. ResetRegistry empties that state for a new set of declarations.
 */
#include "app/registry.h"

namespace {

RegistryState& State() {
  static RegistryState state = [] {
    RegistryState s;
    s.Bindings.reserve(30);
    return s;
  }();
  return state;
}

// Each marker leaves its own trace, so that no two of them can be folded into one function.
volatile uint16_t markerTrace = 0;

// A marker yields its standard command and nothing is bound. Any other procedure gets its entry
// number plus 100 and a binding, so entry 2 becomes command 102.
uint16_t AssignCommand(uint16_t number, MenuProc proc) {
  uint16_t marker = MarkerCommand(proc);
  if (marker != 0) return marker;
  uint16_t command = static_cast<uint16_t>(number + 100);
  State().Bindings.emplace_back(command, proc);
  return command;
}

// Takes ownership of item. A null SubMenuLast means the menu is still empty, so the item becomes
// both its head and its default choice.
void AppendToCurrentSubMenu(TMenuItem* item) {
  RegistryState& s = State();
  if (!s.CurrentSubMenu) {
    delete item;  // nothing to add it to: no pull-down menu was started
    return;
  }
  if (!s.SubMenuLast) {
    s.CurrentSubMenu->Items = item;
    s.CurrentSubMenu->Default = item;
  } else {
    s.SubMenuLast->Next = item;
  }
  s.SubMenuLast = item;
}

}  // namespace

void MarkerQuit() {
  markerTrace = cmQuit;
}
void MarkerMenu() {
  markerTrace = cmMenu;
}
void MarkerClose() {
  markerTrace = cmClose;
}
void MarkerZoom() {
  markerTrace = cmZoom;
}
void MarkerResize() {
  markerTrace = cmResize;
}
void MarkerNext() {
  markerTrace = cmNext;
}
void MarkerPrev() {
  markerTrace = cmPrev;
}
void MarkerHelp() {
  markerTrace = cmHelp;
}

uint16_t MarkerCommand(MenuProc proc) {
  static const struct {
    MenuProc Proc;
    uint16_t Command;
  } kMarkers[] = {{MarkerQuit, cmQuit}, {MarkerMenu, cmMenu},     {MarkerClose, cmClose},
                  {MarkerZoom, cmZoom}, {MarkerResize, cmResize}, {MarkerNext, cmNext},
                  {MarkerPrev, cmPrev}, {MarkerHelp, cmHelp}};
  for (const auto& m : kMarkers)
    if (m.Proc == proc) return m.Command;
  return 0;
}

void AddSubMenu(const std::string& name) {
  RegistryState& s = State();
  const uint16_t n = ++s.EntryCounter;
  TMenuItem* item = NewSubMenu(name, n, new TMenu);
  if (!s.MenuFirst)
    s.MenuFirst = item;
  else
    s.MenuLast->Next = item;
  s.MenuLast = item;
  // Later items go into this menu. The tail has to be cleared with it, or the next item would be
  // linked behind the previous menu's last one.
  s.CurrentSubMenu = item->SubMenu;
  s.SubMenuLast = nullptr;
}

void AddMenuItem(const std::string& name, const std::string& param, uint16_t keyCode,
                 MenuProc proc) {
  const uint16_t n = ++State().EntryCounter;
  // With no pull-down menu started the item is deleted below, so nothing is bound for it; its
  // number is used up all the same.
  const uint16_t command = State().CurrentSubMenu ? AssignCommand(n, proc) : 0;
  TMenuItem* item = NewItem(name, param, keyCode, command, n);
  // Declared enabled whatever the command set holds now; the menu follows the set once shown.
  item->Disabled = false;
  AppendToCurrentSubMenu(item);
}

void AddMenuLine() {
  // A separator uses up a number too, which shifts the numbers and commands of the entries after
  // it.
  ++State().EntryCounter;
  AppendToCurrentSubMenu(NewLine());
}

void AddStatusItem(const std::string& text, uint16_t keyCode, MenuProc proc) {
  RegistryState& s = State();
  const uint16_t n = ++s.EntryCounter;
  TStatusItem* item = NewStatusKey(text, keyCode, AssignCommand(n, proc));
  if (!s.StatusFirst)
    s.StatusFirst = item;
  else
    s.StatusLast->Next = item;
  s.StatusLast = item;
}

void DispatchCommand(uint16_t command) {
  // Copy the procedure first: a bound procedure may run for a long time.
  for (const CommandBinding& b : State().Bindings) {
    if (b.Command == command) {
      MenuProc proc = b.Proc;
      // The return right after the call keeps the loop from touching Bindings again, even if the
      // procedure has changed them.
      proc();
      return;
    }
  }
}

// Drops the pointers without deleting the chains, which belong to the application's menu bar and
// status line once taken over.
void ResetRegistry() {
  RegistryState& s = State();
  s.Bindings.clear();
  s.EntryCounter = 0;
  s.MenuFirst = s.MenuLast = nullptr;
  s.CurrentSubMenu = nullptr;
  s.SubMenuLast = nullptr;
  s.StatusFirst = s.StatusLast = nullptr;
}

const RegistryState& Registry() {
  return State();
}
