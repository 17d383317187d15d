// The download definition and its DLOAD file, HomeDir + "DLOADS\" + DloadName + ".DLD".
// DLOAD files are written only, never read back.
#pragma once

#include <cstdint>
#include <string>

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

// Decimal, no leading blanks or zeros, "-" before a negative number.
std::string FormatLong(int64_t value);

// Everything empty and false again (tests).
void ResetDownloadDefinition();
