#pragma once
// The menu and status-line registry: the start-up code declares the menu bar and the status
// line as a flat list of calls; every entry gets a running number (its help context) and a
// command, and commands bound to procedures are dispatched back to them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/menus.h"

using MenuProc = void (*)();

// Entries bound to a marker carry the marker's standard command and get no binding.
void MarkerQuit();
void MarkerMenu();
void MarkerClose();
void MarkerZoom();
void MarkerResize();
void MarkerNext();
void MarkerPrev();
void MarkerHelp();

class CommandBinding {
 public:
  CommandBinding(uint16_t command, MenuProc proc) : Proc(proc), Command(command) {}
  void Call() const { Proc(); }
  MenuProc Proc;
  uint16_t Command;
};

void AddSubMenu(const std::string& name);
void AddMenuItem(const std::string& name, const std::string& param, uint16_t keyCode,
                 MenuProc proc);
void AddMenuLine();
void AddStatusItem(const std::string& text, uint16_t keyCode, MenuProc proc);
uint16_t MarkerCommand(MenuProc proc);
void DispatchCommand(uint16_t command);
void ResetRegistry();

// What the declarations built; the application's menu bar and status line take the chains over.
struct RegistryState {
  uint16_t EntryCounter = 0;
  TMenuItem* MenuFirst = nullptr;
  TMenuItem* MenuLast = nullptr;
  TMenu* CurrentSubMenu = nullptr;
  TMenuItem* SubMenuLast = nullptr;
  TStatusItem* StatusFirst = nullptr;
  TStatusItem* StatusLast = nullptr;
  std::vector<CommandBinding> Bindings;
};
const RegistryState& Registry();
