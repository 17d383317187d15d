/*
 * Packs numbers and raw text into strings, so a test can spell out a whole help file in one
 * expression. Callers build each topic with TopicA or TopicB and pass the results to File, which
 * lays them end to end behind a 12-byte header and appends the index. The header is made last,
 * because it needs the index position and the total size. File takes topic bytes as they come, so
 * the caller must pair them with the right form.
 */
#pragma once
// Builders for help-file bytes in the three forms, for the reader's tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace helpbytes {

struct Para {
  bool wrap;
  std::string text;
};
struct Ref {
  int target;  // -1 for unresolved
  int offset;
  int length;
};

inline void Put(std::string& b, uint64_t v, int width) {
  // Low byte first. Bytes of v above width are dropped, so a sign-extended -1 comes out as FF in
  // each byte written.
  for (int i = 0; i < width; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string Header(uint32_t indexPos, uint32_t fileLen) {
  std::string h;
  Put(h, 0x46484246, 4);
  // The stored length leaves out the first eight bytes: a 98-byte file stores 90.
  Put(h, fileLen - 8, 4);
  Put(h, indexPos, 4);
  return h;
}

// Topic object of the Pascal forms.
inline std::string TopicA(const std::vector<Para>& paras, const std::vector<Ref>& refs = {}) {
  std::string b;
  Put(b, 10000, 2);
  Put(b, paras.size(), 2);
  for (const Para& p : paras) {
    Put(b, p.text.size(), 2);
    Put(b, p.wrap ? 1 : 0, 1);
    b += p.text;
  }
  Put(b, refs.size(), 2);
  for (const Ref& r : refs) {
    Put(b, static_cast<uint16_t>(r.target), 2);
    Put(b, static_cast<uint64_t>(r.offset), 2);
    Put(b, static_cast<uint64_t>(r.length), 1);
  }
  return b;
}

// Topic object of the C++ form; w is the width of "int" (2 or 4).
inline std::string TopicB(int w, const std::vector<Para>& paras,
                          const std::vector<Ref>& refs = {}) {
  // The hex escape ends at T, which is no hex digit, so 0x0A stays a byte of its own: the length
  // of the ten-letter name.
  std::string b = "\x02[\x0aTHelpTopic";
  Put(b, paras.size(), w);
  for (const Para& p : paras) {
    // This length stays two bytes wide, and a reference's length one byte, whatever w is.
    Put(b, p.text.size(), 2);
    Put(b, p.wrap ? 1 : 0, w);
    b += p.text;
  }
  Put(b, refs.size(), w);
  for (const Ref& r : refs) {
    Put(b, static_cast<uint64_t>(static_cast<int64_t>(r.target)), w);
    Put(b, static_cast<uint64_t>(r.offset), w);
    Put(b, static_cast<uint64_t>(r.length), 1);
  }
  return b + "]";
}

// A file of topics; each topic carries the contexts that point at it.
using Entry = std::pair<std::vector<int>, std::string>;

enum class Form { A, AOld, B };

inline std::string File(Form form, const std::vector<Entry>& topics) {
  std::string body;
  std::vector<std::pair<int, uint32_t>> index;  // context, position
  for (const Entry& e : topics) {
    const auto pos = static_cast<uint32_t>(12 + body.size());
    body += e.second;
    for (int c : e.first) index.push_back({c, pos});
  }
  std::sort(index.begin(), index.end());
  const auto indexPos = static_cast<uint32_t>(12 + body.size());
  std::string ix;
  if (form == Form::A) {
    // A full block still gets another one: 9 entries make 10 slots, 10 make 20, so filler is
    // always present.
    const size_t cap = (index.size() / 10 + 1) * 10;
    Put(ix, 10001, 2);
    Put(ix, index.size(), 2);
    Put(ix, cap, 2);
    for (size_t i = 0; i < cap; ++i) Put(ix, i < index.size() ? index[i].first : 0xFFFF, 2);
    for (size_t i = 0; i < cap; ++i) Put(ix, i < index.size() ? index[i].second : 0xFFFFFFFF, 4);
  } else {
    // One slot for each context from 0 to the highest, which the sort has put last. Contexts 0, 2,
    // 3 and 5 give six slots, and 1 and 4 keep the filler.
    const int size = index.empty() ? 0 : index.back().first + 1;
    std::vector<uint32_t> direct(static_cast<size_t>(size), 0xFFFFFFFF);
    for (auto [c, p] : index) direct[static_cast<size_t>(c)] = p;
    if (form == Form::B)
      ix = "\x02[\x0aTHelpIndex";
    else
      Put(ix, 10001, 2);
    Put(ix, static_cast<uint64_t>(size), 2);
    for (uint32_t p : direct) Put(ix, p, 4);
    if (form == Form::B) ix += "]";
  }
  const std::string rest = body + ix;
  return Header(indexPos, static_cast<uint32_t>(12 + rest.size())) + rest;
}

}  // namespace helpbytes
