#pragma once
// The driver on a real terminal: ncursesw for output and terminal modes, our own decoder for
// the bytes the terminal sends, poll() on standard input and a self-pipe for signals.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drivers/driver.h"
#include "platform/drivers/key_decoder.h"

struct screen;  // ncurses' SCREEN

class TTerminalDriver : public TDriver {
 public:
  // Use CreateTerminalDriver(); Open() says whether the terminal could be taken over.
  TTerminalDriver() = default;
  ~TTerminalDriver() override;
  TTerminalDriver(const TTerminalDriver&) = delete;
  TTerminalDriver& operator=(const TTerminalDriver&) = delete;

  bool Open();

  int Columns() const override;
  int Rows() const override;
  int Colors() const override { return ColorCount; }
  bool ReadInput(TRawInput& input, int timeoutMs) override;
  void Flush(const TScreenBuffer& screen) override;
  void SetCursor(int x, int y, TCursorShape shape) override;
  uint64_t NowMs() const override;
  void Restore() override;

 private:
  void LoadTerminfoKeys();
  bool WantsMouse() const;
  void ReadSignals();
  void ReadTerminal();
  void HandleResize();
  void DrawCell(int x, int y, TCell cell);
  short PairFor(int fg, int bg);
  void PlaceCursor();

  struct screen* Screen = nullptr;
  bool Active = false;
  bool Utf8 = false;
  bool MouseOn = false;
  bool HungUp = false;
  int ColorCount = 0;
  int PairLimit = 0;
  TKeyDecoder Decoder;
  std::deque<TRawInput> Pending;

  // What the terminal shows now, to send only changes.
  std::vector<TCell> Shown;
  int ShownWidth = 0;
  int ShownHeight = 0;

  std::unordered_map<int, short> Pairs;  // fg * 256 + bg -> colour pair
  int AttrPair[256];                     // -2 not yet known, else the pair (-1: no colour)

  int CursorX = 0;
  int CursorY = 0;
  TCursorShape CursorShape = TCursorShape::Hidden;
  bool CursorDirty = true;
  int ShownVisibility = -1;  // the curs_set level last set
};
