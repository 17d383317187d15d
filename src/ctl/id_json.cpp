/*
 * Turns ID records into JSON and JSON Lines text back into ID records. For reading,
 * ForEachImportRecord cuts the text into lines, and ReadImportLine runs the JSON parser over one
 * line with a RecordReader, whose handlers fill the record in place and stop the parse at the
 * first fault. What needs the whole object, such as a missing ID or password, is checked after the
 * parse. For writing, IdToJson builds a document while AppendIdJsonLine appends the text directly.
 * Both directions convert through the code page 437 table, and both keep the log name in slot 0 of
 * the passwords.
 */
#include "ctl/id_json.h"

#include <map>
#include <set>
#include <string>

#include "definitions/name_rules.h"
#include "dos/cp437.h"

using nlohmann::ordered_json;

namespace {

// The lists of an object in the order the file holds them, with the field a fault names.
struct ListField {
  const char* Key;
  IdSlots ClientIdDefinition::*Slots;
  UnreadableValue::Field Field;
};
// The reader finds a key's slots here, and FieldKey finds the key for a fault. "id", "log" and
// "inventory" are no lists, so they have no row and are handled by name.
const ListField kLists[] = {
    {"passwords", &ClientIdDefinition::Passwords, UnreadableValue::Password},
    {"before", &ClientIdDefinition::PreCommands, UnreadableValue::PreCommand},
    {"dloads", &ClientIdDefinition::DloadNames, UnreadableValue::DloadName},
    {"after", &ClientIdDefinition::PostCommands, UnreadableValue::PostCommand},
};

const char* FieldKey(UnreadableValue::Field field) {
  for (const ListField& l : kLists)
    if (l.Field == field) return l.Key;
  // The log has no row above, so a field not found there is taken for it.
  return "log";
}

ordered_json List(const IdSlots& slots) {
  ordered_json list = ordered_json::array();
  // Entries count from slot 1, since slot 0 of Passwords is the log name. Empty slots are skipped:
  // slots A, empty, B come out as two entries.
  for (int i = 1; i <= MaxListEntries; ++i)
    if (!slots[i].empty()) list.push_back(dos::Cp437ToUtf8(slots[i]));
  return list;
}

struct Fault {
  std::string Text;
};

// A JSON string as the file holds it: code page 437, upper case.
std::string Text(const std::string& value, const std::string& where) {
  std::string text;
  if (!Utf8ToCp437Exactly(value, text))
    throw Fault{where + ": holds a character code page 437 lacks, or a control character"};
  UpperCaseInPlace(text);
  return text;
}

// The record of one line, built as the parser goes (no document of it is made): a key given
// twice is told, where a document would keep the last silently.
class RecordReader : public nlohmann::json_sax<ordered_json> {
 public:
  explicit RecordReader(ClientIdDefinition& record) : record_(record) {
    // Stands when the object has no "log" key; a given one overwrites it.
    record_.Passwords[0] = LogNameOf("");
  }
  const std::string& fault() const { return fault_; }
  bool sawId() const { return seen_.count("id") != 0; }
  bool sawPasswords() const { return seen_.count("passwords") != 0; }

