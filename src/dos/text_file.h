// Text files read and written line by line.
//
// Reading: a line ends at CR (one LF right after it is skipped) and at a lone LF; Ctrl-Z
// ends the file; a line keeps its first 255 characters and the rest of it is skipped; a last
// line without a line end is read whole.
// Writing: CR LF after every line, nothing after the last. Saving, as careful editors save:
// - the file is replaced atomically (a temporary file beside it, fsync, rename, fsync of the
//   directory) where that keeps its owner, group, mode and hard links;
// - where it cannot (the directory takes no new file, the file has more than one link, or it
//   belongs to someone whose owner or group we cannot give a new file), the old file is first
//   copied whole to a backup outside the definition folders ($XDG_STATE_HOME/zemadm/backup/,
//   else ~/.local/state/zemadm/backup/) and synced, then written in place and cut to length,
//   with quit signals held; the backup goes after a good save and is named in the error after
//   a failed one;
// - a new file takes its directory's group, and a group-writable mode where the directory is
//   group-writable;
// - a symbolic link is followed: the file it points to is rewritten, the link stays.
// A failure before the old file is touched leaves it whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/paths.h"

namespace dos {

constexpr size_t MaxLineLength = 255;

// The line rules as a state machine fed in pieces.
class LineSplitter {
 public:
  // Consumes bytes of `data` from `pos` until a line is complete (true, `line` set) or the
  // data or the file (Ctrl-Z) ends (false).
  bool Feed(std::string_view data, size_t& pos, std::string& line);
  // At the end of the input: the last line, when one was begun and has no line end.
  bool Finish(std::string& line);
  bool Ended() const { return ended_; }
  // The line last completed was longer than MaxLineLength and lost its end.
  bool LastCut() const { return lastCut_; }

 private:
  void EndLine(std::string& line);

  std::string current_;
  bool cut_ = false;
  bool lastCut_ = false;
  bool started_ = false;
  bool skipLf_ = false;
  bool ended_ = false;
};

std::vector<std::string> SplitTextLines(std::string_view bytes);

// What tells whether a file changed since it was read: which file it is, its size and its
// time stamp. Exists is false where there is no file.
struct FileStamp {
  bool Exists = false;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
  bool SameFile(const FileStamp& o) const {
    return Exists && o.Exists && Device == o.Device && Inode == o.Inode;
  }
};

// The stamp of the file `path` names, links followed; a missing file (or directory of its
// path) gives Exists false.
FileStamp StampOf(const DosPath& path);

// Thrown by TextWriter::Close when the file is no longer as the caller last saw it; nothing
// was written.
struct ChangedWhileSaving {};

// What must be asked before saving over a file, now as `now`: nothing (a new file, or the
// file `read` as it was read), whether to replace a file the saver did not read, or whether
// to save over the file read although it changed since (or went, when the file saved is the
// very file read: `savesRead`).
enum class SaveQuestion { None, Replace, Changed };
SaveQuestion QuestionBeforeSaving(const FileStamp& now, const FileStamp* read, bool savesRead);

class TextReader {
 public:
  // Opens an existing regular file; throws RunError (2, 3, 5, 15 ...) when it cannot (5 for a
  // directory, device, fifo or socket, which is opened without waiting).
  explicit TextReader(const DosPath& path);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The next line; false at the end of the file. Throws RunError 100 on a read error.
  bool ReadLine(std::string& line);
  // The line last read lost characters past the 255th.
  bool LastLineCut() const { return splitter_.LastCut(); }
  void Close();
  // The file as it was opened.
  const FileStamp& Stamp() const { return stamp_; }
  // The host path of the file opened.
  const DosPath& Opened() const { return opened_; }

 private:
  std::string path_;
  DosPath opened_;
  FileStamp stamp_;
  int fd_ = -1;
  LineSplitter splitter_;
  std::string buf_;
  size_t pos_ = 0;
  bool eof_ = false;
};

class TextWriter {
 public:
  // Checks that the file can be saved, and prepares: throws RunError (3, 5, 15, 150 ...)
  // when it cannot. Nothing of the old file is touched before Close().
  explicit TextWriter(const DosPath& path);
  // Without Close() (e.g. while an exception unwinds) nothing is saved and no trace is left.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void WriteLine(std::string_view line);
  // Saves, by the rules above. With `expected`, the file must still be as it was when the
  // caller last looked (its stamp then): else ChangedWhileSaving, and nothing is written.
  // Throws RunError (101 ...) on failure: the old file is whole, or was written in place and
  // its backup is kept and named in the error.
  void Close(const FileStamp* expected = nullptr);

  // Whether Close will write in place (after a backup) rather than replace the file.
  bool InPlace() const { return inPlace_; }

 private:
  void Flush();
  [[noreturn]] void Fail(int code);
  void Discard();
  void SaveInPlace();

  std::string path_;    // DOS path, for the error message
  std::string target_;  // native
  AtomicFile new_;      // the file that replaces the target
  int fd_ = -1;         // in place: the target itself
  std::string buf_;
  bool open_ = false;
  bool inPlace_ = false;
};

// The directory backups of files written in place go to.
std::string BackupDirectory();

}  // namespace dos
