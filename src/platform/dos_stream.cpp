#include "platform/dos_stream.h"

#include "dos/paths.h"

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

}  // namespace

TDosStream::TDosStream(const std::string& dosPath, uint16_t mode) {
  if (mode != stOpenRead) {
    Error(stInitError, 5);
    return;
  }
  int dosErr = 0;
  const std::optional<std::string> native = dos::ResolvePath(dosPath, false, &dosErr);
  if (!native) {
    Error(stInitError, dosErr ? dosErr : 2);
    return;
  }
  file_ = std::fopen(native->c_str(), "rb");
  if (!file_) {
    Error(stInitError, DosErrorOf(errno));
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
