// The download definition and its DLOAD file, HomeDir + "DLOADS\" + DloadName + ".DLD".
#pragma once

#include <cstdint>
#include <string>

#include "dos/paths.h"
#include "dos/text_file.h"

struct DownloadDefinition {
  std::string DloadName;      // 1 to 8 digits and capital letters
  std::string DirectorySpec;  // the directory specification the catalogue was built from
  std::string SourceDirectory;
  std::string DestinationDirectory;
  bool CreateDirectory = false;  // create the destination on the client
};

// The one definition, filled by the DLOAD wizard.
extern DownloadDefinition Download;

// Creates or replaces the DLOAD file of Download with the catalogue's entries (a marked entry
// is a key file), then empties the catalogue. Throws dos::RunError when the file cannot be
// written (3 when DLOADS is missing); the old file then stays whole and the catalogue as it
// was.
void WriteDloadFile();
// The same into `target`; with `expected`, throws dos::ChangedWhileSaving, writing nothing
// and keeping the catalogue, when the file is no longer as that stamp says.
void WriteDloadFileTo(const dos::DosPath& target, const dos::FileStamp* expected);

// HomeDir + "DLOADS\" + name + ".DLD".
dos::DosPath DloadFilePath(const std::string& name);

// Decimal, no leading blanks or zeros, "-" before a negative number.
std::string FormatLong(int64_t value);

// Everything empty and false again (tests).
void ResetDownloadDefinition();
