#pragma once
// Byte streams: the abstract TStream, the read-only file stream TDosStream on a DOS path, and
// TMemoryStream over bytes held in memory (help text built in memory, tests).
// TDosStream opens and reads through the DOS services' host, as every other file is read, and
// reads the whole file when it opens: a help file is small, and the host has no seek.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/paths.h"

// Stream status values.
constexpr int stOk = 0;
constexpr int stError = -1;       // access error (bad seek position)
constexpr int stInitError = -2;   // the stream could not be opened
constexpr int stReadError = -3;   // read past the end of the stream
constexpr int stWriteError = -4;  // the stream is read-only

// Open modes (the DOS function numbers). Only stOpenRead is supported: a help file is never
// written; any other mode leaves the stream in stInitError with ErrorInfo 5 (access denied).
constexpr uint16_t stCreate = 0x3C00;
constexpr uint16_t stOpenRead = 0x3D00;
constexpr uint16_t stOpenWrite = 0x3D01;
constexpr uint16_t stOpen = 0x3D02;

class TStream {
 public:
  virtual ~TStream() = default;

  int Status = stOk;
  int ErrorInfo = 0;  // DOS error code for stInitError; otherwise 0

  // Reads count bytes. Once Status is not stOk, or when the bytes run past the end, the
  // buffer is filled with zeros (and Status becomes stReadError in the latter case).
  void Read(void* buf, size_t count);
  // Sets the position; a negative position sets stError. Past the end is allowed (the next
  // read fails).
  void Seek(int64_t pos);
  int64_t GetPos() const { return pos_; }
  virtual int64_t GetSize() const = 0;
  // Clears the error state so the stream can be used again.
  void Reset() {
    Status = stOk;
    ErrorInfo = 0;
  }
  void Error(int code, int info) {
    Status = code;
    ErrorInfo = info;
  }

 protected:
  // Reads exactly count bytes at pos_ or returns false.
  virtual bool ReadAt(int64_t pos, void* buf, size_t count) = 0;
  int64_t pos_ = 0;
};

class TDosStream : public TStream {
 public:
  // Larger files are refused (stInitError, ErrorInfo 8: not enough memory).
  static constexpr int64_t kMaxSize = int64_t{64} * 1024 * 1024;

  TDosStream(const dos::DosPath& path, uint16_t mode);

  int64_t GetSize() const override { return static_cast<int64_t>(bytes_.size()); }

 protected:
  bool ReadAt(int64_t pos, void* buf, size_t count) override;

 private:
  std::string bytes_;
};

class TMemoryStream : public TStream {
 public:
  explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t GetSize() const override { return static_cast<int64_t>(bytes_.size()); }

 protected:
  bool ReadAt(int64_t pos, void* buf, size_t count) override;

 private:
  std::string bytes_;
};
