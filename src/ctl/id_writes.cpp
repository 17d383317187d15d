// zemctl's commands that write one ID file or a few: create, set, copy, rename, delete.
#include <sysexits.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/id_commands.h"
#include "ctl/id_records.h"
#include "ctl/input.h"
#include "ctl/option_rules.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "dos/backup.h"
#include "dos/folder_lock.h"
#include "dos/quit_hold.h"
#include "dos/text_file.h"

namespace {

// The folder's lock for a run that writes; none for a dry run, which writes nothing.
std::unique_ptr<dos::FolderLock> LockFor(const dos::FolderFile& file, const WriteOptions& w) {
  return w.DryRun ? nullptr : HoldLock(*file.In);
}

[[noreturn]] void Exists(const dos::FolderFile& target) {
  Refuse(EX_CANTCREAT, NativeOf(target) + " exists; --replace replaces it");
}

[[noreturn]] void ChangedWhileWriting(const dos::FolderFile& file) {
  Refuse(EX_TEMPFAIL, NativeOf(file) + " changed while it was read; nothing written, try again");
}

// Writes `record` into `target` by the save rules, or on a dry run tells what it would write.
// `read` is the target as the command read it (set), else the target is looked at now: an
// existing file is replaced only with `mayReplace`. The caller holds the folder's lock.
void SaveOne(const ClientIdDefinition& record, const dos::FolderFile& target, const IdRead* read,
             bool mayReplace, WriteReport& report) {
  IdRead looked;
  if (!read) {
    if (dos::StampOf(target).Exists) {
      if (!mayReplace) Exists(target);
      looked = ReadId(record.Id, target, true);
    }
    read = &looked;
  }
  const bool existed = read->Report.Stamp.Exists;
  const std::string bytes = IdFileBytes(record);
  const WriteAction action = existed && read->Bytes == bytes ? WriteAction::Unchanged
                             : !existed                      ? WriteAction::Created
                             : read == &looked               ? WriteAction::Replaced
                                                             : WriteAction::Changed;
  const WriteOptions& w = report.Options();
  if (!w.DryRun && action != WriteAction::Unchanged) {
    try {
      dos::QuitHold hold;
      WriteIdRecord(record, target, &read->Report.Stamp);
    } catch (const dos::ChangedWhileSaving&) {
      // A file came meanwhile (a writer that takes no lock): never replaced unasked.
      if (!existed && !mayReplace) Exists(target);
      ChangedWhileWriting(target);
    }
  }
  report.Tell(Utf8(record.Id), action, NativeOf(target),
              w.DryRun ? IdDiff(read->Bytes, existed, record, NativeOf(target), w.ShowPasswords)
                       : std::string());
}

std::vector<std::string> DloadValues(const char* option, const std::vector<std::string>& given) {
  std::vector<std::string> names;
  names.reserve(given.size());
  for (const std::string& n : given) names.push_back(NameValue(option, n));
  return names;
}

}  // namespace

int IdCreate(const IdCreateOptions& o, const WriteOptions& w) {
  ClientIdDefinition d;
  d.Id = IdValue(o.Id);
  d.Passwords[0] = LogValue(o.Log.value_or(""));
  d.RunInventory = o.Inventory.has_value();
  d.Os2Client = o.Inventory == "os2";
  const std::vector<std::string> dloads = DloadValues("--dload", o.Dloads);
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--dload", dloads.size());
  CheckCount("--after", after.size());
  SetList(d.PreCommands, before);
  SetList(d.DloadNames, dloads);
  SetList(d.PostCommands, after);
  const std::vector<std::string> passwords = ReadPasswords(o.PasswordsFrom, d.Id);
  for (size_t i = 0; i < passwords.size(); ++i) d.Passwords[i + 1] = passwords[i];
  CheckReadsBack(d, "--dload");

  CheckDefinitionFolder("USERIDS", w.DryRun ? FolderUse::Read : FolderUse::Write);
  WarnMissingDloads(dloads);
  dos::SetLockProgram("zemctl create");
  const dos::FolderFile target = IdFile(d.Id);
  Output out;
  WriteReport report(out, w, "id");
  {
    // From the look at the file to the end of the save: of two creates, one finds the other's.
    const auto lock = LockFor(target, w);
    SaveOne(d, target, nullptr, o.Replace, report);
  }
  return report.Close(0);
}

int IdSet(const IdSetOptions& o, const WriteOptions& w) {
  const std::string id = IdValue(o.Id);
  // Every value given is checked before the file is read (the passwords right after).
  std::optional<std::string> log;
  if (o.Log) log = LogValue(*o.Log);
  const std::vector<std::string> add = DloadValues("--add-dload", o.AddDloads);
  std::vector<std::string> remove;
  // A name to take away may be one a hand edit put there, valid or not.
  for (const std::string& n : o.RemoveDloads) remove.push_back(OptionValue("--remove-dload", n));
  const std::vector<std::string> before = CommandValues("--before", o.Before);
  const std::vector<std::string> after = CommandValues("--after", o.After);
  CheckCount("--before", before.size());
  CheckCount("--after", after.size());
  dos::SetLockProgram("zemctl set");
  const dos::FolderFile file = ExistingIdFile(id);
  IdRead r = ReadId(id, file, true);
  RefuseDrops(r, file, o.Force);
  // Read after the file, so that a file that cannot be set is refused before they are asked.
  std::vector<std::string> passwords;
  if (o.PasswordsFrom) passwords = ReadPasswords(*o.PasswordsFrom, id);
  // The change asked for, made to the file as it stands.
  auto edited = [&](const ClientIdDefinition& read) {
    ClientIdDefinition d = read;
    if (log) d.Passwords[0] = *log;
    if (o.PasswordsFrom) SetList(d.Passwords, passwords);
    if (ListOf(d.Passwords).empty())
      Refuse(EX_DATAERR, NativeOf(file) + " has no password; --passwords-from gives it some");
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
    return d;
  };
  edited(r.Record);  // every refusal before anything waits for the lock
  WarnMissingDloads(add);

  // Back into the very file, where it stands. The passwords were read before the lock, so a
  // slow producer never keeps others waiting; under the lock the file is read again, so that
  // a save made meanwhile (the console's, another zemctl's) is built on, not lost or refused.
  Output out;
  WriteReport report(out, w, "id");
  {
    const auto lock = LockFor(*r.Report.File, w);
    if (lock) {
      r = ReadId(id, file, true);
      RefuseDrops(r, file, o.Force);
    }
    SaveOne(edited(r.Record), *r.Report.File, &r, false, report);
  }
  return report.Close(0);
}

