// Run-time errors: a failed file operation ends the program with the DOS error code.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "dos/paths.h"

namespace dos {

// Thrown by the file operations that DOS programs do not check themselves (text files).
// The entry point catches it, restores the terminal, reports it and exits with Code.
struct RunError : std::exception {
  RunError(int code, std::string path, std::string note = "");
  RunError(int code, const char* path, std::string note = "")
      : RunError(code, std::string(path), std::move(note)) {}
  // The same for a path the caller holds: its native path is kept beside.
  RunError(int code, const DosPath& path, std::string note = "");
  const char* what() const noexcept override { return message_.c_str(); }

  int Code;
  std::string Path;    // the DOS path of the operation, CP437
  std::string Note;    // what the administrator must know besides (a backup kept), UTF-8
  std::string Native;  // the native path where it is known ("" otherwise), for a shell's user

 private:
  std::string message_;
};

// Which step of a file operation failed: ENOENT means "path not found" (3) on a directory of
// the path and "file not found" (2) on the file itself; EIO is a read or a write error.
enum class IoStep { OpenFile, DirectoryPart, Read, Write };

int DosCodeFromErrno(int err, IoStep step);

// "file not found", "path not found", ... ; "I/O error" for a code without a text.
std::string RunErrorMeaning(int code);

// "Runtime error 003: path not found: C:\SRV\USERIDS\CLIENT7.ID" (CP437, like the path).
std::string RunErrorMessage(const RunError& e);

// Writes RunErrorMessage as one UTF-8 line to standard error, the note after it.
void ReportRunError(const RunError& e);

// Called once at start: a write over the file-size limit then fails with EFBIG (101)
// instead of the signal ending the program.
void IgnoreFileSizeSignal();

}  // namespace dos
