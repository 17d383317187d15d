/*
 * Keeps a stack of child views and runs them as one view: they are drawn back to front, while
 * events and searches go front to back. order_ holds the stacking, its last entry frontmost;
 * owned_ lists the views the group deletes, and a view that ExecView borrows is in the first but
 * not the second. Current is the child that gets focused events in the middle one of three phases.
 * ExecView makes a view current, runs its Execute loop until a command ends it, then puts
 * selection, options and commands back.
 */
#include "platform/group.h"

#include <algorithm>
#include <stdexcept>

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable | ofBuffered;
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Front to back, as views were stacked; each owned view goes with its group.
  Current = nullptr;
  // The list is swapped out first so that nothing done while a view is deleted can disturb the
  // loop. Each view leaves order_ and loses its Owner before its destructor runs.
  std::vector<TView*> owned;
  owned.swap(owned_);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    TView* p = *it;
    order_.erase(std::remove(order_.begin(), order_.end(), p), order_.end());
    p->Owner = nullptr;
    delete p;
  }
  // What is left here is borrowed, not owned, so it is detached and not deleted.
  for (TView* p : order_) p->Owner = nullptr;
  order_.clear();
}

bool TGroup::Has(const TView* p) const {
  return std::find(order_.begin(), order_.end(), p) != order_.end();
}

void TGroup::Insert(TView* p) {
  if (!p) return;
  // Two owners would each destroy it.
  if (p->Owner) throw std::logic_error("TGroup::Insert: the view already has an owner");
  owned_.push_back(p);
  p->Owner = this;
  if (p->Options & ofCenterX) p->Origin.x = (Size.x - p->Size.x) / 2;
  if (p->Options & ofCenterY) p->Origin.y = (Size.y - p->Size.y) / 2;
  // The flag is taken off and set again through SetState only once the view has its owner and its
  // place in order_, so that becoming visible is handled as a real change inside the group.
  bool visible = p->State & sfVisible;
  p->State &= static_cast<uint16_t>(~sfVisible);
  order_.push_back(p);
  if (visible) p->SetState(sfVisible, true);
  DrawView();
}

void TGroup::Remove(TView* p) {
  if (!p || !Has(p)) return;
  bool visible = p->State & sfVisible;
  if (visible) p->Hide();  // moves Current on when p had it
  if (Current == p) Current = nullptr;
  order_.erase(std::remove(order_.begin(), order_.end(), p), order_.end());
  owned_.erase(std::remove(owned_.begin(), owned_.end(), p), owned_.end());
  p->Owner = nullptr;
  // Set directly, not through SetState: the view stays undrawn, but a later Insert finds the flag
  // and shows it again. The caller now owns the view.
  if (visible) p->State |= sfVisible;
  DrawView();
}

void TGroup::DrawSubView(TView* p) {
  if (!(p->State & sfVisible)) return;
  p->drawOrigin_ = drawOrigin_ + p->Origin;
  TRect r(p->drawOrigin_, p->drawOrigin_ + p->Size);
  r.Intersect(drawClip_);
  p->drawClip_ = r;
  if (!r.Empty()) p->Draw();
  p->drawClip_ = TRect(0, 0, 0, 0);
  if ((p->State & sfShadow) && (ShadowSize.x > 0 || ShadowSize.y > 0) && drawTarget_) {
    // The rectangle shifted by the shadow size, less the view itself: only the attribute changes.
    TRect s(p->drawOrigin_.x + ShadowSize.x, p->drawOrigin_.y + ShadowSize.y,
            p->drawOrigin_.x + p->Size.x + ShadowSize.x,
            p->drawOrigin_.y + p->Size.y + ShadowSize.y);
    TRect self(p->drawOrigin_, p->drawOrigin_ + p->Size);
    // A 10 by 3 view at (5, 2) with a shadow size of (2, 1) gives the rectangle (7, 3) to (17, 6),
    // ends excluded. Less the view, that darkens columns 15 and 16 of rows 3 to 5 and columns 7 to
    // 14 of row 5.
    s.Intersect(drawClip_);
    for (int y = s.a.y; y < s.b.y; ++y)
      for (int x = s.a.x; x < s.b.x; ++x)
        if (!self.Contains({x, y}) && drawTarget_->Contains(x, y))
          drawTarget_->At(x, y).Attr = ShadowAttr;
  }
}

void TGroup::Draw() {
  for (TView* p : std::vector<TView*>(order_)) DrawSubView(p);
}

void TGroup::ForEach(const std::function<void(TView*)>& f) {
  // A copy, because f may insert, remove or restack views; Has then skips those removed by an
  // earlier call.
  std::vector<TView*> snapshot(order_.rbegin(), order_.rend());
  for (TView* p : snapshot)
    if (Has(p)) f(p);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& f) const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (f(*it)) return *it;
  return nullptr;
}

