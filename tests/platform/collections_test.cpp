/*
 * Checks TCollection and TStringCollection through their public calls, with expected contents and
 * error codes written out. Each test builds its own collections, so no state passes between tests.
 * Capacity is kept small or without growth, so that a few inserts reach the edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collections.h"

namespace {

// Reads by index, so for a TStringCollection this also checks the order in which names are filed
// at that moment.
std::vector<std::string> Items(const TCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(*c.At(i));
  return out;
}

// Room for 2 grows by 3 on the third insert, giving 5, so the fourth item fits without another
// step.
TEST(Collection, KeepsInsertionOrderAndGrowsByDelta) {
  TCollection c(2, 3);
  EXPECT_EQ(c.Limit(), 2);
  for (const char* s : {"b", "a", "c"}) EXPECT_TRUE(c.Insert(std::string(s)));
  EXPECT_EQ(c.Limit(), 5);
  EXPECT_TRUE(c.AtInsert(0, std::string("first")));
  EXPECT_EQ(Items(c), (std::vector<std::string>{"first", "b", "a", "c"}));
  const std::string* a = c.At(2);
  EXPECT_EQ(c.IndexOf(a), 2);
  c.AtFree(0);
  EXPECT_EQ(c.IndexOf(a), 1);  // items are heap objects: moving the others keeps them put
  c.FreeAll();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.Status, 0);
}

TEST(Collection, BadIndexAndFullCapacityAreRefusedNotFatal) {
  TCollection c(1, 0);  // may not grow
  EXPECT_TRUE(c.Insert(std::string("x")));
  EXPECT_FALSE(c.Insert(std::string("y")));
  EXPECT_EQ(c.Status, coOverflow);
  EXPECT_EQ(c.Count(), 1);
  // Cleared by hand so that the overflow above can't be mistaken for the result of the index
  // checks below.
  c.Status = 0;
  EXPECT_EQ(c.At(1), nullptr);
  EXPECT_EQ(c.At(-1), nullptr);
  EXPECT_EQ(c.Status, coIndexError);
  EXPECT_FALSE(c.AtInsert(5, std::string("z")));
  c.AtFree(7);
  EXPECT_EQ(c.Count(), 1);
}

// Growth goes in steps of 300 but must end exactly at MaxCollectionSize.
TEST(Collection, HoldsAtMostMaxCollectionSizeItems) {
  TCollection c(300, 300);
  for (int i = 0; i < MaxCollectionSize; ++i) ASSERT_TRUE(c.Insert(std::to_string(i)));
  EXPECT_EQ(c.Limit(), MaxCollectionSize);
  EXPECT_FALSE(c.Insert(std::string("one too many")));
  EXPECT_EQ(c.Status, coOverflow);
  EXPECT_EQ(c.Count(), MaxCollectionSize);
  // Each item's text is its own index, so this shows that the refused insert did not overwrite the
  // last one.
  EXPECT_EQ(*c.At(MaxCollectionSize - 1), std::to_string(MaxCollectionSize - 1));

  TCollection huge(100000, 10);  // an initial capacity is held to the limit too
  EXPECT_EQ(huge.Limit(), MaxCollectionSize);
}

TEST(StringCollection, SortsByUnsignedBytesPrefixFirstAndDropsDuplicates) {
  TStringCollection c(2, 2);
  // Ten inserts, of which the second "FOO" and the second empty string must be refused. The byte
  // 0x80 has to sort after 'a'; compared as signed char it would come first.
  struct Case {
    const char* text;
    bool inserted;
  } cases[] = {{"FOO", true}, {"FO", true},      {"\x80X", true}, {"BAR", true}, {"FOO", false},
               {"a", true},   {"FOO.BAK", true}, {"", true},      {"", false},   {"Z", true}};
  for (const auto& k : cases) EXPECT_EQ(c.Insert(std::string(k.text)), k.inserted) << k.text;
  EXPECT_EQ(Items(c),
            (std::vector<std::string>{"", "BAR", "FO", "FOO", "FOO.BAK", "Z", "a", "\x80X"}));
  int index = -1;
  EXPECT_TRUE(c.Search("FOO", index));
  EXPECT_EQ(index, 3);
  // A failed search still sets the index. '.' is below 'D', so FOOD belongs after FOO.BAK at 4, in
  // the place Z now holds.
  EXPECT_FALSE(c.Search("FOOD", index));
  EXPECT_EQ(index, 5);  // where it would go: after FOO.BAK
  EXPECT_EQ(c.IndexOf(c.At(5)), 5);
  // IndexOf looks for the object's address, so an equal text held elsewhere is not found.
  std::string equal_but_other("Z");
  EXPECT_EQ(c.IndexOf(&equal_but_other), -1);
}

TEST(StringCollection, StaysInOrderAsReadsAndChangesInterleave) {
  TStringCollection c(4, 4);
  for (const char* s : {"M", "C", "X"}) c.Insert(std::string(s));
  EXPECT_EQ(*c.At(0), "C");                  // read: filed
  EXPECT_FALSE(c.Insert(std::string("X")));  // duplicate of a filed name
  EXPECT_TRUE(c.Insert(std::string("A")));
  EXPECT_FALSE(c.Insert(std::string("A")));  // duplicate of a name not yet read back
  EXPECT_EQ(c.Count(), 4);
  c.AtFree(1);  // "C"
  // A freed name no longer counts as a duplicate.
  EXPECT_TRUE(c.Insert(std::string("C")));
  EXPECT_TRUE(c.Insert(std::string("B")));
  EXPECT_EQ(Items(c), (std::vector<std::string>{"A", "B", "C", "M", "X"}));
  c.AtInsert(0, std::string("Z"));  // placed out of order by index, then filed again
  EXPECT_TRUE(c.Insert(std::string("D")));
  EXPECT_EQ(Items(c), (std::vector<std::string>{"A", "B", "C", "D", "M", "X", "Z"}));
  c.FreeAll();
  EXPECT_TRUE(c.Insert(std::string("Q")));
  EXPECT_EQ(Items(c), (std::vector<std::string>{"Q"}));
}

TEST(StringCollection, FullSortedCollectionRefusesNewNames) {
  TStringCollection c(2, 0);
  EXPECT_TRUE(c.Insert(std::string("B")));
  EXPECT_TRUE(c.Insert(std::string("A")));
  // The name is new, so only the lack of room can refuse it.
  EXPECT_FALSE(c.Insert(std::string("C")));
  EXPECT_EQ(c.Status, coOverflow);
  EXPECT_EQ(Items(c), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
