#pragma once
// The driver on a real terminal: terminfo for the terminal's strings, our own writer for what
// is drawn and our own decoder for the bytes the terminal sends, poll() on standard input and a
// self-pipe for signals.
//
// Signals (terminal_signals.h): the first one that ends the program (SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1...) reaches the event loop as Terminate, and interrupts a write to a terminal that has
// stopped reading; a second one, or the first after a short grace, gives the terminal back and ends
// the program at once. Quit signals held by a save in place wait for its write. A fault gives the
// terminal back on an alternate stack (a stack overflow too). Ctrl-Z and SIGTSTP leave the terminal
// as it was found and stop the job; SIGCONT takes it back and has everything drawn again.
#include <termios.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/drivers/driver.h"
#include "platform/drivers/key_decoder.h"
#include "platform/drivers/terminal_writer.h"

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
  // Asks the terminal what terminfo cannot say (see TTerminalWriter::Question).
  void Ask();
  bool WantsMouse() const;
  void ReadSignals();
  void ReadTerminal();
  void ReadSize();
  void HandleResize();
  void QueueResize();
  void Send();
  // What gives the terminal back: mouse off, attributes, the meta modes, keypad, the normal
  // screen.
  void AppendLeave(std::string& out, bool fromWriter);
  void TakeTerminal();
  void LeaveTerminal();
  void Suspend();
  void Resume();
  // Empties the signal pipe after a stop; returns the first quit signal found there, or 0.
  int DropResumes();

  bool Active = false;
  bool Utf8 = false;
  bool MouseOn = false;
  bool HungUp = false;
  struct termios RawModes {};
  int ColorCount = 0;
  int Width = 0;
  int Height = 0;
  TKeyDecoder Decoder;
  std::deque<TRawInput> Pending;
  std::unique_ptr<TTerminalWriter> Writer;
  std::string Out;  // what one Flush sends, in one write

  int CursorX = 0;
  int CursorY = 0;
  TCursorShape CursorShape = TCursorShape::Hidden;
  bool CursorDirty = true;
};