void TGroup::MoveToFront(TView* p) {
  auto it = std::find(order_.begin(), order_.end(), p);
  if (it == order_.end()) return;
  order_.erase(it);
  order_.push_back(p);
  DrawView();
}

void TGroup::PlaceInFrontOf(TView* p, TView* target) {
  if (p == target || !Has(p) || !Has(target)) return;
  order_.erase(std::find(order_.begin(), order_.end(), p));
  // Searched for only after the erase, which shifts positions. With A, B, C from back to front,
  // placing A in front of B gives B, A, C.
  auto t = std::find(order_.begin(), order_.end(), target);
  order_.insert(t + 1, p);
  DrawView();
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto deliver = [&](TView* p) {
    // A view that handles the event sets What to evNothing, which stops delivery to the views
    // after it, in later phases too.
    if (!p || event.What == evNothing) return;
    // Disabled views still get the other kinds of event, such as those sent to every child below.
    if ((p->State & sfDisabled) && (event.What & (positionalEvents | focusedEvents))) return;
    switch (Phase) {
      case phPreProcess:
        if (!(p->Options & ofPreProcess)) return;
        break;
      case phPostProcess:
        if (!(p->Options & ofPostProcess)) return;
        break;
      default:
        break;
    }
    if (event.What & p->EventMask) p->HandleEvent(event);
  };
  if (event.What & focusedEvents) {
    Phase = phPreProcess;
    ForEach(deliver);
    Phase = phFocused;
    if (Current && Has(Current)) deliver(Current);
    Phase = phPostProcess;
    ForEach(deliver);
    Phase = phFocused;
  } else {
    Phase = phFocused;
    if (event.What & positionalEvents) {
      // The frontmost view under the mouse takes the event even when it is disabled or its mask
      // refuses it; nothing behind it is tried.
      TView* p = FirstThat([&](TView* v) { return v->ContainsMouse(event); });
      deliver(p);
    } else {
      ForEach(deliver);
    }
  }
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // Must be worked out before SetBounds changes Size. A move without a resize gives (0, 0), and
  // the children keep their bounds.
  TPoint d{bounds.Width() - Size.x, bounds.Height() - Size.y};
  SetBounds(bounds);
  if (d.x != 0 || d.y != 0) {
    // A modal view moved by an earlier resize starts again from its own place.
    for (auto& [view, place] : movedModal_) view->Origin = place;
    for (TView* p : std::vector<TView*>(order_)) {
      TRect r;
      p->CalcBounds(r, d);
      // Centred views stay centred in the new size.
      if (p->Options & ofCenterX) r.Move((Size.x - r.Width()) / 2 - r.a.x, 0);
      if (p->Options & ofCenterY) r.Move(0, (Size.y - r.Height()) / 2 - r.a.y);
      p->ChangeBounds(r);
    }
    ShowModalViews();
  }
  DrawView();
}

void TGroup::ShowModalViews() {
  // Keys go to a modal view: one the terminal has become too small to show from its top-left
  // corner on moves, its size kept, as far in as it fits; back at its place where that shows.
  for (TView* p : order_) {
    if (!(p->State & sfModal)) continue;
    auto moved = std::find_if(movedModal_.begin(), movedModal_.end(),
                              [p](const auto& m) { return m.first == p; });
    const TPoint o = p->Origin;
    if (o.x >= 0 && o.y >= 0 && o.x < Size.x && o.y < Size.y) {
      if (moved != movedModal_.end()) movedModal_.erase(moved);
      continue;
    }
    if (moved == movedModal_.end())
      movedModal_.emplace_back(p, o);
    else
      moved->second = o;
    // In a group 40 wide, a view 30 wide at x = 50 moves to 10. One 60 wide would get -20, so the
    // outer max puts it at 0 and its left edge stays in sight.
    p->Origin = {std::max(0, std::min(o.x, Size.x - p->Size.x)),
                 std::max(0, std::min(o.y, Size.y - p->Size.y))};
  }
}

void TGroup::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfDragging)) {
    for (TView* p : std::vector<TView*>(order_))
      p->SetState(state & (sfActive | sfDragging), enable);
  }
  // Focus goes to the current child alone, unlike the active and dragging states, which all
  // children share.
  if ((state & sfFocused) && Current) Current->SetState(sfFocused, enable);
}

bool TGroup::Valid(uint16_t command) {
  if (command == cmReleasedFocus) {
    // Releasing the focus concerns the current child alone, and only if it asks to validate; any
    // other command needs the consent of every child.
    if (Current && (Current->Options & ofValidate)) return Current->Valid(command);
    return true;
  }
  for (TView* p : std::vector<TView*>(order_))
    if (!p->Valid(command)) return false;
  return true;
}

