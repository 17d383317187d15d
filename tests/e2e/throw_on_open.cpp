// Loaded into the console (LD_PRELOAD) by the end-to-end tests: opening the file named by
// ZEM_THROW_ON_OPEN throws, as an unforeseen failure deep in the event loop would.
#undef _FORTIFY_SOURCE  // its inline open() would stand in the way of this one
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int OpenOrThrow(const char* symbol, const char* path, int flags, mode_t mode) {
  const char* fault = std::getenv("ZEM_THROW_ON_OPEN");
  const char* slash = std::strrchr(path, '/');
  if (fault && *fault && std::strcmp(slash ? slash + 1 : path, fault) == 0)
    throw std::runtime_error(std::string("cannot open ") + fault + ": a test fault");
  auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, symbol));
  return real(path, flags, mode);
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenOrThrow("open", path, flags, mode);
}

// The same where open is reached by its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
