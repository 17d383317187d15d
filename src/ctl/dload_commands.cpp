/*
 * Lists, shows and refreshes DLOADs, each kept in a .DLD file of DLOADS. The long list and show
 * read a file into DloadFileContents and turn that into JSON or table rows. A refresh settles
 * which files it will work on, then takes the folder's lock once and goes through them one by one,
 * writing a file only where a save would differ from what it holds. A run over several files goes
 * on past one that fails and still ends with a failure's exit status.
 */
#include "ctl/dload_commands.h"

#include <sysexits.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "ctl/diff.h"
#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/option_rules.h"
#include "ctl/output.h"
#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/dload_refresh.h"
#include "definitions/home_dir.h"
#include "dos/drives.h"
#include "dos/folder_lock.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"
#include "dos/text_file.h"

using nlohmann::ordered_json;

namespace {

// The date and time of a listed file's details ("2048 01-15-93 10:30").
std::pair<std::string, std::string> DateAndTime(const ListedFile& f) {
  // Cuts at the first two spaces. In "2048 01-15-93 10:30" the date starts at 5 and the time at
  // 14, so the date is the 14 - 5 - 1 = 8 characters from 5 and the time is the rest.
  const size_t date = f.Details.find(' ') + 1, time = f.Details.find(' ', date) + 1;
  return {f.Details.substr(date, time - date - 1), f.Details.substr(time)};
}

// ordered_json keeps keys in the order they are set, so moving a line here moves the key in the
// output. The long list passes false for `files`, show passes true.
ordered_json DloadJson(const std::string& name, const DloadFileContents& c, bool files) {
  const DownloadDefinition& d = c.Definition;
  ordered_json o;
  o["name"] = Utf8(name);
  o["directory_spec"] = Utf8(d.DirectorySpec);
  o["source"] = Utf8(d.SourceDirectory);
  o["destination"] = Utf8(d.DestinationDirectory);
  o["create_directory"] = d.CreateDirectory;
  o["required_space"] = c.RequiredSpace;
  o["file_count"] = c.FileCount;
  if (files) {
    ordered_json list = ordered_json::array();
    for (const ListedFile& f : c.Files) {
      ordered_json e;
      e["name"] = Utf8(f.Name);
      e["size"] = f.Size;
      const auto [date, time] = DateAndTime(f);
      e["date"] = date;
      e["time"] = time;
      e["modified"] = CatalogueIsoTime(f.Details);
      e["key"] = f.Key;
      list.push_back(std::move(e));
    }
    o["files"] = std::move(list);
  }
  return o;
}

std::string LayoutFault(const dos::FolderFile& file, const std::string& wrong) {
  return NativeOf(file) + ": not in the console's layout: " + wrong;
}

}  // namespace

int DloadList(bool longForm, bool json) {
  const FolderFiles dloads("DLOADS", ".DLD");
  Output out;
  Unreadable unreadable;
  int status = 0;
  if (!longForm) {
    // Names alone need no DLOAD file opened, so the short form cannot meet a malformed one and the
    // status stays 0.
    ListNames(out, dloads, json);
  } else {
    JsonList list(out);
    Table table;
    table.Row({"DLOAD", "FILES", "BYTES", "CREATE", "SOURCE", "DESTINATION"});
    for (size_t k = 0; k < dloads.size(); ++k) {
      const std::string& name = dloads.Name(k);
      std::optional<ReadResult<DloadFileContents>> read;
      try {
        read = ReadDloadFile(dloads.File(k));
      } catch (const dos::RunError& e) {
        unreadable.Tell(e);
        continue;
      }
      // Two levels: the optional is filled whenever the read did not throw, and the ReadResult
      // inside it is false when the text does not fit the layout.
      if (!*read) {
        Note(LayoutFault(dloads.File(k), read->Why()));
        if (!status) status = EX_DATAERR;
        continue;
      }
      const DloadFileContents& c = **read;
      if (json) {
        list.Add(DloadJson(name, c, false));
      } else {
        const DownloadDefinition& d = c.Definition;
        table.Row({name, std::to_string(c.FileCount), FormatLong(c.RequiredSpace),
                   d.CreateDirectory ? "yes" : "no", Utf8(d.SourceDirectory),
                   Utf8(d.DestinationDirectory)});
      }
    }
    if (json) {
      list.End();
      out << "\n";
    } else {
      table.Print(out);
    }
  }
  TellLeftOut(dloads.LeftOut, "DLOADS", "DLOAD");
  // A file that could not be read outweighs one with a wrong layout, whichever came first: with
  // one of each, the exit status is the read error's, not EX_DATAERR.
  return out.Close(unreadable.Status ? unreadable.Status : status);
}

