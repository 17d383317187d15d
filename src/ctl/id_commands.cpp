#include "ctl/id_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/id_json.h"
#include "ctl/input.h"
#include "ctl/option_rules.h"
#include "ctl/output.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dos/directory_names.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"
#include "dos/text_file.h"

using nlohmann::ordered_json;

namespace {

std::vector<std::string> ListOf(const IdSlots& slots) {
  std::vector<std::string> list;
  for (int i = 1; i <= MaxListEntries; ++i)
    if (!slots[i].empty()) list.push_back(slots[i]);
  return list;
}

void SetList(IdSlots& slots, const std::vector<std::string>& list) {
  for (int i = 1; i <= EndSlot; ++i) slots[i].clear();
  for (size_t i = 0; i < list.size(); ++i) slots[i + 1] = list[i];
}

std::string ShownIdFile(const std::string& id) {
  return "USERIDS\\" + id + ".ID";
}

dos::DosPath ExistingIdFile(const std::string& id) {
  RequireFolder("USERIDS");
  dos::DosPath path = IdFilePath(id);
  if (!dos::StampOf(path).Exists)
    Refuse(EX_NOINPUT, "no ID " + Utf8(id) + ": " + NativeShown(path) + " does not exist");
  return path;
}

struct IdRead {
  ClientIdDefinition record;
  IdFileReport report;
};

// The file's inventory line is the record's answer to the two questions.
IdRead ReadId(const std::string& id, const dos::DosPath& path) {
  IdRead r;
  r.record.Id = id;
  r.report = ReadIdRecord(path, r.record);
  r.record.RunInventory = r.report.Inventory != InventoryLine::None;
  r.record.Os2Client = r.report.Inventory == InventoryLine::Os2;
  return r;
}

std::string DropText(const IdFileReport& report) {
  std::vector<std::string> parts = DropParts(report);
  std::string text;
  for (size_t k = 0; k < parts.size(); ++k)
    text += (k ? (k + 1 == parts.size() ? " and " : ", ") : "") + parts[k];
  return text;
}

const char* InventoryName(const ClientIdDefinition& r) {
  return !r.RunInventory ? "none" : r.Os2Client ? "os2" : "dos";
}

// Whether the file holds exactly `bytes`: no more of it is read than that, and only a regular
// file can (a link to a device named like an ID is never read to its end).
bool HoldsBytes(const dos::DosPath& path, const std::string& bytes) {
  int err = 0;
  auto native = dos::ResolvePath(path, false, &err);
  if (!native) return false;
  int fd = open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string data;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(bytes.size());
  if (same) {
    data.resize(bytes.size() + 1);
    size_t got = 0;
    for (ssize_t n; got < data.size(); got += size_t(n)) {
      n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR)
        n = 0;
      else if (n <= 0)
        break;
    }
    same = got == bytes.size() && data.compare(0, got, bytes) == 0;
  }
  close(fd);
  return same;
}

std::string IdFileBytes(const ClientIdDefinition& record) {
  std::string bytes;
  for (const std::string& line : IdFileLines(record)) bytes += line + "\r\n";
  return bytes;
}

enum class Saved { Created, Replaced, Unchanged };

// Writes `record` into `target` by the save rules, unless the file holds those very bytes.
// `seen` is the file as last looked at: a file changed since throws dos::ChangedWhileSaving.
Saved Save(const ClientIdDefinition& record, const dos::DosPath& target,
           const dos::FileStamp& seen) {
  if (seen.Exists && HoldsBytes(target, IdFileBytes(record))) return Saved::Unchanged;
  dos::QuitHold hold;
  WriteIdRecord(record, target, &seen);
  return seen.Exists ? Saved::Replaced : Saved::Created;
}

const char* SavedWord(Saved s) {
  return s == Saved::Created ? "created" : s == Saved::Replaced ? "replaced" : "unchanged";
}

[[noreturn]] void ChangedWhileWriting(const std::string& id) {
  Refuse(EX_TEMPFAIL, ShownIdFile(id) + " changed while it was read; nothing written, try again");
}

}  // namespace

