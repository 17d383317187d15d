// zemctl's `id` commands over USERIDS below HomeDir. Each prints to standard output and gives
// the exit status (sysexits.h); a refusal throws CtlFailure before anything is written, a
// failed file operation dos::RunError. Every writer holds USERIDS' lock while it looks at the
// file and writes it (a dry run looks without it and writes nothing).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ctl/write_report.h"

struct IdCreateOptions {
  std::string Id;
  std::optional<std::string> Log;
  std::string PasswordsFrom;             // a file, or "-" for standard input
  std::optional<std::string> Inventory;  // "dos", "os2"
  std::vector<std::string> Before, Dloads, After;
  bool Replace = false;
};

struct IdSetOptions {
  std::string Id;
  std::optional<std::string> Log;
  std::optional<std::string> PasswordsFrom;
  std::optional<std::string> Inventory;  // "dos", "os2", "none"
  std::vector<std::string> AddDloads, RemoveDloads;
  std::vector<std::string> Before, After;
  bool NoBefore = false, NoAfter = false;
  bool Force = false;
};

// `id copy FROM NEW` and `id rename OLD NEW`: From is FROM or OLD.
struct IdCopyOptions {
  std::string From, New;
  std::string PasswordsFrom;  // copy only
  bool Replace = false, Force = false;
};

struct IdImportOptions {
  std::string From;
  bool Replace = false;
  bool Force = false;  // values as the file format holds them; files with lines a save drops
};

// `dload`: only the IDs that name this DLOAD (every file is read).
int IdList(bool longForm, bool json, const std::optional<std::string>& dload);
int IdShow(const std::string& id, bool json);
int IdExport(const std::vector<std::string>& ids, bool json);
int IdCreate(const IdCreateOptions& o, const WriteOptions& w);
int IdSet(const IdSetOptions& o, const WriteOptions& w);
int IdCopy(const IdCopyOptions& o, const WriteOptions& w);
// NEW is written first; then OLD goes to the backup folder.
int IdRename(const IdCopyOptions& o, const WriteOptions& w);
// Each file goes to the backup folder first.
int IdDelete(const std::vector<std::string>& ids, const WriteOptions& w);
// Every record is checked before any is written; the files are saved as one batch.
int IdImport(const IdImportOptions& o, const WriteOptions& w);
