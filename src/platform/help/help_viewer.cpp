/*
 * Lays one help topic out at the view's current width and lets keys and mouse move among its
 * cross-references. The topic, the selected reference and the scroll position belong together:
 * switching topics renews all three, after which drawing, hit testing and scrolling read them.
 * Reference positions are asked of the topic again at the present width on each use, so none go
 * stale after a resize. References are numbered from 1 in the viewer but from 0 in calls to
 * GetCrossRef, hence the steps of one in both directions.
 */
#include "platform/help/help_viewer.h"

#include <algorithm>
#include <vector>

#include "platform/scroll_bar.h"

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         std::unique_ptr<THelpFile> helpFile, uint16_t context)
    : TScroller(bounds, hScrollBar, vScrollBar), hFile_(std::move(helpFile)) {
  Options |= ofSelectable;
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evMouseWheel;
  SwitchToTopic(context);
}

TPalette THelpViewer::GetPalette() const {
  return TPalette("\x06\x07\x08", 3);
}

void THelpViewer::SwitchToTopic(uint16_t context) {
  topic_ = hFile_ ? hFile_->GetTopic(context) : THelpTopic::NoHelpTopic();
  // No help file, or a lookup that yields nothing, leads to the placeholder topic, because the
  // other methods use topic_ without testing it.
  if (!topic_) topic_ = THelpTopic::NoHelpTopic();
  selected_ = topic_->GetNumCrossRefs() > 0 ? 1 : 0;
  // The limit is renewed before scrolling, so that the new position is judged by the new topic's
  // size and not the old one's.
  UpdateLimit();
  ScrollTo(0, 0);
  DrawView();
}

void THelpViewer::UpdateLimit() {
  // A view without width is laid out as if one column wide, so the topic is never asked for a
  // layout at width 0. Draw and the reference lookups must use the same floor, or their positions
  // would not match these lines.
  const int width = std::max(Size.x, 1);
  const int lines = topic_->NumLines(width);
  int longest = 0;
  for (int i = 0; i < lines; ++i)
    longest = std::max(longest, static_cast<int>(topic_->GetLine(i, width).size()));
  SetLimit(longest, lines);
}

void THelpViewer::ChangeBounds(const TRect& bounds) {
  // A new width lays the topic out anew; the selection stays in view.
  const int oldWidth = Size.x;
  // Not TScroller's: it would first clamp the scroll position to the old layout's limit.
  TView::ChangeBounds(bounds);  // NOLINT(bugprone-parent-virtual-call)
  UpdateLimit();
  // Only a new width moves references to other lines, so a change of height alone does not scroll
  // back to the selection. The limit must be up to date by now, since this may scroll.
  if (Size.x != oldWidth) MakeSelectVisible();
  DrawView();
}

