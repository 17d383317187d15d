/*
 * Checks a record in a fixed order, the LOG name first and then the four lists, and stops at the
 * first value that is new and breaks its rule. The reason helpers return the text for the report,
 * and an empty text means the value passes. Values the replaced file already holds are skipped
 * before their rule is looked at, so an old value cannot block a save.
 */
#include "definitions/id_rules.h"

#include <string>
#include <string_view>

#include "definitions/name_rules.h"

namespace {

// Slot 0 is left out because in Passwords it is the LOG name, which must not make an equal
// password count as old.
bool Holds(const IdSlots& slots, const std::string& value) {
  for (int i = 1; i <= MaxListEntries; ++i)
    if (slots[i] == value) return true;
  return false;
}

const char* const kNameRule = "1 to 8 characters of A-Z and 0-9";

std::string NameReason(const std::string& name, bool fileName) {
  // Emptiness and length are tested here because IsValidName accepts the empty name and one of any
  // length.
  if (!name.empty() && name.size() <= kMaxNameLength && IsValidName(name)) {
    if (!fileName || !IsDeviceName(name)) return "";
    return name + " is a DOS device name";
  }
  return kNameRule;
}

std::string LogReason(const std::string& log) {
  const std::string stem = LogStem(log);
  // Equal sizes mean LogStem removed nothing, so the ending is missing: "ABC" fails here, while
  // "NUL.LOG" goes on as "NUL" and fails as a device name.
  if (stem.size() == log.size()) return std::string(kNameRule) + ", then .LOG";
  std::string why = NameReason(stem, true);
  return why.empty() ? "" : why + ", then .LOG";
}

std::string CommandReason(const std::string& command) {
  if (command.size() > kMaxTextLength)
    return "longer than " + std::to_string(kMaxTextLength) + " characters";
  // The console's prompts take exactly this entry for a cancel: it could never edit it.
  if (command == "///") return "the entry that cancels";
  if (HoldsControlCharacters(command)) return "holds control characters";
  return "";
}

}  // namespace

std::optional<UnreadableValue> FirstNewValueAgainstRules(const ClientIdDefinition& record,
                                                         const ClientIdDefinition* file) {
  const std::string& log = record.Passwords[0];
  if (!file || log != file->Passwords[0]) {
    std::string why = LogReason(log);
    if (!why.empty()) return UnreadableValue{UnreadableValue::Log, 0, why};
  }
  // Pointers to members let one loop read the same list from both records; the row order decides
  // which bad value is reported first.
  const struct {
    UnreadableValue::Field Field;
    IdSlots ClientIdDefinition::*Slots;
  } lists[] = {{UnreadableValue::Password, &ClientIdDefinition::Passwords},
               {UnreadableValue::PreCommand, &ClientIdDefinition::PreCommands},
               {UnreadableValue::DloadName, &ClientIdDefinition::DloadNames},
               {UnreadableValue::PostCommand, &ClientIdDefinition::PostCommands}};
  for (const auto& l : lists) {
    const IdSlots& slots = record.*l.Slots;
    for (int i = 1; i <= MaxListEntries; ++i) {
      const std::string& value = slots[i];
      // An empty slot is a gap, not a fault. A value moved from slot 3 to slot 5 is still old;
      // without `file` every filled slot is checked.
      if (value.empty() || (file && Holds(file->*l.Slots, value))) continue;
      std::string why;
      switch (l.Field) {
        case UnreadableValue::Password:
          why = NameReason(value, false);
          break;
        case UnreadableValue::DloadName:
          why = NameReason(value, true);
          break;
        default:
          why = CommandReason(value);
      }
      if (!why.empty()) return UnreadableValue{l.Field, i, why};
    }
  }
  return std::nullopt;
}
