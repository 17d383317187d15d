// zemctl's commands that read ID files: list, show, export.
#include "ctl/id_commands.h"

#include <sysexits.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/id_json.h"
#include "ctl/id_records.h"
#include "ctl/option_rules.h"
#include "ctl/output.h"
#include "definitions/id_file.h"
#include "dos/run_error.h"

using nlohmann::ordered_json;

namespace {

// Reads every ID file of USERIDS (or of the IDs named, each of which must be there before
// anything is read) and gives each to `take`; goes on past a file it cannot read. The exit
// status of the first such file, else 0.
int ForEachId(const std::vector<std::string>& given,
              const std::function<void(const std::string& id, IdRead& read)>& take) {
  // Just one of these two is used: an empty `given` means the whole folder.
  std::optional<FolderFiles> all;
  std::vector<std::pair<std::string, dos::FolderFile>> named;
  if (given.empty()) {
    all.emplace("USERIDS", ".ID");
  } else {
    for (const std::string& g : given) {
      std::string id = IdValue(g);
      dos::FolderFile file = ExistingIdFile(id);
      named.emplace_back(std::move(id), std::move(file));
    }
  }
  Unreadable unreadable;
  const size_t count = all ? all->size() : named.size();
  // One record serves all the files and the next read replaces it, so `take` must copy whatever it
  // wants to keep.
  IdRead r;
  for (size_t k = 0; k < count; ++k) {
    const std::string& id = all ? all->Name(k) : named[k].first;
    // Only the read is guarded: a RunError thrown by `take` ends the run instead of counting as an
    // unreadable file.
    try {
      r = ReadId(id, all ? all->File(k) : named[k].second);
    } catch (const dos::RunError& e) {
      unreadable.Tell(e);
      continue;
    }
    take(id, r);
  }
  if (all) TellLeftOut(all->LeftOut, "USERIDS", "ID");
  return unreadable.Status;
}

bool Names(const ClientIdDefinition& d, const std::string& dload) {
  // List entries start at 1; slot 0 stands apart, as with Passwords, where it is shown as LOG. The
  // match is exact, case included.
  for (int i = 1; i <= MaxListEntries; ++i)
    if (d.DloadNames[i] == dload) return true;
  return false;
}

ordered_json LongJson(const IdRead& r) {
  ordered_json o = IdToJson(r.Record);
  // The long list tells only how many passwords there are: the list itself is taken out, and three
  // of them become "password_count": 3 near the end of the object.
  o.erase("passwords");
  o["password_count"] = ListOf(r.Record.Passwords).size();
  o["drops"] = r.Report.Drops();
  return o;
}

}  // namespace

int IdList(bool longForm, bool json, const std::optional<std::string>& dloadText) {
  std::optional<std::string> dload;
  // Any name an ID file may hold, hand-made ones too: the IDs that name a DLOAD gone or
  // misspelled are found the same way.
  if (dloadText) dload = OptionValue("--dload", *dloadText);
  Output out;
  // Only names are wanted here, so no ID file is opened. With a DLOAD to look for, even the short
  // form must read every file, as the DLOAD names are inside.
  if (!longForm && !dload) {
    const FolderFiles ids("USERIDS", ".ID");
    ListNames(out, ids, json);
    TellLeftOut(ids.LeftOut, "USERIDS", "ID");
    return out.Close(0);
  }
  Table table;
  if (longForm && !json)
    table.Row({"ID", "LOG", "PASSWORDS", "INVENTORY", "BEFORE", "AFTER", "DLOADS"});
  JsonList list(out);
  const int status = ForEachId({}, [&](const std::string& id, IdRead& r) {
    const ClientIdDefinition& d = r.Record;
    if (dload && !Names(d, *dload)) return;
    if (json) {
      list.Add(longForm ? LongJson(r) : ordered_json(id));
    } else if (!longForm) {
      out << id << "\n";
    } else {
      std::string names;
      for (const std::string& n : ListOf(d.DloadNames))
        names += (names.empty() ? "" : " ") + Utf8(n);
      table.Row({id, Utf8(d.Passwords[0]), std::to_string(ListOf(d.Passwords).size()),
                 InventoryName(d), std::to_string(ListOf(d.PreCommands).size()),
                 std::to_string(ListOf(d.PostCommands).size()), names});
    }
  });
  if (json) {
    list.End();
    out << "\n";
  } else if (longForm) {
    table.Print(out);
  }
  return out.Close(status);
}

int IdShow(const std::string& idText, bool json) {
  const std::string id = IdValue(idText);
  const dos::FolderFile file = ExistingIdFile(id);
  const IdRead r = ReadId(id, file);
  const ClientIdDefinition& d = r.Record;
  Output out;
  if (json) {
    out << JsonDocument(IdToJson(d));
    // Told as a note so that the output holds just the JSON document; the table form has a row for
    // it instead.
    if (r.Report.Drops()) Note(NativeOf(file) + ": a save would drop " + DropText(r.Report));
    return out.Close(0);
  }
  Table t;
  // The label stands on the first row only: two passwords give "Passwords" and then "" in the
  // first column. An empty list still gets one row, with "-".
  auto list = [&t](const char* label, const IdSlots& slots) {
    std::vector<std::string> entries = ListOf(slots);
    if (entries.empty()) t.Row({label, "-"});
    for (size_t i = 0; i < entries.size(); ++i) t.Row({i ? "" : label, Utf8(entries[i])});
  };
  t.Row({"ID", id});
  t.Row({"File", NativeOf(*r.Report.File)});
  t.Row({"LOG", Utf8(d.Passwords[0])});
  list("Passwords", d.Passwords);
  t.Row({"Inventory", InventoryName(d)});
  list("Before", d.PreCommands);
  list("DLOADs", d.DloadNames);
  list("After", d.PostCommands);
  if (r.Report.Drops()) t.Row({"A save drops", DropText(r.Report)});
  t.Print(out);
  return out.Close(0);
}

int IdExport(const std::vector<std::string>& given, bool json) {
  Output out;
  JsonList list(out);
  std::string line;
  const int status = ForEachId(given, [&](const std::string&, IdRead& r) {
    // A note, not a refusal: the record is exported all the same, without the dropped entries.
    if (r.Report.Drops())
      Note(NativeOf(*r.Report.File) + ": left out as a save drops them: " + DropText(r.Report));
    if (json) {
      // As JSON the records form one array; otherwise each is a line by itself, written as soon as
      // its file is read.
      list.Add(IdToJson(r.Record));
      return;
    }
    // AppendIdJsonLine adds to the end of the string, so without this each write would repeat the
    // records before it. Keeping the string outside the lambda lets its memory be used again.
    line.clear();
    AppendIdJsonLine(line, r.Record);
    out << line;
  });
  if (json) {
    list.End();
    out << "\n";
  }
  // The array has been closed even if some files failed, so the output stays complete JSON and the
  // status alone tells that an ID is missing from it.
  return out.Close(status);
}
