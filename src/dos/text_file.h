// Text files read and written line by line.
//
// Reading: a line ends at CR (one LF right after it is skipped) and at a lone LF; Ctrl-Z
// ends the file; a line keeps its first 255 characters and the rest of it is skipped; a last
// line without a line end is read whole.
// Writing: CR LF after every line, nothing after the last. The file is written beside the
// target under a temporary name and renamed over it by Close(), so a failure at any point
// leaves the old file whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

 private:
  std::string current_;
  bool started_ = false;
  bool skipLf_ = false;
  bool ended_ = false;
};

std::vector<std::string> SplitTextLines(std::string_view bytes);

class TextReader {
 public:
  // Opens an existing file; throws RunError (2, 3, 5, 15 ...) when it cannot.
  explicit TextReader(const std::string& dosPath);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The next line; false at the end of the file. Throws RunError 100 on a read error.
  bool ReadLine(std::string& line);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
  LineSplitter splitter_;
  std::string buf_;
  size_t pos_ = 0;
  bool eof_ = false;
};

class TextWriter {
 public:
  // Creates the temporary file; throws RunError (3, 5, 15, 150 ...) when it cannot.
  explicit TextWriter(const std::string& dosPath);
  // Without Close() (e.g. while an exception unwinds) the temporary file is removed and the
  // target stays as it was.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void WriteLine(std::string_view line);
  // Writes out, syncs and replaces the target. Throws RunError (101 ...) on failure, having
  // removed the temporary file.
  void Close();

 private:
  void Flush();
  [[noreturn]] void Fail(int code);
  void Discard();

  std::string path_;    // DOS path, for the error message
  std::string target_;  // native
  std::string temp_;    // native
  int fd_ = -1;
  std::string buf_;
  bool open_ = false;
};

}  // namespace dos