namespace {

// The record `o.From`'s file gives, named `o.New`: its header and inventory line name the new
// ID; every other value is kept as the file holds it.
struct Copied {
  dos::FolderFile From;
  IdRead Read;
  ClientIdDefinition Record;
};

Copied CopyOf(const IdCopyOptions& o) {
  const std::string from = IdValue(o.From), to = IdValue(o.New);
  if (from == to) Refuse(EX_DATAERR, "ID " + Utf8(from) + " twice: give another ID to copy to");
  Copied c{ExistingIdFile(from), {}, {}};
  c.Read = ReadId(from, c.From, true);
  RefuseDrops(c.Read, c.From, o.Force);
  c.Record = c.Read.Record;
  c.Record.Id = to;
  return c;
}

}  // namespace

int IdCopy(const IdCopyOptions& o, const WriteOptions& w) {
  dos::SetLockProgram("zemctl copy");
  Copied c = CopyOf(o);
  // A copy never shares the passwords of the ID it was made from.
  const std::vector<std::string> passwords = ReadPasswords(o.PasswordsFrom, c.Record.Id);
  SetList(c.Record.Passwords, passwords);
  CheckReadsBack(c.Record, "--dload");
  if (!w.DryRun) CheckDefinitionFolder("USERIDS");
  const dos::FolderFile target = IdFile(c.Record.Id);
  Output out;
  WriteReport report(out, w, "id");
  {
    const auto lock = LockFor(target, w);
    SaveOne(c.Record, target, nullptr, o.Replace, report);
  }
  return report.Close(0);
}

int IdRename(const IdCopyOptions& o, const WriteOptions& w) {
  dos::SetLockProgram("zemctl rename");
  Copied c = CopyOf(o);
  if (!w.DryRun) CheckDefinitionFolder("USERIDS");
  const dos::FolderFile target = IdFile(c.Record.Id);
  Output out;
  WriteReport report(out, w, "id");
  const auto lock = LockFor(target, w);
  // Under the lock, before anything is written: the old file is still the one read.
  if (dos::StampOf(c.From) != c.Read.Report.Stamp) ChangedWhileWriting(c.From);
  SaveOne(c.Record, target, nullptr, o.Replace, report);
  const std::string old = Utf8(c.Read.Record.Id);
  if (w.DryRun) {
    report.Tell(old, WriteAction::Deleted, NativeOf(c.From),
                RemovalDiff(c.Read.Bytes, NativeOf(c.From), w.ShowPasswords));
    return report.Close(0);
  }
  std::string backup;
  try {
    dos::QuitHold hold;
    backup = dos::RemoveKeepingBackup(c.From, &c.Read.Report.Stamp);
  } catch (const dos::ChangedWhileSaving&) {
    Refuse(EX_TEMPFAIL, NativeOf(target) + " is written, but " + NativeOf(c.From) +
                            " changed meanwhile and stays; look at both");
  } catch (const dos::RunError& e) {
    ReportFailure(e);
    Refuse(ExitOfRunError(e.Code),
           NativeOf(target) + " is written, but " + NativeOf(c.From) + " stays");
  }
  report.Tell(old, WriteAction::Deleted, NativeOf(c.From), "", backup);
  return report.Close(0);
}

int IdDelete(const std::vector<std::string>& given, const WriteOptions& w) {
  dos::SetLockProgram("zemctl delete");
  // Every ID named must be there before any file goes.
  std::vector<std::pair<std::string, dos::FolderFile>> named;
  for (const std::string& g : given) {
    std::string id = IdValue(g);
    if (std::any_of(named.begin(), named.end(), [&](const auto& n) { return n.first == id; }))
      continue;
    dos::FolderFile file = ExistingIdFile(id);
    named.emplace_back(std::move(id), std::move(file));
  }
  if (!w.DryRun) CheckDefinitionFolder("USERIDS");
  Output out;
  WriteReport report(out, w, "id");
  const auto lock = LockFor(named.front().second, w);
  for (const auto& [id, file] : named) {
    const dos::FileStamp seen = dos::StampOf(file);
    if (!seen.Exists)
      Refuse(EX_NOINPUT, "no ID " + Utf8(id) + ": " + NativeOf(file) + " went meanwhile");
    std::string backup;
    if (!w.DryRun) {
      try {
        dos::QuitHold hold;
        backup = dos::RemoveKeepingBackup(file, &seen);
      } catch (const dos::ChangedWhileSaving&) {
        ChangedWhileWriting(file);
      }
    }
    report.Tell(Utf8(id), WriteAction::Deleted, NativeOf(file), "", backup);
  }
  return report.Close(0);
}
