#include "ctl/commands.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "ctl/id_json.h"
#include "definitions/check.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/name_rules.h"
#include "dos/cp437.h"
#include "dos/directory_names.h"
#include "dos/run_error.h"
#include "dos/search.h"
#include "dos/text_file.h"

using nlohmann::ordered_json;

namespace {

const char* const kNameRule = "1 to 8 characters of A-Z and 0-9";

[[noreturn]] void Refuse(int exit, std::string message) {
  throw CtlFailure{exit, std::move(message)};
}

std::string Utf8(std::string_view cp437) {
  return dos::Cp437ToUtf8(cp437);
}

// Standard output, gathered and written in large pieces: a list of 100,000 IDs is one write
// of a few hundred kilobytes rather than 100,000 small ones.
class Output {
 public:
  ~Output() { Flush(); }
  Output& operator<<(std::string_view s) {
    buf_ += s;
    if (buf_.size() >= (1 << 16)) Flush();
    return *this;
  }
  void Flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size())
      failed_ = true;
    buf_.clear();
  }
  // Everything written; a full disk or a closed pipe is a failure like any other.
  int Close(int status) {
    Flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
    if (failed_) {
      std::fprintf(stderr, "zemctl: standard output: %s\n", std::strerror(errno ? errno : EIO));
      return EX_IOERR;
    }
    return status;
  }

 private:
  std::string buf_;
  bool failed_ = false;
};

void Note(const std::string& text) {
  std::fprintf(stderr, "zemctl: %s\n", text.c_str());
}

// Quit signals wait while a file is written: Ctrl-C in a script, or TERM from a service
// manager, ends zemctl between files, never half-way through one (nor with a temporary file
// left beside it). A signal that came meanwhile takes effect when the hold ends, unless the
// caller has asked to be told of it instead (QuitSignalsTold).
class QuitSignalsHeld {
 public:
  QuitSignalsHeld() {
    sigset_t quit;
    sigemptyset(&quit);
    for (int sig : kQuitSignals) sigaddset(&quit, sig);
    sigprocmask(SIG_BLOCK, &quit, &old_);
  }
  ~QuitSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  QuitSignalsHeld(const QuitSignalsHeld&) = delete;
  QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

  static constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

 private:
  sigset_t old_{};
};

volatile sig_atomic_t g_quitSignal = 0;

// While it lives, a quit signal is only noted (QuitSignal()), so that a run of many files can
// stop after the one being written and say what it did. Signals ignored at start stay so.
class QuitSignalsTold {
 public:
  QuitSignalsTold() {
    struct sigaction note {};
    note.sa_handler = [](int sig) { g_quitSignal = sig; };
    sigemptyset(&note.sa_mask);
    for (size_t i = 0; i < std::size(QuitSignalsHeld::kQuitSignals); ++i) {
      const int sig = QuitSignalsHeld::kQuitSignals[i];
      sigaction(sig, nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) sigaction(sig, &note, nullptr);
    }
  }
  ~QuitSignalsTold() {
    for (size_t i = 0; i < std::size(QuitSignalsHeld::kQuitSignals); ++i)
      sigaction(QuitSignalsHeld::kQuitSignals[i], &old_[i], nullptr);
  }
  QuitSignalsTold(const QuitSignalsTold&) = delete;
  QuitSignalsTold& operator=(const QuitSignalsTold&) = delete;

  static int QuitSignal() { return g_quitSignal; }
  // Ends the program by the signal noted, as its default action would have.
  [[noreturn]] static void EndBySignal(int sig) {
    std::fflush(stdout);
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
  }

 private:
  struct sigaction old_[std::size(QuitSignalsHeld::kQuitSignals)]{};
};

// Rows of columns (UTF-8), each column as wide as its widest cell; the last is not padded.
// The cells are kept in one block: a table of 100,000 rows costs a few megabytes.
class Table {
 public:
  void Row(std::initializer_list<std::string_view> cells) {
    rows_.emplace_back(text_.size(), cells.size());
    size_t i = 0;
    for (std::string_view c : cells) {
      if (width_.size() <= i) width_.resize(i + 1);
      width_[i] = std::max(width_[i], Columns(c));
      text_.append(c);
      text_ += '\0';
      ++i;
    }
  }
  void Print(Output& out) const {
    std::string line;
    for (const auto& [start, count] : rows_) {
      line.clear();
      size_t pos = start;
      for (size_t i = 0; i < count; ++i) {
        const size_t end = text_.find('\0', pos);
        std::string_view cell(text_.data() + pos, end - pos);
        line += cell;
        if (i + 1 < count) line.append(width_[i] - Columns(cell) + 2, ' ');
        pos = end + 1;
      }
      line.erase(line.find_last_not_of(' ') + 1);
      out << line << "\n";
    }
  }

