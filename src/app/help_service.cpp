#include "app/help_service.h"

#include "app/kit_application.h"
#include "dialogs/message_box.h"
#include "platform/help/help_viewer.h"
#include "platform/scroll_bar.h"

namespace {
bool helpInUse = false;

// Clears the flag however the request ends, also when the loop is left by an exception.
struct InUse {
  InUse() { helpInUse = true; }
  ~InUse() { helpInUse = false; }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;
};
}  // namespace

bool HelpInUse() {
  return helpInUse;
}

KitHelpWindow::KitHelpWindow(std::unique_ptr<THelpFile> helpFile, uint16_t context)
    : TWindow(TRect(0, 0, 52, 14), "Help", wnNoNumber) {
  Options |= ofCentered;
  TRect r = GetExtent();
  r.Grow(-2, -1);
  Insert(new THelpViewer(r, nullptr, StandardScrollBar(sbVertical | sbHandleKeyboard),
                         std::move(helpFile), context));
}

TPalette KitHelpWindow::GetPalette() const {
  // The gray-window colours 24-31 (viewer text, reference, selected reference in 6-8); 9 and
  // 10 repeat 31.
  return TPalette("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x1F\x1F", 10);
}

void ServeHelp(TEvent& event) {
  if (helpInUse) return;
  InUse inUse;
  auto helpFile =
      std::make_unique<THelpFile>(std::make_unique<TDosStream>(HelpFileName(), stOpenRead));
  if (helpFile->GetStream().Status != stOk) {
    helpFile.reset();
    ShowMessage("Cannot open Help File!", "");
    // Served: left standing, the request would close an open menu and be served again by
    // the menu bar and the application, each with its own box.
    TProgram::Application->ClearEvent(event);
    return;
  }
  TProgram* app = TProgram::Application;
  KitHelpWindow window(std::move(helpFile), app->GetHelpCtx());
  if (app->ValidView(&window)) app->ExecView(&window);
  app->ClearEvent(event);
}
