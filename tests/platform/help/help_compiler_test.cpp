/*
 * Compiles small help sources held in string literals and checks the outcome from three sides.
 * Most successful results go through ReadBack, so the compiler is tested together with the
 * THelpFile reader; the capacity test looks at the raw output bytes instead. Failing sources are
 * judged by their diagnostics, which Diags joins into one string so that an extra or missing
 * message also fails the comparison.
 */
#include "platform/help/help_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/help/help_file.h"

namespace {

THelpFile ReadBack(const THelpCompileResult& r) {
  return THelpFile(std::make_unique<TMemoryStream>(r.output));
}

std::vector<std::pair<int, int>> IndexOf(const THelpFile& f) {  // context, position
  std::vector<std::pair<int, int>> v;
  for (const auto& e : f.Index().Entries()) v.push_back({e.Context, e.Position});
  return v;
}

// One message to a line, under a fixed file name. The tests also stream this after a failed
// ASSERT_TRUE to show why a compile went wrong.
std::string Diags(const THelpCompileResult& r) {
  std::string s;
  for (const auto& d : r.diagnostics) s += FormatHelpDiagnostic("h.txt", d) + "\n";
  return s;
}

// A name without a number takes the one after the name before it, even across .topic lines: First
// gets 3, Second is set to 10, Third gets 11, Fourth 12, then Zero=0 restarts the count and One
// gets 1.
TEST(HelpCompilerTest, NumbersNamesFromThreeAndSharesTopicsPerLine) {
  const auto r = CompileHelpSource(
      ".topic First\none\n"
      ".TOPIC  Second = 10 ,Third\ntwo\n"
      ".Topic Fourth,Zero=0,One\nfour\n");
  ASSERT_TRUE(r.ok) << Diags(r);
  THelpFile f = ReadBack(r);
  EXPECT_EQ(f.GetForm(), THelpFile::Form::A);
  const auto ix = IndexOf(f);
  // Six names give six entries; the filler slots of the index are not reported.
  ASSERT_EQ(ix.size(), 6u);
  const int t1 = ix[2].second;  // context 3
  EXPECT_EQ(ix[0], (std::pair{0, ix[0].second}));
  EXPECT_EQ(ix[1].first, 1);
  EXPECT_EQ(ix[2].first, 3);
  EXPECT_EQ(ix[3].first, 10);
  EXPECT_EQ(ix[4].first, 11);
  EXPECT_EQ(ix[5].first, 12);
  EXPECT_EQ(t1, 12);                      // the first topic right after the header
  EXPECT_EQ(ix[3].second, ix[4].second);  // Second and Third: one topic
  EXPECT_EQ(ix[0].second, ix[5].second);  // Zero and Fourth
  EXPECT_EQ(ix[1].second, ix[5].second);  // One follows Zero
  // The line end of wrapped text becomes a blank, hence the one after "two".
  EXPECT_EQ(f.GetTopic(11)->Paragraphs()[0].text, "two ");
}

TEST(HelpCompilerTest, IndexCapacityIsTheNextMultipleOfTen) {
  for (int names : {2, 10, 11}) {
    // All the names stand on one .topic line and share one topic, so only the index grows with
    // their number.
    std::string src = ".topic N0=0";
    for (int i = 1; i < names; ++i) src += ",N" + std::to_string(i);
    const auto r = CompileHelpSource(src + "\ntext\n");
    ASSERT_TRUE(r.ok) << Diags(r);
    const auto& o = r.output;
    // Two of the position's four bytes are enough for sources this small. The casts matter because
    // char may be signed.
    const size_t at = static_cast<uint8_t>(o[8]) | static_cast<uint8_t>(o[9]) << 8;
    const int used = static_cast<uint8_t>(o[at + 2]);
    const int capacity = static_cast<uint8_t>(o[at + 4]);
    EXPECT_EQ(used, names);
    // Ten names already need 20 slots: a capacity that is exactly filled moves on to the next ten.
    EXPECT_EQ(capacity, names < 10 ? 10 : 20);
    // Six bytes of type word, count and capacity, then two for the context and four for the
    // position of each slot: 66 bytes for capacity 10, 126 for 20.
    EXPECT_EQ(o.size(), at + 6 + 6 * static_cast<size_t>(capacity));  // the index ends the file
    EXPECT_EQ(static_cast<uint8_t>(o[4]) | static_cast<uint8_t>(o[5]) << 8, o.size() - 8);
  }
}

TEST(HelpCompilerTest, BuildsParagraphsFromLineKinds) {
  const auto r = CompileHelpSource(
      ".topic T=1\r\n"
      "\r\n"
      "  Title\r\n"
      "  =====\r\n"
      "Wrapped text   \r\n"
      "goes\there.\r\n"
      "; a comment ends the paragraph\r\n"
      "After comment.\r\n"
      "\r\n"
      "\r\n"
      " literal after two blank lines\r\n"
      "\r\n"
      "\r\n"
      "\x1A"
      "this is past the end of the file\r\n");
  ASSERT_TRUE(r.ok) << Diags(r);
  THelpFile f = ReadBack(r);
  auto t = f.GetTopic(1);
  // Lines that start with a blank stay as they are, each ending in CR, and a change of line kind
  // starts a new paragraph. Blank lines before such text are kept as CRs in its paragraph, but the
  // two at the end of the topic vanish. In wrapped text the blanks at a line's end shrink to one,
  // and the tab after "goes" becomes four blanks.
  const struct {
    bool wrap;
    const char* text;
  } want[] = {{false, "\r  Title\r  =====\r"},
              {true, "Wrapped text goes    here. "},
              {true, "After comment. "},
              {false, "\r\r literal after two blank lines\r"}};
  ASSERT_EQ(t->Paragraphs().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t->Paragraphs()[i].wrap, want[i].wrap);
    EXPECT_EQ(t->Paragraphs()[i].text, want[i].text);
  }
}

