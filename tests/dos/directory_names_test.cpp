#include "dos/directory_names.h"

#include <gtest/gtest.h>

#include "dos/temp_tree.h"

namespace {

class DirectoryNamesTest : public TempTree {};

// The native name a typed name resolves to, read from the directory each time.
std::string Resolved(const std::string& typed) {
  int err = 0;
  auto r = dos::ResolveDosPath(dos::DosPath("D:\\DIR\\" + typed), true, &err);
  return r ? r->NativeComponents.back() : "error " + std::to_string(err);
}

TEST_F(DirectoryNamesTest, ResolvesEveryNameAsAFreshLookupWould) {
  MakeDir("DIR");
  for (const char* name :
       {"CLIENT7.ID", "client8.id", "Client9.ID", "cLIENT9.id", "caf\xC3\xA9.id", "x.id"})
    MakeFile(std::string("DIR/") + name);
  MakeDir("DIR/SUB.ID");
  dos::DirectoryNames names;
  ASSERT_EQ(names.Read("D:\\DIR"), 0);
  // Exact spelling; another case; twins (the first in byte order); CP437; a directory; new.
  for (const char* typed : {"CLIENT7.ID", "CLIENT8.ID", "CLIENT9.ID", "client9.id", "CAF\x90.ID",
                            "X.ID", "x.id", "SUB.ID", "NEW.ID", "new.id"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(names.Entry(typed).HostNames().back(), Resolved(typed));
  }
  EXPECT_EQ(names.Entry("X.ID").Text(), "D:\\DIR\\X.ID");
  EXPECT_EQ(names.Read("D:\\NONE"), 3);
}

TEST_F(DirectoryNamesTest, TellsAChangeByAnotherFromItsOwn) {
  MakeDir("DIR");
  dos::DirectoryNames names;
  ASSERT_EQ(names.Read("D:\\DIR"), 0);
  EXPECT_TRUE(names.Current());
  MakeFile("DIR/mine.id");
  names.Made("mine.id");
  EXPECT_TRUE(names.Current());
  EXPECT_EQ(names.Entry("MINE.ID").HostNames().back(), "mine.id");
  // Made by someone else (a clock tick later): read again, and found.
  MakeFile("DIR/other.id");
  timeval later[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
  ASSERT_EQ(utimes(Native("DIR").c_str(), later), 0);
  EXPECT_FALSE(names.Current());
  EXPECT_EQ(names.Entry("OTHER.ID").HostNames().back(), "other.id");
  EXPECT_TRUE(names.Current());
}

}  // namespace
