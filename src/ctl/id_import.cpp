// zemctl's `id import`: many ID files from JSON Lines, every record checked before any file is
// written, the files then saved as one batch.
#include <sysexits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/id_commands.h"
#include "ctl/id_json.h"
#include "ctl/id_records.h"
#include "ctl/input.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/id_rules.h"
#include "dos/batch_replace.h"
#include "dos/directory_names.h"
#include "dos/folder_lock.h"
#include "dos/quit_hold.h"
#include "dos/text_file.h"

namespace {

// A record of the import and what becomes of its file. Only what the writing needs is kept:
// the bytes are in a temporary file already, or (for a file saved alone) read again from
// their line.
struct Planned {
  std::string Id;
  std::string_view Line;
  std::string Native;   // its file's name in USERIDS
  dos::FileStamp Seen;  // that file as it was read (Exists false: there was none)
  WriteAction Action = WriteAction::Created;
  std::optional<size_t> Staged;  // in the batch; none: saved alone
};

class Import {
 public:
  Import(const IdImportOptions& o, const WriteOptions& w)
      : o_(o),
        w_(w),
        source_(o.From == "-" ? "standard input" : o.From),
        folder_(DefinitionFolder("USERIDS")),
        batch_(folder_) {}

  int Run(std::string_view text);
  const dos::Folder& Folder() const { return *folder_; }

 private:
  void Plan(std::string_view text);
  void Take(ImportRecord& r);
  [[noreturn]] void RefuseRecord(int exit, const ImportRecord& r, const std::string& why);
  int Write(WriteReport& report);
  int Stop(WriteReport& report, size_t done, int exit, const std::string& why);
  [[noreturn]] void EndBySignal(int sig, const char* when);

