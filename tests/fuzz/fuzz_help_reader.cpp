// Any bytes as a help file: look up several contexts and lay each topic out at a few widths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THelpFile file(
      std::make_unique<TMemoryStream>(std::string(reinterpret_cast<const char*>(data), size)));
  for (uint16_t ctx : {0, 1, 2, 3, 5, 10, 100, 0xFFFE, 0xFFFF}) {
    auto topic = file.GetTopic(ctx);
    for (int width : {1, 7, 46, 80}) {
      const int n = topic->NumLines(width);
      for (int i = 0; i < n; ++i) topic->GetLine(i, width);
      for (int r = 0; r < topic->GetNumCrossRefs(); ++r) {
        TPoint loc;
        uint8_t len = 0;
        uint16_t target = 0;
        topic->GetCrossRef(r, width, loc, len, target);
        if (loc.y < 0 || (n > 0 && loc.y >= n) || loc.x < 0) __builtin_trap();
      }
    }
  }
  if (file.GetStream().Status != stOk) __builtin_trap();
  return 0;
}
