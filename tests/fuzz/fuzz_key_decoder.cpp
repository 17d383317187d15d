// Any bytes at any timing: the decoder must not crash, must not loop, and must hand back
// only well-formed inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/drivers/events.h"
#include "platform/drivers/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: options; then chunks, each led by a byte giving its length and the time
  // that passes before it arrives.
  TKeyDecoder decoder((data[0] & 1) != 0);
  decoder.SetShiftF1FromF11((data[0] & 2) != 0);
  if (data[0] & 4) {
    decoder.AddSequence("\x1b[11~", kbF1);
    decoder.AddSequence("\x1bOP", kbF1);
    decoder.AddSequence("\x1b[[A", kbF1);
    decoder.AddSequence("\x1bXY", kbF10);
  }
  uint64_t now = 0;
  size_t fed = 0, produced = 0;  // every input uses at least one byte
  size_t i = 1;
  while (i < size) {
    uint8_t lead = data[i++];
    size_t len = std::min<size_t>(lead & 0x0F, size - i);
    now += static_cast<uint64_t>(lead >> 4) * 3;  // 0-45 ms: either side of the Esc timeout
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), len), now);
    i += len;
    fed += len;
    TRawInput in;
    while (decoder.Next(in, now)) {
      if (++produced > fed) abort();  // more inputs than bytes: a loop
      if (in.What == TRawInput::Key && in.KeyCode == 0) abort();
      if (in.What == TRawInput::Mouse && (in.X < 0 || in.Y < 0 || in.Buttons > 7)) abort();
      if (in.What == TRawInput::Wheel && in.WheelDelta != -1 && in.WheelDelta != 1) abort();
    }
    int wait = decoder.WaitMs(now);
    if (wait > static_cast<int>(TKeyDecoder::kEscTimeoutMs)) abort();
  }
  // Once the timeout has passed, everything pending must come out.
  now += TKeyDecoder::kEscTimeoutMs;
  TRawInput in;
  while (decoder.Next(in, now)) {
    if (++produced > fed) abort();
  }
  if (decoder.WaitMs(now) != -1) abort();
  return 0;
}
