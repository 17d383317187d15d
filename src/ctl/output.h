// What zemctl prints: standard output gathered into large writes, tables of columns, notes on
// standard error, and text made fit for a terminal.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Code page 437 text as UTF-8.
std::string Utf8(std::string_view cp437);

// Text for a message with its control characters as "?": nothing sends the terminal a sequence.
std::string Printable(std::string text);

// One line on standard error: "zemctl: <text>".
void Note(const std::string& text);
// The same for what is done all the same: "zemctl: warning: <text>".
void Warn(const std::string& text);

// Standard output, gathered and written in large pieces: a list of 100,000 IDs is one write
// of a few hundred kilobytes rather than 100,000 small ones.
class Output {
 public:
  explicit Output(std::FILE* to = stdout) : to_(to) {}
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  Output& operator<<(std::string_view s) {
    buf_ += s;
    if (buf_.size() >= (1 << 16)) Flush();
    return *this;
  }
  void Flush();
  // Everything written; a full disk or a closed pipe is a failure like any other: it is told
  // on standard error and gives EX_IOERR, else `status`.
  int Close(int status);

 private:
  std::FILE* to_;
  std::string buf_;
  bool failed_ = false;
};

// Rows of columns (UTF-8), each column as wide as its widest cell; the last is not padded.
// The cells are kept in one block: a table of 100,000 rows costs a few megabytes.
class Table {
 public:
  void Row(std::initializer_list<std::string_view> cells);
  void Print(Output& out) const;

 private:
  std::string text_;                             // every cell, each ended by a NUL
  std::vector<std::pair<size_t, size_t>> rows_;  // first cell, cells
  std::vector<size_t> width_;
};

// JSON for machines: every document indented alike, as nlohmann's dump(2) writes it, with a
// line end after it.
std::string JsonDocument(const nlohmann::ordered_json& document);

// A list of a document written item by item, as dump(2) would write the whole list: 100,000
// records are never one document in memory. `depth` is how deep the list stands in its
// document (0: the document itself); the caller writes what comes before and after it.
class JsonList {
 public:
  explicit JsonList(Output& out, int depth = 0) : out_(out), depth_(depth) {}
  void Add(const nlohmann::ordered_json& item);
  // "]" (or the whole "[]" where nothing was added).
  void End();

 private:
  Output& out_;
  int depth_;
  bool any_ = false;
  std::string text_;
};