int IdList(bool longForm, bool json) {
  const FolderFiles ids("USERIDS", ".ID");
  Output out;
  Unreadable unreadable;
  if (!longForm) {
    ListNames(out, ids, json);
  } else {
    // JSON one object a line, written as it is read.
    Table table;
    table.Row({"ID", "LOG", "PASSWORDS", "INVENTORY", "BEFORE", "AFTER", "DLOADS"});
    const char* separator = "[\n";
    for (size_t k = 0; k < ids.size(); ++k) {
      IdRead r;
      try {
        r = ReadId(ids.Name(k), ids.Path(k));
      } catch (const dos::RunError& e) {
        unreadable.Tell(e);
        continue;
      }
      const ClientIdDefinition& d = r.record;
      if (json) {
        ordered_json o = IdToJson(d);
        o.erase("passwords");
        o["password_count"] = ListOf(d.Passwords).size();
        o["drops"] = r.report.Drops();
        out << separator << o.dump();
        separator = ",\n";
      } else {
        std::string names;
        for (const std::string& n : ListOf(d.DloadNames))
          names += (names.empty() ? "" : " ") + Utf8(n);
        table.Row({ids.Name(k), Utf8(d.Passwords[0]), std::to_string(ListOf(d.Passwords).size()),
                   InventoryName(d), std::to_string(ListOf(d.PreCommands).size()),
                   std::to_string(ListOf(d.PostCommands).size()), names});
      }
    }
    if (json) {
      out << (*separator == '[' ? "[" : "\n") << "]\n";
    } else {
      table.Print(out);
    }
  }
  TellLeftOut(ids.LeftOut, "USERIDS", "ID");
  return out.Close(unreadable.status);
}

int IdShow(const std::string& idText, bool json) {
  const std::string id = IdValue(idText);
  const IdRead r = ReadId(id, ExistingIdFile(id));
  const ClientIdDefinition& d = r.record;
  Output out;
  if (json) {
    out << IdToJson(d).dump(2) << "\n";
  } else {
    Table t;
    auto list = [&t](const char* label, const IdSlots& slots) {
      std::vector<std::string> entries = ListOf(slots);
      if (entries.empty()) t.Row({label, "-"});
      for (size_t i = 0; i < entries.size(); ++i) t.Row({i ? "" : label, Utf8(entries[i])});
    };
    t.Row({"ID", id});
    t.Row({"File", NativeShown(r.report.Opened)});
    t.Row({"LOG", Utf8(d.Passwords[0])});
    list("Passwords", d.Passwords);
    t.Row({"Inventory", InventoryName(d)});
    list("Before", d.PreCommands);
    list("DLOADs", d.DloadNames);
    list("After", d.PostCommands);
    if (r.report.Drops()) t.Row({"A save drops", DropText(r.report)});
    t.Print(out);
  }
  if (json && r.report.Drops()) Note(ShownIdFile(id) + ": a save would drop " + DropText(r.report));
  return out.Close(0);
}

int IdCreate(const IdCreateOptions& o) {
  ClientIdDefinition d;
  d.Id = IdValue(o.Id);
  d.Passwords[0] = LogValue(o.Log.value_or(""));
  d.RunInventory = o.Inventory.has_value();
  d.Os2Client = o.Inventory == "os2";
  std::vector<std::string> dloads;
  for (const std::string& n : o.Dloads) dloads.push_back(NameValue("--dload", n));
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--dload", dloads.size());
  CheckCount("--after", after.size());
  SetList(d.PreCommands, before);
  SetList(d.DloadNames, dloads);
  SetList(d.PostCommands, after);
  const std::vector<std::string> passwords = ReadPasswords(o.PasswordsFrom);
  for (size_t i = 0; i < passwords.size(); ++i) d.Passwords[i + 1] = passwords[i];
  CheckReadsBack(d, "--dload");

  CheckDefinitionFolder("USERIDS");
  const dos::DosPath target = IdFilePath(d.Id);
  const dos::FileStamp seen = dos::StampOf(target);
  if (seen.Exists && !o.Replace)
    Refuse(EX_CANTCREAT, ShownIdFile(d.Id) + " exists; --replace replaces it");
  Saved saved;
  try {
    saved = Save(d, target, seen);
  } catch (const dos::ChangedWhileSaving&) {
    ChangedWhileWriting(d.Id);
  }
  Output out;
  out << SavedWord(saved) << " " << d.Id << "\n";
  return out.Close(0);
}

