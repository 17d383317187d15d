#pragma once
// TGroup: a view made of subviews. Insertion order is Tab order and back-to-front order:
// the view inserted last lies in front.
//
// Routing in a group (TGroup::HandleEvent):
//   focused events (keys, commands): pre-process views (ofPreProcess, front to back), then the
//     current view, then post-process views (ofPostProcess);
//   positional events (mouse): the front-most visible view containing the point, else nobody;
//   everything else (broadcasts): every subview, front to back.
// Disabled views miss positional and focused events but still get broadcasts. A modal view's
// loop sees every event; views behind it see none, only the status line gets a first look.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/view.h"

enum : uint8_t { phFocused = 0, phPreProcess = 1, phPostProcess = 2 };
enum : uint8_t { normalSelect = 0, enterSelect = 1, leaveSelect = 2 };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // Takes ownership: the view is destroyed with the group. A view that has an owner already
  // is refused with std::logic_error.
  void Insert(TView* p);
  template <class V>
  V* Insert(std::unique_ptr<V> p) {
    V* raw = p.get();
    Insert(static_cast<TView*>(raw));
    (void)p.release();  // the group's now
    return raw;
  }
  // Takes the view out without destroying it; the caller owns it afterwards.
  void Remove(TView* p);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  void SetState(uint16_t state, bool enable) override;
  bool Valid(uint16_t command) override;
  uint16_t Execute() override;
  void EndModal(uint16_t command) override;
  uint16_t GetHelpCtx() override;
  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // Runs p modally inside this group and returns the command that ended it. A view without an
  // owner is inserted for the run (ofCentered applies then) and taken out again afterwards;
  // the caller keeps ownership.
  virtual uint16_t ExecView(TView* p);
  virtual void EventError(TEvent& event) { (void)event; }

  void SetCurrent(TView* p, uint8_t mode);
  void ResetCurrent();
  // forwards: in Tab order (insertion order); both directions wrap.
  void SelectNext(bool forwards);
  bool FocusNext(bool forwards);
  TView* FindNext(bool forwards) const;
  TView* FirstMatch(uint16_t state, uint16_t options) const;

  // Subviews from back to front (insertion order).
  const std::vector<TView*>& SubViews() const { return order_; }
  TView* First() const { return order_.empty() ? nullptr : order_.back(); }  // front-most
  bool Has(const TView* p) const;
  void ForEach(const std::function<void(TView*)>& f);            // front to back
  TView* FirstThat(const std::function<bool(TView*)>& f) const;  // front to back
  void MoveToFront(TView* p);
  void PlaceInFrontOf(TView* p, TView* target);  // p directly in front of target

  TView* Current = nullptr;
  uint8_t Phase = phFocused;
  uint16_t EndState = 0;

 private:
  void DrawSubView(TView* p);
  // Moves modal views whose top-left corner the group's size hides until it shows.
  void ShowModalViews();
  std::vector<TView*> order_;
  std::vector<TView*> owned_;
  // Modal views moved into sight, with their own places; kept for the run only.
  std::vector<std::pair<TView*, TPoint>> movedModal_;
};
