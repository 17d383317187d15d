/*
 * Joins a list box, its scroll bar and a label into one control that reports to its dialog by
 * messages. Each focus move stores the item's text and index in the list box, and Enter or a
 * double click sends that stored text under ChooseCommand. A broadcast of NewListCommand swaps the
 * whole list.
 */
#include "filedlg/list_panel.h"

#include <cstring>

void PanelListBox::FocusItem(int item) {
  TListBox::FocusItem(item);
  // The broadcast below points at the list's own string, while FocusedText is a copy cut to 255
  // characters. With no item at this index the copy is empty and nothing is sent.
  const std::string* text = List() ? List()->At(item) : nullptr;
  FocusedText = text ? text->substr(0, 255) : std::string();
  FocusedIndex = item;
  if (FocusCommand != 0 && text) {
    if (TView* top = TopView())
      Message(top, evBroadcast, FocusCommand, const_cast<std::string*>(text));
  }
}

ListPanel::ListPanel(const TRect& bounds, const std::string& labelText,
                     std::unique_ptr<TCollection> items, uint16_t chooseCommand,
                     uint16_t focusCommand, uint16_t newListCommand)
    : TGroup(bounds), NewListCommand(newListCommand), ChooseCommand(chooseCommand) {
  Options |= ofFirstClick;
  EventMask |= evBroadcast;
  int w = Size.x, h = Size.y;
  ScrollBar = new TScrollBar(TRect(w - 1, 1, w, h));
  Insert(ScrollBar);
  ListBox = new PanelListBox(TRect(0, 1, w - 1, h), ScrollBar);
  Insert(ListBox);
  ListBox->NewList(std::move(items));
  // Set after the first list is in, so filling the box sends no focus command.
  ListBox->FocusCommand = focusCommand;
  Label = new TLabel(TRect(0, 0, w, 1), labelText, ListBox);
  Insert(Label);
}

void ListPanel::GetData(void* rec) {
  // The record stays 16 bits, as dialogs' data records expect.
  const auto index = static_cast<int16_t>(ListBox->FocusedIndex);
  std::memcpy(rec, &index, sizeof(int16_t));
}

void ListPanel::SetData(const void* rec) {
  int16_t index;
  std::memcpy(&index, rec, sizeof(int16_t));
  ListBox->FocusItem(index);
}

void ListPanel::HandleEvent(TEvent& event) {
  if ((event.What == evMouseDown && event.Mouse.Double) ||
      (event.What == evKeyDown && event.KeyDown.CharCode() == 13)) {
    // cmOK ends the dialog directly; any other command is for the dialog to act on.
    PutMessage(ChooseCommand == cmOK ? evCommand : evBroadcast, ChooseCommand,
               &ListBox->FocusedText);
    ClearEvent(event);
    return;
  }
  TGroup::HandleEvent(event);
  if (event.What == evBroadcast && NewListCommand != 0 && event.Message.Command == NewListCommand) {
    auto* list = static_cast<std::unique_ptr<TCollection>*>(event.Message.InfoPtr);
    // The move empties the sender's pointer, which GiveList reads as the list having been taken.
    ListBox->NewList(list ? std::move(*list) : nullptr);
    ClearEvent(event);
  }
}
