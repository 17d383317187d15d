/*
 * Feeds the reader files built byte by byte by helpbytes, then checks the layout of topics built
 * in memory. The THelpFile tests go through Open and mostly compare what Shown returns, which
 * turns a topic, or the lack of one, into a single string. Damaged input must lead to the no-help
 * topic with the stream status back at stOk, while a file that cannot be opened keeps its
 * stInitError. The THelpTopic tests need no file: they add paragraphs and references directly and
 * ask for lines and positions at several widths.
 */
#include "platform/help/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_bytes.h"

namespace {

using namespace helpbytes;

const std::string kNoHelp = " No help available in this context.";

std::unique_ptr<THelpFile> Open(const std::string& bytes) {
  return std::make_unique<THelpFile>(std::make_unique<TMemoryStream>(bytes));
}

// The topic's paragraph texts joined, or "<none>" for the missing-context topic.
std::string Shown(THelpFile& f, uint16_t ctx) {
  auto t = f.GetTopic(ctx);
  const auto& ps = t->Paragraphs();
  // The match is on the whole topic: one unwrapped paragraph holding CR and the message. Anything
  // else, even an empty topic, is returned as text, so a test can tell an empty topic from a
  // missing one.
  if (ps.size() == 1 && !ps[0].wrap && ps[0].text == "\r" + kNoHelp) return "<none>";
  std::string s;
  for (const auto& p : ps) s += p.text;
  return s;
}

std::string SimpleTopic(const std::string& text, Form form) {
  const std::vector<Para> paras = {{true, text}};
  return form == Form::B ? TopicB(2, paras) : TopicA(paras);
}

// Each form: a topic shared by two contexts, a gap inside the range, nothing above it.
TEST(HelpFileTest, LooksUpContextsExactlyInEachForm) {
  for (Form form : {Form::A, Form::AOld, Form::B}) {
    SCOPED_TRACE(static_cast<int>(form));
    // Highest context 5 gives the two direct forms six slots, with filler in 1 and 4. The sparse
    // form stores only the four contexts in use and fills the rest of its ten slots.
    const std::string bytes = File(form, {{{0}, SimpleTopic("zero ", form)},
                                          {{2, 3}, SimpleTopic("two or three ", form)},
                                          {{5}, SimpleTopic("five ", form)}});
    auto f = Open(bytes);
    const struct {
      uint16_t ctx;
      const char* want;
    } cases[] = {{0, "zero "},  {2, "two or three "}, {3, "two or three "}, {5, "five "},
                 {1, "<none>"}, {4, "<none>"},        {6, "<none>"},        {65535, "<none>"}};
    // 65535 is also the context number written into unused sparse slots, so a lookup that matched
    // filler would show up here.
    for (const auto& c : cases) EXPECT_EQ(Shown(*f, c.ctx), c.want) << "context " << c.ctx;
    EXPECT_EQ(f->GetStream().Status, stOk);
  }
}

TEST(HelpFileTest, TellsFormsApart) {
  const std::vector<Entry> one = {{{1}, TopicA({{true, "x "}})}};
  EXPECT_EQ(Open(File(Form::A, one))->GetForm(), THelpFile::Form::A);
  EXPECT_EQ(Open(File(Form::AOld, one))->GetForm(), THelpFile::Form::AOld);
  // File writes the same index for both widths of int, so only the topic's own bytes can tell B16
  // from B32.
  EXPECT_EQ(Open(File(Form::B, {{{1}, TopicB(2, {{true, "x "}})}}))->GetForm(),
            THelpFile::Form::B16);
  EXPECT_EQ(Open(File(Form::B, {{{1}, TopicB(4, {{true, "x "}})}}))->GetForm(),
            THelpFile::Form::B32);
  // An old-style index whose first position (20) reads like a sparse index's capacity.
  const std::string body = TopicA({}) + std::string(2, '\0') + TopicA({{false, "ab"}});
  std::string ix;
  Put(ix, 10001, 2);
  Put(ix, 3, 2);
  for (uint32_t p : {20u, 0xFFFFFFFFu, 12u}) Put(ix, p, 4);
  // A length of 0 makes the header's length field wrap around to 0xFFFFFFF8, and the file must
  // still be read.
  auto f = Open(Header(static_cast<uint32_t>(12 + body.size()), 0) + body + ix);
  EXPECT_EQ(f->GetForm(), THelpFile::Form::AOld);
  EXPECT_EQ(Shown(*f, 0), "ab");
}

TEST(HelpFileTest, ReadsParagraphsAndReferences) {
  // Form B keeps LF line ends and -1 for an unresolved target; both come out as in form A.
  const std::vector<Para> paras = {{false, "\rline\n"}, {true, "see this\xFFone "}};
  const std::vector<Ref> refs = {{7, 12, 8}, {-1, 2, 4}};
  for (const std::string& bytes :
       {File(Form::A, {{{1}, TopicA({{false, "\rline\r"}, paras[1]}, refs)}}),
        File(Form::B, {{{1}, TopicB(4, paras, refs)}}),
        File(Form::B, {{{1}, TopicB(2, paras, refs)}})}) {
    // The file object is gone at the end of this statement, so the topic must stand on its own
    // without the stream it was read from.
    auto t = Open(bytes)->GetTopic(1);
    ASSERT_EQ(t->Paragraphs().size(), 2u);
    EXPECT_FALSE(t->Paragraphs()[0].wrap);
    EXPECT_EQ(t->Paragraphs()[0].text, "\rline\r");
    EXPECT_TRUE(t->Paragraphs()[1].wrap);
    ASSERT_EQ(t->GetNumCrossRefs(), 2);
    EXPECT_EQ(t->CrossRefs()[0].ref, 7);
    EXPECT_EQ(t->CrossRefs()[0].offset, 12);
    EXPECT_EQ(t->CrossRefs()[0].length, 8);
    // The -1 is stored as FFFF or FFFFFFFF depending on the width, and each must come out as the
    // same constant.
    EXPECT_EQ(t->CrossRefs()[1].ref, hcUnresolved);
  }
}

TEST(HelpFileTest, ForeignShortAndDamagedFilesHaveNoTopics) {
  // Contexts 0 and 1 share a topic at position 12, 20 bytes long, so the index starts at 32 and
  // the whole file has 98 bytes.
  const std::string good = File(Form::A, {{{0, 1}, TopicA({{true, "hello "}}, {{1, 1, 5}})}});
  std::string badSig = good;
  badSig[0] = 'X';
  std::string indexPastEnd = good;
  // Byte 8 is the low byte of the index position: 32 becomes 127, beyond the 98 bytes there are.
  indexPastEnd[8] = '\x7F';
  // The text has 3 bytes, but the reference starts at the third and claims five, so it would end
  // at 7.
  std::string refOutside = File(Form::A, {{{1}, TopicA({{true, "hi "}}, {{1, 3, 5}})}});
  std::string negativeCount = File(Form::A, {{{1}, TopicA({})}});
  // Bytes 14 and 15 hold the paragraph count, right after the topic's type word at 12. Both set to
  // FF read as -1 in a signed 16-bit number.
  negativeCount[14] = '\xFF';
  negativeCount[15] = '\xFF';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"eleven bytes", good.substr(0, 11)},
               {"header only", good.substr(0, 12)},
               {"wrong signature", badSig},
               {"index past the end", indexPastEnd},
               {"reference outside the text", refOutside},
               {"negative paragraph count", negativeCount},
               {"text file", "This is not a help file at all, just text.\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Open(c.bytes);
    EXPECT_EQ(Shown(*f, 1), "<none>");
    EXPECT_EQ(f->GetStream().Status, stOk);  // a help window with no topics, not "cannot open"
  }
}