int IdSet(const IdSetOptions& o) {
  const std::string id = IdValue(o.Id);
  // Every value given is checked before the file is read (the passwords right after).
  std::optional<std::string> log;
  if (o.Log) log = LogValue(*o.Log);
  std::vector<std::string> add, remove;
  for (const std::string& n : o.AddDloads) add.push_back(NameValue("--add-dload", n));
  // A name to take away may be one a hand edit put there, valid or not.
  for (const std::string& n : o.RemoveDloads) remove.push_back(OptionValue("--remove-dload", n));
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--after", after.size());
  const dos::DosPath path = ExistingIdFile(id);
  IdRead r = ReadId(id, path);
  if (r.report.Drops() && !o.Force)
    Refuse(EX_DATAERR, ShownIdFile(id) + ": a save would drop " + DropText(r.report) +
                           "; --force saves all the same");
  // Read after the file: while a slow producer writes them, the console may save the file,
  // and the save below then stops rather than overwrite that.
  std::vector<std::string> passwords;
  if (o.PasswordsFrom) passwords = ReadPasswords(*o.PasswordsFrom);
  ClientIdDefinition& d = r.record;
  if (log) d.Passwords[0] = *log;
  if (o.PasswordsFrom) SetList(d.Passwords, passwords);
  if (ListOf(d.Passwords).empty())
    Refuse(EX_DATAERR, ShownIdFile(id) + " has no password; --passwords-from gives it some");
  if (o.Inventory) {
    d.RunInventory = *o.Inventory != "none";
    d.Os2Client = *o.Inventory == "os2";
  }
  std::vector<std::string> dloads = ListOf(d.DloadNames);
  for (const std::string& n : remove)
    dloads.erase(std::remove(dloads.begin(), dloads.end(), n), dloads.end());
  for (const std::string& n : add)
    if (std::find(dloads.begin(), dloads.end(), n) == dloads.end()) dloads.push_back(n);
  CheckCount("--add-dload", dloads.size());
  SetList(d.DloadNames, dloads);
  if (o.NoBefore || !before.empty()) SetList(d.PreCommands, before);
  if (o.NoAfter || !after.empty()) SetList(d.PostCommands, after);
  CheckReadsBack(d, "--add-dload");

  Saved saved;
  try {
    // Back into the very file read, where it stands; a change since it was read stops it.
    saved = Save(d, r.report.Opened, r.report.Stamp);
  } catch (const dos::ChangedWhileSaving&) {
    ChangedWhileWriting(id);
  }
  Output out;
  out << (saved == Saved::Unchanged ? "unchanged " : "changed ") << id << "\n";
  return out.Close(0);
}

int IdExport(const std::vector<std::string>& given) {
  std::optional<FolderFiles> all;
  std::vector<std::pair<std::string, dos::DosPath>> named;
  if (given.empty()) {
    all.emplace("USERIDS", ".ID");
  } else {
    // Every ID named must be there before anything is printed.
    for (const std::string& g : given) {
      std::string id = IdValue(g);
      dos::DosPath path = ExistingIdFile(id);
      named.emplace_back(std::move(id), std::move(path));
    }
  }
  Output out;
  Unreadable unreadable;
  const size_t count = all ? all->size() : named.size();
  for (size_t k = 0; k < count; ++k) {
    const std::string& id = all ? all->Name(k) : named[k].first;
    IdRead r;
    try {
      r = ReadId(id, all ? all->Path(k) : named[k].second);
    } catch (const dos::RunError& e) {
      unreadable.Tell(e);
      continue;
    }
    if (r.report.Drops())
      Note(ShownIdFile(id) + ": left out as a save drops them: " + DropText(r.report));
    out << IdToJson(r.record).dump() << "\n";
  }
  if (all) TellLeftOut(all->LeftOut, "USERIDS", "ID");
  return out.Close(unreadable.status);
}