uint16_t TGroup::Execute() {
  do {
    // Cleared on each round: when Valid refuses the command, the view must go on handling events,
    // and an old value would end the inner loop after one event.
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.What != evNothing) EventError(e);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(uint16_t command) {
  if (State & sfModal)
    EndState = command;
  else
    TView::EndModal(command);
}

uint16_t TGroup::GetHelpCtx() {
  uint16_t h = Current ? Current->GetHelpCtx() : uint16_t{hcNoContext};
  if (h == hcNoContext) h = TView::GetHelpCtx();
  return h;
}

uint16_t TGroup::ExecView(TView* p) {
  if (!p) return cmCancel;
  const uint16_t saveOptions = p->Options;
  TGroup* const saveOwner = p->Owner;
  TView* const saveTopView = TheTopView;
  TView* const saveCurrent = Current;
  TCommandSet saveCommands;
  GetCommands(saveCommands);
  bool inserted = false;
  // However the run ends, an exception too, the group and the view are as they were.
  auto restore = [&] {
    // ChangeBounds writes through the pointers in movedModal_, so no entry for p may outlast its
    // run.
    movedModal_.erase(std::remove_if(movedModal_.begin(), movedModal_.end(),
                                     [p](const auto& m) { return m.first == p; }),
                      movedModal_.end());
    if (inserted && Has(p)) Remove(p);
    if (saveCurrent && Has(saveCurrent))
      SetCurrent(saveCurrent, leaveSelect);
    else
      ResetCurrent();
    p->SetState(sfModal, false);
    p->Options = saveOptions;
    TheTopView = saveTopView;
    SetCommands(saveCommands);
  };
  uint16_t result;
  try {
    TheTopView = p;
    // Without this flag ResetCurrent and FindNext pass over the view while it runs.
    p->Options &= static_cast<uint16_t>(~ofSelectable);
    p->SetState(sfModal, true);
    SetCurrent(p, enterSelect);
    // A view that already has an owner runs where it is; Insert would throw for it.
    if (!saveOwner) {
      Insert(p);
      // Insert takes ownership; this run only borrows the view.
      owned_.erase(std::remove(owned_.begin(), owned_.end(), p), owned_.end());
      inserted = true;
    }
    // Opened in a terminal too small to show its top-left corner, it moves in sight as well.
    ShowModalViews();
    result = p->Execute();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TGroup::SetCurrent(TView* p, uint8_t mode) {
  if (Current == p) return;
  // Focus is taken from the old view before the new one gets it, so two children don't hold it at
  // once. With enterSelect the old view keeps sfSelected, and with leaveSelect the new one is not
  // given it again.
  if (Current && (State & sfFocused)) Current->SetState(sfFocused, false);
  if (mode != enterSelect && Current) Current->SetState(sfSelected, false);
  if (mode != leaveSelect && p) p->SetState(sfSelected, true);
  if ((State & sfFocused) && p) p->SetState(sfFocused, true);
  Current = p;
}

TView* TGroup::FirstMatch(uint16_t state, uint16_t options) const {
  return FirstThat(
      [&](TView* v) { return (v->State & state) == state && (v->Options & options) == options; });
}

void TGroup::ResetCurrent() {
  SetCurrent(FirstMatch(sfVisible, ofSelectable), normalSelect);
}

TView* TGroup::FindNext(bool forwards) const {
  if (order_.empty()) return nullptr;
  int n = static_cast<int>(order_.size());
  int start = -1;
  if (Current) {
    auto it = std::find(order_.begin(), order_.end(), Current);
    if (it != order_.end()) start = static_cast<int>(it - order_.begin());
  }
  // With no current view, the start is chosen so that the first step lands on index 0 going
  // forwards, or on n - 1 going backwards.
  if (start < 0) start = forwards ? n - 1 : 0;
  int i = start;
  // n steps end back at the start, so a lone candidate that is already current is reached last and
  // gives null.
  for (int k = 0; k < n; ++k) {
    i = forwards ? (i + 1) % n : (i - 1 + n) % n;
    TView* p = order_[i];
    if ((p->State & (sfVisible | sfDisabled)) == sfVisible && (p->Options & ofSelectable))
      return p == Current ? nullptr : p;
  }
  return nullptr;
}

void TGroup::SelectNext(bool forwards) {
  if (TView* p = FindNext(forwards)) p->Select();
}

bool TGroup::FocusNext(bool forwards) {
  if (TView* p = FindNext(forwards)) return p->Focus();
  // Having nowhere to go is not a refusal, so it counts as success.
  return true;
}

size_t TGroup::DataSize() {
  size_t n = 0;
  for (TView* p : order_) n += p->DataSize();
  return n;
}

void TGroup::GetData(void* rec) {
  auto* b = static_cast<uint8_t*>(rec);
  // Records lie end to end in stacking order: after a view of 2 bytes the next starts at offset 2.
  // Restacking between GetData and SetData changes the layout, and the buffer must hold DataSize()
  // bytes.
  for (TView* p : order_) {
    p->GetData(b);
    b += p->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  auto* b = static_cast<const uint8_t*>(rec);
  for (TView* p : order_) {
    p->SetData(b);
    b += p->DataSize();
  }
}