// Every prefix of a file in each form: the reader neither crashes nor shows a partial topic.
TEST(HelpFileTest, CutShortFilesNeverShowPartialTopics) {
  const std::vector<Para> paras = {{false, "\rtitle\r"}, {true, "body text "}};
  const std::vector<Ref> refs = {{2, 9, 4}};
  const std::string files[] = {
      File(Form::A, {{{1}, TopicA(paras, refs)}, {{2}, TopicA({{true, "two "}})}}),
      File(Form::AOld, {{{1}, TopicA(paras, refs)}, {{2}, TopicA({{true, "two "}})}}),
      File(Form::B, {{{1}, TopicB(2, paras, refs)}, {{2}, TopicB(2, {{true, "two "}})}}),
      File(Form::B, {{{1}, TopicB(4, paras, refs)}, {{2}, TopicB(4, {{true, "two "}})}})};
  for (const std::string& whole : files) {
    // Starts with an empty file and stops one byte short of the whole.
    for (size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      auto f = Open(whole.substr(0, n));
      const std::string s1 = Shown(*f, 1);
      EXPECT_TRUE(s1 == "<none>" || s1 == "\rtitle\rbody text ") << s1;
      EXPECT_EQ(f->GetStream().Status, stOk);
    }
    // The index stands at the end, so any cut loses it; topics cut inside are refused too.
    std::string cutTopic = whole;
    // In the Pascal forms these bytes are the paragraph count and the low byte of the first text
    // length; in form B they are the name's length byte and its first two letters.
    cutTopic.erase(14, 3);  // remove bytes inside the first topic, index position unchanged
    EXPECT_EQ(Shown(*Open(cutTopic), 1), "<none>");
  }
}

TEST(HelpFileTest, MissingFileLeavesStreamInInitError) {
  THelpFile f(std::make_unique<TDosStream>("/no/such/dir/zemadm.hlp", stOpenRead));
  EXPECT_EQ(f.GetStream().Status, stInitError);
  EXPECT_EQ(Shown(f, 0), "<none>");
}

