// Text files read and written line by line.
//
// Reading: a line ends at CR (one LF right after it is skipped) and at a lone LF; Ctrl-Z
// ends the file; a line keeps its first 255 characters and the rest of it is skipped; a last
// line without a line end is read whole.
// Writing: CR LF after every line, nothing after the last. Saving, for several administrators
// and root sharing one folder:
// - the file is named relative to its folder and never followed out of it (folder.h);
// - a file with one link is replaced atomically (a temporary file beside it, fsync, rename,
//   fsync of the directory) where the new file can keep the old one's group and mode and,
//   where the saver becomes its owner, that mode gives the group what it gives the owner;
//   root keeps the old owner. A link inside the folder stays a link: the file it leads to is
//   replaced;
// - otherwise (several links, a directory that takes no new file, a group or mode the saver
//   cannot keep) the old file is first copied to a backup folder of the saver's own
//   (backup.h), then written in place and cut to length with quit signals held; a write that
//   fails puts the old contents back before the error is told, and only where that fails too
//   does the error name the backup and say that the file is torn;
// - a new file takes its folder's group; it never replaces a file that came meanwhile.
// A failure before the old file is touched leaves it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_stamp.h"
#include "dos/folder.h"
#include "dos/paths.h"
#include "dos/save_rules.h"

namespace dos {

constexpr size_t kMaxLineLength = 255;

// The line rules as a state machine fed in pieces.
class LineSplitter {
 public:
  // Consumes bytes of `data` from `pos` until a line is complete (true, `line` set) or the
  // data or the file (Ctrl-Z) ends (false).
  bool Feed(std::string_view data, size_t& pos, std::string& line);
  // At the end of the input: the last line, when one was begun and has no line end.
  bool Finish(std::string& line);
  bool Ended() const { return ended_; }
  // The line last completed was longer than kMaxLineLength and lost its end.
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

// The stamp of the file `path` names, links followed; a missing file (or directory of its
// path) gives Exists false.
FileStamp StampOf(const DosPath& path);

// Thrown by TextWriter::Close when the file is no longer as the caller last saw it; nothing
// was written.
struct ChangedWhileSaving {};

class TextReader {
 public:
  // Opens an existing regular file; throws RunError (2, 3, 5, 15 ...) when it cannot (5 for a
  // directory, device, fifo or socket, which is opened without waiting).
  explicit TextReader(const DosPath& path);
  // The same for a file in a folder, opened beneath it (RefusedLink for a link not followed).
  explicit TextReader(const FolderFile& file);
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
  const DosPath& Opened() const;
  // Every byte read from now on is appended to `bytes` as well (the caller compares the file
  // with what a save would write, without reading it twice).
  void KeepBytes(std::string* bytes) { keep_ = bytes; }

 private:
  void Opened(int fd);

  std::optional<FolderFile> file_;
  mutable DosPath where_;
  FileStamp stamp_;
  int fd_ = -1;
  LineSplitter splitter_;
  std::unique_ptr<char[]> buf_;
  size_t capacity_ = 0, length_ = 0, pos_ = 0;
  uint64_t read_ = 0;
  std::string* keep_ = nullptr;
  bool eof_ = false;
};

class TextWriter {
 public:
  // Checks that the file can be saved: throws RunError (3, 5, 15 ...) when it cannot, and
  // RefusedLink for a link not followed. Nothing of the old file is touched before Close().
  // The file `path` names, in the folder it lies in.
  explicit TextWriter(const DosPath& path);
  explicit TextWriter(FolderFile file, NewFileMode mode = NewFileMode::Shared);
  // Without Close() (e.g. while an exception unwinds) nothing is saved and no trace is left.
  ~TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void WriteLine(std::string_view line);
  // Saves, by the rules above. With `expected`, the file must still be as it was when the
  // caller last looked (its stamp then; a file that was not there must still be missing):
  // else ChangedWhileSaving, and nothing is written. Throws RunError (101 ...) on failure:
  // the old file is whole, or the error says where its backup is.
  void Close(const FileStamp* expected = nullptr);

 private:
  void Check();
  void SaveNew(const std::string& name);
  void SaveOver(int pathFd, const struct stat& old);
  bool Replace(int pathFd, const struct stat& old);
  void SaveInPlace(int fd);

  FolderFile file_;
  NewFileMode mode_ = NewFileMode::Shared;
  DosPath path_;  // for the error message
  std::string buf_;
  bool open_ = false;
};

}  // namespace dos
