/*
 * Checks the ID and DLOAD files against each other, the disk and the rules for names, and reports
 * without changing anything. The constructor lists both folders; each Step then does a small piece
 * of work, so a window can run the check between its events. The order matters: first the folders
 * are scanned for leftovers, then the IDs are read, which gathers the DLOAD names they use, and
 * last the DLOADs, which are tested against those names. Findings pass through Problem, which
 * keeps them until SendProblemsTo gives a sink and afterwards hands them straight on.
 */
#include "definitions/check.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <tuple>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "definitions/name_rules.h"
#include "definitions/wording.h"
#include "dos/atomic_file.h"
#include "dos/attributes.h"
#include "dos/cp437.h"
#include "dos/folder_lock.h"
#include "dos/host.h"
#include "dos/run_error.h"

namespace {

// The files of one definition folder, in name order, into `listing`; `add` takes the entry of
// each file and its name as shown.
template <typename F>
void ListFolder(const char* folder, const char* pattern, dos::Listing& listing, F add,
                std::vector<CheckProblem>& problems) {
  // System entries too: a fifo named like a definition is a problem to tell.
  int err =
      dos::ListDirectory(HomePath(std::string(folder) + "\\" + pattern), dos::SysFile, listing);
  // Only this error ends the listing here; after another one the loop takes whatever the listing
  // holds, which may be nothing.
  if (err == 3) {
    problems.push_back({folder, "unreadable",
                        "the folder " + HomePath(folder).Text() + " is missing or cannot be read",
                        "", ""});
    return;
  }
  for (size_t i = 0; i < listing.size(); ++i) {
    if (listing.Attr(i) & dos::Directory) continue;
    add(i, std::string(folder) + "\\" + std::string(listing.Name(i)));
  }
  if (listing.Fault)
    problems.push_back({folder, "unreadable", "the folder could not be read to its end", "", ""});
}

// The folder, where it can be opened; a missing one was told by ListFolder.
std::shared_ptr<const dos::Folder> OpenFolder(const char* folder) {
  try {
    return DefinitionFolder(folder);
  } catch (const dos::RunError&) {
    // Null makes Scan and Step pass over the folder instead of failing the whole check.
    return nullptr;
  }
}

// 'it'\''s': a path as a shell takes it.
std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  // Inside single quotes a shell takes everything literally except the quote itself, so that one
  // closes the quotes, adds an escaped quote and opens them again.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// "A" of "USERIDS\A.ID": the name without its folder and its extension of `extension`
// characters, dot included.
std::string NameWithoutExtension(const std::string& shown, size_t extension) {
  // Without a backslash find gives npos, and npos + 1 is 0: the whole name is taken.
  const std::string name = shown.substr(shown.find('\\') + 1);
  return name.size() >= extension ? name.substr(0, name.size() - extension) : "";
}

}  // namespace

DefinitionCheck::DefinitionCheck() {
  // Only the entry numbers are kept, so the listings must stay as they are until the last step.
  // The DLOAD names are gathered here, before any ID is read, because CheckId looks them up.
  ListFolder(
      "USERIDS", "*.ID", idListing_,
      [this](size_t entry, const std::string&) { ids_.push_back(entry); }, problems_);
  ListFolder(
      "DLOADS", "*.DLD", dloadListing_,
      [this](size_t entry, const std::string& shown) {
        dloadNames_.insert(NameWithoutExtension(shown, 4));
        dloads_.push_back(entry);
      },
      problems_);
  idFolder_ = OpenFolder("USERIDS");
  dloadFolder_ = OpenFolder("DLOADS");
  // ListFolder adds its problems directly, not through Problem, so they are counted here.
  problemCount_ = problems_.size();
}

void DefinitionCheck::SendProblemsTo(std::function<void(const CheckProblem&)> sink) {
  sink_ = std::move(sink);
  // Problems found before the sink was set are handed over first, in the order they were found;
  // the total count stays as it is.
  for (const CheckProblem& p : problems_) sink_(p);
  problems_.clear();
}

DefinitionCheck::Found DefinitionCheck::At(const char* folder,
                                           const std::shared_ptr<const dos::Folder>& opened,
                                           const dos::Listing& listing, size_t entry) {
  // A control character in either form of the name, as shown or as the host has it, is enough.
  const bool control = HoldsControlCharacters(std::string(listing.Name(entry))) ||
                       HoldsControlCharacters(std::string(listing.Native(entry)));
  return {std::string(folder) + "\\" + std::string(listing.Name(entry)),
          dos::FolderFile{opened, std::string(listing.Native(entry))}, control};
}

