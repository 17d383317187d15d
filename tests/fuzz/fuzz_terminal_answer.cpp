// What a terminal sends back to the start-up question, with keys typed meanwhile: taking the
// answers out must not crash, must only ever take bytes away, and must take the cursor report
// when it says it found one.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/drivers/terminal_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setlocale(LC_CTYPE, "C.UTF-8");  // the question with the shade needs UTF-8 glyphs
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TTermCaps caps;
  caps.Utf8 = data[0] & 1;
  caps.Cup = "\x1b[%i%p1%d;%p2%dH";
  caps.Cr = "\r";
  caps.El = "\x1b[K";
  caps.U7 = "\x1b[6n";
  if (data[0] & 2) caps.Rep = "%p1%c\x1b[%p2%{1}%-%db";
  TTerminalWriter writer(caps);
  if (writer.Question().empty()) abort();
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t before = input.size();
  const bool taken = writer.TakeAnswer(input);
  if (input.size() > before || (taken && input.size() + 6 > before)) abort();
  return 0;
}
