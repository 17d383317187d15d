// Any bytes as help source: compile, and read whatever compiles back through the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/help/help_compiler.h"
#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto r = CompileHelpSource(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok) {
    if (!r.output.empty() || r.diagnostics.empty()) __builtin_trap();
    return 0;
  }
  THelpFile file(std::make_unique<TMemoryStream>(r.output));
  // Whatever the compiler writes, the reader takes whole: every indexed topic reads back.
  if (file.GetForm() != THelpFile::Form::A) __builtin_trap();
  for (const auto& e : file.Index().Entries()) {
    auto topic = file.ReadTopic(e.Position);
    if (!topic) __builtin_trap();
    for (int i = 0; i < topic->NumLines(46); ++i) topic->GetLine(i, 46);
  }
  return 0;
}
