/*
 * Converts a client's ID record to and from its text file of KEY=value lines and comment rows.
 * ForEachIdLine is the one source of the layout, shared by the line list, the byte string and the
 * file writer, while ReadIdLines does the reverse for both ReadIdRecord forms and counts what a
 * save would drop. The two must agree on keys, placeholders and order. FirstUnreadableValue tells
 * beforehand which value would not survive that round trip. ClientId and IdFileName are the shared
 * record and path that WriteIdFile and ReadIdFile work on.
 */
#include "definitions/id_file.h"

#include <string_view>
#include <utility>

#include "definitions/home_dir.h"
#include "definitions/name_rules.h"
#include "definitions/wording.h"

ClientIdDefinition ClientId;
dos::DosPath IdFileName;

namespace {

void ClearSlots(IdSlots& slots) {
  // Starts at 1 because slot 0 is no list entry: in Passwords it holds the log name, which
  // therefore survives ClearClientId.
  for (int i = 1; i <= EndSlot; ++i) slots[i].clear();
}

// The inventory line "CMD=TALLYD  <id>" and its OS/2 twin; a command such as TALLYDUMP is the
// administrator's own and is kept.
bool IsInventoryCommand(std::string_view value) {
  for (std::string_view program : {"TALLYD", "TALLYO"}) {
    if (value.substr(0, program.size()) == program &&
        (value.size() == program.size() || value[program.size()] == ' ')) {
      return true;
    }
  }
  return false;
}

const char* const kHeaderStart = "******* ZEMPRAL IDENTIFICATION FILE FOR ";
const char* const kHeaderEnd = " ******";

// The comment rows the writer puts in every file, upper-cased as the reader sees them.
bool IsOwnCommentRow(std::string_view line) {
  static const char* const rows[] = {
      "*** LOG FILE NAME ***",
      "*** PASSWORDS FOR THIS ID ***",
      "*** COMMANDS EXECUTED BEFORE ANY FILE MOVEMENT ***",
      "*******  DUMMY CMD ENTRY TO BE EDITED  *******",
      "******* NULL DLOAD ENTRY TO BE EDITED *******",
      "*** COMMANDS EXECUTED AFTER ANY FILE MOVEMENT ***",
  };
  for (const char* row : rows)
    if (line == row) return true;
  std::string_view start = kHeaderStart, end = kHeaderEnd;
  // The length test comes first so that the start and the end cannot overlap in a short line.
  return line.size() >= start.size() + end.size() && line.substr(0, start.size()) == start &&
         line.substr(line.size() - end.size()) == end;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Puts `value` into the slot `next` names and advances it; past the last slot it is dropped
// and counted.
void Take(IdSlots& slots, int& next, std::string&& value, IdFileReport& report) {
  // Empty values past the limit are not counted, as nothing is lost with them. Within the limit an
  // empty value does use up a slot: PW=A, PW=, PW=B fill slots 1 to 3, and a save then writes only
  // A and B.
  if (next > MaxListEntries) {
    if (!value.empty()) ++report.EntriesPastLimit;
    return;
  }
  slots[next++] = std::move(value);
}

}  // namespace

std::vector<std::string> DropParts(const IdFileReport& r) {
  std::vector<std::string> parts;
  if (r.EntriesPastLimit)
    parts.push_back(Counted(r.EntriesPastLimit, "entry past the 25th", "entries past the 25th"));
  if (r.CutValues)
    parts.push_back(
        Counted(r.CutValues, "value cut at 255 characters", "values cut at 255 characters"));
  if (r.OtherLines) parts.push_back(Counted(r.OtherLines, "other line", "other lines"));
  return parts;
}

// Empties the four lists only; Id, the log name and the inventory flags stay. ResetClientId clears
// those too.
void ClearClientId() {
  ClearSlots(ClientId.Passwords);
  ClearSlots(ClientId.DloadNames);
  ClearSlots(ClientId.PostCommands);
  ClearSlots(ClientId.PreCommands);
}

dos::DosPath IdFilePath(const std::string& id) {
  return HomePath("USERIDS\\" + id + ".ID");
}

dos::FolderFile IdFile(const std::string& id) {
  return DefinitionFile(DefinitionFolder("USERIDS"), id + ".ID");
}

void WriteIdFile() {
  WriteIdFileTo(IdFile(ClientId.Id), nullptr);
}

void WriteIdFileTo(const dos::FolderFile& target, const dos::FileStamp* expected) {
  WriteIdRecord(ClientId, target, expected);
}

namespace {

// Each line of the file of `id`, in order, to `line`.
template <typename F>
void ForEachIdLine(const ClientIdDefinition& id, F line) {
  // Skips empty slots, so gaps in a list close up when the file is read again.
  auto list = [&line](std::string_view key, const IdSlots& slots) {
    for (int i = 1; i <= MaxListEntries; ++i) {
      if (!slots[i].empty()) line(key, slots[i]);
    }
  };
  line("******* ZEMPRAL IDentification file for ", id.Id + " ******");
  line("*** log file name ***", "");
  line("LOG=", id.Passwords[0]);
  line("*** PassWords for this ID ***", "");
  list("PW=", id.Passwords);
  line("*** Commands executed before any file movement ***", "");
  line("*******  Dummy CMD entry to be edited  *******", "");
  // The two blanks before the ID matter: ReadIdLines takes the line as this ID's own only when it
  // matches exactly.
  if (id.RunInventory) line(id.Os2Client ? "CMD=TALLYO  " : "CMD=TALLYD  ", id.Id);
  line("CMD=NULL", "");
  list("CMD=", id.PreCommands);
  line("******* NULL DLOAD entry to be edited *******", "");
  // Written even when DLOADs follow or there are none: the first DLOAD line is what makes the
  // reader put later CMD lines into PostCommands instead of PreCommands.
  line("DLOAD=NULL", "");
  list("DLOAD=", id.DloadNames);
  line("*** Commands executed after any file movement ***", "");
  line("*******  Dummy CMD entry to be edited  *******", "");
  line("CMD=NULL", "");
  list("CMD=", id.PostCommands);
}

}  // namespace

std::vector<std::string> IdFileLines(const ClientIdDefinition& id) {
  std::vector<std::string> lines;
  ForEachIdLine(id, [&lines](std::string_view start, std::string_view rest) {
    lines.emplace_back(start).append(rest);
  });
  return lines;
}

std::string IdFileBytes(const ClientIdDefinition& id) {
  std::string bytes;
  ForEachIdLine(id, [&bytes](std::string_view start, std::string_view rest) {
    bytes.append(start).append(rest).append("\r\n");
  });
  return bytes;
}

void WriteIdRecord(const ClientIdDefinition& id, const dos::FolderFile& target,
                   const dos::FileStamp* expected) {
  // ID files hold passwords.
  dos::TextWriter out(target, dos::NewFileMode::Private);
  ForEachIdLine(id, [&out](std::string_view start, std::string_view rest) {
    out.WriteLine(std::string(start).append(rest));
  });
  out.Close(expected);
}

IdFileReport ReadIdFile() {
  return ReadIdRecord(IdFileName, ClientId);
}

namespace {

// Fills `id` without emptying it first: slots the file has no line for keep what they held, so the
// caller clears them beforehand. id.Id must already be set, in capitals, since inventory lines are
// compared with it. RunInventory ends up false whatever the file says; the line found is told in
// report.Inventory.
IdFileReport ReadIdLines(dos::TextReader& in, ClientIdDefinition& id) {
  IdFileReport report;
  id.RunInventory = false;
  report.Stamp = in.Stamp();
  int nextPassword = 1, nextDload = 1, nextPre = 1, nextPost = 1;
  bool afterDload = false;
  int logLines = 0;  // LOG lines with a value: all but the last are replaced
  std::string line;
  while (in.ReadLine(line)) {
    UpperCaseInPlace(line);
    const bool cut = in.LastLineCut();
    size_t eq = line.find('=');
    // The key runs through the first "=", so a value may hold more of them: "CMD=SET A=B" gives
    // "CMD=" and "SET A=B". A blank before the key makes it an unknown one.
    std::string_view key =
        eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq + 1);
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    bool data = true;
    if (key == "LOG=") {
      id.Passwords[0] = value;
      if (!value.empty()) ++logLines;
    } else if (key == "PW=") {
      Take(id.Passwords, nextPassword, std::move(value), report);
    } else if (key == "DLOAD=") {
      afterDload = true;
      if (value != "NULL") Take(id.DloadNames, nextDload, std::move(value), report);
    } else if (key == "CMD=") {
      if (IsInventoryCommand(value)) {
        const bool own = value == "TALLYD  " + id.Id || value == "TALLYO  " + id.Id;
        // Position 5 is the letter in which TALLYD and TALLYO differ.
        if (own && report.Inventory == InventoryLine::None) {
          // The first counts; a save writes one line, so any later one is dropped.
          report.Inventory = value[5] == 'D' ? InventoryLine::Dos : InventoryLine::Os2;
        } else {
          ++report.OtherLines;  // another ID's, a second one, or a command of that name
        }
        continue;
      }
      if (value == "NULL") continue;
      if (afterDload) {
        Take(id.PostCommands, nextPost, std::move(value), report);
      } else {
        Take(id.PreCommands, nextPre, std::move(value), report);
      }
    } else {
      data = false;
      // Whatever the writer would not produce again is counted, since a save loses it.
      if (!IsBlank(line) && !IsOwnCommentRow(line)) ++report.OtherLines;
    }
    if (data && cut) ++report.CutValues;
  }
  in.Close();
  // Three LOG lines with values add 2, as each value replaces the one before.
  if (logLines > 1) report.OtherLines += logLines - 1;
  return report;
}

}  // namespace

