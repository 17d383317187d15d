#pragma once
// A headless application for running the console's dialogs and wizards from a script.
#include <memory>

#include "app/kit_application.h"
#include "platform/drivers/memory_driver.h"

struct HeadlessKit {
  explicit HeadlessKit(int cols = 80, int rows = 25, int colors = 256)
      : driver(cols, rows, colors) {
    TScreen::Init(&driver);
    ChoosePalette(ScreenMode);
    app = std::make_unique<KitApplication>();
  }
  ~HeadlessKit() {
    app.reset();
    TScreen::Driver = nullptr;
  }
  TMemoryDriver driver;
  std::unique_ptr<KitApplication> app;
};