TEST(HelpTopicTest, NoHelpTopicIsAnEmptyLineThenTheMessage) {
  auto t = THelpTopic::NoHelpTopic();
  ASSERT_EQ(t->NumLines(46), 2);
  EXPECT_EQ(t->GetLine(0, 46), "");
  EXPECT_EQ(t->GetLine(1, 46), kNoHelp);
  // Not wrapped: a narrow viewer does not break it.
  EXPECT_EQ(t->NumLines(10), 2);
}

std::vector<std::string> Lines(THelpTopic& t, int width) {
  std::vector<std::string> v;
  for (int i = 0; i < t.NumLines(width); ++i) v.push_back(t.GetLine(i, width));
  return v;
}

TEST(HelpTopicTest, WrapsAtEachWidth) {
  THelpTopic t;
  t.AddParagraph("\r  Title line that is not wrapped\r", false);
  t.AddParagraph("\rThe quick brown fox jumps over the lazy dog. ", true);
  using V = std::vector<std::string>;
  // At 20 the first two text lines fill the width exactly, each counting the blank it breaks
  // after. At 46 the 45 bytes of the sentence fit on one line.
  EXPECT_EQ(Lines(t, 20), (V{"", "  Title line that is not wrapped", "", "The quick brown fox ",
                             "jumps over the lazy ", "dog. "}));
  EXPECT_EQ(Lines(t, 46), (V{"", "  Title line that is not wrapped", "",
                             "The quick brown fox jumps over the lazy dog. "}));
  // Back to the first width: the layout is redone, not kept from the last call.
  EXPECT_EQ(t.NumLines(20), 6);
}

TEST(HelpTopicTest, WrapEdgeCases) {
  using V = std::vector<std::string>;
  // Text that is at least as long as the width is cut after the last blank among its first width
  // bytes, or at the width itself if there is none. So "abcde fgh " at 5 gives "abcde", and the
  // blank goes to the next line. The byte 0xFF is no break point, though it is shown as a blank.
  const struct {
    const char* name;
    std::string text;
    int width;
    V want;
  } cases[] = {
      // Exactly as wide as the viewer still breaks, after the last blank within the width.
      {"exact width", "abc defgh", 9, {"abc ", "defgh"}},
      {"exact width ending in a blank", "abc defg ", 9, {"abc defg "}},
      {"shorter than width", "abc defg ", 10, {"abc defg "}},
      {"word longer than width", "abcdefghijkl mn ", 5, {"abcde", "fghij", "kl ", "mn "}},
      {"blank at the last column", "abcd efgh ", 5, {"abcd ", "efgh "}},
      {"blank just past the width", "abcde fgh ", 5, {"abcde", " fgh "}},
      {"reference blanks do not break",
       "see Create\xFFID now ",
       12,
       {"see ", "Create ID ", "now "}},
      {"no text", "", 10, {}},
      {"width zero counts as one", "ab ", 0, {"a", "b", " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THelpTopic t;
    t.AddParagraph(c.text, true);
    EXPECT_EQ(Lines(t, c.width), c.want);
  }
}

TEST(HelpTopicTest, CrossReferencesLandWhereTheirTextIs) {
  THelpTopic t;
  t.AddParagraph("\r Keys\r", false);                                        // 7 bytes
  t.AddParagraph("Press F1 for the overview or open Create\xFFID. ", true);  // offsets from 8
  // The first paragraph has 7 bytes and offsets count from 1, so the second paragraph starts at 8.
  // "overview" begins 17 bytes into it.
  t.AddCrossRef({0, 8 + 17, 8});                                             // "overview"
  t.AddCrossRef({4, 8 + 34, 9});                                             // "Create ID"
  t.AddCrossRef({9, 3, 4});  // "Keys" in the unwrapped paragraph
  const struct {
    int width;
    TPoint where[3];
  } cases[] = {{46, {{17, 2}, {34, 2}, {1, 1}}}, {20, {{0, 3}, {0, 4}, {1, 1}}}};
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "width " << c.width << " ref " << i);
      TPoint loc;
      uint8_t len = 0;
      uint16_t target = 0;
      t.GetCrossRef(i, c.width, loc, len, target);
      EXPECT_EQ(loc.x, c.where[i].x);
      EXPECT_EQ(loc.y, c.where[i].y);
      EXPECT_EQ(len, t.CrossRefs()[static_cast<size_t>(i)].length);
      EXPECT_EQ(target, t.CrossRefs()[static_cast<size_t>(i)].ref);
      // Cutting the shown line at the reported place ties GetCrossRef to GetLine: both must use
      // the same layout for the width.
      const std::string line = t.GetLine(loc.y, c.width);
      const std::string shown = line.substr(static_cast<size_t>(loc.x), len);
      EXPECT_EQ(shown, i == 0 ? "overview" : i == 1 ? "Create ID" : "Keys");
    }
  }
}

}  // namespace