 private:
  // One column a character: code page 437 has no wide ones.
  static size_t Columns(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  }
  std::string text_;                             // every cell, each ended by a NUL
  std::vector<std::pair<size_t, size_t>> rows_;  // first cell, cells
  std::vector<size_t> width_;
};

// Text for a message with its control characters as "?": nothing sends the terminal a sequence.
std::string Printable(std::string text) {
  for (char& c : text)
    if ((unsigned char)c < 32 || c == 127) c = '?';
  return text;
}

// An option's value in code page 437, upper-cased as every prompt's entry is.
std::string OptionValue(const char* option, const std::string& utf8) {
  std::string text;
  if (!Utf8ToCp437Exactly(utf8, text))
    Refuse(EX_DATAERR, std::string(option) + " \"" + Printable(utf8) +
                           "\": holds a character code page 437 lacks, or a control character");
  UpperCaseInPlace(text);
  return text;
}

std::string Quoted(const std::string& cp437) {
  return "\"" + Utf8(cp437) + "\"";
}

// An ID or DLOAD name as the name prompts take it.
std::string NameValue(const char* option, const std::string& utf8) {
  std::string name = OptionValue(option, utf8);
  if (!IsValidId(name))
    Refuse(EX_DATAERR, std::string(option) + " " + Quoted(name) + ": " + kNameRule);
  return name;
}

std::string IdValue(const std::string& utf8) {
  return NameValue("ID", utf8);
}

// The LOG prompt's rule: a ".LOG" ending comes off before it and goes back on after.
std::string LogValue(const std::string& utf8) {
  std::string stem = LogStem(OptionValue("--log", utf8));
  if (stem.size() > MaxNameLength || !IsValidName(stem))
    Refuse(EX_DATAERR, "--log " + Quoted(stem) + ": " + kNameRule + ", with or without .LOG");
  return LogNameOf(stem);
}

std::vector<std::string> CommandValues(const char* option, const std::vector<std::string>& given) {
  std::vector<std::string> commands;
  for (const std::string& g : given) {
    std::string c = OptionValue(option, g);
    if (c.empty()) Refuse(EX_DATAERR, std::string(option) + ": an empty command");
    if (c.size() > MaxTextLength)
      Refuse(EX_DATAERR, std::string(option) + " " + Quoted(c) + ": longer than " +
                             std::to_string(MaxTextLength) + " characters");
    // The console's prompts take exactly this entry for a cancel: it could never edit it.
    if (c == "///") Refuse(EX_DATAERR, std::string(option) + " \"///\": the entry that cancels");
    commands.push_back(std::move(c));
  }
  return commands;
}

void CheckCount(const char* option, size_t n) {
  if (n > size_t(MaxListEntries))
    Refuse(EX_DATAERR,
           std::string(option) + ": more than " + std::to_string(MaxListEntries) + " entries");
}

// What a file or standard input holds; a path the shell gave, read as it is. A line longer than
// `maxLine` (when not 0) stops the reading there.
std::string ReadInput(const char* option, const std::string& from, size_t limit,
                      size_t maxLine = 0) {
  const bool stdinput = from == "-";
  int fd = stdinput ? STDIN_FILENO : open(from.c_str(), O_RDONLY | O_CLOEXEC);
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
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      if (!stdinput) close(fd);
      fail(err);
    }
    if (n == 0) break;
    for (ssize_t k = 0; k < n; ++k) {
      if (buf[k] == '\n') {
        ++lines;
        lineStart = data.size() + size_t(k) + 1;
      }
    }
    data.append(buf, size_t(n));
    if (maxLine && data.size() - lineStart > maxLine) {
      if (!stdinput) close(fd);
      Refuse(EX_DATAERR, (stdinput ? std::string("standard input") : from) + ": line " +
                             std::to_string(lines + 1) + ": longer than " +
                             std::to_string(maxLine) + " bytes; nothing written");
    }
    if (data.size() > limit) {
      if (!stdinput) close(fd);
      Refuse(EX_DATAERR, std::string(option) + " " + (stdinput ? "standard input" : from) +
                             ": more than " + std::to_string(limit) + " bytes");
    }
  }
  if (!stdinput) close(fd);
  return data;
}

