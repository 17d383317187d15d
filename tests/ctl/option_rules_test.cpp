#include "ctl/option_rules.h"

#include <gtest/gtest.h>
#include <sysexits.h>

#include <functional>
#include <string>

#include "ctl/failure.h"

namespace {

// What a rule gives: the value taken, or the exit status and message of its refusal.
std::string Outcome(const std::function<std::string()>& rule) {
  try {
    return rule();
  } catch (const CtlFailure& f) {
    return "refused " + std::to_string(f.Exit) + ": " + f.Message;
  }
}

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values) text += (text.empty() ? "" : "|") + v;
  return text;
}

TEST(OptionRules, ValuesTakenAndRefused) {
  const std::string cp437 = "\": holds a character code page 437 lacks, or a control character";
  const struct {
    std::function<std::string()> Rule;
    const char* Given;
    std::string Outcome;
  } cases[] = {
      // Names: upper-cased (A-Z only, as DOS does), then the name rule.
      {[] { return IdValue("client7"); }, "client7", "CLIENT7"},
      {[] { return IdValue("12345678"); }, "eight digits", "12345678"},
      {[] { return IdValue("ABCDEFGHI"); }, "nine",
       "refused 65: ID \"ABCDEFGHI\": 1 to 8 characters of A-Z and 0-9"},
      {[] { return IdValue(""); }, "empty",
       "refused 65: ID \"\": 1 to 8 characters of A-Z and 0-9"},
      {[] { return IdValue("a-b"); }, "a dash",
       "refused 65: ID \"A-B\": 1 to 8 characters of A-Z and 0-9"},
      {[] { return NameValue("--dload", "é"); }, "code page 437, not A-Z",
       "refused 65: --dload \"é\": 1 to 8 characters of A-Z and 0-9"},
      // Characters code page 437 lacks, and control characters, shown as "?".
      {[] { return NameValue("--dload", "€"); }, "no code page 437 form",
       "refused 65: --dload \"€" + cp437},
      {[] { return OptionValue("--before", "echo\tx"); }, "a tab",
       "refused 65: --before \"echo?x" + cp437},
      {[] { return OptionValue("--before", "caf\xC3"); }, "invalid UTF-8",
       "refused 65: --before \"caf\xC3" + cp437},
      // LOG: a ".LOG" ending comes off before the rule and goes back on after.
      {[] { return LogValue(""); }, "none", "ZEMPRAL.LOG"},
      {[] { return LogValue("site"); }, "a stem", "SITE.LOG"},
      {[] { return LogValue("site.log"); }, "with .LOG", "SITE.LOG"},
      {[] { return LogValue("site.txt"); }, "another extension",
       "refused 65: --log \"SITE.TXT\": 1 to 8 characters of A-Z and 0-9, with or without .LOG"},
      {[] { return LogValue("longsitename.log"); }, "a long stem",
       "refused 65: --log \"LONGSITENAME\": 1 to 8 characters of A-Z and 0-9, with or without "
       ".LOG"},
      // Commands: none empty, none over 40 characters, none that cancels.
      {[] {
         return Joined(CommandValues("--before", {"net use x:", "cls"}));
       },
       "two", "NET USE X:|CLS"},
      {[] { return Joined(CommandValues("--before", {std::string(40, 'x')})); }, "40",
       std::string(40, 'X')},
      {[] {
         return Joined(CommandValues("--after", {"cls", ""}));
       },
       "empty", "refused 65: --after: an empty command"},
      {[] { return Joined(CommandValues("--after", {std::string(41, 'x')})); }, "41",
       "refused 65: --after \"" + std::string(41, 'X') + "\": longer than 40 characters"},
      {[] { return Joined(CommandValues("--before", {"///"})); }, "the cancel entry",
       "refused 65: --before \"///\": the entry that cancels"},
      {[] { return Joined(CommandValues("--before", {"//"})); }, "not quite", "//"},
      // ☺ is code page 437's byte 1: no prompt takes it.
      {[] { return Joined(CommandValues("--before", {"echo ☺"})); }, "a control symbol",
       "refused 65: --before \"ECHO ☺\": holds a symbol that stands for a control character"},
      // Device names: no file of the service can have one.
      {[] { return NameValue("--dload", "com1"); }, "a device DLOAD",
       "refused 65: --dload \"COM1\": a DOS device name, which no file of the service can have"},
      {[] { return LogValue("nul.log"); }, "a device LOG",
       "refused 65: --log \"NUL\": a DOS device name, which no file can have"},
      // Lists: 25 entries at most.
      {[] { return CheckCount("--dload", 25), std::string("ok"); }, "25", "ok"},
      {[] { return CheckCount("--dload", 26), std::string("ok"); }, "26",
       "refused 65: --dload: more than 25 entries"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.Rule), c.Outcome) << c.Given;
}

// A value the file's reader would take for something else is named by the option it came from.
TEST(OptionRules, ValuesTheFileWouldReadBackOtherwise) {
  ClientIdDefinition record;
  record.Id = "A";
  record.Passwords[0] = "ZEMPRAL.LOG";
  record.Passwords[1] = "PW";
  EXPECT_EQ(Outcome([&] { return CheckReadsBack(record, "--dload"), std::string("ok"); }), "ok");
  record.PreCommands[1] = "TALLYD A";
  const std::string outcome =
      Outcome([&] { return CheckReadsBack(record, "--dload"), std::string("ok"); });
  EXPECT_TRUE(outcome.starts_with("refused 65: --before \"TALLYD A\": ")) << outcome;
}

}  // namespace