  const IdImportOptions& o_;
  const WriteOptions& w_;
  const std::string source_;
  const std::shared_ptr<const dos::Folder> folder_;
  dos::DirectoryNames userIds_;
  dos::BatchReplace batch_;
  std::unique_ptr<dos::QuitSignalsTold> told_;
  std::vector<Planned> plan_;
  std::vector<std::string> existing_;  // IDs that would be replaced without --replace
};

void Import::RefuseRecord(int exit, const ImportRecord& r, const std::string& why) {
  Refuse(exit, source_ + ": line " + std::to_string(r.Line) + ": " + why + "; nothing written");
}

// Looks at the record's file, checks the record against it, and stages what is to be written.
void Import::Take(ImportRecord& r) {
  const ClientIdDefinition& record = r.Record;
  bool exists = false;
  Planned p;
  p.Id = record.Id;
  p.Line = r.Text;
  p.Native = userIds_.NativeName(record.Id + ".ID", exists);
  const dos::FolderFile target{folder_, p.Native};
  const std::string bytes = IdFileBytes(record);
  std::optional<UnreadableValue> bad;
  if (exists) {
    // A link not followed, or no regular file, stops the import here, before anything is
    // written.
    const IdRead old = ReadId(record.Id, target, true);
    p.Seen = old.Report.Stamp;
    p.Action = old.Bytes == bytes ? WriteAction::Unchanged : WriteAction::Replaced;
    if (p.Action == WriteAction::Replaced) {
      if (!o_.Replace) existing_.push_back(record.Id);
      if (o_.Replace && old.Report.Drops() && !o_.Force)
        RefuseRecord(EX_DATAERR, r,
                     NativeOf(target) + " holds lines a save would drop (" + DropText(old.Report) +
                         "); --force replaces it all the same");
      if (!o_.Force) bad = FirstNewValueAgainstRules(record, &old.Record);
    }
  } else if (!o_.Force) {
    bad = FirstNewValueAgainstRules(record, nullptr);
  }
  if (bad)
    RefuseRecord(EX_DATAERR, r,
                 ImportFieldName(*bad) + ": " + bad->Reason +
                     " (a new value; --force takes values as the file format holds them)");
  if (!w_.DryRun && p.Action != WriteAction::Unchanged && existing_.empty())
    p.Staged = batch_.Stage(p.Native, bytes, p.Seen, dos::NewFileMode::Private);
  plan_.push_back(std::move(p));
}

void Import::Plan(std::string_view text) {
  const std::string fault = ForEachImportRecord(text, [this](ImportRecord& r) {
    Take(r);
    if (told_ && told_->Signal()) EndBySignal(told_->Signal(), "before anything was written");
  });
  if (!fault.empty()) Refuse(EX_DATAERR, source_ + ": " + fault + "; nothing written");
  if (!existing_.empty()) {
    std::string names;
    for (size_t i = 0; i < existing_.size(); ++i) names += (i ? " " : "") + existing_[i];
    Refuse(EX_CANTCREAT, std::to_string(existing_.size()) +
                             (existing_.size() == 1 ? " ID exists" : " IDs exist") +
                             " with other contents (--replace replaces them): " + names +
                             "; nothing written");
  }
}

void Import::EndBySignal(int sig, const char* when) {
  batch_.Discard();
  std::fflush(stdout);
  Note(std::string("import ended by SIG") + sigabbrev_np(sig) + " " + when);
  dos::EndBySignal(sig);
  _exit(128 + sig);
}

// A failure stops the import after the files written so far; it tells which were written.
int Import::Stop(WriteReport& report, size_t done, int exit, const std::string& why) {
  batch_.Discard();
  std::string written, notWritten;
  for (size_t i = 0; i < plan_.size(); ++i) {
    std::string& list = i < done ? written : notWritten;
    list += (list.empty() ? "" : " ") + plan_[i].Id;
  }
  Note("import stopped at " + plan_[done].Id + ": " + why);
  Note("written or unchanged (" + std::to_string(done) + "): " + written);
  Note("not written (" + std::to_string(plan_.size() - done) + "): " + notWritten);
  return report.Close(exit);
}

int Import::Write(WriteReport& report) {
  // Every staged file durable at once; then the renames, each file whole at every moment.
  batch_.Sync();
  if (told_->Signal()) EndBySignal(told_->Signal(), "before anything was written");
  dos::QuitHold hold;
  for (size_t done = 0; done < plan_.size(); ++done) {
    const Planned& p = plan_[done];
    const dos::FolderFile target{folder_, p.Native};
    if (p.Action != WriteAction::Unchanged) {
      try {
        if (p.Staged) {
          batch_.Install(*p.Staged);
        } else {
          // A file a rename cannot stand for (a link inside USERIDS, several hard links, a
          // group this saver is not in): saved alone, by the single save's rules.
          // Read and checked before.
          WriteIdRecord(*ReadImportLine(p.Line), target, &p.Seen);
        }
      } catch (const dos::ChangedWhileSaving&) {
        return Stop(report, done, EX_TEMPFAIL, NativeOf(target) + " changed while the import ran");
      } catch (const dos::RunError& e) {
        ReportFailure(e);
        return Stop(report, done, ExitOfRunError(e.Code), dos::RunErrorMeaning(e.Code));
      }
    }
    report.Tell(p.Id, p.Action, NativeOf(target));
  }
  batch_.Finish();
  return report.Close(0);
}

int Import::Run(std::string_view text) {
  // USERIDS read once, under the lock: each record's file is found in that listing, not by
  // reading the folder again for every new ID.
  if (int err = userIds_.Read(HomePath("USERIDS"))) throw dos::RunError(err, HomePath("USERIDS"));
  // From here a quit signal stops the import where it can: before anything is written, or
  // after the renames.
  if (!w_.DryRun) told_ = std::make_unique<dos::QuitSignalsTold>();
  Plan(text);
  Output out;
  WriteReport report(out, w_, "id");
  if (!w_.DryRun) {
    const int status = Write(report);
    // A quit signal during the renames was held: it takes its effect now, everything told.
    if (const int sig = told_->Signal()) EndBySignal(sig, "after the files were written");
    return status;
  }
  for (const Planned& p : plan_) {
    const dos::FolderFile target{folder_, p.Native};
    std::string diff;
    if (w_.Diffs && p.Action != WriteAction::Unchanged) {
      const ClientIdDefinition record = *ReadImportLine(p.Line);
      const IdRead old = p.Seen.Exists ? ReadId(record.Id, target, true) : IdRead{};
      diff = IdDiff(old.Bytes, p.Seen.Exists, record, NativeOf(target), w_.ShowPasswords);
    }
    report.Tell(p.Id, p.Action, NativeOf(target), diff);
  }
  return report.Close(0);
}

}  // namespace

int IdImport(const IdImportOptions& o, const WriteOptions& w) {
  // A gigabyte is millions of records; /dev/zero stops at its first megabyte.
  const std::string text = ReadInput("import", o.From, size_t(1) << 30, kMaxImportLineLength);
  CheckDefinitionFolder("USERIDS", w.DryRun ? FolderUse::Read : FolderUse::Write);
  dos::SetLockProgram("zemctl import");
  Import import(o, w);
  // Held for the whole run, from the look at every file on (a dry run writes nothing); taken
  // before quit signals are told, so that a quit ends the wait at once.
  std::unique_ptr<dos::FolderLock> lock;
  if (!w.DryRun) lock = HoldLock(import.Folder());
  return import.Run(text);
}