namespace {

// The DLOAD's file in DLOADS: refused (66) where there is none.
dos::FolderFile ExistingDloadFile(const std::string& name) {
  dos::FolderFile file = DloadFile(name);
  if (!dos::StampOf(file).Exists)
    Refuse(EX_NOINPUT, "no DLOAD " + Utf8(name) + ": " + NativeOf(file) + " does not exist");
  return file;
}

}  // namespace

int DloadShow(const std::string& nameText, bool json) {
  const std::string name = NameValue("DLOAD", nameText);
  const dos::FolderFile file = ExistingDloadFile(name);
  // With a single DLOAD there is nothing to go on to, so a RunError is not caught here and ends
  // the command.
  const ReadResult<DloadFileContents> read = ReadDloadFile(file);
  if (!read) Refuse(EX_DATAERR, LayoutFault(file, read.Why()));
  const DloadFileContents& c = *read;
  Output out;
  if (json) {
    out << JsonDocument(DloadJson(name, c, true));
    return out.Close(0);
  }
  const DownloadDefinition& d = c.Definition;
  Table t;
  t.Row({"DLOAD", name});
  t.Row({"File", NativeOf(file)});
  t.Row({"Selected", Utf8(d.DirectorySpec)});
  t.Row({"Source", Utf8(d.SourceDirectory)});
  t.Row({"Destination", Utf8(d.DestinationDirectory)});
  t.Row({"Create", d.CreateDirectory ? "yes" : "no"});
  t.Row({"Required",
         FormatLong(c.RequiredSpace) + " bytes in " + std::to_string(c.FileCount) + " files"});
  t.Print(out);
  out << "\n";
  Table files;
  files.Row({"KEY", "FILE", "SIZE", "DATE", "TIME"});
  for (const ListedFile& f : c.Files) {
    const auto [date, time] = DateAndTime(f);
    files.Row({f.Key ? "K" : "", Utf8(f.Name), std::to_string(f.Size), date, time});
  }
  files.Print(out);
  return out.Close(0);
}

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : " ") + Utf8(n);
  return text;
}

