#pragma once
// Events and key codes, as the drivers deliver them.
#include <cstdint>
#include <string>

#include "platform/drivers/objects.h"

enum : uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evMouseWheel = 0x0020,  // ours: the wheel, routed like the mouse
  evKeyDown = 0x0010,
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  evMouse = 0x000F,
  evKeyboard = 0x0010,
  evMessage = 0xFF00,
  positionalEvents = evMouse | evMouseWheel,
  focusedEvents = evKeyboard | evCommand,
};

enum : uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };

struct MouseEventType {
  uint8_t Buttons = 0;
  bool Double = false;
  TPoint Where;      // global screen cell
  int8_t Wheel = 0;  // evMouseWheel: -1 up, +1 down
};

struct KeyDownEvent {
  uint16_t KeyCode = 0;
  uint8_t CharCode() const { return static_cast<uint8_t>(KeyCode & 0xFF); }
  uint8_t ScanCode() const { return static_cast<uint8_t>(KeyCode >> 8); }
};

struct MessageEvent {
  uint16_t Command = 0;
  void* InfoPtr = nullptr;
};

struct TEvent {
  uint16_t What = evNothing;
  MouseEventType Mouse;
  KeyDownEvent KeyDown;
  MessageEvent Message;
};

// Key codes: scan code * 0x100 + character.
enum : uint16_t {
  kbNoKey = 0x0000,
  kbEnter = 0x1C0D,
  kbEsc = 0x011B,
  kbTab = 0x0F09,
  kbShiftTab = 0x0F00,
  kbBack = 0x0E08,
  kbDel = 0x5300,
  kbIns = 0x5200,
  kbHome = 0x4700,
  kbEnd = 0x4F00,
  kbPgUp = 0x4900,
  kbPgDn = 0x5100,
  kbUp = 0x4800,
  kbDown = 0x5000,
  kbLeft = 0x4B00,
  kbRight = 0x4D00,
  kbCtrlEnter = 0x1C0A,
  kbCtrlBack = 0x0E7F,
  kbCtrlLeft = 0x7300,
  kbCtrlRight = 0x7400,
  kbCtrlHome = 0x7700,
  kbCtrlEnd = 0x7500,
  kbCtrlPgUp = 0x8400,
  kbCtrlPgDn = 0x7600,
  kbAltSpace = 0x0200,
  kbSpace = 0x3920,
  kbF1 = 0x3B00,
  kbF2 = 0x3C00,
  kbF3 = 0x3D00,
  kbF4 = 0x3E00,
  kbF5 = 0x3F00,
  kbF6 = 0x4000,
  kbF7 = 0x4100,
  kbF8 = 0x4200,
  kbF9 = 0x4300,
  kbF10 = 0x4400,
  kbShiftF1 = 0x5400,
  kbShiftF2 = 0x5500,
  kbShiftF3 = 0x5600,
  kbShiftF4 = 0x5700,
  kbShiftF5 = 0x5800,
  kbShiftF6 = 0x5900,
  kbShiftF7 = 0x5A00,
  kbShiftF8 = 0x5B00,
  kbShiftF9 = 0x5C00,
  kbShiftF10 = 0x5D00,
  kbCtrlF1 = 0x5E00,
  kbCtrlF2 = 0x5F00,
  kbCtrlF3 = 0x6000,
  kbCtrlF4 = 0x6100,
  kbCtrlF5 = 0x6200,
  kbCtrlF6 = 0x6300,
  kbCtrlF7 = 0x6400,
  kbCtrlF8 = 0x6500,
  kbCtrlF9 = 0x6600,
  kbCtrlF10 = 0x6700,
  kbAltF1 = 0x6800,
  kbAltF2 = 0x6900,
  kbAltF3 = 0x6A00,
  kbAltF4 = 0x6B00,
  kbAltF5 = 0x6C00,
  kbAltF6 = 0x6D00,
  kbAltF7 = 0x6E00,
  kbAltF8 = 0x6F00,
  kbAltF9 = 0x7000,
  kbAltF10 = 0x7100,
  kbAltA = 0x1E00,
  kbAltB = 0x3000,
  kbAltC = 0x2E00,
  kbAltD = 0x2000,
  kbAltE = 0x1200,
  kbAltF = 0x2100,
  kbAltG = 0x2200,
  kbAltH = 0x2300,
  kbAltI = 0x1700,
  kbAltJ = 0x2400,
  kbAltK = 0x2500,
  kbAltL = 0x2600,
  kbAltM = 0x3200,
  kbAltN = 0x3100,
  kbAltO = 0x1800,
  kbAltP = 0x1900,
  kbAltQ = 0x1000,
  kbAltR = 0x1300,
  kbAltS = 0x1F00,
  kbAltT = 0x1400,
  kbAltU = 0x1600,
  kbAltV = 0x2F00,
  kbAltW = 0x1100,
  kbAltX = 0x2D00,
  kbAltY = 0x1500,
  kbAltZ = 0x2C00,
  kbAlt1 = 0x7800,
  kbAlt2 = 0x7900,
  kbAlt3 = 0x7A00,
  kbAlt4 = 0x7B00,
  kbAlt5 = 0x7C00,
  kbAlt6 = 0x7D00,
  kbAlt7 = 0x7E00,
  kbAlt8 = 0x7F00,
  kbAlt9 = 0x8000,
  kbAlt0 = 0x8100,
  kbAltMinus = 0x8200,
  kbAltEqual = 0x8300,
};

// Ctrl letters carry only their character byte in dialog code.
enum : uint8_t { kbCtrlY = 0x19 };

// The Alt code of a character (Alt-letter, Alt-digit), 0 when there is none; #240 gives Alt-Space.
uint16_t GetAltCode(char c);
// The key code of Alt with the key of this scan code: the scan code, but 0x78-0x83 for the
// digit row (Alt-1 0x7800 ... Alt-= 0x8300), as a PC keyboard gives them.
uint16_t AltCodeOfScan(uint8_t scan);
// The character whose Alt code this is, #0 when none.
char GetAltChar(uint16_t keyCode);
// The WordStar control keys turned into the cursor keys (^S Left, ^D Right, ^E Up, ^X Down,
// ^A Home, ^F End, ^G Del, ^V Ins, ^R PgUp, ^C PgDn, ^H Backspace).
uint16_t CtrlToArrow(uint16_t keyCode);
// The scan code for a character typed on a PC keyboard (letters, digits, punctuation), 0 if none.
uint8_t ScanCodeOf(char c);
