#include "ctl/id_json.h"

#include <map>

#include "definitions/name_rules.h"
#include "dos/cp437.h"

using nlohmann::ordered_json;

namespace {

// The lists of an object in the order the file holds them, with the field a fault names.
struct ListField {
  const char* key;
  IdSlots ClientIdDefinition::*slots;
  UnreadableValue::Field field;
};
const ListField kLists[] = {
    {"passwords", &ClientIdDefinition::Passwords, UnreadableValue::Password},
    {"before", &ClientIdDefinition::PreCommands, UnreadableValue::PreCommand},
    {"dloads", &ClientIdDefinition::DloadNames, UnreadableValue::DloadName},
    {"after", &ClientIdDefinition::PostCommands, UnreadableValue::PostCommand},
};

const char* FieldKey(UnreadableValue::Field field) {
  for (const ListField& l : kLists)
    if (l.field == field) return l.key;
  return "log";
}

ordered_json List(const IdSlots& slots) {
  ordered_json list = ordered_json::array();
  for (int i = 1; i <= MaxListEntries; ++i)
    if (!slots[i].empty()) list.push_back(dos::Cp437ToUtf8(slots[i]));
  return list;
}

struct Fault {
  std::string text;
};

// A JSON string as the file holds it: code page 437, upper case.
std::string Text(const ordered_json& value, const std::string& where) {
  if (!value.is_string()) throw Fault{where + ": not a string"};
  std::string text;
  if (!Utf8ToCp437Exactly(value.get_ref<const std::string&>(), text))
    throw Fault{where + ": holds a character code page 437 lacks, or a control character"};
  UpperCaseInPlace(text);
  return text;
}

void ReadList(const ordered_json& value, const ListField& l, ClientIdDefinition& record) {
  if (!value.is_array()) throw Fault{std::string(l.key) + ": not a list"};
  if (value.size() > size_t(MaxListEntries))
    throw Fault{std::string(l.key) + ": more than " + std::to_string(MaxListEntries) + " entries"};
  int slot = 1;
  for (const ordered_json& entry : value) {
    const std::string where = std::string(l.key) + "[" + std::to_string(slot) + "]";
    std::string text = Text(entry, where);
    if (text.empty()) throw Fault{where + ": empty"};
    (record.*l.slots)[slot++] = std::move(text);
  }
}

ClientIdDefinition RecordOf(const ordered_json& object) {
  if (!object.is_object()) throw Fault{"not a JSON object"};
  ClientIdDefinition record;
  record.Passwords[0] = LogNameOf("");
  bool id = false, passwords = false;
  for (const auto& [key, value] : object.items()) {
    if (key == "id") {
      record.Id = Text(value, "id");
      if (!IsValidId(record.Id)) throw Fault{"id: 1 to 8 characters of A-Z and 0-9"};
      id = true;
    } else if (key == "log") {
      record.Passwords[0] = Text(value, "log");
    } else if (key == "inventory") {
      if (value.is_null()) {
        record.RunInventory = false;
      } else if (value == "dos" || value == "os2") {
        record.RunInventory = true;
        record.Os2Client = value == "os2";
      } else {
        throw Fault{"inventory: \"dos\", \"os2\" or null"};
      }
    } else {
      const ListField* list = nullptr;
      for (const ListField& l : kLists)
        if (key == l.key) list = &l;
      if (!list) throw Fault{"unknown key \"" + key + "\""};
      ReadList(value, *list, record);
      passwords |= list->field == UnreadableValue::Password;
    }
  }
  if (!id) throw Fault{"no \"id\""};
  if (!passwords || record.Passwords[1].empty())
    throw Fault{"passwords: an ID needs at least one password"};
  if (auto bad = FirstUnreadableValue(record)) {
    std::string where = FieldKey(bad->Where);
    if (bad->Where != UnreadableValue::Log) where += "[" + std::to_string(bad->Slot) + "]";
    throw Fault{where + ": " + bad->Reason};
  }
  return record;
}

}  // namespace

bool Utf8ToCp437Exactly(std::string_view utf8, std::string& cp437) {
  cp437 = dos::Utf8ToCp437(utf8);
  return dos::Cp437ToUtf8(cp437) == utf8;
}

ordered_json IdToJson(const ClientIdDefinition& record) {
  ordered_json o;
  o["id"] = dos::Cp437ToUtf8(record.Id);
  o["log"] = dos::Cp437ToUtf8(record.Passwords[0]);
  o["passwords"] = List(record.Passwords);
  o["inventory"] = record.RunInventory ? ordered_json(record.Os2Client ? "os2" : "dos") : nullptr;
  o["before"] = List(record.PreCommands);
  o["dloads"] = List(record.DloadNames);
  o["after"] = List(record.PostCommands);
  return o;
}

std::string ReadImportLine(std::string_view line, ClientIdDefinition& record) {
  if (line.size() > MaxImportLineLength)
    return "longer than " + std::to_string(MaxImportLineLength) + " bytes";
  try {
    ordered_json object;
    try {
      object = ordered_json::parse(line);
    } catch (const ordered_json::exception& e) {
      // A syntax error, or a number too large for any type ("1e999" is out_of_range):
      // "[json.exception.parse_error.101] parse error at ...", told without the tag.
      const std::string what = e.what();
      throw Fault{"not JSON: " + what.substr(what.find(']') + 2)};
    }
    record = RecordOf(object);
  } catch (const Fault& f) {
    return f.text;
  }
  return "";
}

std::string ForEachImportRecord(std::string_view text,
                                const std::function<void(ImportRecord&)>& take) {
  std::map<std::string, size_t> seen;  // ID -> its line
  size_t lineNo = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ImportRecord r;
    r.Text = text.substr(pos, end - pos);
    r.Line = ++lineNo;
    pos = end + 1;
    if (r.Text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    std::string fault = ReadImportLine(r.Text, r.Record);
    if (!fault.empty()) return at + fault;
    auto [it, fresh] = seen.emplace(r.Record.Id, lineNo);
    if (!fresh)
      return at + "ID " + dos::Cp437ToUtf8(r.Record.Id) + " is on line " +
             std::to_string(it->second) + " already";
    take(r);
  }
  return "";
}

std::string ReadImportRecords(std::string_view text, std::vector<ImportRecord>& out) {
  out.clear();
  std::string fault =
      ForEachImportRecord(text, [&out](ImportRecord& r) { out.push_back(std::move(r)); });
  if (!fault.empty()) out.clear();
  return fault;
}
