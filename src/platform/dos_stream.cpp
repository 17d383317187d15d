#include "platform/dos_stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

void TStream::Read(void* buf, size_t count) {
  if (count == 0) return;
  if (Status == stOk) {
    if (pos_ >= 0 && count <= static_cast<uint64_t>(INT64_MAX - pos_) &&
        pos_ + static_cast<int64_t>(count) <= GetSize() && ReadAt(pos_, buf, count)) {
      pos_ += static_cast<int64_t>(count);
      return;
    }
    Error(stReadError, 0);
  }
  std::memset(buf, 0, count);
}

void TStream::Seek(int64_t pos) {
  if (Status != stOk) return;
  if (pos < 0) {
    Error(stError, 0);
    return;
  }
  pos_ = pos;
}

namespace {

// DOS error code for a failed open.
int DosErrorOf(int err) {
  switch (err) {
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
      return 3;  // path not found
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;  // access denied
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    default:
      return 5;
  }
}

// Native path for a DOS path: drive C: is the native root, both separators separate.
std::string NativePathOf(const std::string& dosPath) {
  std::string p = dosPath;
  if (p.size() >= 2 && p[1] == ':' && (p[0] == 'C' || p[0] == 'c')) p.erase(0, 2);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

}  // namespace

TDosStream::TDosStream(const std::string& dosPath, uint16_t mode) {
  if (mode != stOpenRead) {
    Error(stInitError, 5);
    return;
  }
  const std::string native = NativePathOf(dosPath);
  if (native.empty()) {
    Error(stInitError, 2);
    return;
  }
  file_ = std::fopen(native.c_str(), "rb");
  if (!file_) {
    int code = DosErrorOf(errno);
    if (errno == ENOENT) {
      // DOS tells a missing file (2) from a missing directory on the way (3).
      const size_t slash = native.find_last_of('/');
      struct stat dir {};
      if (slash != std::string::npos && slash > 0 &&
          (stat(native.substr(0, slash).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)))
        code = 3;
    }
    Error(stInitError, code);
    return;
  }
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory or device is not a file DOS could open for reading.
    std::fclose(file_);
    file_ = nullptr;
    Error(stInitError, 5);
    return;
  }
  size_ = st.st_size;
}

TDosStream::~TDosStream() {
  if (file_) std::fclose(file_);
}

bool TDosStream::ReadAt(int64_t pos, void* buf, size_t count) {
  if (!file_) return false;
  if (std::ftell(file_) != pos && fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0)
    return false;
  return std::fread(buf, 1, count, file_) == count;
}

bool TMemoryStream::ReadAt(int64_t pos, void* buf, size_t count) {
  std::memcpy(buf, bytes_.data() + pos, count);
  return true;
}
