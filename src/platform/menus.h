#pragma once
// Menu records, the menu bar with its pull-down boxes, and the status line.
#include <functional>
#include <string>

#include "platform/view.h"

struct TMenu;

// A menu entry: a command item, a submenu (SubMenu set) or a separator line (empty Name).
struct TMenuItem {
  TMenuItem* Next = nullptr;
  std::string Name;
  uint16_t Command = 0;
  bool Disabled = false;
  uint16_t KeyCode = 0;
  uint16_t HelpCtx = hcNoContext;
  std::string Param;
  TMenu* SubMenu = nullptr;
  bool IsLine() const { return Name.empty(); }
};

struct TMenu {
  TMenuItem* Items = nullptr;
  TMenuItem* Default = nullptr;
};

TMenuItem* NewItem(std::string name, std::string param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next = nullptr);
TMenuItem* NewSubMenu(std::string name, uint16_t helpCtx, TMenu* subMenu,
                      TMenuItem* next = nullptr);
TMenuItem* NewLine(TMenuItem* next = nullptr);
TMenu* NewMenu(TMenuItem* items);
// Frees a menu with all its items and submenus.
void DisposeMenu(TMenu* menu);

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent);
  uint16_t Execute() override;
  void HandleEvent(TEvent& event) override;
  uint16_t GetHelpCtx() override;
  TPalette GetPalette() const override;
  // The item whose highlighted letter is c, or null.
  TMenuItem* FindItem(char c) const;
  // The enabled item anywhere in this menu tree whose KeyCode is keyCode, or null.
  TMenuItem* HotKey(uint16_t keyCode) const;
  virtual TRect GetItemRect(const TMenuItem* item) const = 0;
  bool IsBar() const { return Size.y == 1 && !ParentMenu; }

  TMenuView* ParentMenu = nullptr;
  TMenu* Menu = nullptr;
  TMenuItem* Current = nullptr;

 protected:
  TMenuItem* ItemAt(TPoint local) const;
  void DoSelect(TEvent& event);
  void UpdateDisabled(TMenu* menu);
  TRect SubMenuBounds(const TMenuItem* item, TMenu* sub) const;
  bool openAtStart_ = false;
  bool closeAll_ = false;

 private:
  // What one event of Execute's loop decided.
  struct MenuStep {
    bool Done = false;
    bool Open = false;  // open the current item's submenu
    uint16_t Result = 0;
  };
  void Choose(TMenuItem* item, MenuStep& step);
  void MouseStep(TEvent& e, MenuStep& step);
  void KeyStep(TEvent& e, bool autoSelect, MenuStep& step);
  void LetterStep(TEvent& e, MenuStep& step);
  void OpenSubMenu(MenuStep& step);
};

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* menu);
  ~TMenuBar() override;
  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;
};

class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent);
  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;
  // The size a box needs for menu.
  static TPoint SizeFor(const TMenu* menu);
};

struct TStatusItem {
  TStatusItem* Next = nullptr;
  std::string Text;  // empty: an invisible key
  uint16_t KeyCode = 0;
  uint16_t Command = 0;
};

struct TStatusDef {
  TStatusDef* Next = nullptr;
  uint16_t Min = 0;
  uint16_t Max = 0;
  TStatusItem* Items = nullptr;
};

TStatusItem* NewStatusKey(std::string text, uint16_t keyCode, uint16_t command,
                          TStatusItem* next = nullptr);
TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items,
                         TStatusDef* next = nullptr);

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, TStatusDef* defs);
  ~TStatusLine() override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;
  virtual std::string Hint(uint16_t helpCtx);
  // Follows the help context of the top view: picks the definition and redraws.
  void Update();

  TStatusItem* Items = nullptr;
  TStatusDef* Defs = nullptr;

 private:
  void FindItems();
  void DrawSelect(const TStatusItem* selected);
  TStatusItem* ItemMouseIsIn(TPoint mouse) const;
  uint16_t helpCtx_ = 0xFFFF;
  const TStatusItem* selected_ = nullptr;
};