  bool null() override { return Value(nullptr); }
  bool boolean(bool) override { return Value("a boolean"); }
  bool number_integer(number_integer_t) override { return Value("a number"); }
  bool number_unsigned(number_unsigned_t) override { return Value("a number"); }
  bool number_float(number_float_t, const string_t&) override { return Value("a number"); }
  bool binary(binary_t&) override { return Value("binary"); }
  bool string(string_t& val) override {
    try {
      // A string inside a list goes to Entry; at depth 1 the last key seen decides what it is for.
      // A line that is just a string has depth 0 and is refused.
      if (depth_ == 2) return Entry(val);
      if (depth_ != 1) return Fail("not a JSON object");
      if (key_ == "id") {
        record_.Id = Text(val, "id");
        // Tested after the upper-casing, so "client7" is taken as CLIENT7.
        if (!IsValidId(record_.Id)) return Fail("id: 1 to 8 characters of A-Z and 0-9");
      } else if (key_ == "log") {
        record_.Passwords[0] = Text(val, "log");
      } else if (key_ == "inventory") {
        if (val != "dos" && val != "os2") return Fail("inventory: \"dos\", \"os2\" or null");
        record_.RunInventory = true;
        record_.Os2Client = val == "os2";
      } else {
        return Fail(key_ + ": not a list");
      }
    } catch (const Fault& f) {
      // Text throws its fault; caught here, it becomes a plain false for the parser instead of an
      // exception passing through it.
      return Fail(f.Text);
    }
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return Value("an object");
  }
  bool key(string_t& val) override {
    key_ = val;
    // Cleared for each key, so that a value after "id" or "log" is not taken for an entry of the
    // list read before.
    list_ = nullptr;
    for (const ListField& l : kLists)
      if (key_ == l.Key) list_ = &l;
    if (!list_ && key_ != "id" && key_ != "log" && key_ != "inventory")
      return Fail("unknown key \"" + key_ + "\"");
    if (!seen_.insert(key_).second) return Fail("the key \"" + key_ + "\" is given twice");
    return true;
  }
  bool end_object() override {
    // An object inside another is refused in start_object, so the one ending here is the
    // outermost.
    depth_ = 0;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return Fail("not a JSON object");
    // A list under "log" or inside another list goes to Value, which words the fault by depth:
    // "log: not a string", "dloads[2]: not a string".
    if (depth_ != 1 || !list_) return Value("a list");
    depth_ = 2;
    slot_ = 1;
    return true;
  }
  bool end_array() override {
    depth_ = 1;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // A syntax error, or a number too large for any type ("1e999"): "[json.exception.
    // parse_error.101] parse error at ...", told without the tag.
    const std::string what = e.what();
    // The 2 skips the closing bracket and the blank after it.
    return Fail("not JSON: " + what.substr(what.find(']') + 2));
  }

 private:
  // A value of a kind the key does not take.
  bool Value(const char* kind) {
    if (depth_ == 0) return Fail("not a JSON object");
    if (depth_ == 2) return Fail(Where() + ": not a string");
    // A null `kind` stands for JSON null, which "inventory" alone takes; elsewhere it is a fault
    // like any other wrong kind.
    if (key_ == "inventory" && kind == nullptr) {
      record_.RunInventory = false;
      return true;
    }
    if (key_ == "inventory") return Fail("inventory: \"dos\", \"os2\" or null");
    if (list_) return Fail(key_ + ": not a list");
    return Fail(key_ + ": not a string");
  }
  bool Value(std::nullptr_t) { return Value(static_cast<const char*>(nullptr)); }
  std::string Where() const { return key_ + "[" + std::to_string(slot_) + "]"; }
  bool Entry(const std::string& val) {
    // slot_ is where the next entry goes. With a limit of 25, the 25th entry fills slot 25 and
    // leaves slot_ at 26, so one more is refused before the array is touched.
    if (slot_ > MaxListEntries)
      return Fail(key_ + ": more than " + std::to_string(MaxListEntries) + " entries");
    std::string text = Text(val, Where());
    // The writers skip empty slots, so an empty entry would vanish from the list unseen.
    if (text.empty()) return Fail(Where() + ": empty");
    (record_.*list_->Slots)[slot_++] = std::move(text);
    return true;
  }
  bool Fail(std::string text) {
    // The first fault is the one told; the false makes the parser stop.
    if (fault_.empty()) fault_ = std::move(text);
    return false;
  }

  ClientIdDefinition& record_;
  int depth_ = 0;  // 1 inside the object, 2 inside one of its lists
  std::string key_;
  const ListField* list_ = nullptr;
  int slot_ = 1;
  std::set<std::string> seen_;
  std::string fault_;
};

// Appends `utf8` as a JSON string, escaped as dump() escapes it.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char hex[] = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendList(std::string& out, const IdSlots& slots) {
  out += '[';
  bool first = true;
  for (int i = 1; i <= MaxListEntries; ++i) {
    if (slots[i].empty()) continue;
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, dos::Cp437ToUtf8(slots[i]));
  }
  out += ']';
}

}  // namespace

