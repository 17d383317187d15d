/*
 * Checks the unified diff of two line lists: its hunks, its password masking and its display of
 * control bytes.
 */
#include "ctl/diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

TEST(UnifiedDiff, ChangesInContextPasswordsMasked) {
  const V before = {"HEAD", "LOG=A.LOG", "PW=OLD", "C1", "C2",     "C3",
                    "C4",   "C5",        "C6",     "C7", "DLOAD=T"};
  V after = before;
  after[2] = "PW=NEW";
  after.push_back("DLOAD=U");
  EXPECT_EQ(UnifiedDiff(before, after, "/u/A.ID", "/u/A.ID", false),
            "--- /u/A.ID\n"
            "+++ /u/A.ID\n"
            "@@ -1,6 +1,6 @@\n"
            " HEAD\n"
            " LOG=A.LOG\n"
            "-PW=********\n"
            "+PW=********\n"
            " C1\n"
            " C2\n"
            " C3\n"
            "@@ -9,3 +9,4 @@\n"
            " C6\n"
            " C7\n"
            " DLOAD=T\n"
            "+DLOAD=U\n");
  EXPECT_NE(UnifiedDiff(before, after, "a", "b", true).find("+PW=NEW\n"), std::string::npos);
}

TEST(UnifiedDiff, NewFilesNoChangeAndCodePage437) {
  EXPECT_EQ(UnifiedDiff({}, {"pw=x", "CMD=\x01\x1b"}, "/dev/null", "/u/B.ID", false),
            "--- /dev/null\n"
            "+++ /u/B.ID\n"
            "@@ -0,0 +1,2 @@\n"
            "+pw=********\n"
            "+CMD=☺←\n");
  EXPECT_EQ(UnifiedDiff({"A"}, {"A"}, "x", "x", false), "");
  // A count of 1 is left out of the hunk header, hence "-1".
  EXPECT_EQ(UnifiedDiff({"A"}, {}, "/u/A.ID", "/dev/null", false),
            "--- /u/A.ID\n+++ /dev/null\n@@ -1 +0,0 @@\n-A\n");
}

}  // namespace
