// Path splitting and expansion of arbitrary text: FSplit gives back the path in three parts,
// and FExpand gives a full upper-case path with no "." or ".." left, which expands to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);

  std::string dir, name, ext;
  dos::FSplit(path, dir, name, ext);
  if (dir + name + ext != path) abort();
  if ((name + ext).find_first_of("\\/:") != std::string::npos) abort();
  if (!ext.empty() && ext.rfind('.') != 0) abort();  // the extension starts at the last dot

  std::string full = dos::FExpand(path);
  if (full.size() < 3 || full[1] != ':' || full[2] != '\\') abort();
  if (full.find("\\.\\") != std::string::npos || full.find("\\..\\") != std::string::npos) abort();
  if (full.find("\\\\") != std::string::npos) abort();
  for (char c : full) {
    if (c >= 'a' && c <= 'z') abort();
  }
  if (dos::FExpand(full) != full) abort();
  return 0;
}
