/*
 * Points the screen at an in-memory driver for as long as the fixture lives, so scripts can run
 * the console.
 */
#pragma once
// The whole console on the memory driver.
#include "app/kit_application.h"
#include "app/startup.h"
#include "platform/drivers/memory_driver.h"

struct HeadlessConsole {
  explicit HeadlessConsole(int cols = 80, int rows = 25, int colors = 256)
      : driver(cols, rows, colors) {
    TScreen::Init(&driver);
  }
  // Runs before the driver member is destroyed, so no dangling pointer stays behind.
  ~HeadlessConsole() { TScreen::Driver = nullptr; }
  TMemoryDriver driver;
};
