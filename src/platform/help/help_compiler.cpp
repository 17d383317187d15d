/*
 * Turns help source text into the bytes of a sparse-index help file, all in memory. Run cuts the
 * source into lines and hands them to StartTopic, TextLine and EndParagraph, which gather topics,
 * names and context numbers; Emit then lays these out as bytes. References are kept by name until
 * Emit, so a topic may be mentioned before it is defined. Errors are collected instead of stopping
 * the run, and a single one is enough to withhold the output.
 */
#include "platform/help/help_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include "dos/cp437.h"
#include "platform/help/help_file.h"

namespace {

constexpr int kMaxContext = 0xFFFE;  // FFFF marks an unused index slot
// A paragraph's size is written in 16 bits.
constexpr size_t kMaxParagraph = 0xFFFF;
// THelpFile reads these fields as signed 16-bit numbers, so 0x8000 would come back negative and
// the topic would be refused.
constexpr size_t kMaxCount = 0x7FFF;  // paragraph and reference counts, reference offsets

// A cross-reference whose target is still a name. Offset is 1-based and counts through the topic's
// paragraph texts joined end to end, as in TCrossRef.
struct PendingRef {
  std::string Name;
  int Line;
  int Offset;
  uint8_t Length;
};

struct Topic {
  std::vector<TParagraph> Paragraphs;
  std::vector<PendingRef> Refs;
};

bool IsNameChar(char c) {
  // The cast matters: passing isalnum a negative char, as CP437 letters can be, is undefined.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Tabs to 8-column stops, then trailing blanks dropped.
std::string CleanLine(std::string_view raw) {
  std::string s;
  for (char c : raw) {
    if (c == '\t') {
      // A tab adds at least one blank, so one standing at column 8 moves on to 16, while "ab" plus
      // a tab gives 8 characters.
      do s += ' ';
      while (s.size() % 8 != 0);
    } else {
      s += c;
    }
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Ends a line at CR, LF or the pair CR LF, which counts once, so line numbers agree for all three.
// A line end at the very end of the source adds no empty line. The views point into src and must
// not outlive it.
std::vector<std::string_view> SplitLines(std::string_view src) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  while (i < src.size()) {
    size_t e = i;
    while (e < src.size() && src[e] != '\r' && src[e] != '\n') ++e;
    lines.push_back(src.substr(i, e - i));
    if (e < src.size() && src[e] == '\r' && e + 1 < src.size() && src[e + 1] == '\n') ++e;
    i = e + 1;
  }
  return lines;
}

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

class Compiler {
 public:
  THelpCompileResult Run(std::string_view source);

 private:
  void Error(int line, std::string msg) {
    result_.diagnostics.push_back({line, false, std::move(msg)});
  }
  void Warning(int line, std::string msg) {
    result_.diagnostics.push_back({line, true, std::move(msg)});
  }
  void StartTopic(int line, const std::string& rest);
  void TextLine(int line, const std::string& text);
  void EndParagraph();
  void EndTopic();
  std::string Emit();

  THelpCompileResult result_;
  std::vector<Topic> topics_;
  struct NameDef {
    int Context;
    int Line;
  };
  std::map<std::string, NameDef> names_;            // upper-cased name
  // The map's ascending order is relied upon: Emit writes the index in it, and ReadIndexA refuses
  // contexts that do not ascend.
  std::map<int, std::pair<int, size_t>> contexts_;  // context -> (line, topic)
  // The last number given out; the next unnumbered name gets one more, hence 3 for the first.
  int counter_ = 2;
  bool inTopic_ = false;
  // The paragraph being built.
  bool inParagraph_ = false;
  bool wrap_ = false;
  std::string text_;
  size_t topicLen_ = 0;  // bytes of the topic's finished paragraphs
  // Blank lines seen since the last text. They become CRs at the head of the next paragraph, so
  // those at the end of a topic are dropped.
  int pendingBlank_ = 0;
  // Limits the offset error to one report per topic.
  bool tooLong_ = false;
};

// The topic is created before its names are checked, so the text below a faulty .topic line still
// has a place to go and gets its own diagnostics. Names listed together share one topic index and
// differ only in context number.
void Compiler::StartTopic(int line, const std::string& rest) {
  EndTopic();
  topics_.emplace_back();
  inTopic_ = true;
  topicLen_ = 0;
  pendingBlank_ = 0;
  tooLong_ = false;
  const size_t topicIndex = topics_.size() - 1;
  std::string_view r = rest;
  if (Trim(r).empty()) {
    Error(line, "topic name expected after .topic");
    return;
  }
  size_t pos = 0;
  // The <= lets a trailing comma produce one last empty item, which is then reported: "A," gives A
  // and an error.
  while (pos <= r.size()) {
    size_t comma = r.find(',', pos);
    if (comma == std::string_view::npos) comma = r.size();
    const std::string item = Trim(r.substr(pos, comma - pos));
    pos = comma + 1;
    size_t n = 0;
    while (n < item.size() && IsNameChar(item[n])) ++n;
    const std::string name = item.substr(0, n);
    std::string tail = Trim(std::string_view(item).substr(n));
    if (name.empty()) {
      Error(line, item.empty() ? "topic name expected" : "invalid topic name '" + item + "'");
      continue;
    }
    int number = counter_ + 1;
    if (!tail.empty()) {
      if (tail[0] != '=') {
        Error(line, "invalid topic name '" + item + "'");
        continue;
      }
      const std::string digits = Trim(std::string_view(tail).substr(1));
      // The length test comes before stoi, so the value is at most 99999 and cannot overflow.
      // Leading zeros count towards the five digits.
      if (digits.empty() || digits.size() > 5 ||
          !std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
          std::stoi(digits) > kMaxContext) {
        Error(line, "invalid context number '" + digits + "' for " + name + " (0 to 65534)");
        continue;
      }
      number = std::stoi(digits);
    }
    if (number > kMaxContext) {
      Error(line, "context number for " + name + " is above 65534");
      continue;
    }
    // Advanced before the duplicate checks, so a refused duplicate still uses up its number and
    // the names after it count on from there. "A=10, B" makes B 11.
    counter_ = number;
    const std::string key = dos::AsciiUpper(name);
    if (auto it = names_.find(key); it != names_.end()) {
      Error(line,
            "topic name " + name + " already defined on line " + std::to_string(it->second.Line));
      continue;
    }
    if (auto it = contexts_.find(number); it != contexts_.end()) {
      Error(line, "context " + std::to_string(number) + " of " + name + " already used on line " +
                      std::to_string(it->second.first));
      continue;
    }
    names_[key] = {number, line};
    contexts_[number] = {line, topicIndex};
  }
}

void Compiler::EndParagraph() {
  if (!inParagraph_) return;
  Topic& t = topics_.back();
  // The size has to be added before text_ is moved from.
  topicLen_ += text_.size();
  t.Paragraphs.push_back({wrap_, std::move(text_)});
  text_.clear();
  inParagraph_ = false;
}

void Compiler::EndTopic() {
  EndParagraph();
  inTopic_ = false;
}

// Needs an open topic and a non-empty line; Run sees to both. The first character decides whether
// the line wraps, and a change from the paragraph's mode starts a new paragraph.
void Compiler::TextLine(int line, const std::string& s) {
  const bool wrap = s[0] != ' ';
  if (inParagraph_ && wrap != wrap_) EndParagraph();
  if (!inParagraph_) {
    if (topics_.back().Paragraphs.size() >= kMaxCount) {
      Error(line, "too many paragraphs in one topic (at most 32767)");
      return;
    }
    inParagraph_ = true;
    wrap_ = wrap;
    // These CRs are part of the text, so they count in reference offsets: after two blank lines
    // the first visible character is the paragraph's third.
    text_.assign(static_cast<size_t>(pendingBlank_), '\r');
    pendingBlank_ = 0;
  }
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const size_t close = s.find('}', i + 1);
    if (close == std::string::npos) {
      Error(line, "cross-reference not closed on its line");
      break;
    }
    const std::string inner = s.substr(i + 1, close - i - 1);
    i = close;
    const size_t colon = inner.find(':');
    // Only the name is trimmed; the shown text keeps its blanks. Without a colon the same text
    // serves as both.
    std::string shown = colon == std::string::npos ? inner : inner.substr(0, colon);
    const std::string name =
        colon == std::string::npos ? Trim(inner) : Trim(inner.substr(colon + 1));
    if (shown.empty() || name.empty()) {
      Error(line, "empty cross-reference");
      continue;
    }
    if (shown.size() > 255) {
      Error(line, "cross-reference text longer than 255 characters");
      continue;
    }
    // Finished paragraphs, the open one and this line so far, plus one for the 1-based count. If a
    // topic opens with "See {Files}", out holds 4 characters and the offset is 5.
    const size_t offset = topicLen_ + text_.size() + out.size() + 1;
    if (offset > kMaxCount) {
      if (!tooLong_) Error(line, "cross-reference beyond the first 32767 characters of its topic");
      tooLong_ = true;
      continue;
    }
    if (topics_.back().Refs.size() >= kMaxCount) {
      Error(line, "too many cross-references in one topic (at most 32767)");
      continue;
    }
    topics_.back().Refs.push_back(
        {name, line, static_cast<int>(offset), static_cast<uint8_t>(shown.size())});
    // Layout breaks lines only at plain blanks, so this byte keeps a reference together where it
    // can; GetLine turns it back. The length stays the same, so offsets hold.
    for (char& ch : shown)
      if (ch == ' ') ch = static_cast<char>(hcRefBlank);
    out += shown;
  }
  // The blank joins a wrapped line to the next one, so "one" and "two" become "one two "; a line
  // shown as it stands keeps its end as a CR.
  out += wrap ? ' ' : '\r';
  if (text_.size() + out.size() > kMaxParagraph) {
    Error(line, "paragraph longer than 65535 characters");
    return;
  }
  text_ += out;
}

THelpCompileResult Compiler::Run(std::string_view source) {
  // Ctrl-Z ends a DOS text file.
  if (const size_t z = source.find('\x1A'); z != std::string_view::npos)
    source = source.substr(0, z);
  const auto lines = SplitLines(source);
  for (size_t li = 0; li < lines.size(); ++li) {
    const int line = static_cast<int>(li) + 1;
    const std::string s = CleanLine(lines[li]);
    // CleanLine keeps leading blanks, so a dot is a command only in the first column; an indented
    // one is text.
    if (!s.empty() && s[0] == '.') {
      std::string word;
      size_t n = 1;
      while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) word += s[n++];
      if (dos::AsciiUpper(word) != "TOPIC") {
        EndTopic();
        Error(line, "unknown command '." + word + "'");
        continue;
      }
      StartTopic(line, s.substr(n));
      continue;
    }
    if (!inTopic_) {
      if (!s.empty() && s[0] != ';') Error(line, "text before the first .topic");
      continue;
    }
    if (s.empty()) {
      EndParagraph();
      ++pendingBlank_;
    } else if (s[0] == ';') {
      // A comment line ends the paragraph without adding a blank line, so wrapped text above and
      // below it is not joined.
      EndParagraph();
    } else {
      TextLine(line, s);
    }
  }
  EndTopic();
  if (topics_.empty())
    Error(std::max<int>(1, static_cast<int>(lines.size())), "no .topic in the source");

  // Can be settled before Emit, which adds nothing but warnings.
  bool errors = std::any_of(result_.diagnostics.begin(), result_.diagnostics.end(),
                            [](const THelpDiagnostic& d) { return !d.warning; });
  // With 65529 names the index capacity is 65530, which still fits 16 bits; one more name would
  // round it up to 65540.
  if (contexts_.size() > 65529) {
    Error(1, "too many topic names (at most 65529)");
    errors = true;
  }
  // Runs even after errors, so that undefined references are reported in the same pass. Its
  // warnings come last, hence the sort by line; being stable, it keeps the order of messages
  // within a line.
  std::string out = Emit();
  std::stable_sort(
      result_.diagnostics.begin(), result_.diagnostics.end(),
      [](const THelpDiagnostic& a, const THelpDiagnostic& b) { return a.line < b.line; });
  if (!errors) {
    result_.ok = true;
    result_.output = std::move(out);
  }
  return std::move(result_);
}

// Topics from offset 12, then the index, then the header is filled in.
std::string Compiler::Emit() {
  // Room for the header, whose index position and length are known only at the end.
  std::string out(12, '\0');
  std::vector<uint32_t> positions;
  for (const Topic& t : topics_) {
    // positions runs parallel to topics_, so the topic index stored in contexts_ finds its offset.
    positions.push_back(static_cast<uint32_t>(out.size()));
    Put16(out, 10000);
    Put16(out, static_cast<uint32_t>(t.Paragraphs.size()));
    for (const TParagraph& p : t.Paragraphs) {
      Put16(out, static_cast<uint32_t>(p.text.size()));
      out += static_cast<char>(p.wrap ? 1 : 0);
      out += p.text;
    }
    Put16(out, static_cast<uint32_t>(t.Refs.size()));
    for (const PendingRef& r : t.Refs) {
      // Cannot be mistaken for a real target, since context numbers stop at 0xFFFE.
      uint16_t target = hcUnresolved;
      if (auto it = names_.find(dos::AsciiUpper(r.Name)); it != names_.end()) {
        target = static_cast<uint16_t>(it->second.Context);
      } else {
        Warning(r.Line, "undefined topic '" + r.Name + "' (reference left unresolved)");
      }
      Put16(out, target);
      Put16(out, static_cast<uint32_t>(r.Offset));
      out += static_cast<char>(r.Length);
    }
  }
  const auto indexPos = static_cast<uint32_t>(out.size());
  const size_t used = std::min<size_t>(contexts_.size(), 65529);
  // The next multiple of ten strictly above used: 9 gives 10, 10 gives 20. ReadIndexA requires
  // both the multiple and at least one free slot.
  const size_t capacity = (used / 10 + 1) * 10;
  Put16(out, 10001);
  Put16(out, static_cast<uint32_t>(used));
  Put16(out, static_cast<uint32_t>(capacity));
  size_t k = 0;
  for (const auto& [ctx, def] : contexts_) {
    if (k++ == used) break;
    Put16(out, static_cast<uint32_t>(ctx));
  }
  for (size_t i = used; i < capacity; ++i) Put16(out, 0xFFFF);
  k = 0;
  // Must walk the map in the same order and to the same count as the loop above, because the
  // reader pairs contexts with positions by slot.
  for (const auto& [ctx, def] : contexts_) {
    if (k++ == used) break;
    Put32(out, positions[def.second]);
  }
  for (size_t i = used; i < capacity; ++i) Put32(out, 0xFFFFFFFF);
  std::string header;
  Put32(header, 0x46484246);
  // The length leaves out the signature and this field itself, 8 bytes together.
  Put32(header, static_cast<uint32_t>(out.size() - 8));
  Put32(header, indexPos);
  out.replace(0, 12, header);
  return out;
}

}  // namespace

THelpCompileResult CompileHelpSource(std::string_view source) {
  return Compiler().Run(source);
}

std::string FormatHelpDiagnostic(const std::string& file, const THelpDiagnostic& d) {
  return file + ":" + std::to_string(d.line) + ": " + (d.warning ? "warning: " : "") + d.message;
}