// Passwords one a line; a line end may be CR LF; empty lines are skipped. A password is never
// repeated in a message.
std::vector<std::string> ReadPasswords(const std::string& from) {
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
    const bool exact = Utf8ToCp437Exactly(line, pw);
    UpperCaseInPlace(pw);
    if (!exact || pw.size() > MaxNameLength || !IsValidName(pw))
      Refuse(EX_DATAERR,
             "--passwords-from: line " + std::to_string(lineNo) + ": a password has " + kNameRule);
    passwords.push_back(std::move(pw));
  }
  if (passwords.empty()) Refuse(EX_DATAERR, "--passwords-from: no password; an ID needs one");
  CheckCount("--passwords-from", passwords.size());
  return passwords;
}

std::vector<std::string> ListOf(const IdSlots& slots) {
  std::vector<std::string> list;
  for (int i = 1; i <= MaxListEntries; ++i)
    if (!slots[i].empty()) list.push_back(slots[i]);
  return list;
}

void SetList(IdSlots& slots, const std::vector<std::string>& list) {
  for (int i = 1; i <= EndSlot; ++i) slots[i].clear();
  for (size_t i = 0; i < list.size(); ++i) slots[i + 1] = list[i];
}

// The same checks the file's reader makes, named by the option that gave the value.
void CheckReadsBack(const ClientIdDefinition& record, const char* dloadOption) {
  auto bad = FirstUnreadableValue(record);
  if (!bad) return;
  const char* option = "--log";
  const IdSlots* slots = &record.Passwords;
  switch (bad->Where) {
    case UnreadableValue::Log:
      break;
    case UnreadableValue::Password:
      option = "--passwords-from";
      break;
    case UnreadableValue::PreCommand:
      option = "--before";
      slots = &record.PreCommands;
      break;
    case UnreadableValue::DloadName:
      option = dloadOption;
      slots = &record.DloadNames;
      break;
    case UnreadableValue::PostCommand:
      option = "--after";
      slots = &record.PostCommands;
      break;
  }
  std::string what =
      bad->Where == UnreadableValue::Password ? "" : " " + Quoted((*slots)[bad->Slot]);
  Refuse(EX_DATAERR, option + what + ": " + bad->Reason);
}

// A definition folder that must exist for reading (writing checks more).
void RequireFolder(const char* folder) {
  const dos::DosPath path = HomePath(folder);
  int err = 0;
  auto r = dos::ResolveDosPath(path, false, &err);
  if (!r || !r->IsDirectory) throw dos::RunError(r ? 3 : (err == 2 ? 3 : err), path.Text());
}

// A host path as the shell names it.
std::string NativeShown(const dos::DosPath& path) {
  int err = 0;
  return Printable(dos::ResolvePath(path, true, &err).value_or(Utf8(path.Text())));
}

std::string ShownIdFile(const std::string& id) {
  return "USERIDS\\" + id + ".ID";
}

dos::DosPath ExistingIdFile(const std::string& id) {
  RequireFolder("USERIDS");
  dos::DosPath path = IdFilePath(id);
  if (!dos::StampOf(path).Exists)
    Refuse(EX_NOINPUT, "no ID " + Utf8(id) + ": " + NativeShown(path) + " does not exist");
  return path;
}

struct IdRead {
  ClientIdDefinition record;
  IdFileReport report;
};

// The file's inventory line is the record's answer to the two questions.
IdRead ReadId(const std::string& id, const dos::DosPath& path) {
  IdRead r;
  r.record.Id = id;
  r.report = ReadIdRecord(path, r.record);
  r.record.RunInventory = r.report.Inventory != InventoryLine::None;
  r.record.Os2Client = r.report.Inventory == InventoryLine::Os2;
  return r;
}

std::string DropText(const IdFileReport& report) {
  std::vector<std::string> parts = DropParts(report);
  std::string text;
  for (size_t k = 0; k < parts.size(); ++k)
    text += (k ? (k + 1 == parts.size() ? " and " : ", ") : "") + parts[k];
  return text;
}

const char* InventoryName(const ClientIdDefinition& r) {
  return !r.RunInventory ? "none" : r.Os2Client ? "os2" : "dos";
}

