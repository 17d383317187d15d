/*
 * Turns a failed system call into a DOS error number and that number into text. DosCodeFromErrno
 * chooses the number from errno and the step that failed; the RunError constructors build the
 * message once, so what() only returns stored bytes. ReportRunError composes its line afresh from
 * the fields, leaving message_ unused.
 */
#include "dos/run_error.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "dos/cp437.h"

namespace dos {

RunError::RunError(int code, std::string path, std::string note)
    : Code(code), Path(std::move(path)), Note(std::move(note)) {
  // Code, Path and Note are initialised before this body runs, so RunErrorMessage can already read
  // them.
  message_ = RunErrorMessage(*this);
  if (!Note.empty()) message_ += " (" + Note + ")";
}

RunError::RunError(int code, const DosPath& path, std::string note)
    : RunError(code, path.Text(), std::move(note)) {
  Native = NativeText(path);
}

int DosCodeFromErrno(int err, IoStep step) {
  switch (err) {
    case ENOENT:
      switch (step) {
        case IoStep::OpenFile:
          return 2;
        case IoStep::DirectoryPart:
          return 3;
        case IoStep::Read:
          return 100;
        case IoStep::Write:
          return 101;
      }
      return 5;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return 5;
    // No room is a write error at whatever step: ENOSPC while opening gives 101, not 5.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EROFS:
      return 150;
    case ENODEV:
    case ENXIO:
    case ESTALE:
      return 152;
    default:
      // EIO ends here: 101 when writing, 100 when reading, otherwise 5.
      return step == IoStep::Write ? 101 : step == IoStep::Read ? 100 : 5;
  }
}

std::string RunErrorMeaning(int code) {
  switch (code) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "file access denied";
    case 15:
      return "invalid drive number";
    case 100:
      return "disk read error";
    case 101:
      return "disk write error";
    case 103:
      return "file not open";
    case 150:
      return "disk is write-protected";
    case 152:
      return "drive not ready";
    case 161:
      return "device read fault";
    default:
      return "I/O error";
  }
}

std::string RunErrorMessage(const RunError& e) {
  char number[16];
  // Padded to three digits: 5 prints as 005.
  std::snprintf(number, sizeof number, "%03d", e.Code);
  return "Runtime error " + std::string(number) + ": " + RunErrorMeaning(e.Code) + ": " + e.Path;
}

void ReportRunError(const RunError& e) {
  // Converted before the note is added, which is UTF-8 already and would be garbled.
  std::string line = Cp437ToUtf8(RunErrorMessage(e));
  if (!e.Note.empty()) line += " (" + e.Note + ")";
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace dos
