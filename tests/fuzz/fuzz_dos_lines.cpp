// Text lines from arbitrary bytes: never more than 255 characters a line, no line end or
// Ctrl-Z inside a line, and the same lines however the bytes are cut into reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto lines = dos::SplitTextLines(bytes);
  for (const auto& line : lines) {
    if (line.size() > dos::kMaxLineLength) abort();
    if (line.find_first_of("\r\n\x1A") != std::string::npos) abort();
  }
  if (lines.size() > size) abort();

  // Fed in pieces of a size taken from the input, the splitter must give the same lines.
  size_t piece = size ? 1 + data[0] % 17 : 1;
  dos::LineSplitter splitter;
  std::string line;
  size_t n = 0;
  for (size_t start = 0; start < size; start += piece) {
    std::string_view chunk = bytes.substr(start, piece);
    size_t pos = 0;
    while (splitter.Feed(chunk, pos, line)) {
      if (n >= lines.size() || lines[n++] != line) abort();
    }
  }
  if (splitter.Finish(line) && (n >= lines.size() || lines[n++] != line)) abort();
  if (n != lines.size()) abort();
  return 0;
}