IdFileReport ReadIdRecord(const dos::DosPath& path, ClientIdDefinition& id) {
  // A file in USERIDS is read beneath its folder and remembered in report.File; one elsewhere is
  // read by its path and leaves report.Opened instead.
  if (auto file = FileInFolder("USERIDS", path)) return ReadIdRecord(*file, id);
  dos::TextReader in(path);
  IdFileReport report = ReadIdLines(in, id);
  report.Opened = in.Opened();
  return report;
}

IdFileReport ReadIdRecord(const dos::FolderFile& file, ClientIdDefinition& id, std::string* bytes) {
  dos::TextReader in(file);
  in.KeepBytes(bytes);
  IdFileReport report = ReadIdLines(in, id);
  report.File = file;
  return report;
}

std::string IdFromFileName(const std::string& path) {
  // Drops the last three characters whatever they are, then the folders: "USERIDS\A.ID" gives "A".
  // A path shorter than three characters gives "".
  std::string id = path.size() >= 3 ? path.substr(0, path.size() - 3) : "";
  size_t slash = id.find_last_of('\\');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

std::string LogNameOf(const std::string& entry) {
  return entry.empty() ? "ZEMPRAL.LOG" : entry + ".LOG";
}

std::string LogStem(const std::string& log) {
  const std::string ending = ".LOG";
  // A bare ".LOG" is left as it is, since its stem would be empty and LogNameOf turns an empty
  // entry into the default name.
  return log.size() > ending.size() &&
                 log.compare(log.size() - ending.size(), ending.size(), ending) == 0
             ? log.substr(0, log.size() - ending.size())
             : log;
}

namespace {

// Why the line `key` + `value` would not read back as `value`; "" when it would.
std::string UnreadableReason(std::string_view key, const std::string& value, bool listed) {
  // ReadIdLines upper-cases each line, so a value with small letters would come back changed.
  for (char c : value) {
    if (c == '\r' || c == '\n') return "holds a line end";
    if (c == '\x1A') return "holds a Ctrl-Z, which ends the file";
    if (c >= 'a' && c <= 'z') return "holds lower-case letters";
  }
  // The key counts towards the line: a value that just fits after "PW=" is three characters too
  // long after "DLOAD=".
  if (key.size() + value.size() > dos::kMaxLineLength)
    return "is longer than " + std::to_string(dos::kMaxLineLength - key.size()) + " characters";
  // The log name stops here, because the reader stores what follows LOG= as it is, NULL included.
  if (!listed) return "";
  // NULL is a usable password, as the reader skips that word only for DLOAD and CMD.
  if (key != "PW=" && value == "NULL") return "is NULL, the placeholder for no entry";
  if (key == "CMD=" && IsInventoryCommand(value)) return "is read as an inventory line";
  return "";
}

}  // namespace

std::optional<UnreadableValue> FirstUnreadableValue(const ClientIdDefinition& id) {
  // The log name goes first and is reported with index 0; the lists follow in file order with
  // their slot numbers. Empty slots pass, since no test applies to an empty value.
  std::string why = UnreadableReason("LOG=", id.Passwords[0], false);
  if (!why.empty()) return UnreadableValue{UnreadableValue::Log, 0, why};
  const struct {
    UnreadableValue::Field Field;
    const char* Key;
    const IdSlots* Slots;
  } lists[] = {{UnreadableValue::Password, "PW=", &id.Passwords},
               {UnreadableValue::PreCommand, "CMD=", &id.PreCommands},
               {UnreadableValue::DloadName, "DLOAD=", &id.DloadNames},
               {UnreadableValue::PostCommand, "CMD=", &id.PostCommands}};
  for (const auto& l : lists) {
    for (int i = 1; i <= MaxListEntries; ++i) {
      why = UnreadableReason(l.Key, (*l.Slots)[i], true);
      if (!why.empty()) return UnreadableValue{l.Field, i, why};
    }
  }
  return std::nullopt;
}

void ResetClientId() {
  ClientId = ClientIdDefinition{};
  IdFileName = dos::DosPath();
}
