/*
 * Names the standard commands and keeps a set of enabled ones as one bit per number from 0 to 255.
 * A default-built set has none of those bits on, yet Has still answers true for higher numbers.
 */
#pragma once
// Standard commands and the command set. Commands 0..255 can be disabled; above 255 never.
#include <bitset>
#include <cstdint>
#include <initializer_list>

enum : uint16_t {
  cmValid = 0,
  cmQuit = 1,
  cmError = 2,
  cmMenu = 3,
  cmClose = 4,
  cmZoom = 5,
  cmResize = 6,
  cmNext = 7,
  cmPrev = 8,
  cmHelp = 9,
  cmOK = 10,
  cmCancel = 11,
  cmYes = 12,
  cmNo = 13,
  cmDefault = 14,
  cmReceivedFocus = 50,
  cmReleasedFocus = 51,
  cmCommandSetChanged = 52,
  cmScrollBarChanged = 53,
  cmScrollBarClicked = 54,
  cmSelectWindowNum = 55,
  cmListItemSelected = 56,
  cmRecordHistory = 60,
  cmGrabDefault = 61,
  cmReleaseDefault = 62,
};

class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<uint16_t> cmds) {
    for (auto c : cmds) Enable(c);
  }
  bool Has(uint16_t cmd) const { return cmd > 255 || bits_.test(cmd); }
  // Higher numbers are ignored, since bitset::set would throw out_of_range for them.
  void Enable(uint16_t cmd) {
    if (cmd <= 255) bits_.set(cmd);
  }
  void Disable(uint16_t cmd) {
    if (cmd <= 255) bits_.reset(cmd);
  }
  void Enable(const TCommandSet& s) { bits_ |= s.bits_; }
  // Clears just the commands that s contains: {4, 5, 6} less {5, 9} leaves {4, 6}.
  void Disable(const TCommandSet& s) { bits_ &= ~s.bits_; }
  void EnableAll() { bits_.set(); }
  bool operator==(const TCommandSet&) const = default;

 private:
  std::bitset<256> bits_;
};
