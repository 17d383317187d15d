/*
 * Checks the JSON lines that carry ID definitions in and out. Faulty lines must yield a message
 * giving the line and the place in it, and an exported line must read back as the same values.
 */
#include "ctl/id_json.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The fault of a text, "" when it reads.
std::string FaultOf(std::string_view text) {
  return ReadImportRecords(text).Why();
}

TEST(ImportRecords, AKeyGivenTwiceIsRefusedNotTakenLast) {
  EXPECT_EQ(FaultOf(R"({"id": "A", "passwords": ["P"], "id": "B"})"),
            "line 1: the key \"id\" is given twice");
  EXPECT_EQ(FaultOf(R"({"id": "A", "passwords": ["P"], "passwords": ["Q"]})"),
            "line 1: the key \"passwords\" is given twice");
  // The result is also false as a condition, so a caller can test it without reading the message.
  EXPECT_FALSE(ReadImportRecords(R"({"id": "A", "passwords": ["P"], "id": "B"})"));
}

// Places in a list count from 1, so the number after "P" is passwords[2]. The last case holds the
// JSON parser's own wording, with the stray x at column 33.
TEST(ImportRecords, FaultsOfShapeNameWhere) {
  const struct {
    const char* line;
    const char* fault;
  } cases[] = {
      {R"({"id": "A", "passwords": ["P", 1]})", "line 1: passwords[2]: not a string"},
      {R"({"id": "A", "passwords": "P"})", "line 1: passwords: not a list"},
      {R"({"id": ["A"], "passwords": ["P"]})", "line 1: id: not a string"},
      {R"({"id": "A", "passwords": ["P"], "inventory": true})",
       "line 1: inventory: \"dos\", \"os2\" or null"},
      {R"({"id": "A", "passwords": [["P"]]})", "line 1: passwords[1]: not a string"},
      {R"("A")", "line 1: not a JSON object"},
      {R"({"id": "A", "passwords": ["P"]} x)",
       "line 1: not JSON: parse error at line 1, column 33: syntax error while parsing value - "
       "invalid literal; last read: '\"P\"]} x'; expected end of input"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf(c.line), c.fault) << c.line;
  }
}

// Export's line is the object's own compact form: what import reads back.
TEST(ImportRecords, AnExportLineIsTheObjectDumpedAndReadsBack) {
  ClientIdDefinition d;
  d.Id = "A";
  // Slot 0 holds the LOG name and passwords start at slot 1. The quote and backslash make the
  // export escape them.
  d.Passwords[0] = "X\"Y\\.LOG";
  d.Passwords[1] = "P";
  d.RunInventory = true;
  d.Os2Client = true;
  // The length is given because the first byte is NUL and would end the string.
  d.PreCommands[1] = std::string("\x00\x01\x7f\x9b", 4);
  d.DloadNames[2] = "T";  // a hole closes up
  std::string line;
  AppendIdJsonLine(line, d);
  EXPECT_EQ(line, IdToJson(d).dump() + "\n");
  const ReadResult<std::vector<ImportRecord>> back = ReadImportRecords(line);
  // Fatal, since the lines below dereference the result.
  ASSERT_TRUE(back) << back.Why();
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].Record.PreCommands[1], d.PreCommands[1]);
  EXPECT_EQ((*back)[0].Record.DloadNames[1], "T");
}

}  // namespace
