/*
 * Standard output passes through Output's buffer, and a failed write is only remembered there.
 * Close turns it into a message and an exit status, so a command ends by calling Close; the
 * destructor merely flushes. Table measures its rows as they are added and can print only once all
 * are in, while JsonList hands each item on at once.
 */
#include "ctl/output.h"

#include <sysexits.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/cp437.h"

namespace {

// One column a character: code page 437 has no wide ones.
size_t Columns(std::string_view utf8) {
  size_t n = 0;
  // Continuation bytes (10xxxxxx) are not counted: "é" is the two bytes C3 A9 and one column.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string Utf8(std::string_view cp437) {
  return dos::Cp437ToUtf8(cp437);
}

std::string Printable(std::string text) {
  for (char& c : text)
    if ((unsigned char)c < 32 || c == 127) c = '?';
  return text;
}

void Note(const std::string& text) {
  std::fprintf(stderr, "zemctl: %s\n", text.c_str());
}

void Warn(const std::string& text) {
  Note("warning: " + text);
}

std::string JsonDocument(const nlohmann::ordered_json& document) {
  return document.dump(2) + "\n";
}

void JsonList::Add(const nlohmann::ordered_json& item) {
  const std::string indent(size_t(2 * (depth_ + 1)), ' ');
  text_ = item.dump(2);
  // A string's line ends are escaped: every line end here is one of the layout's.
  std::string shifted = (any_ ? ",\n" : "[\n") + indent;
  // dump(2) indents from column 0, so each later line of the item is moved right too: by 2 blanks
  // at depth 0, by 4 at depth 1.
  for (char c : text_) {
    shifted += c;
    if (c == '\n') shifted += indent;
  }
  out_ << shifted;
  any_ = true;
}

void JsonList::End() {
  out_ << (any_ ? "\n" + std::string(size_t(2 * depth_), ' ') + "]" : std::string("[]"));
}

void Output::Flush() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), to_) != buf_.size()) failed_ = true;
  // Emptied after a failed write too, so nothing is written twice; failed_ keeps the failure for
  // Close.
  buf_.clear();
}

int Output::Close(int status) {
  Flush();
  if (std::fflush(to_) != 0 || std::ferror(to_)) failed_ = true;
  if (failed_) {
    std::fprintf(stderr, "zemctl: standard output: %s\n", std::strerror(errno ? errno : EIO));
    return EX_IOERR;
  }
  return status;
}

void Table::Row(std::initializer_list<std::string_view> cells) {
  // The row is kept as an offset into text_ and a count of cells. Print finds each cell's end by
  // its NUL, so a cell must not hold one.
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

void Table::Print(Output& out) const {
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
    // In a row of blanks nothing is found, and npos + 1 is 0: the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  }
}