// The files of USERIDS or DLOADS whose names an ID or DLOAD can have, in name order, each name
// once. A path is made only when a file is read: a list of 100,000 names needs none.
class FolderFiles {
 public:
  FolderFiles(const char* folder, const char* extension) {
    const dos::DosPath dir = HomePath(folder);
    int err = dos::ListDirectory(HomePath(std::string(folder) + "\\*" + extension), 0, listing_);
    if (err == 3) throw dos::RunError(3, dir.Text());
    if (err == 30 || listing_.Fault) throw dos::RunError(161, dir.Text());
    const size_t ext = std::strlen(extension);
    for (size_t i = 0; i < listing_.size(); ++i) {
      std::string_view shown = listing_.Name(i);
      std::string name(shown.substr(0, shown.size() >= ext ? shown.size() - ext : 0));
      if (shown.size() < ext || shown.substr(shown.size() - ext) != extension || !IsValidId(name) ||
          (!found_.empty() && found_.back().first == name)) {
        ++LeftOut;
        continue;
      }
      found_.emplace_back(std::move(name), i);
    }
  }
  size_t size() const { return found_.size(); }
  const std::string& Name(size_t k) const { return found_[k].first; }
  dos::DosPath Path(size_t k) const {
    std::vector<std::string> names = listing_.Dir.HostNames();
    names.emplace_back(listing_.Native(found_[k].second));
    return dos::DosPath::OfHost(listing_.Dir.HostDrive(), std::move(names));
  }

  size_t LeftOut = 0;  // files with other names

 private:
  dos::Listing listing_;
  std::vector<std::pair<std::string, size_t>> found_;  // name, entry of the listing
};

// The short form of a list: names only (A-Z, 0-9: the same in UTF-8).
void ListNames(Output& out, const FolderFiles& files, bool json) {
  if (json) {
    ordered_json list = ordered_json::array();
    for (size_t k = 0; k < files.size(); ++k) list.push_back(files.Name(k));
    out << list.dump(2) << "\n";
  } else {
    for (size_t k = 0; k < files.size(); ++k) out << files.Name(k) << "\n";
  }
}

void TellLeftOut(size_t leftOut, const char* folder, const char* what) {
  if (leftOut)
    Note(std::to_string(leftOut) + (leftOut == 1 ? " file" : " files") + " in " + folder +
         " left out: names no " + what + " can have, or twins of another name in case");
}

// A run that goes on past files it cannot read, and ends with the status of the first.
struct Unreadable {
  int status = 0;
  void Tell(const dos::RunError& e) {
    dos::ReportRunError(e);
    if (!status) status = ExitOfRunError(e.Code);
  }
};

// Whether the file holds exactly `bytes`: no more of it is read than that, and only a regular
// file can (a link to a device named like an ID is never read to its end).
bool HoldsBytes(const dos::FolderFile& file, const std::string& bytes) {
  int fd = file.In->OpenBeneath(file.Name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string data;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(bytes.size());
  if (same) {
    data.resize(bytes.size() + 1);
    size_t got = 0;
    for (ssize_t n; got < data.size(); got += size_t(n)) {
      n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR)
        n = 0;
      else if (n <= 0)
        break;
    }
    same = got == bytes.size() && data.compare(0, got, bytes) == 0;
  }
  close(fd);
  return same;
}

std::string IdFileBytes(const ClientIdDefinition& record) {
  std::string bytes;
  for (const std::string& line : IdFileLines(record)) bytes += line + "\r\n";
  return bytes;
}

enum class Saved { Created, Replaced, Unchanged };

// Writes `record` into `target` by the save rules, unless the file holds those very bytes.
// `seen` is the file as last looked at: a file changed since throws dos::ChangedWhileSaving.
Saved Save(const ClientIdDefinition& record, const dos::FolderFile& target,
           const dos::FileStamp& seen) {
  if (seen.Exists && HoldsBytes(target, IdFileBytes(record))) return Saved::Unchanged;
  QuitSignalsHeld held;
  WriteIdRecord(record, target, &seen);
  return seen.Exists ? Saved::Replaced : Saved::Created;
}

const char* SavedWord(Saved s) {
  return s == Saved::Created ? "created" : s == Saved::Replaced ? "replaced" : "unchanged";
}

[[noreturn]] void ChangedWhileWriting(const std::string& id) {
  Refuse(EX_TEMPFAIL, ShownIdFile(id) + " changed while it was read; nothing written, try again");
}

}  // namespace

int ExitOfRunError(int dosCode) {
  return dosCode == 5 ? EX_NOPERM : dosCode == 2 ? EX_NOINPUT : EX_IOERR;
}