TEST(HelpCompilerTest, CrossReferencesAndBraces) {
  const auto r = CompileHelpSource(
      ".topic Main=0\n"
      "  Menu\n"  // 7 bytes: "  Menu\r"
      "See {Other} or {the other one:other}, {{x}.\n"
      "Missing {Nowhere} here.\n"
      ".topic Other\n"
      "text\n");
  ASSERT_TRUE(r.ok) << Diags(r);
  // An undefined target is only a warning: ok stays true and the reference is still written, with
  // hcUnresolved as its target.
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(FormatHelpDiagnostic("h.txt", r.diagnostics[0]),
            "h.txt:4: warning: undefined topic 'Nowhere' (reference left unresolved)");
  THelpFile f = ReadBack(r);
  auto t = f.GetTopic(0);
  ASSERT_EQ(t->Paragraphs().size(), 2u);
  EXPECT_EQ(t->Paragraphs()[1].text,
            "See Other or the\xFFother\xFFone, {x}. Missing Nowhere here. ");
  // Offsets count from 1 through the joined paragraph texts. "Other" is the fifth byte of the
  // second paragraph, after the 7 bytes of the first, so its offset is 12. Braces and target names
  // are gone from the text by then, and {{ has become a single brace.
  const struct {
    uint16_t target;
    int offset;
    int length;
  } want[] = {{1, 7 + 5, 5}, {1, 7 + 14, 13}, {hcUnresolved, 7 + 42, 7}};
  ASSERT_EQ(t->GetNumCrossRefs(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t->CrossRefs()[i].ref, want[i].target);
    EXPECT_EQ(t->CrossRefs()[i].offset, want[i].offset);
    EXPECT_EQ(t->CrossRefs()[i].length, want[i].length);
  }
  // The laid-out text shows each reference where the reader places it.
  for (int width : {46, 14}) {
    TPoint loc;
    uint8_t len;
    uint16_t target;
    t->GetCrossRef(1, width, loc, len, target);
    EXPECT_EQ(t->GetLine(loc.y, width).substr(static_cast<size_t>(loc.x), len), "the other one")
        << "width " << width;
  }
}

TEST(HelpCompilerTest, ErrorsNameTheirLineAndGiveNoOutput) {
  // Each source must give exactly one message. Names match without regard to case, so "a" repeats
  // A. In the case with B=3, C takes the next number, 4, which A already holds.
  const struct {
    const char* source;
    const char* diagnostic;
  } cases[] = {
      {".topic A\nx\n.topic B, a\n", "h.txt:3: topic name a already defined on line 1"},
      {".topic A\nsee {B there\n.topic B\n", "h.txt:2: cross-reference not closed on its line"},
      {".topic A\nsee {} and\n", "h.txt:2: empty cross-reference"},
      {"hello\n.topic A\n", "h.txt:1: text before the first .topic"},
      {".topic A\n.para\n", "h.txt:2: unknown command '.para'"},
      {".topic\n", "h.txt:1: topic name expected after .topic"},
      {".topic A=70000\n", "h.txt:1: invalid context number '70000' for A (0 to 65534)"},
      {".topic A=x\n", "h.txt:1: invalid context number 'x' for A (0 to 65534)"},
      {".topic A-B\n", "h.txt:1: invalid topic name 'A-B'"},
      {".topic A=4\n.topic B=3, C\n", "h.txt:2: context 4 of C already used on line 1"},
      {"; only a comment\n", "h.txt:1: no .topic in the source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const auto r = CompileHelpSource(c.source);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.output.empty());
    EXPECT_EQ(Diags(r), std::string(c.diagnostic) + "\n");
  }
}

TEST(HelpCompilerTest, LongReferenceTextIsAnError) {
  const auto r = CompileHelpSource(".topic A\n{" + std::string(256, 'x') + ":A}\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Diags(r), "h.txt:2: cross-reference text longer than 255 characters\n");
  // 255 is the largest length that fits the single byte a reference has for it in the file.
  EXPECT_TRUE(CompileHelpSource(".topic A\n{" + std::string(255, 'x') + ":A}\n").ok);
}

}  // namespace
