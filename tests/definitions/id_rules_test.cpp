/*
 * Checks FirstNewValueAgainstRules, which compares the record to be saved with the one the file
 * holds and names the first new value that breaks a rule. Each case starts from two equal records,
 * changes what it needs, and states the field, slot and reason expected, or no complaint. A null
 * file record stands for a new file, where nothing counts as held. The records are local, so the
 * cases need no reset and no files.
 */
#include "definitions/id_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// These values pass even as a new file, so a complaint can only come from what a case changes.
ClientIdDefinition Held() {
  ClientIdDefinition d;
  d.Id = "CLIENT7";
  d.Passwords[0] = "ZEMPRAL.LOG";
  d.Passwords[1] = "PW1";
  d.PreCommands[1] = "NET USE";
  d.DloadNames[1] = "TOOLS";
  return d;
}

// A value is new where the file's own list does not hold it; only new values meet the rules
// of Create ID's prompts, so that what a hand edit put there is kept.
TEST(IdRules, NewValuesMeetCreateIdsRulesAndHeldOnesAreKept) {
  using F = UnreadableValue;
  // Device names are refused where the word names a DLOAD or a log, as with CON and AUX.LOG, but
  // PRN is accepted as a password. A command of 40 characters passes and one of 41 does not.
  struct Case {
    const char* name;
    std::function<void(ClientIdDefinition& file, ClientIdDefinition& now)> change;
    bool newFile;
    std::optional<F::Field> where;
    int slot;
    const char* reason;
  } cases[] = {
      {"as held", [](auto&, auto&) {}, false, std::nullopt, 0, ""},
      {"a new file of good values", [](auto&, auto&) {}, true, std::nullopt, 0, ""},
      {"a password with a blank", [](auto&, auto& n) { n.Passwords[2] = "PW BAD"; }, false,
       F::Password, 2, "1 to 8 characters of A-Z and 0-9"},
      {"a password of 9", [](auto&, auto& n) { n.Passwords[1] = "ABCDEFGHI"; }, false, F::Password,
       1, "1 to 8 characters of A-Z and 0-9"},
      {"held in another slot",
       [](auto& f, auto& n) {
         // Held means held anywhere in the same list: the value sits in slot 3 of the file and in
         // slot 1 now, and passes in spite of its blank.
         f.Passwords[3] = "A B";
         n.Passwords[1] = "A B";
       },
       false, std::nullopt, 0, ""},
      {"held, but the file is new", [](auto&, auto& n) { n.Passwords[1] = "A B"; }, true,
       F::Password, 1, "1 to 8 characters of A-Z and 0-9"},
      {"a DLOAD path", [](auto&, auto& n) { n.DloadNames[2] = "../../ETC/PASSWD"; }, false,
       F::DloadName, 2, "1 to 8 characters of A-Z and 0-9"},
      {"a device DLOAD", [](auto&, auto& n) { n.DloadNames[1] = "CON"; }, false, F::DloadName, 1,
       "CON is a DOS device name"},
      {"a device password is only a word", [](auto&, auto& n) { n.Passwords[1] = "PRN"; }, false,
       std::nullopt, 0, ""},
      {"a LOG path", [](auto&, auto& n) { n.Passwords[0] = "../../X"; }, false, F::Log, 0,
       "1 to 8 characters of A-Z and 0-9, then .LOG"},
      {"a LOG without .LOG", [](auto&, auto& n) { n.Passwords[0] = "NET"; }, false, F::Log, 0,
       "1 to 8 characters of A-Z and 0-9, then .LOG"},
      {"a device LOG", [](auto&, auto& n) { n.Passwords[0] = "AUX.LOG"; }, false, F::Log, 0,
       "AUX is a DOS device name, then .LOG"},
      {"the file's own odd LOG", [](auto& f, auto& n) { f.Passwords[0] = n.Passwords[0] = ""; },
       false, std::nullopt, 0, ""},
      {"a command of 41", [](auto&, auto& n) { n.PostCommands[1] = std::string(41, 'X'); }, false,
       F::PostCommand, 1, "longer than 40 characters"},
      {"a command of 40", [](auto&, auto& n) { n.PostCommands[1] = std::string(40, 'X'); }, false,
       std::nullopt, 0, ""},
      {"the cancel mark", [](auto&, auto& n) { n.PreCommands[2] = "///"; }, false, F::PreCommand, 2,
       "the entry that cancels"},
      {"ESC after conversion", [](auto&, auto& n) { n.PreCommands[1] = "A\x1B[2J"; }, false,
       F::PreCommand, 1, "holds control characters"},
      {"NUL", [](auto&, auto& n) { n.PostCommands[1] = std::string(1, '\0'); }, false,
       F::PostCommand, 1, "holds control characters"},
      {"a held command with BEL",
       [](auto& f, auto& n) { f.PostCommands[1] = n.PostCommands[1] = "RING\x07"; }, false,
       std::nullopt, 0, ""},
      {"a command held before file movement is new after it",
       [](auto&, auto& n) {
         // The file holds this command in neither list, so both entries are new and one character
         // too long. The one in PreCommands is named although it is set second, which pins the
         // order of the search.
         n.PostCommands[1] = std::string(41, 'Y');
         n.PreCommands[1] = std::string(41, 'Y');
       },
       false, F::PreCommand, 1, "longer than 40 characters"},
  };
  for (const Case& c : cases) {
    ClientIdDefinition file = Held(), now = Held();
    c.change(file, now);
    const auto bad = FirstNewValueAgainstRules(now, c.newFile ? nullptr : &file);
    // Stops the test on a mismatch, since a complaint where none was expected would make the
    // checks below dereference an empty c.where.
    ASSERT_EQ(bad.has_value(), c.where.has_value()) << c.name;
    if (!bad) continue;
    EXPECT_EQ(bad->Where, *c.where) << c.name;
    EXPECT_EQ(bad->Slot, c.slot) << c.name;
    EXPECT_EQ(bad->Reason, c.reason) << c.name;
  }
}

}  // namespace
