// zemctl's `id` commands over USERIDS below HomeDir. Each prints to standard output and gives
// the exit status (sysexits.h); a refusal throws CtlFailure before anything is written, a
// failed file operation dos::RunError.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

int IdList(bool longForm, bool json);
int IdShow(const std::string& id, bool json);
int IdCreate(const IdCreateOptions& o);
int IdSet(const IdSetOptions& o);
int IdExport(const std::vector<std::string>& ids);
// Every record is checked before any is written; a quit signal ends it between files.
int IdImport(const std::string& from, bool replace, bool dryRun);