int IdList(bool longForm, bool json) {
  const FolderFiles ids("USERIDS", ".ID");
  Output out;
  Unreadable unreadable;
  if (!longForm) {
    ListNames(out, ids, json);
  } else {
    // JSON one object a line, written as it is read.
    Table table;
    table.Row({"ID", "LOG", "PASSWORDS", "INVENTORY", "BEFORE", "AFTER", "DLOADS"});
    const char* separator = "[\n";
    for (size_t k = 0; k < ids.size(); ++k) {
      IdRead r;
      try {
        r = ReadId(ids.Name(k), ids.Path(k));
      } catch (const dos::RunError& e) {
        unreadable.Tell(e);
        continue;
      }
      const ClientIdDefinition& d = r.record;
      if (json) {
        ordered_json o = IdToJson(d);
        o.erase("passwords");
        o["password_count"] = ListOf(d.Passwords).size();
        o["drops"] = r.report.Drops();
        out << separator << o.dump();
        separator = ",\n";
      } else {
        std::string names;
        for (const std::string& n : ListOf(d.DloadNames))
          names += (names.empty() ? "" : " ") + Utf8(n);
        table.Row({ids.Name(k), Utf8(d.Passwords[0]), std::to_string(ListOf(d.Passwords).size()),
                   InventoryName(d), std::to_string(ListOf(d.PreCommands).size()),
                   std::to_string(ListOf(d.PostCommands).size()), names});
      }
    }
    if (json) {
      out << (*separator == '[' ? "[" : "\n") << "]\n";
    } else {
      table.Print(out);
    }
  }
  TellLeftOut(ids.LeftOut, "USERIDS", "ID");
  return out.Close(unreadable.status);
}

int IdShow(const std::string& idText, bool json) {
  const std::string id = IdValue(idText);
  const IdRead r = ReadId(id, ExistingIdFile(id));
  const ClientIdDefinition& d = r.record;
  Output out;
  if (json) {
    out << IdToJson(d).dump(2) << "\n";
  } else {
    Table t;
    auto list = [&t](const char* label, const IdSlots& slots) {
      std::vector<std::string> entries = ListOf(slots);
      if (entries.empty()) t.Row({label, "-"});
      for (size_t i = 0; i < entries.size(); ++i) t.Row({i ? "" : label, Utf8(entries[i])});
    };
    t.Row({"ID", id});
    t.Row({"File", NativeShown(r.report.Opened)});
    t.Row({"LOG", Utf8(d.Passwords[0])});
    list("Passwords", d.Passwords);
    t.Row({"Inventory", InventoryName(d)});
    list("Before", d.PreCommands);
    list("DLOADs", d.DloadNames);
    list("After", d.PostCommands);
    if (r.report.Drops()) t.Row({"A save drops", DropText(r.report)});
    t.Print(out);
  }
  if (json && r.report.Drops()) Note(ShownIdFile(id) + ": a save would drop " + DropText(r.report));
  return out.Close(0);
}

int IdCreate(const IdCreateOptions& o) {
  ClientIdDefinition d;
  d.Id = IdValue(o.Id);
  d.Passwords[0] = LogValue(o.Log.value_or(""));
  d.RunInventory = o.Inventory.has_value();
  d.Os2Client = o.Inventory == "os2";
  std::vector<std::string> dloads;
  for (const std::string& n : o.Dloads) dloads.push_back(NameValue("--dload", n));
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--dload", dloads.size());
  CheckCount("--after", after.size());
  SetList(d.PreCommands, before);
  SetList(d.DloadNames, dloads);
  SetList(d.PostCommands, after);
  const std::vector<std::string> passwords = ReadPasswords(o.PasswordsFrom);
  for (size_t i = 0; i < passwords.size(); ++i) d.Passwords[i + 1] = passwords[i];
  CheckReadsBack(d, "--dload");

  CheckDefinitionFolder("USERIDS");
  const dos::FolderFile target = IdFile(d.Id);
  const dos::FileStamp seen = dos::StampOf(target);
  if (seen.Exists && !o.Replace)
    Refuse(EX_CANTCREAT, ShownIdFile(d.Id) + " exists; --replace replaces it");
  Saved saved;
  try {
    saved = Save(d, target, seen);
  } catch (const dos::ChangedWhileSaving&) {
    ChangedWhileWriting(d.Id);
  }
  Output out;
  out << SavedWord(saved) << " " << d.Id << "\n";
  return out.Close(0);
}

