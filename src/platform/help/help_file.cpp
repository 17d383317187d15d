#include "platform/help/help_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

// ---- THelpTopic -------------------------------------------------------------------------

void THelpTopic::AddParagraph(std::string text, bool wrap) {
  paragraphs_.push_back({wrap, std::move(text)});
  cachedWidth_ = 0;
}

void THelpTopic::AddCrossRef(const TCrossRef& ref) {
  crossRefs_.push_back(ref);
}

std::unique_ptr<THelpTopic> THelpTopic::NoHelpTopic() {
  auto topic = std::make_unique<THelpTopic>();
  topic->AddParagraph("\r No help available in this context.", false);
  return topic;
}

// A wrapped line that is at least as wide as the viewer breaks after the last blank within
// the width (the blank stays on the line), or at the width when it holds no blank. Lines of
// unwrapped paragraphs are never broken. A line end right after a full-width piece still ends
// a (then empty) line; the end of a paragraph does not.
void THelpTopic::Layout(int width) {
  if (width == cachedWidth_) return;
  lines_.clear();
  firstLine_.clear();
  for (size_t p = 0; p < paragraphs_.size(); ++p) {
    firstLine_.push_back(static_cast<int>(lines_.size()));
    const std::string& t = paragraphs_[p].text;
    const int n = static_cast<int>(t.size());
    const int para = static_cast<int>(p);
    int i = 0;
    while (i < n) {
      const size_t cr = t.find('\r', static_cast<size_t>(i));
      const int e = cr == std::string::npos ? n : static_cast<int>(cr);
      if (paragraphs_[p].wrap) {
        while (e - i >= width) {
          int len = width;
          for (int k = i + width - 1; k >= i; --k) {
            if (t[static_cast<size_t>(k)] == ' ') {
              len = k - i + 1;
              break;
            }
          }
          lines_.push_back({para, i, len});
          i += len;
        }
        if (i == e && e == n) break;
      }
      lines_.push_back({para, i, e - i});
      i = e + 1;
    }
  }
  cachedWidth_ = width;
}

int THelpTopic::NumLines(int width) {
  Layout(std::max(width, 1));
  return static_cast<int>(lines_.size());
}

std::string THelpTopic::GetLine(int line, int width) {
  Layout(std::max(width, 1));
  if (line < 0 || line >= static_cast<int>(lines_.size())) return {};
  const Line& l = lines_[static_cast<size_t>(line)];
  std::string s = paragraphs_[static_cast<size_t>(l.Paragraph)].text.substr(
      static_cast<size_t>(l.Start), static_cast<size_t>(l.Length));
  std::replace(s.begin(), s.end(), static_cast<char>(hcRefBlank), ' ');
  return s;
}

void THelpTopic::GetCrossRef(int i, int width, TPoint& loc, uint8_t& length, uint16_t& target) {
  loc = {0, 0};
  length = 0;
  target = 0;
  if (i < 0 || i >= GetNumCrossRefs()) return;
  const TCrossRef& ref = crossRefs_[static_cast<size_t>(i)];
  length = ref.length;
  target = ref.ref;
  Layout(std::max(width, 1));
  // Find the paragraph holding the reference's first character.
  int64_t k = static_cast<int64_t>(ref.offset) - 1;
  size_t p = 0;
  for (; p < paragraphs_.size(); ++p) {
    const auto size = static_cast<int64_t>(paragraphs_[p].text.size());
    if (k < size) break;
    k -= size;
  }
  if (k < 0 || p == paragraphs_.size() || lines_.empty()) {
    // Outside the text: the reader refuses such topics; a hand-built one lands at the top.
    return;
  }
  // The last line of that paragraph starting at or before the character.
  const int first = firstLine_[p];
  const int last = p + 1 < paragraphs_.size() ? firstLine_[p + 1] : static_cast<int>(lines_.size());
  int y = first;
  for (int l = first; l < last; ++l) {
    if (lines_[static_cast<size_t>(l)].Start <= k) y = l;
  }
  if (y >= static_cast<int>(lines_.size())) return;
  loc = {static_cast<int>(k - lines_[static_cast<size_t>(y)].Start), y};
}

// ---- THelpIndex -------------------------------------------------------------------------

int32_t THelpIndex::Position(uint16_t context) const {
  for (const Entry& e : entries_)
    if (e.Context == context) return e.Position;
  return -1;
}

// ---- Reading ----------------------------------------------------------------------------

namespace {

constexpr uint32_t kSignature = 0x46484246;  // "FBHF"
constexpr uint16_t kTopicType = 10000;
constexpr uint16_t kIndexType = 10001;
constexpr int kHeaderSize = 12;

// Bounded reads from a stream: a read that would pass the end fails here instead of putting
// the stream into an error state, so a damaged file never looks like one that cannot be opened.
class Cursor {
 public:
  Cursor(TStream& s, int64_t pos) : s_(s), pos_(pos), size_(s.GetSize()), ok_(s.Status == stOk) {}