bool Utf8ToCp437Exactly(std::string_view utf8, std::string& cp437) {
  // `cp437` is overwritten even when the answer is false, so callers use it only after true.
  cp437 = dos::Utf8ToCp437(utf8);
  return dos::Cp437ToUtf8(cp437) == utf8;
}

void AppendIdJsonLine(std::string& out, const ClientIdDefinition& record) {
  // Keys and their order must stay those of IdToJson, where ordered_json keeps them as inserted; a
  // key added to one belongs in the other.
  out += "{\"id\":";
  AppendJsonString(out, dos::Cp437ToUtf8(record.Id));
  out += ",\"log\":";
  AppendJsonString(out, dos::Cp437ToUtf8(record.Passwords[0]));
  out += ",\"passwords\":";
  AppendList(out, record.Passwords);
  out += ",\"inventory\":";
  out += record.RunInventory ? (record.Os2Client ? "\"os2\"" : "\"dos\"") : "null";
  out += ",\"before\":";
  AppendList(out, record.PreCommands);
  out += ",\"dloads\":";
  AppendList(out, record.DloadNames);
  out += ",\"after\":";
  AppendList(out, record.PostCommands);
  out += "}\n";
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

ReadResult<ClientIdDefinition> ReadImportLine(std::string_view line) {
  using Result = ReadResult<ClientIdDefinition>;
  if (line.size() > kMaxImportLineLength)
    return Result::Failure("longer than " + std::to_string(kMaxImportLineLength) + " bytes");
  ClientIdDefinition record;
  RecordReader reader(record);
  // The reader holds a reference to `record`, so a failed parse leaves it half filled; it is
  // dropped with the failure. Text after the closing brace fails the parse too.
  if (!ordered_json::sax_parse(line, &reader)) return Result::Failure(reader.fault());
  if (!reader.sawId()) return Result::Failure("no \"id\"");
  // Entry fills slots from 1 without gaps, so an empty slot 1 means the list was [].
  if (!reader.sawPasswords() || record.Passwords[1].empty())
    return Result::Failure("passwords: an ID needs at least one password");
  if (auto bad = FirstUnreadableValue(record))
    return Result::Failure(ImportFieldName(*bad) + ": " + bad->Reason);
  return record;
}

std::string ImportFieldName(const UnreadableValue& value) {
  std::string where = FieldKey(value.Where);
  // Slots count from 1, so "dloads[2]" is the second entry.
  if (value.Where != UnreadableValue::Log) where += "[" + std::to_string(value.Slot) + "]";
  return where;
}

std::string ForEachImportRecord(std::string_view text,
                                const std::function<void(ImportRecord&)>& take) {
  std::map<std::string, size_t> seen;  // ID -> its line
  size_t lineNo = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    // A last line without a line end runs to the end of the text; `pos` then passes the size and
    // ends the loop.
    if (end == std::string_view::npos) end = text.size();
    ImportRecord r;
    // A view into `text`, which must outlive any record kept by `take`.
    r.Text = text.substr(pos, end - pos);
    r.Line = ++lineNo;
    pos = end + 1;
    // Blank lines were counted above, so line numbers match the input. A carriage return before
    // the line end counts as blank here and as white space to the parser.
    if (r.Text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    ReadResult<ClientIdDefinition> read = ReadImportLine(r.Text);
    if (!read) return at + read.Why();
    r.Record = std::move(*read);
    // The map takes its own copy of the ID, as `take` may move the record away. IDs are upper case
    // by now, so "client7" and "CLIENT7" clash.
    auto [it, fresh] = seen.emplace(r.Record.Id, lineNo);
    if (!fresh)
      return at + "ID " + dos::Cp437ToUtf8(r.Record.Id) + " is on line " +
             std::to_string(it->second) + " already";
    take(r);
  }
  return "";
}

ReadResult<std::vector<ImportRecord>> ReadImportRecords(std::string_view text) {
  std::vector<ImportRecord> out;
  std::string fault =
      ForEachImportRecord(text, [&out](ImportRecord& r) { out.push_back(std::move(r)); });
  // Records collected before the fault are dropped: the caller gets all or none.
  if (!fault.empty()) return ReadResult<std::vector<ImportRecord>>::Failure(fault);
  return out;
}
