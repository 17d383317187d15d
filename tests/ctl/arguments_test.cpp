/*
 * Checks how a command line is screened before it is acted on: option values that look like
 * options, and words that name no command. Both checks return the message to show, or an empty
 * string when there is nothing to say. The two tables below stand in for the real options and
 * commands.
 */
#include "ctl/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The word after one of these is its value and is passed over when commands are looked up.
const std::set<std::string> kValueOptions = {"--home", "--before", "--after", "--log"};

// Keyed by the parent command, with "" for the top level. check has no key of its own, so nothing
// is looked up below it.
const CommandTree kCommands = {
    {"", {"id", "dload", "check"}},
    {"id", {"list", "show", "create", "set", "delete", "rename", "copy", "export", "import"}},
    {"dload", {"list", "show", "refresh"}},
};

TEST(Arguments, AValueIsNeverTheOptionAfterIt) {
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  } cases[] = {
      {{"id", "set", "X", "--before", "--no-after"},
       "--before needs a value, not the option --no-after; a value that begins with - is written "
       "--before=VALUE"},
      {{"id", "set", "X", "--after", "-x"},
       "--after needs a value, not the option -x; a value that begins with - is written "
       "--after=VALUE"},
      {{"id", "set", "X", "--before=-X"}, ""},
      {{"id", "create", "X", "--passwords-from", "-", "--before", "cls"}, ""},
      {{"id", "set", "X", "--log", "-"}, ""},  // a lone "-" is a value
      {{"id", "set", "X", "--no-before", "--no-after"}, ""},
      {{"id", "set", "X", "--", "--before", "--x"}, ""},
  };
  // After "--" the words are plain arguments, so "--before" there needs no value.
  for (const Case& c : cases) EXPECT_EQ(DashValueRefusal(c.args, kValueOptions), c.refusal);
}

TEST(Arguments, AWordThatNamesNoCommandIsToldWithTheNearestOne) {
  struct Case {
    std::vector<std::string> args;
    std::string told;
  } cases[] = {
      {{"id", "lst"}, "unknown command 'lst' (did you mean 'list'?)"},
      {{"--home", "/srv", "id", "delte", "A"}, "unknown command 'delte' (did you mean 'delete'?)"},
      {{"chekc"}, "unknown command 'chekc' (did you mean 'check'?)"},
      {{"dload", "refrsh", "--all"}, "unknown command 'refrsh' (did you mean 'refresh'?)"},
      {{"id", "exp"}, "unknown command 'exp' (did you mean 'export'?)"},
      {{"user", "list"}, "unknown command 'user'"},
      {{"id", "show", "lst"}, ""},  // an ID, not a command
      {{"--home", "id", "id", "list"}, ""},
      {{"check", "--json"}, ""},
  };
  // In the second case /srv is skipped as the value of --home, so delte is looked up under id.
  for (const Case& c : cases) EXPECT_EQ(UnknownCommand(c.args, kCommands, kValueOptions), c.told);
}

TEST(Arguments, NearestIsOnlyAClearWinner) {
  const std::vector<std::string> names = {"list", "show", "set", "create"};
  EXPECT_EQ(Nearest("lsit", names), "list");  // two letters swapped: one edit
  EXPECT_EQ(Nearest("sho", names), "show");
  EXPECT_EQ(Nearest("s", names), "");  // begins two of them
  EXPECT_EQ(Nearest("xyz", names), "");
  // One inserted letter makes "set", while "list" is two edits away.
  EXPECT_EQ(Nearest("st", names), "set");
}

}  // namespace