int IdSet(const IdSetOptions& o) {
  const std::string id = IdValue(o.Id);
  // Every value given is checked before the file is read (the passwords right after).
  std::optional<std::string> log;
  if (o.Log) log = LogValue(*o.Log);
  std::vector<std::string> add, remove;
  for (const std::string& n : o.AddDloads) add.push_back(NameValue("--add-dload", n));
  // A name to take away may be one a hand edit put there, valid or not.
  for (const std::string& n : o.RemoveDloads) remove.push_back(OptionValue("--remove-dload", n));
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--after", after.size());
  const dos::DosPath path = ExistingIdFile(id);
  IdRead r = ReadId(id, path);
  if (r.report.Drops() && !o.Force)
    Refuse(EX_DATAERR, ShownIdFile(id) + ": a save would drop " + DropText(r.report) +
                           "; --force saves all the same");
  // Read after the file: while a slow producer writes them, the console may save the file,
  // and the save below then stops rather than overwrite that.
  std::vector<std::string> passwords;
  if (o.PasswordsFrom) passwords = ReadPasswords(*o.PasswordsFrom);
  ClientIdDefinition& d = r.record;
  if (log) d.Passwords[0] = *log;
  if (o.PasswordsFrom) SetList(d.Passwords, passwords);
  if (ListOf(d.Passwords).empty())
    Refuse(EX_DATAERR, ShownIdFile(id) + " has no password; --passwords-from gives it some");
  if (o.Inventory) {
    d.RunInventory = *o.Inventory != "none";
    d.Os2Client = *o.Inventory == "os2";
  }
  std::vector<std::string> dloads = ListOf(d.DloadNames);
  for (const std::string& n : remove)
    dloads.erase(std::remove(dloads.begin(), dloads.end(), n), dloads.end());
  for (const std::string& n : add)
    if (std::find(dloads.begin(), dloads.end(), n) == dloads.end()) dloads.push_back(n);
  CheckCount("--add-dload", dloads.size());
  SetList(d.DloadNames, dloads);
  if (o.NoBefore || !before.empty()) SetList(d.PreCommands, before);
  if (o.NoAfter || !after.empty()) SetList(d.PostCommands, after);
  CheckReadsBack(d, "--add-dload");

  Saved saved;
  try {
    // Back into the very file read, where it stands; a change since it was read stops it.
    saved = Save(d, *r.report.File, r.report.Stamp);
  } catch (const dos::ChangedWhileSaving&) {
    ChangedWhileWriting(id);
  }
  Output out;
  out << (saved == Saved::Unchanged ? "unchanged " : "changed ") << id << "\n";
  return out.Close(0);
}

int IdExport(const std::vector<std::string>& given) {
  std::optional<FolderFiles> all;
  std::vector<std::pair<std::string, dos::DosPath>> named;
  if (given.empty()) {
    all.emplace("USERIDS", ".ID");
  } else {
    // Every ID named must be there before anything is printed.
    for (const std::string& g : given) {
      std::string id = IdValue(g);
      dos::DosPath path = ExistingIdFile(id);
      named.emplace_back(std::move(id), std::move(path));
    }
  }
  Output out;
  Unreadable unreadable;
  const size_t count = all ? all->size() : named.size();
  for (size_t k = 0; k < count; ++k) {
    const std::string& id = all ? all->Name(k) : named[k].first;
    IdRead r;
    try {
      r = ReadId(id, all ? all->Path(k) : named[k].second);
    } catch (const dos::RunError& e) {
      unreadable.Tell(e);
      continue;
    }
    if (r.report.Drops())
      Note(ShownIdFile(id) + ": left out as a save drops them: " + DropText(r.report));
    out << IdToJson(r.record).dump() << "\n";
  }
  if (all) TellLeftOut(all->LeftOut, "USERIDS", "ID");
  return out.Close(unreadable.status);
}