void THelpViewer::Draw() {
  const uint8_t cNormal = GetColor(uint8_t{1});
  const uint8_t cRef = GetColor(uint8_t{2});
  const uint8_t cSelected = GetColor(uint8_t{3});
  const int width = std::max(Size.x, 1);
  struct Mark {
    TPoint Loc;
    uint8_t Length = 0;
  };
  // Reference positions are gathered once per pass, so the row loop below need not ask the topic
  // for them again on each row.
  std::vector<Mark> marks(static_cast<size_t>(topic_->GetNumCrossRefs()));
  for (size_t i = 0; i < marks.size(); ++i) {
    uint16_t target = 0;
    topic_->GetCrossRef(static_cast<int>(i), width, marks[i].Loc, marks[i].Length, target);
  }
  TDrawBuffer b(Size.x);
  for (int y = 0; y < Size.y; ++y) {
    const int line = Delta.y + y;
    const std::string text = topic_->GetLine(line, width);
    b.MoveChar(0, ' ', cNormal, Size.x);
    // The test keeps the start inside the text: string_view::substr throws when it lies beyond the
    // end, as it would for a short line scrolled far to the right.
    if (Delta.x < static_cast<int>(text.size()))
      b.MoveStr(0, std::string_view(text).substr(static_cast<size_t>(Delta.x)), cNormal);
    for (size_t i = 0; i < marks.size(); ++i) {
      const Mark& m = marks[i];
      if (m.Loc.y != line) continue;
      // Only the part on the reference's first line is marked: one wider than the viewer is
      // broken at the width.
      const int end = std::min(m.Loc.x + static_cast<int>(m.Length), static_cast<int>(text.size()));
      const uint8_t color = static_cast<int>(i) + 1 == selected_ ? cSelected : cRef;
      // Clips the mark to the columns on screen. A reference at 5 with length 10, seen with
      // Delta.x 8, covers 8 to 14 and recolours screen columns 0 to 6.
      for (int x = std::max(m.Loc.x, Delta.x); x < end && x - Delta.x < Size.x; ++x)
        b.PutAttribute(x - Delta.x, color);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

// Does not check index itself; callers pass a number from 1 to the topic's reference count.
void THelpViewer::Select(int index) {
  selected_ = index;
  MakeSelectVisible();
  DrawView();
}

void THelpViewer::MakeSelectVisible() {
  if (selected_ < 1 || selected_ > topic_->GetNumCrossRefs()) return;
  TPoint loc;
  uint8_t length = 0;
  uint16_t target = 0;
  topic_->GetCrossRef(selected_ - 1, std::max(Size.x, 1), loc, length, target);
  TPoint d = Delta;
  if (loc.y < d.y) d.y = loc.y;
  if (loc.y >= d.y + Size.y) d.y = loc.y - Size.y + 1;
  if (loc.x < d.x) d.x = loc.x;
  // Aligns the reference's end with the right edge, unless that would cut off its start. In 20
  // columns a reference at 15 with length 10 gives 5; with length 30 it gives 15, so its beginning
  // shows.
  if (loc.x + length > d.x + Size.x) d.x = std::min(loc.x, loc.x + length - Size.x);
  if (d != Delta) ScrollTo(d.x, d.y);
}

void THelpViewer::Follow(int index) {
  TPoint loc;
  uint8_t length = 0;
  uint16_t target = 0;
  // Only the target matters here. It is fetched before SwitchToTopic, which replaces the topic
  // that holds the reference.
  topic_->GetCrossRef(index - 1, std::max(Size.x, 1), loc, length, target);
  SwitchToTopic(target);
}

int THelpViewer::RefAt(TPoint local) {
  // Reference positions are in topic coordinates, so the scroll offset is added to the view's
  // point first.
  const TPoint p = local + Delta;
  const int width = std::max(Size.x, 1);
  TPoint loc;
  uint8_t length = 0;
  uint16_t target = 0;
  for (int i = 0; i < topic_->GetNumCrossRefs(); ++i) {
    topic_->GetCrossRef(i, width, loc, length, target);
    if (loc.y == p.y && p.x >= loc.x && p.x < loc.x + length) return i + 1;
  }
  return 0;
}

void THelpViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  const int refs = topic_->GetNumCrossRefs();
  switch (event.What) {
    case evKeyDown:
      switch (event.KeyDown.KeyCode) {
        case kbTab:
          // Wraps round: with three references Tab goes from 3 to 1, and Shift-Tab from 1 to 3.
          // The key is consumed even when the topic has none.
          if (refs > 0) Select(selected_ >= refs ? 1 : selected_ + 1);
          ClearEvent(event);
          break;
        case kbShiftTab:
          if (refs > 0) Select(selected_ <= 1 ? refs : selected_ - 1);
          ClearEvent(event);
          break;
        case kbEnter:
          if (selected_ >= 1 && selected_ <= refs) Follow(selected_);
          ClearEvent(event);
          break;
        case kbEsc: {
          TEvent e;
          e.What = evCommand;
          e.Message.Command = cmClose;
          e.Message.InfoPtr = nullptr;
          PutEvent(e);
          ClearEvent(event);
          break;
        }
        default:
          break;
      }
      break;
    case evMouseDown: {
      const int hit = RefAt(MakeLocal(event.Mouse.Where));
      if (hit > 0) {
        Select(hit);
        // Follow comes last because it replaces the topic, after which hit no longer names the
        // same reference.
        if (event.Mouse.Double) Follow(hit);
      }
      ClearEvent(event);
      break;
    }
    case evMouseWheel:
      // Three lines a notch, as lists scroll; the bar keeps Delta in range.
      ScrollTo(Delta.x, Delta.y + (event.Mouse.Wheel < 0 ? -3 : 3));
      ClearEvent(event);
      break;
    default:
      break;
  }
}
