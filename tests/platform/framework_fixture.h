#pragma once
// A headless application on the memory driver, for screen tests.
#include <memory>

#include "platform/drivers/memory_driver.h"
#include "platform/tv.h"

struct HeadlessApp {
  explicit HeadlessApp(int cols = 80, int rows = 25, int colors = 256,
                       const TProgram::Parts& parts = TProgram::Parts{})
      : driver(cols, rows, colors) {
    TScreen::Init(&driver);
    app = std::make_unique<TApplication>(parts);
  }
  ~HeadlessApp() {
    app.reset();
    TScreen::Driver = nullptr;
  }
  // Draws and shows the screen now, as the event loop does before it waits.
  void Show() {
    TView::RedrawPending = true;
    app->Redraw();
  }
  TMemoryDriver driver;
  std::unique_ptr<TApplication> app;
};