// One DLOAD refreshed: its exit status (0 done). A DLOAD that cannot be is named on standard
// error and left as it is.
int RefreshOne(const std::string& name, const dos::FolderFile& file, WriteReport& report) {
  std::string now;  // what the file holds: unchanged when a save would write the same
  const ReadResult<DloadFileContents> read = ReadDloadFile(file, &now);
  if (!read) {
    Note(LayoutFault(file, read.Why()));
    return EX_DATAERR;
  }
  const DloadFileContents& c = *read;
  const DloadRefreshResult r = RefreshDload(name, c);
  const std::string shown = NativeOf(file), spec = Utf8(c.Definition.DirectorySpec);
  if (r.Result == DloadRefreshResult::NothingFound) {
    Note(shown + ": no file matches " + spec + " (the directory is gone or empty); not written");
    return EX_NOINPUT;
  }
  const ListedFilesFate& f = r.Fate;
  // The first entry spells out the pair so that the bare braces after it take its type. These
  // notes come before the result is judged, so when no file or no key file is left the user has
  // already been told which ones were lost.
  for (const auto& [names, why] : {std::pair{&f.Gone, "gone from the directory"},
                                   {&f.LeftOut, "left out (not DOS names, or case twins)"},
                                   {&f.BeyondLimit, "beyond the first 512 files"}}) {
    if (!names->empty()) Note(shown + ": " + Joined(*names) + ": " + why + ", dropped");
  }
  if (r.Result != DloadRefreshResult::Ready) {
    Note(shown +
         (r.Result == DloadRefreshResult::NoFile ? ": none of its files is left"
                                                 : ": none of its key files is left") +
         " in " + spec + "; not written");
    return EX_DATAERR;
  }
  // DloadFileLines takes no argument and WriteDloadFileTo is given only the file and its stamp:
  // both work from shared state that RefreshDload leaves ready. EmptyCatalogue must therefore come
  // after them.
  const std::vector<std::string> lines = DloadFileLines();
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  // Compared byte for byte with CR LF after each line, so a file with the same text but no line
  // end after its last line counts as refreshed.
  const bool same = now == bytes;
  const WriteOptions& w = report.Options();
  if (!same && !w.DryRun) {
    try {
      // Lives to the end of the try block, so it covers the whole write and is gone before a
      // handler runs.
      dos::QuitHold hold;
      // The stamp from the read goes along, so a file changed since then raises
      // ChangedWhileSaving. Other failures pass through to DloadRefresh.
      WriteDloadFileTo(*c.File, &c.Stamp);
    } catch (const dos::ChangedWhileSaving&) {
      EmptyCatalogue();
      Note(shown + " changed while it was read; not written, try again");
      return EX_TEMPFAIL;
    }
  }
  EmptyCatalogue();
  // A dry run also gets here and says Refreshed for a file that would change. The last `true`
  // leaves a line that begins with "PW=" unmasked in the diff.
  report.Tell(
      Utf8(name), same ? WriteAction::Unchanged : WriteAction::Refreshed, shown,
      w.DryRun ? UnifiedDiff(dos::SplitTextLines(now), lines, shown, shown, true) : std::string());
  return 0;
}

}  // namespace

int DloadRefresh(const std::vector<std::string>& given, bool all, const WriteOptions& w) {
  dos::SetLockProgram("zemctl refresh");
  std::vector<std::pair<std::string, dos::FolderFile>> named;
  std::optional<FolderFiles> every;
  if (all) {
    every.emplace("DLOADS", ".DLD");
    for (size_t k = 0; k < every->size(); ++k) named.emplace_back(every->Name(k), every->File(k));
  } else {
    // Every DLOAD named must be there before any is written.
    for (const std::string& g : given) {
      std::string name = NameValue("DLOAD", g);
      dos::FolderFile file = ExistingDloadFile(name);
      named.emplace_back(std::move(name), std::move(file));
    }
  }
  // A dry run writes nothing, so it skips this check and, further down, the lock.
  if (!w.DryRun) CheckDefinitionFolder("DLOADS");
  // A directory given without a drive or a leading backslash lies where Edit existing DLOAD
  // finds it: below the program's directory.
  dos::ChDir(HomeDir);
  (void)dos::IOResult();
  Output out;
  WriteReport report(out, w, "dload");
  std::unique_ptr<dos::FolderLock> lock;
  // One lock serves the whole run, as the files all lie in DLOADS, and it is held until the
  // function returns or throws. The test for empty guards front(): `all` over a folder without
  // DLOADs names none.
  if (!w.DryRun && !named.empty()) lock = HoldLock(*named.front().second.In);
  int status = 0;
  for (const auto& [name, file] : named) {
    int one;
    try {
      one = RefreshOne(name, file, report);
    } catch (const dos::RunError& e) {
      // A RunError leaves RefreshOne before its own EmptyCatalogue, so the catalogue is emptied
      // here before the next DLOAD.
      EmptyCatalogue();
      ReportFailure(e);
      one = ExitOfRunError(e.Code);
    }
    // Keeps the first failure: results of 0, 65 and 75 end as 65.
    if (!status) status = one;
  }
  if (every) TellLeftOut(every->LeftOut, "DLOADS", "DLOAD");
  return report.Close(status);
}
