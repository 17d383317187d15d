// Wildcard matching of arbitrary pattern and name (split at the first NUL byte): never
// crashes, every name matches itself and "*", and case never matters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dos/cp437.h"
#include "dos/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string_view pattern = input.substr(0, cut);
  std::string_view name =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  bool match = dos::MatchesWildcard(pattern, name);
  if (dos::MatchesWildcard(dos::DosUpper(pattern), dos::DosUpper(name)) != match) abort();
  if (!dos::MatchesWildcard("*", name) || !dos::MatchesWildcard("*.*", name)) abort();
  if (name.find_first_of("*?") == std::string_view::npos && !dos::MatchesWildcard(name, name)) {
    abort();
  }
  return 0;
}