int IdImport(const std::string& from, bool replace, bool dryRun) {
  const std::string source = from == "-" ? "standard input" : from;
  // A gigabyte is millions of records; /dev/zero stops at its first megabyte.
  const std::string text = ReadInput("import", from, size_t(1) << 30, MaxImportLineLength);
  if (dryRun) {
    RequireFolder("USERIDS");
  } else {
    CheckDefinitionFolder("USERIDS");
  }
  // USERIDS read once: each record's file is found in that listing, not by reading the folder
  // again for every new ID.
  dos::DirectoryNames userIds;
  if (int err = userIds.Read(HomePath("USERIDS")))
    throw dos::RunError(err, HomePath("USERIDS").Text());
  const std::shared_ptr<const dos::Folder> folder = DefinitionFolder("USERIDS");

  // Every record is checked, and its file looked at, before any is written. Only what the
  // writing needs is kept: the records are read again from their lines.
  struct Planned {
    std::string id;
    std::string_view line;
    std::string native;   // its file's name in USERIDS
    dos::FileStamp seen;  // that file as it was looked at
    Saved action;
  };
  std::vector<Planned> plan;
  std::vector<std::string> existing;
  const std::string fault = ForEachImportRecord(text, [&](ImportRecord& r) {
    const dos::FolderFile target{folder, userIds.Entry(r.Record.Id + ".ID").HostNames().back()};
    Planned p{r.Record.Id, r.Text, target.Name, dos::StampOf(target), Saved::Created};
    if (p.seen.Exists) {
      p.action = HoldsBytes(target, IdFileBytes(r.Record)) ? Saved::Unchanged : Saved::Replaced;
      if (p.action == Saved::Replaced) existing.push_back(r.Record.Id);
    }
    plan.push_back(std::move(p));
  });
  if (!fault.empty()) Refuse(EX_DATAERR, source + ": " + fault + "; nothing written");
  if (!existing.empty() && !replace) {
    std::string names;
    for (size_t i = 0; i < existing.size(); ++i) names += (i ? " " : "") + existing[i];
    Refuse(EX_CANTCREAT,
           std::to_string(existing.size()) + (existing.size() == 1 ? " ID exists" : " IDs exist") +
               " with other contents (--replace replaces them): " + names + "; nothing written");
  }

  Output out;
  if (dryRun) {
    for (const Planned& p : plan) {
      const char* word = p.action == Saved::Created    ? "would create"
                         : p.action == Saved::Replaced ? "would replace"
                                                       : "unchanged";
      out << word << " " << p.id << "\n";
    }
    return out.Close(0);
  }
  QuitSignalsTold told;
  size_t done = 0;
  auto stop = [&](int exit, const std::string& why) -> int {
    out.Flush();
    std::string written, notWritten;
    for (size_t i = 0; i < plan.size(); ++i) {
      std::string& list = i < done ? written : notWritten;
      list += (list.empty() ? "" : " ") + plan[i].id;
    }
    Note("import stopped at " + plan[done].id + ": " + why);
    Note("written or unchanged (" + std::to_string(done) + "): " + written);
    Note("not written (" + std::to_string(plan.size() - done) + "): " + notWritten);
    return out.Close(exit);
  };
  for (; done < plan.size(); ++done) {
    Planned& p = plan[done];
    if (p.action != Saved::Unchanged) {
      ClientIdDefinition record;
      ReadImportLine(p.line, record);  // read and checked before
      // Someone else changed USERIDS: a new ID's file may have come meanwhile, in any case.
      if (p.action == Saved::Created && !userIds.Current() &&
          userIds.Entry(p.id + ".ID").HostNames().back() != p.native)
        return stop(EX_TEMPFAIL, ShownIdFile(p.id) + " appeared while the import ran");
      try {
        QuitSignalsHeld held;
        WriteIdRecord(record, dos::FolderFile{folder, p.native}, &p.seen);
      } catch (const dos::ChangedWhileSaving&) {
        return stop(EX_TEMPFAIL, ShownIdFile(p.id) + " changed while the import ran");
      } catch (const dos::RunError& e) {
        dos::ReportRunError(e);
        return stop(ExitOfRunError(e.Code), dos::RunErrorMeaning(e.Code));
      }
      userIds.Made(p.native);
    }
    out << SavedWord(p.action) << " " << p.id << "\n";
    if (const int sig = told.QuitSignal()) {
      ++done;
      if (done < plan.size()) {
        stop(128 + sig, std::string("ended by SIG") + sigabbrev_np(sig));
        QuitSignalsTold::EndBySignal(sig);
      }
    }
  }
  return out.Close(0);
}

namespace {

ordered_json DloadJson(const std::string& name, const DloadFileContents& c, bool files) {
  const DownloadDefinition& d = c.Definition;
  ordered_json o;
  o["name"] = Utf8(name);
  o["directory_spec"] = Utf8(d.DirectorySpec);
  o["source"] = Utf8(d.SourceDirectory);
  o["destination"] = Utf8(d.DestinationDirectory);
  o["create_directory"] = d.CreateDirectory;
  o["required_space"] = c.RequiredSpace;
  o["file_count"] = c.FileCount;
  if (files) {
    ordered_json list = ordered_json::array();
    for (const ListedFile& f : c.Files) {
      ordered_json e;
      e["name"] = Utf8(f.Name);
      e["size"] = f.Size;
      const size_t date = f.Details.find(' ') + 1, time = f.Details.find(' ', date) + 1;
      e["date"] = f.Details.substr(date, time - date - 1);
      e["time"] = f.Details.substr(time);
      e["key"] = f.Key;
      list.push_back(std::move(e));
    }
    o["files"] = std::move(list);
  }
  return o;
}

}  // namespace