// A file's name the service cannot open: a device name (CON.ID is the console), or control
// characters. True when it told one.
bool DefinitionCheck::CheckFileName(const Found& f, const std::string& base) {
  // At most one problem is told for a name, and the true result keeps the callers from calling it
  // invalid as well.
  if (f.ControlName) {
    Problem(f.Shown, "control-name", "the name holds control characters");
  } else if (IsDeviceName(base)) {
    Problem(f.Shown, "device-name",
            base + " is a DOS device name: the service cannot open this file");
  } else {
    return false;
  }
  return true;
}

void DefinitionCheck::Step() {
  if (Done()) return;
  if (scanned_ < 2) {
    const bool ids = scanned_ == 0;
    // A scan that is still waiting for the lock returns false and leaves scanned_ alone, so the
    // next step tries the same folder again.
    if (Scan(ids ? "USERIDS" : "DLOADS", ids ? idFolder_ : dloadFolder_)) ++scanned_;
    return;
  }
  // One counter runs through both lists: with 3 IDs, 0 to 2 are IDs and 3 is the first DLOAD.
  const size_t i = next_++;
  // A folder that went after it was listed: its files are told as unreadable.
  if (i < ids_.size()) {
    if (idFolder_) CheckId(At("USERIDS", idFolder_, idListing_, ids_[i]));
  } else if (dloadFolder_) {
    CheckDload(At("DLOADS", dloadFolder_, dloadListing_, dloads_[i - ids_.size()]));
  }
}

