#pragma once
// Help files: the topics of a help file, its index, and the layout of a topic at a given width.
// THelpFile reads the three forms administrators have (see help_file.cpp); it never writes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_stream.h"
#include "platform/drivers/objects.h"
#include "platform/view.h"  // hcNoContext

// Byte stored for a blank inside a cross-reference, so that wrapping never splits it.
constexpr uint8_t hcRefBlank = 0xFF;
// Target of a cross-reference whose name the compiler could not resolve.
constexpr uint16_t hcUnresolved = 0xFFFF;

struct TParagraph {
  bool wrap = false;
  std::string text;  // CP437; CR (13) ends a line
};

struct TCrossRef {
  uint16_t ref = 0;  // target context
  int offset = 0;    // 1-based, into the paragraph texts joined end to end
  uint8_t length = 0;
};

class THelpTopic {
 public:
  THelpTopic() = default;

  void AddParagraph(std::string text, bool wrap);
  void AddCrossRef(const TCrossRef& ref);
  const std::vector<TParagraph>& Paragraphs() const { return paragraphs_; }
  const std::vector<TCrossRef>& CrossRefs() const { return crossRefs_; }

  // Layout at a width in columns (values below 1 count as 1); cached for the last width.
  int NumLines(int width);
  // One laid-out line, without its line end, with cross-reference blanks (FF) already turned
  // into plain blanks. A line outside the topic gives the empty text.
  std::string GetLine(int line, int width);
  int GetNumCrossRefs() const { return static_cast<int>(crossRefs_.size()); }
  // Where cross-reference i (from 0) starts in the layout: loc.x column, loc.y line.
  void GetCrossRef(int i, int width, TPoint& loc, uint8_t& length, uint16_t& target);

  // The topic shown for a context the file lacks.
  static std::unique_ptr<THelpTopic> NoHelpTopic();

 private:
  struct Line {
    int Paragraph;
    int Start;  // index into the paragraph's text
    int Length;
  };
  void Layout(int width);

  std::vector<TParagraph> paragraphs_;
  std::vector<TCrossRef> crossRefs_;
  int cachedWidth_ = 0;  // 0: no layout cached
  std::vector<Line> lines_;
  std::vector<int> firstLine_;  // per paragraph, its first line in lines_
};

// Context number -> absolute position of its topic object.
class THelpIndex {
 public:
  // Form A: a sparse index sorted by context.
  void Add(uint16_t context, int32_t position) { entries_.push_back({context, position}); }
  // -1 when the index does not hold exactly that context.
  int32_t Position(uint16_t context) const;
  size_t Size() const { return entries_.size(); }
  struct Entry {
    uint16_t Context;
    int32_t Position;
  };
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class THelpFile {
 public:
  enum class Form { None, A, AOld, B16, B32 };

  // Takes the stream and reads the index through the header. A missing, foreign, short or
  // damaged file gives a help file with no topics; the stream's Status stays as the open left
  // it, so a caller can tell "cannot open" from "not a help file".
  explicit THelpFile(std::unique_ptr<TStream> stream);

  // A new topic for the context, or the "No help available" topic.
  std::unique_ptr<THelpTopic> GetTopic(uint16_t context);
  // The topic at a position, or nullptr when it cannot be read whole.
  std::unique_ptr<THelpTopic> ReadTopic(int64_t position);

  TStream& GetStream() { return *stream_; }
  const THelpIndex& Index() const { return index_; }
  Form GetForm() const { return form_; }

 private:
  bool ReadIndexA(int64_t at);
  bool ReadIndexDirect(int64_t at, bool formB);
  std::unique_ptr<THelpTopic> ReadTopicA(int64_t position);
  std::unique_ptr<THelpTopic> ReadTopicB(int64_t position, int intWidth);

  std::unique_ptr<TStream> stream_;
  THelpIndex index_;
  Form form_ = Form::None;
  int64_t endOfIndex_ = 0;  // where the index object just read ends
};
