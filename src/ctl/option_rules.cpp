/*
 * Turns option values from the shell's UTF-8 into upper-cased code page 437 text, and refuses with
 * EX_DATAERR what the definition files could not hold. OptionValue does the conversion for the
 * others, which then apply the rule for a name, a LOG file or a command to the converted text.
 * CheckReadsBack comes last, on a whole record, and traces an unreadable value back to the option
 * it came from. A refusal leaves by way of Refuse, so a returned value has passed its checks.
 */
#include "ctl/option_rules.h"

#include <sysexits.h>

#include <utility>

#include "ctl/failure.h"
#include "ctl/id_json.h"
#include "ctl/output.h"
#include "definitions/name_rules.h"

std::string OptionValue(const char* option, const std::string& utf8) {
  std::string text;
  // The message shows the text as given, since a failed conversion leaves no faithful code page
  // 437 form to quote.
  if (!Utf8ToCp437Exactly(utf8, text))
    Refuse(EX_DATAERR, std::string(option) + " \"" + Printable(utf8) +
                           "\": holds a character code page 437 lacks, or a control character");
  UpperCaseInPlace(text);
  return text;
}

std::string Quoted(const std::string& cp437) {
  return "\"" + Utf8(cp437) + "\"";
}

std::string NameValue(const char* option, const std::string& utf8) {
  std::string name = OptionValue(option, utf8);
  // Asked before the general rule so that "con", by now CON, is refused for its real reason.
  if (IsDeviceName(name))
    Refuse(EX_DATAERR, std::string(option) + " " + Quoted(name) +
                           ": a DOS device name, which no file of the service can have");
  if (!IsValidId(name))
    Refuse(EX_DATAERR, std::string(option) + " " + Quoted(name) + ": " + kNameRule);
  return name;
}

std::string IdValue(const std::string& utf8) {
  return NameValue("ID", utf8);
}

std::string LogValue(const std::string& utf8) {
  // The rules apply to the stem, so an ending typed as .LOG does not count towards the length;
  // LogNameOf then builds the full name.
  std::string stem = LogStem(OptionValue("--log", utf8));
  if (IsDeviceName(stem))
    Refuse(EX_DATAERR, "--log " + Quoted(stem) + ": a DOS device name, which no file can have");
  if (stem.size() > kMaxNameLength || !IsValidName(stem))
    Refuse(EX_DATAERR, "--log " + Quoted(stem) + ": " + kNameRule + ", with or without .LOG");
  return LogNameOf(stem);
}

std::vector<std::string> CommandValues(const char* option, const std::vector<std::string>& given) {
  std::vector<std::string> commands;
  for (const std::string& g : given) {
    std::string c = OptionValue(option, g);
    if (c.empty()) Refuse(EX_DATAERR, std::string(option) + ": an empty command");
    // Measured after conversion, where a character is one byte: é counts once, though it is two
    // bytes in UTF-8.
    if (c.size() > kMaxTextLength)
      Refuse(EX_DATAERR, std::string(option) + " " + Quoted(c) + ": longer than " +
                             std::to_string(kMaxTextLength) + " characters");
    // The console's prompts take exactly this entry for a cancel: it could never edit it.
    if (c == "///") Refuse(EX_DATAERR, std::string(option) + " \"///\": the entry that cancels");
    // A symbol such as ☺ is code page 437's byte 1: no prompt takes it, the service would not
    // read it as typed.
    if (HoldsControlCharacters(c))
      Refuse(EX_DATAERR, std::string(option) + " " + Quoted(c) +
                             ": holds a symbol that stands for a control character");
    commands.push_back(std::move(c));
  }
  return commands;
}

void CheckCount(const char* option, size_t n) {
  // Exactly MaxListEntries entries pass.
  if (n > size_t(MaxListEntries))
    Refuse(EX_DATAERR,
           std::string(option) + ": more than " + std::to_string(MaxListEntries) + " entries");
}

void CheckReadsBack(const ClientIdDefinition& record, const char* dloadOption) {
  auto bad = FirstUnreadableValue(record);
  if (!bad) return;
  const char* option = "--log";
  const IdSlots* slots = &record.Passwords;
  switch (bad->Where) {
    case UnreadableValue::Log:
      break;
    case UnreadableValue::Password:
      option = "--passwords-from";
      break;
    case UnreadableValue::PreCommand:
      option = "--before";
      slots = &record.PreCommands;
      break;
    case UnreadableValue::DloadName:
      // Named by the caller, because create takes DLOADs with --dload and set takes them with
      // --add-dload.
      option = dloadOption;
      slots = &record.DloadNames;
      break;
    case UnreadableValue::PostCommand:
      option = "--after";
      slots = &record.PostCommands;
      break;
  }
  std::string what =
      bad->Where == UnreadableValue::Password ? "" : " " + Quoted((*slots)[bad->Slot]);
  Refuse(EX_DATAERR, option + what + ": " + bad->Reason);
}