int DloadList(bool longForm, bool json) {
  const FolderFiles dloads("DLOADS", ".DLD");
  Output out;
  Unreadable unreadable;
  int status = 0;
  if (!longForm) {
    ListNames(out, dloads, json);
  } else {
    ordered_json list = ordered_json::array();
    Table table;
    table.Row({"DLOAD", "FILES", "BYTES", "CREATE", "SOURCE", "DESTINATION"});
    for (size_t k = 0; k < dloads.size(); ++k) {
      const std::string& name = dloads.Name(k);
      DloadFileContents c;
      std::string wrong;
      try {
        wrong = ReadDloadFile(dloads.Path(k), c);
      } catch (const dos::RunError& e) {
        unreadable.Tell(e);
        continue;
      }
      if (!wrong.empty()) {
        Note("DLOADS\\" + name + ".DLD: not in the console's layout: " + wrong);
        if (!status) status = EX_DATAERR;
        continue;
      }
      if (json) {
        list.push_back(DloadJson(name, c, false));
      } else {
        const DownloadDefinition& d = c.Definition;
        table.Row({name, std::to_string(c.FileCount), FormatLong(c.RequiredSpace),
                   d.CreateDirectory ? "yes" : "no", Utf8(d.SourceDirectory),
                   Utf8(d.DestinationDirectory)});
      }
    }
    if (json) {
      out << list.dump(2) << "\n";
    } else {
      table.Print(out);
    }
  }
  TellLeftOut(dloads.LeftOut, "DLOADS", "DLOAD");
  return out.Close(unreadable.status ? unreadable.status : status);
}

int DloadShow(const std::string& nameText, bool json) {
  const std::string name = NameValue("DLOAD", nameText);
  RequireFolder("DLOADS");
  const dos::DosPath path = DloadFilePath(name);
  if (!dos::StampOf(path).Exists)
    Refuse(EX_NOINPUT, "no DLOAD " + name + ": " + NativeShown(path) + " does not exist");
  DloadFileContents c;
  const std::string wrong = ReadDloadFile(path, c);
  if (!wrong.empty())
    Refuse(EX_DATAERR, "DLOADS\\" + name + ".DLD: not in the console's layout: " + wrong);
  Output out;
  if (json) {
    out << DloadJson(name, c, true).dump(2) << "\n";
    return out.Close(0);
  }
  const DownloadDefinition& d = c.Definition;
  Table t;
  t.Row({"DLOAD", name});
  t.Row({"File", NativeShown(c.Opened)});
  t.Row({"Selected", Utf8(d.DirectorySpec)});
  t.Row({"Source", Utf8(d.SourceDirectory)});
  t.Row({"Destination", Utf8(d.DestinationDirectory)});
  t.Row({"Create", d.CreateDirectory ? "yes" : "no"});
  t.Row({"Required",
         FormatLong(c.RequiredSpace) + " bytes in " + std::to_string(c.FileCount) + " files"});
  t.Print(out);
  out << "\n";
  Table files;
  files.Row({"KEY", "FILE", "SIZE", "DATE", "TIME"});
  for (const ListedFile& f : c.Files) {
    const size_t date = f.Details.find(' ') + 1, time = f.Details.find(' ', date) + 1;
    files.Row({f.Key ? "K" : "", Utf8(f.Name), std::to_string(f.Size),
               f.Details.substr(date, time - date - 1), f.Details.substr(time)});
  }
  files.Print(out);
  return out.Close(0);
}

int CheckDefinitions(bool json) {
  DefinitionCheck check;
  check.Run();
  Output out;
  const auto& problems = check.Problems();
  if (json) {
    ordered_json o;
    o["id_files"] = check.IdFiles();
    o["dload_files"] = check.DloadFiles();
    ordered_json list = ordered_json::array();
    for (const CheckProblem& p : problems)
      list.push_back({{"file", Utf8(p.File)}, {"kind", p.Kind}, {"text", Utf8(p.Text)}});
    o["problems"] = std::move(list);
    out << o.dump(2) << "\n";
  } else {
    Table t;
    for (const CheckProblem& p : problems) t.Row({Utf8(p.File), p.Kind, Utf8(p.Text)});
    t.Print(out);
    out << check.Summary() << "\n";
  }
  return out.Close(problems.empty() ? 0 : 1);
}
