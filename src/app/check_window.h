// Check definitions: a read-only report over every ID and DLOAD file, in a window that opens
// at the desktop's size; F5 (or its zoom box, or the status line's caption) makes it the help
// window's size and back. It scrolls with keys, wheel and scroll bars, closes on Esc; while a
// long check runs it shows how far it got, and Esc stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/check.h"
#include "platform/scroller.h"
#include "platform/window.h"

// The report's lines, scrolled.
class CheckReportView : public TScroller {
 public:
  CheckReportView(const TRect& bounds, TScrollBar* h, TScrollBar* v);
  void Draw() override;
  void SetLines(std::vector<std::string> lines);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

class CheckWindow : public TWindow {
 public:
  explicit CheckWindow(uint16_t helpContext);
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // Checks for a slice of time and shows how far it got; false once the check is over.
  bool Work();
  bool Checking() const { return checking_; }
  CheckReportView* Report = nullptr;

 private:
  // The report's lines as the check stands: how far it got, then the problems by file.
  void UpdateReport();

  DefinitionCheck check_;
  bool checking_ = true;
  bool stopped_ = false;
};

// The procedure behind "~C~heck definitions".
void CheckDefinitions();

// The help context the window opens with (its menu item's).
void SetCheckHelpContext(uint16_t context);