  bool ok() const { return ok_; }
  int64_t pos() const { return pos_; }
  int64_t left() const { return ok_ && pos_ <= size_ ? size_ - pos_ : 0; }

  bool Bytes(void* p, size_t n) {
    if (!ok_ || pos_ < 0 || static_cast<uint64_t>(left()) < n) {
      ok_ = false;
      std::memset(p, 0, n);
      return false;
    }
    s_.Seek(pos_);
    s_.Read(p, n);
    if (s_.Status != stOk) {
      s_.Reset();
      ok_ = false;
      return false;
    }
    pos_ += static_cast<int64_t>(n);
    return true;
  }
  // Little-endian integers of a width fixed at compile time, so the buffer provably holds it.
  template <size_t W>
  uint64_t Unsigned() {
    static_assert(W >= 1 && W <= 4);
    uint8_t b[W] = {};
    Bytes(b, W);
    uint64_t v = 0;
    for (size_t i = W; i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  template <size_t W>
  int64_t Signed() {
    const uint64_t v = Unsigned<W>();
    const uint64_t sign = uint64_t{1} << (8 * W - 1);
    return static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign);
  }
  // Form B's "int": 2 bytes or 4, as the file was written.
  int64_t Int(int w) { return w == 4 ? Signed<4>() : Signed<2>(); }
  uint8_t U8() { return static_cast<uint8_t>(Unsigned<1>()); }
  uint16_t U16() { return static_cast<uint16_t>(Unsigned<2>()); }
  std::string Text(size_t n) {
    if (!ok_ || static_cast<uint64_t>(left()) < n) {
      ok_ = false;
      return {};
    }
    std::string s(n, '\0');
    if (n) Bytes(s.data(), n);
    return s;
  }
  // The opening of a form-B object: tag 02, "[", the class name.
  bool ObjectStart(const char* name) {
    const size_t len = std::strlen(name);
    if (U8() != 2 || U8() != '[' || U8() != len) return fail();
    return ok_ && Text(len) == name;
  }

 private:
  bool fail() {
    ok_ = false;
    return false;
  }
  TStream& s_;
  int64_t pos_;
  int64_t size_;
  bool ok_;
};

int64_t TextLength(const THelpTopic& t) {
  int64_t n = 0;
  for (const TParagraph& p : t.Paragraphs()) n += static_cast<int64_t>(p.text.size());
  return n;
}

// A reference must lie within the topic's text.
bool RefsConsistent(const THelpTopic& t) {
  const int64_t n = TextLength(t);
  for (const TCrossRef& r : t.CrossRefs())
    if (r.offset < 1 || r.offset - 1 + static_cast<int64_t>(r.length) > n) return false;
  return true;
}

}  // namespace

THelpFile::THelpFile(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {
  if (!stream_ || stream_->Status != stOk) return;
  const int64_t size = stream_->GetSize();
  if (size < kHeaderSize) return;
  Cursor c(*stream_, 0);
  const auto sig = static_cast<uint32_t>(c.Unsigned<4>());
  c.Unsigned<4>();  // length minus 8: not relied upon
  const auto indexPos = static_cast<int64_t>(c.Unsigned<4>());
  if (!c.ok() || sig != kSignature || indexPos < kHeaderSize || indexPos >= size) return;

  Cursor peek(*stream_, indexPos);
  const uint8_t b0 = peek.U8();
  const uint8_t b1 = peek.U8();
  if (b0 == (kIndexType & 0xFF) && b1 == (kIndexType >> 8)) {
    // Forms A and A' share the index type; tell them apart by which reading is consistent,
    // preferring the one that ends where the file ends, then the sparse one.
    THelpIndex sparse, direct;
    const bool a = ReadIndexA(indexPos);
    sparse = std::move(index_);
    const int64_t endA = endOfIndex_;
    index_ = {};
    const bool aOld = ReadIndexDirect(indexPos, false);
    direct = std::move(index_);
    const int64_t endOld = endOfIndex_;
    index_ = {};
    if (a && (!aOld || endA == size || endOld != size)) {
      index_ = std::move(sparse);
      form_ = Form::A;
    } else if (aOld) {
      index_ = std::move(direct);
      form_ = Form::AOld;
    }
  } else if (b0 == 2 && b1 == '[') {
    if (!ReadIndexDirect(indexPos, true)) {
      index_ = {};
      return;
    }
    // The width of "int" shows in the first topic that reads whole.
    form_ = Form::B16;
    for (const THelpIndex::Entry& e : index_.Entries()) {
      if (ReadTopicB(e.Position, 2)) break;
      if (ReadTopicB(e.Position, 4)) {
        form_ = Form::B32;
        break;
      }
    }
  }
}

bool THelpFile::ReadIndexA(int64_t at) {
  Cursor c(*stream_, at);
  c.U16();
  const uint16_t used = c.U16();
  const uint16_t capacity = c.U16();
  if (!c.ok() || capacity % 10 != 0 || used >= capacity ||
      c.left() < static_cast<int64_t>(capacity) * 6)
    return false;
  std::vector<uint16_t> contexts(capacity);
  for (auto& ctx : contexts) ctx = c.U16();
  for (uint16_t i = 0; i < capacity; ++i) {
    const auto pos = static_cast<int32_t>(c.Signed<4>());
    if (i >= used) continue;
    if (i > 0 && contexts[i] <= contexts[i - 1]) return false;  // must ascend
    if (pos >= 0) index_.Add(contexts[i], pos);
  }
  endOfIndex_ = c.pos();
  return c.ok();
}

bool THelpFile::ReadIndexDirect(int64_t at, bool formB) {
  Cursor c(*stream_, at);
  if (formB) {
    if (!c.ObjectStart("THelpIndex")) return false;
  } else {
    c.U16();
  }
  const uint16_t size = c.U16();
  if (!c.ok() || c.left() < static_cast<int64_t>(size) * 4) return false;
  for (uint32_t ctx = 0; ctx < size; ++ctx) {
    const auto pos = static_cast<int32_t>(c.Signed<4>());
    if (pos >= 0) index_.Add(static_cast<uint16_t>(ctx), pos);
  }
  if (formB && c.U8() != ']') return false;
  endOfIndex_ = c.pos();
  return c.ok();
}

std::unique_ptr<THelpTopic> THelpFile::ReadTopicA(int64_t position) {
  Cursor c(*stream_, position);
  if (c.U16() != kTopicType) return nullptr;
  auto topic = std::make_unique<THelpTopic>();
  const int64_t n = c.Signed<2>();
  if (n < 0) return nullptr;
  for (int64_t i = 0; i < n && c.ok(); ++i) {
    const uint16_t size = c.U16();
    const bool wrap = c.U8() != 0;
    std::string text = c.Text(size);
    if (c.ok()) topic->AddParagraph(std::move(text), wrap);
  }
  const int64_t r = c.Signed<2>();
  if (!c.ok() || r < 0 || c.left() < r * 5) return nullptr;
  for (int64_t i = 0; i < r; ++i) {
    TCrossRef ref;
    ref.ref = c.U16();
    ref.offset = static_cast<int>(c.Signed<2>());
    ref.length = c.U8();
    topic->AddCrossRef(ref);
  }
  if (!c.ok() || !RefsConsistent(*topic)) return nullptr;
  return topic;
}

std::unique_ptr<THelpTopic> THelpFile::ReadTopicB(int64_t position, int w) {
  Cursor c(*stream_, position);
  if (!c.ObjectStart("THelpTopic")) return nullptr;
  auto topic = std::make_unique<THelpTopic>();
  const int64_t n = c.Int(w);
  if (!c.ok() || n < 0 || c.left() < n * (2 + w)) return nullptr;
  for (int64_t i = 0; i < n && c.ok(); ++i) {
    const uint16_t size = c.U16();
    const bool wrap = c.Int(w) != 0;
    std::string text = c.Text(size);
    // Line ends are LF in this form; the layout works on CR.
    std::replace(text.begin(), text.end(), '\n', '\r');
    if (c.ok()) topic->AddParagraph(std::move(text), wrap);
  }
  const int64_t r = c.Int(w);
  if (!c.ok() || r < 0 || c.left() < r * (2 * w + 1)) return nullptr;
  for (int64_t i = 0; i < r; ++i) {
    const int64_t target = c.Int(w);
    const int64_t offset = c.Int(w);
    const uint8_t length = c.U8();
    if (target < -1 || target > 0xFFFF || offset < INT32_MIN || offset > INT32_MAX) return nullptr;
    topic->AddCrossRef({static_cast<uint16_t>(target), static_cast<int>(offset), length});
  }
  if (c.U8() != ']' || !c.ok() || !RefsConsistent(*topic)) return nullptr;
  return topic;
}

std::unique_ptr<THelpTopic> THelpFile::ReadTopic(int64_t position) {
  switch (form_) {
    case Form::A:
    case Form::AOld:
      return ReadTopicA(position);
    case Form::B16: {
      auto t = ReadTopicB(position, 2);
      return t ? std::move(t) : ReadTopicB(position, 4);
    }
    case Form::B32: {
      auto t = ReadTopicB(position, 4);
      return t ? std::move(t) : ReadTopicB(position, 2);
    }
    case Form::None:
      break;
  }
  return nullptr;
}

std::unique_ptr<THelpTopic> THelpFile::GetTopic(uint16_t context) {
  const int32_t pos = index_.Position(context);
  std::unique_ptr<THelpTopic> topic;
  if (pos >= 0) topic = ReadTopic(pos);
  return topic ? std::move(topic) : THelpTopic::NoHelpTopic();
}