namespace {

// An import's record, its file looked at. Only what the writing needs is kept: the records are
// read again from their lines.
struct Planned {
  std::string id;
  std::string_view line;
  std::string native;   // its file's name in USERIDS
  dos::FileStamp seen;  // that file as it was looked at
  Saved action;
};

// Every record is checked, and its file looked at, before any is written.
std::vector<Planned> PlanImport(std::string_view text, const std::string& source,
                                dos::DirectoryNames& userIds, bool replace) {
  std::vector<Planned> plan;
  std::vector<std::string> existing;
  const std::string fault = ForEachImportRecord(text, [&](ImportRecord& r) {
    const dos::DosPath target = userIds.Entry(r.Record.Id + ".ID");
    Planned p{r.Record.Id, r.Text, target.HostNames().back(), dos::StampOf(target), Saved::Created};
    if (p.seen.Exists) {
      p.action = HoldsBytes(target, IdFileBytes(r.Record)) ? Saved::Unchanged : Saved::Replaced;
      if (p.action == Saved::Replaced) existing.push_back(r.Record.Id);
    }
    plan.push_back(std::move(p));
  });
  if (!fault.empty()) Refuse(EX_DATAERR, source + ": " + fault + "; nothing written");
  if (!existing.empty() && !replace) {
    std::string names;
    for (size_t i = 0; i < existing.size(); ++i) names += (i ? " " : "") + existing[i];
    Refuse(EX_CANTCREAT,
           std::to_string(existing.size()) + (existing.size() == 1 ? " ID exists" : " IDs exist") +
               " with other contents (--replace replaces them): " + names + "; nothing written");
  }
  return plan;
}

// Ends zemctl by the quit signal it was told of, as the signal's default action would have.
[[noreturn]] void EndBySignal(int sig) {
  std::fflush(stdout);
  dos::EndBySignal(sig);
  _exit(128 + sig);
}

// Writes the plan's files one after the other. A failure, or a quit signal, stops it after the
// file being written, and it tells what it wrote.
int WriteImport(std::vector<Planned>& plan, dos::DirectoryNames& userIds, Output& out) {
  dos::QuitSignalsTold told;
  size_t done = 0;
  auto stop = [&](int exit, const std::string& why) -> int {
    out.Flush();
    std::string written, notWritten;
    for (size_t i = 0; i < plan.size(); ++i) {
      std::string& list = i < done ? written : notWritten;
      list += (list.empty() ? "" : " ") + plan[i].id;
    }
    Note("import stopped at " + plan[done].id + ": " + why);
    Note("written or unchanged (" + std::to_string(done) + "): " + written);
    Note("not written (" + std::to_string(plan.size() - done) + "): " + notWritten);
    return out.Close(exit);
  };
  for (; done < plan.size(); ++done) {
    Planned& p = plan[done];
    if (p.action != Saved::Unchanged) {
      ClientIdDefinition record;
      ReadImportLine(p.line, record);  // read and checked before
      // Someone else changed USERIDS: a new ID's file may have come meanwhile, in any case.
      if (p.action == Saved::Created && !userIds.Current() &&
          userIds.Entry(p.id + ".ID").HostNames().back() != p.native)
        return stop(EX_TEMPFAIL, ShownIdFile(p.id) + " appeared while the import ran");
      try {
        dos::QuitHold hold;
        WriteIdRecord(record, userIds.At(p.native), &p.seen);
      } catch (const dos::ChangedWhileSaving&) {
        return stop(EX_TEMPFAIL, ShownIdFile(p.id) + " changed while the import ran");
      } catch (const dos::RunError& e) {
        dos::ReportRunError(e);
        return stop(ExitOfRunError(e.Code), dos::RunErrorMeaning(e.Code));
      }
      userIds.Made(p.native);
    }
    out << SavedWord(p.action) << " " << p.id << "\n";
    if (const int sig = told.Signal()) {
      ++done;
      if (done < plan.size()) {
        stop(128 + sig, std::string("ended by SIG") + sigabbrev_np(sig));
        EndBySignal(sig);
      }
    }
  }
  return out.Close(0);
}

}  // namespace

int IdImport(const std::string& from, bool replace, bool dryRun) {
  const std::string source = from == "-" ? "standard input" : from;
  // A gigabyte is millions of records; /dev/zero stops at its first megabyte.
  const std::string text = ReadInput("import", from, size_t(1) << 30, MaxImportLineLength);
  if (dryRun) {
    RequireFolder("USERIDS");
  } else {
    CheckDefinitionFolder("USERIDS");
  }
  // USERIDS read once: each record's file is found in that listing, not by reading the folder
  // again for every new ID.
  dos::DirectoryNames userIds;
  if (int err = userIds.Read(HomePath("USERIDS")))
    throw dos::RunError(err, HomePath("USERIDS").Text());
  std::vector<Planned> plan = PlanImport(text, source, userIds, replace);

  Output out;
  if (dryRun) {
    for (const Planned& p : plan) {
      const char* word = p.action == Saved::Created    ? "would create"
                         : p.action == Saved::Replaced ? "would replace"
                                                       : "unchanged";
      out << word << " " << p.id << "\n";
    }
    return out.Close(0);
  }
  return WriteImport(plan, userIds, out);
}