bool DefinitionCheck::Scan(const char* folder, const std::shared_ptr<const dos::Folder>& opened) {
  if (!opened) return true;
  // Creates no lock file: the check writes nothing.
  dos::FolderLock lock(*opened, false);
  const auto now = std::chrono::steady_clock::now();
  // The zero time point means that no wait has begun. The start is kept across steps, since each
  // call only tries the lock once.
  if (scanSince_ == std::chrono::steady_clock::time_point{}) scanSince_ = now;
  // A save under way has a temporary file of its own. Only with the lock held can one found here
  // be called a leftover.
  if (!lock.Take(std::chrono::milliseconds(0))) {
    if (now - scanSince_ < dos::LockWait()) {
      // Tried again at the next step: a window stays responsive meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return false;
    }
    Problem(folder, "not-checked", "temporary files not looked for: " + lock.BusyText());
    scanSince_ = {};
    return true;
  }
  // Cleared so that the next folder gets its full waiting time.
  scanSince_ = {};
  dos::Host& host = dos::CurrentHost();
  std::vector<std::string> temporary, dangling;
  if (DIR* d = host.OpenDirAt(opened->Fd(), ".")) {
    while (struct dirent* ent = host.ReadDir(d)) {
      const std::string_view name = ent->d_name;
      if (dos::IsTemporaryName(name)) {
        // The name points into the entry, which the next ReadDir may overwrite, so a copy is kept.
        temporary.emplace_back(name);
        continue;
      }
      // A link to nothing is not listed as a file; a save would still meet it. The folder
      // tells what each entry is: only links are looked at.
      if (ent->d_type != DT_LNK && ent->d_type != DT_UNKNOWN) continue;
      struct stat st {};
      // The first look does not follow the link and confirms that it is one, which also settles
      // entries of unknown type. The second follows it: success means that the target exists, and
      // the link is left out.
      if (host.FstatAt(opened->Fd(), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISLNK(st.st_mode) || host.FstatAt(opened->Fd(), ent->d_name, &st, 0) == 0)
        continue;
      dangling.emplace_back(name);
    }
    host.CloseDir(d);
  }
  // A directory gives its entries in no fixed order; sorting makes two runs report alike.
  std::sort(temporary.begin(), temporary.end());
  std::sort(dangling.begin(), dangling.end());
  for (const std::string& name : dangling)
    Problem(std::string(folder) + "\\" + dos::DosNameOf(name), "link",
            dos::Utf8ToCp437(opened->RefusedLinkNote(name)));
  for (const std::string& name : temporary)
    Problem(std::string(folder) + "\\" + dos::DosNameOf(name), "temporary-file",
            "left by an interrupted save (none is under way): remove it with rm " +
                dos::Utf8ToCp437(ShellQuoted(opened->Native() + "/" + name)));
  return true;
}

void DefinitionCheck::Problem(const std::string& file, const char* kind, const std::string& text,
                              const std::string& dload) {
  // An ID's problem with a DLOAD carries both names: "USERIDS\A.ID" gives Id "A", and `dload` is
  // passed in by the caller.
  CheckProblem p{file, kind, text, "", dload};
  // The ID or DLOAD a file stands for, by its name.
  for (const auto& [folder, extension, field] :
       {std::tuple{"USERIDS\\", ".ID", &CheckProblem::Id},
        std::tuple{"DLOADS\\", ".DLD", &CheckProblem::Dload}}) {
    const std::string_view f = file, start = folder, end = extension;
    // The length must exceed folder and extension together, so the name taken out is never empty:
    // "USERIDS\A.ID" has 12 characters against 8 + 3. A bare folder name matches neither pair, and
    // a DLOAD given by the caller is not replaced.
    if (f.size() > start.size() + end.size() && f.substr(0, start.size()) == start &&
        f.substr(f.size() - end.size()) == end && (p.*field).empty())
      p.*field = std::string(f.substr(start.size(), f.size() - start.size() - end.size()));
  }
  ++problemCount_;
  if (sink_) {
    sink_(p);
  } else {
    problems_.push_back(std::move(p));
  }
}

bool DefinitionCheck::Read(const Found& f, const std::function<void()>& read) {
  // Only these two failures become problems of the file; any other exception goes on to the caller
  // of Step. After false there are no contents to check.
  try {
    read();
    return true;
  } catch (const dos::RefusedLink& e) {
    Problem(f.Shown, "link", dos::Utf8ToCp437(e.Note));
  } catch (const dos::RunError& e) {
    Problem(f.Shown, "unreadable", "cannot be read: " + dos::RunErrorMeaning(e.Code));
  }
  return false;
}

void DefinitionCheck::CheckId(const Found& f) {
  ClientIdDefinition record;
  record.Id = NameWithoutExtension(f.Shown, 3);
  // A bad name does not end the check: the contents are still read and judged.
  if (!CheckFileName(f, record.Id) && !IsValidId(record.Id))
    Problem(f.Shown, "invalid-name", "the name is not a valid ID");
  IdFileReport report;
  if (!Read(f, [&] { report = ReadIdRecord(f.File, record); })) return;
  if (report.Stamp.Mode & S_IROTH)
    Problem(f.Shown, "readable-by-others", "readable by every local user: it holds passwords");
  // Slot 0 of the passwords holds the LOG name, so the search starts at 1, and an ID with nothing
  // but a LOG name has no password.
  bool password = false;
  for (int k = 1; k <= MaxListEntries; ++k) password |= !record.Passwords[k].empty();
  if (!password) Problem(f.Shown, "no-password", "no password");
  CheckIdValues(f.Shown, record);
  for (int k = 1; k <= MaxListEntries; ++k) {
    const std::string& name = record.DloadNames[k];
    if (name.empty()) continue;
    // Noted before the name is judged. CheckDload calls a DLOAD unused by this set, so it is
    // complete only when every ID has been read.
    named_.insert(name);
    if (HoldsControlCharacters(name)) continue;  // told with the values
    // Tested before the lookup, so that the problem gives the real reason and not just a missing
    // file.
    if (IsDeviceName(name)) {
      Problem(f.Shown, "device-dload",
              "DLOAD " + name + ": a DOS device name, no DLOAD file can have it", name);
    } else if (!dloadNames_.count(name)) {
      Problem(f.Shown, "missing-dload", "DLOAD " + name + ": no DLOADS\\" + name + ".DLD", name);
    }
  }
  const std::vector<std::string> parts = DropParts(report);
  if (!parts.empty()) Problem(f.Shown, "drops", "SAVE drops " + JoinedWithAnd(parts));
}

void DefinitionCheck::CheckIdValues(const std::string& shown, const ClientIdDefinition& record) {
  if (HoldsControlCharacters(record.Passwords[0]))
    Problem(shown, "control-characters", "the LOG name holds control characters");
  const std::pair<const IdSlots*, const char*> lists[] = {{&record.Passwords, "password"},
                                                          {&record.PreCommands, "command before"},
                                                          {&record.DloadNames, "DLOAD"},
                                                          {&record.PostCommands, "command after"}};
  for (const auto& [slots, what] : lists) {
    // The text gives the list and the position, never the value, so neither a password nor a
    // control character gets into the report.
    for (int k = 1; k <= MaxListEntries; ++k) {
      if (HoldsControlCharacters((*slots)[k]))
        Problem(shown, "control-characters",
                std::string(what) + " " + std::to_string(k) + " holds control characters");
    }
  }
}

const std::map<std::string, size_t>* DefinitionCheck::FilesOf(const std::string& spec,
                                                              const dos::Listing** listing) {
  std::string dir, name, ext;
  dos::FSplit(spec, dir, name, ext);
  int err = 0;
  // Null tells the caller that the directory is gone; `listing` is then left untouched.
  auto where = dos::ResolveDosPath(dir, false, &err);
  if (!where || !where->IsDirectory) return nullptr;
  // Directories are kept by their host path, so DLOADs that share one, even when they spell it
  // differently, cost a single listing.
  auto [it, fresh] = directories_.try_emplace(where->Native);
  Directory& d = it->second;
  if (fresh) {
    dos::ListDirectory(dos::HostPathOf(*where).Join("*.*"), 0, d.Listing);
    // Maps each shown name to its entry number, by which ReadDetails finds the file. Where two
    // names read alike, the later entry stays.
    for (size_t i = 0; i < d.Listing.size(); ++i) d.ByName[std::string(d.Listing.Name(i))] = i;
  }
  *listing = &d.Listing;
  return &d.ByName;
}

void DefinitionCheck::CheckDload(const Found& f) {
  const std::string name = NameWithoutExtension(f.Shown, 4);
  if (!CheckFileName(f, name) && !IsValidDloadName(name))
    Problem(f.Shown, "invalid-name", "the name is not a valid DLOAD name");
  auto read = ReadResult<DloadFileContents>::Failure("");
  // False means that the file could not be opened or read; a file that was read but does not
  // follow the layout is told below, and its use by the IDs is still checked.
  if (!Read(f, [&] { read = ReadDloadFile(f.File); })) return;
  if (!read) {
    Problem(f.Shown, "layout", "not in the console's layout: " + read.Why());
  } else {
    const DloadFileContents& c = *read;
    const DownloadDefinition& d = c.Definition;
    for (const auto& [value, what] : {std::pair{&d.DirectorySpec, "the original directory"},
                                      {&d.SourceDirectory, "the source directory"},
                                      {&d.DestinationDirectory, "the destination"}}) {
      if (HoldsControlCharacters(*value))
        Problem(f.Shown, "control-characters", std::string(what) + " holds control characters");
    }
    const std::string& spec = c.Definition.DirectorySpec;
    const dos::Listing* listing = nullptr;
    const auto* files = FilesOf(spec, &listing);
    std::string dir, base, ext;
    dos::FSplit(spec, dir, base, ext);
    if (!files) {
      Problem(f.Shown, "directory-gone",
              "the original selected directory " + dos::FExpand(dir) + " no longer exists");
    } else {
      for (const ListedFile& l : c.Files) {
        auto it = files->find(l.Name);
        dos::SearchRec rec;
        // A file is also gone when it vanished after the directory was listed, or when its name
        // now belongs to a directory.
        if (it == files->end() || !dos::ReadDetails(*listing, it->second, rec) ||
            (rec.Attr & dos::Directory)) {
          Problem(f.Shown, "file-gone", l.Name + " is gone from " + dos::FExpand(dir));
          continue;
        }
        // The details are built by the same formatter as a catalogue line, so comparing texts is
        // enough to find a new size, date or time.
        const std::string now = CatalogueDetails(CatalogueLine(rec.Name, rec.Size, rec.Time));
        if (now != l.Details)
          Problem(f.Shown, "file-changed", l.Name + " changed: " + l.Details + ", now " + now);
      }
    }
    // This holds the file against itself, so it is done even when the directory is gone. Listed
    // sizes of 100, 200 and 300 must stand with a total of 600 and a count of 3; either one being
    // off is told.
    int64_t sum = 0;
    for (const ListedFile& l : c.Files) sum += l.Size;
    if (sum != c.RequiredSpace || int64_t(c.Files.size()) != c.FileCount)
      Problem(f.Shown, "total",
              "required space=" + FormatLong(c.RequiredSpace) + " of " +
                  std::to_string(c.FileCount) + " files, but the files listed are " +
                  FormatLong(sum) + " bytes in " + std::to_string(c.Files.size()));
  }
  if (!named_.count(name)) Problem(f.Shown, "unused", "no ID names it");
}

std::string DefinitionCheck::Summary() const {
  // The files are those listed at the start, checked or not, while the problems are those found so
  // far, including any already sent to the sink. The line is final only after the last step.
  return Counted(ids_.size(), "ID file", "ID files") + ", " +
         Counted(dloads_.size(), "DLOAD file", "DLOAD files") + ": " +
         Counted(problemCount_, "problem", "problems");
}
