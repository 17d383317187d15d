#pragma once
// The list of every dialog: a label, a one-column list box and its scroll bar, as one control.
// It remembers the item that last had the focus, turns Enter or a double click into a choose
// message, and takes a whole new list from a broadcast.
#include <memory>
#include <string>

#include "platform/collections.h"
#include "platform/group.h"
#include "platform/label.h"
#include "platform/list_viewer.h"
#include "platform/scroll_bar.h"

class PanelListBox : public TListBox {
 public:
  PanelListBox(const TRect& bounds, TScrollBar* scrollBar) : TListBox(bounds, 1, scrollBar) {}
  void GetData(void* rec) override { (void)rec; }
  void FocusItem(int item) override;

  uint16_t FocusCommand = 0;
  // 32 bits: a directory list holds every name, however many.
  int32_t FocusedIndex = 0;
  std::string FocusedText;
};

class ListPanel : public TGroup {
 public:
  // The list box takes items, and each new list after them. A NewListCommand broadcast
  // carries the new list as a std::unique_ptr<TCollection>*: the panel moves it out.
  ListPanel(const TRect& bounds, const std::string& labelText, std::unique_ptr<TCollection> items,
            uint16_t chooseCommand, uint16_t focusCommand, uint16_t newListCommand);
  size_t DataSize() override { return sizeof(int16_t); }
  void GetData(void* rec) override;
  void HandleEvent(TEvent& event) override;
  void SetData(const void* rec) override;

  uint16_t NewListCommand;
  uint16_t ChooseCommand;
  PanelListBox* ListBox = nullptr;
  TScrollBar* ScrollBar = nullptr;
  TLabel* Label = nullptr;
};
