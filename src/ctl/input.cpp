/*
 * Turns a file or standard input into text, and that text into checked passwords. ReadPasswords
 * picks the route: a terminal on "-" is prompted line by line with echo off, while a file or a
 * pipe goes through the size-limited ReadInput and is then split at line ends. Both routes pass
 * each entry through PasswordValue, so they hold passwords to one rule and one form. The prompting
 * route keeps the terminal's settings in a file-level variable, which must be filled before the
 * quit hook that restores them is set.
 */
#include "ctl/input.h"

#include <fcntl.h>
#include <sysexits.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ctl/failure.h"
#include "ctl/id_json.h"
#include "ctl/option_rules.h"
#include "ctl/output.h"
#include "definitions/name_rules.h"
#include "dos/host.h"
#include "dos/quit_hold.h"

std::string ReadInput(const char* option, const std::string& from, size_t limit, size_t maxLine) {
  dos::Host& host = dos::CurrentHost();
  const bool stdinput = from == "-";
  const int fd = stdinput ? STDIN_FILENO : host.Open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
  // The code after a failed open or read relies on Refuse not returning: nothing later guards
  // against a negative fd.
  auto fail = [&](int err) {
    const int exit = err == ENOENT                   ? EX_NOINPUT
                     : err == EACCES || err == EPERM ? EX_NOPERM
                                                     : EX_IOERR;
    Refuse(exit, std::string(option) + " " + (stdinput ? "standard input" : from) + ": " +
                     std::strerror(err));
  };
  if (fd < 0) fail(errno);
  std::string data;
  size_t lines = 0, lineStart = 0;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = host.Read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Close may change errno, so the read's own error is kept first.
      int err = errno;
      if (!stdinput) host.Close(fd);
      fail(err);
    }
    if (n == 0) break;
    // Line ends are looked for before the append, while data.size() is still the offset of buf[0]:
    // with 65536 bytes held and a newline at k = 9, the next line starts at 65546.
    for (ssize_t k = 0; k < n; ++k) {
      if (buf[k] == '\n') {
        ++lines;
        lineStart = data.size() + size_t(k) + 1;
      }
    }
    data.append(buf, size_t(n));
    if (maxLine && data.size() - lineStart > maxLine) {
      if (!stdinput) host.Close(fd);
      Refuse(EX_DATAERR, (stdinput ? std::string("standard input") : from) + ": line " +
                             std::to_string(lines + 1) + ": longer than " +
                             std::to_string(maxLine) + " bytes; nothing written");
    }
    // Exactly `limit` bytes pass. The test follows the append, so data can outgrow the limit by at
    // most one buffer before it is refused.
    if (data.size() > limit) {
      if (!stdinput) host.Close(fd);
      Refuse(EX_DATAERR, std::string(option) + " " + (stdinput ? "standard input" : from) +
                             ": more than " + std::to_string(limit) + " bytes");
    }
  }
  if (!stdinput) host.Close(fd);
  return data;
}

namespace {

struct termios typedFrom;

// Run by a quit signal, or after the last password: the terminal echoes again.
void EchoAgain() {
  tcsetattr(STDIN_FILENO, TCSANOW, &typedFrom);
}

// A password as the rule takes it, upper-cased; false where it breaks the rule.
bool PasswordValue(const std::string& utf8, std::string& pw) {
  const bool exact = Utf8ToCp437Exactly(utf8, pw);
  UpperCaseInPlace(pw);
  return exact && pw.size() <= kMaxNameLength && IsValidName(pw);
}

// One line typed on standard input, without its line end; false at the end of the input.
bool TypedLine(std::string& line) {
  line.clear();
  for (char c;;) {
    const ssize_t n = dos::CurrentHost().Read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A last line without a newline still counts as typed; a read error other than EINTR is taken
    // as the end of input.
    if (n <= 0) return !line.empty();
    if (c == '\n') return true;
    // Bytes past 1024 are read but dropped, so the tail of an overlong line does not turn into the
    // next entry.
    if (line.size() < 1024) line += c;
  }
}

std::vector<std::string> AskPasswords(const std::string& id) {
  if (tcgetattr(STDIN_FILENO, &typedFrom) != 0)
    Refuse(EX_IOERR, std::string("--passwords-from -: ") + std::strerror(errno));
  struct termios quiet = typedFrom;
  quiet.c_lflag &= ~tcflag_t(ECHO);
  quiet.c_lflag |= ECHONL;
  // The hook goes in after typedFrom is filled and before echo goes off, so a quit signal between
  // the two calls cannot leave the terminal silent.
  dos::SetQuitRestore(EchoAgain);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::vector<std::string> passwords;
  std::string line, pw;
  while (passwords.size() < size_t(MaxListEntries)) {
    std::fprintf(stderr, "Password %zu for %s (an empty line ends): ", passwords.size() + 1,
                 Utf8(id).c_str());
    std::fflush(stderr);
    if (!TypedLine(line)) {
      std::fputc('\n', stderr);
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    if (!PasswordValue(line, pw)) {
      Note(std::string("a password has ") + kNameRule + "; type it again");
      continue;
    }
    passwords.push_back(pw);
  }
  // Echo comes back before the hook is cleared, for the same reason in reverse.
  EchoAgain();
  dos::SetQuitRestore(nullptr);
  if (passwords.empty()) Refuse(EX_DATAERR, "--passwords-from: no password; an ID needs one");
  return passwords;
}

}  // namespace

std::vector<std::string> ReadPasswords(const std::string& from, const std::string& id) {
  if (from == "-" && isatty(STDIN_FILENO)) return AskPasswords(id);
  const std::string data = ReadInput("--passwords-from", from, 1 << 16);
  std::vector<std::string> passwords;
  size_t lineNo = 0;
  for (size_t pos = 0; pos < data.size();) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string pw;
    if (!PasswordValue(line, pw))
      Refuse(EX_DATAERR,
             "--passwords-from: line " + std::to_string(lineNo) + ": a password has " + kNameRule);
    passwords.push_back(std::move(pw));
  }
  if (passwords.empty()) Refuse(EX_DATAERR, "--passwords-from: no password; an ID needs one");
  CheckCount("--passwords-from", passwords.size());
  return passwords;
}
