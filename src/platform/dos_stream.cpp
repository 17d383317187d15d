/*
 * Serves reads from contents held wholly in memory. Read checks status and range, has the derived
 * ReadAt copy the bytes, then advances pos_. The TDosStream constructor resolves the path, opens
 * it through the host and loads the file; a failure leaves an empty stream in stInitError. Once an
 * error is set, Read and Seek keep it until Reset.
 */
#include "platform/dos_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "dos/host.h"
#include "dos/paths.h"
#include "dos/run_error.h"

void TStream::Read(void* buf, size_t count) {
  if (count == 0) return;
  if (Status == stOk) {
    // The count is first compared with the room left below INT64_MAX, so that the sum after it
    // cannot overflow following a far Seek.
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

TDosStream::TDosStream(const dos::DosPath& path, uint16_t mode) {
  if (mode != stOpenRead) {
    Error(stInitError, 5);
    return;
  }
  int dosErr = 0;
  const std::optional<std::string> native = dos::ResolvePath(path, false, &dosErr);
  if (!native) {
    Error(stInitError, dosErr ? dosErr : 2);
    return;
  }
  dos::Host& host = dos::CurrentHost();
  // Non-blocking: a fifo of that name must not hold the program until a writer comes.
  const int fd = host.Open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    Error(stInitError, dos::DosCodeFromErrno(errno, dos::IoStep::OpenFile));
    return;
  }
  struct stat st {};
  int info = 0;
  if (host.Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    info = 5;  // a directory, device, fifo or socket is no file DOS could read
  } else if (st.st_size > kMaxSize) {
    info = 8;
  } else {
    bytes_.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
    for (;;) {
      // A full buffer gets spare room, because a read of zero bytes would look like the end: for a
      // 10-byte file it grows to 4106, the next read returns 0 and the size goes back to 10.
      if (got == bytes_.size()) {
        if (bytes_.size() > static_cast<size_t>(kMaxSize)) {
          info = 8;
          break;
        }
        bytes_.resize(bytes_.size() + 4096);
      }
      const ssize_t n = host.Read(fd, bytes_.data() + got, bytes_.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        info = dos::DosCodeFromErrno(errno, dos::IoStep::Read);
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes_.resize(got);
  }
  host.Close(fd);
  if (info != 0) {
    bytes_.clear();
    Error(stInitError, info);
  }
}

bool TDosStream::ReadAt(int64_t pos, void* buf, size_t count) {
  // Relies on Read having checked pos and count against GetSize.
  std::memcpy(buf, bytes_.data() + pos, count);
  return true;
}

bool TMemoryStream::ReadAt(int64_t pos, void* buf, size_t count) {
  std::memcpy(buf, bytes_.data() + pos, count);
  return true;
}
