#pragma once
// TListViewer: rows of items in one or more columns, with a focused item and linked scroll
// bars; TListBox: a list viewer showing the strings of a collection.
#include <memory>
#include <optional>
#include <string>

#include "platform/collections.h"
#include "platform/view.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  TPalette GetPalette() const override;

  // Focuses item, scrolls it into view and moves the scroll bar.
  virtual void FocusItem(int item);
  // FocusItem with item held to the range; nothing in an empty list.
  void FocusItemNum(int item);
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item) { return item == Focused; }
  // Announces a chosen item: cmListItemSelected broadcast to the owner, InfoPtr = this list.
  virtual void SelectItem(int item);
  void SetRange(int aRange);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;

 private:
  int ItemAt(TPoint local) const;
  void TrackMouse(TEvent& event);
  int ItemBeyond(TPoint m, int item) const;
  void Wheel(TEvent& event);
  void HandleKey(TEvent& event);
  std::optional<int> KeyTarget(uint16_t keyCode) const;
  void ShowScrollBar(TScrollBar* bar);
  void SetSteps();
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
  std::string GetText(int item, int maxLen) override;
  // Shows `list` (nullptr: none) and disposes of the list shown before. The list shown is the
  // box's own: it goes with the box.
  virtual void NewList(std::unique_ptr<TCollection> list);
  TCollection* List() const { return list_.get(); }
  // The record is the focused item's number, 16 bits.
  size_t DataSize() override { return 2; }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

 private:
  std::unique_ptr<TCollection> list_;
};
