#pragma once
// THelpViewer: shows one topic of a help file at the viewer's width and follows its
// cross-references. Colours 1 text, 2 cross-reference, 3 selected cross-reference.
// Tab / Shift-Tab select the next / previous reference, Enter or a double click follows it,
// Esc posts cmClose; the scrolling keys belong to the scroll bars.
#include <memory>

#include "platform/help/help_file.h"
#include "platform/scroller.h"

class THelpViewer : public TScroller {
 public:
  // Owns the help file: it is closed when the viewer is destroyed.
  THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              std::unique_ptr<THelpFile> helpFile, uint16_t context);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  TPalette GetPalette() const override;

  // Shows the topic for a context from its top, its first reference selected.
  void SwitchToTopic(uint16_t context);
  // The selected reference, from 1; 0 when the topic has none.
  int Selected() const { return selected_; }
  THelpTopic& Topic() { return *topic_; }

 private:
  void UpdateLimit();
  void Select(int index);  // 1-based; scrolls it into view
  void MakeSelectVisible();
  int RefAt(TPoint local);  // 1-based, 0 when none
  void Follow(int index);   // 1-based: the topic the reference leads to

  std::unique_ptr<THelpFile> hFile_;
  std::unique_ptr<THelpTopic> topic_;
  int selected_ = 0;
};
