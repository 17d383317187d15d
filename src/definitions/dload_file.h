// The download definition and its DLOAD file, HomeDir + "DLOADS\" + DloadName + ".DLD".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "definitions/read_result.h"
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
void WriteDloadFileTo(const dos::FolderFile& target, const dos::FileStamp* expected);

// The lines WriteDloadFileTo writes for Download and the catalogue, without their line ends.
std::vector<std::string> DloadFileLines();

// That file in DLOADS, opened now (dos::RunError 3 when DLOADS is missing).
dos::FolderFile DloadFile(const std::string& name);

// A file a DLOAD lists, as its file line says.
struct ListedFile {
  std::string Name;     // as the catalogue shows it, with its dot: "PROG.EXE", "MAKEFILE"
  std::string Details;  // size, date and time, single blanks: "2048 01-15-93 10:30"
  int64_t Size = 0;
  bool Key = false;
};

// What a DLOAD file holds.
struct DloadFileContents {
  DownloadDefinition Definition;  // all but DloadName, which the file's name gives
  std::vector<ListedFile> Files;  // in the file's order
  int64_t RequiredSpace = 0;      // line 6 as written
  int64_t FileCount = 0;
  dos::FileStamp Stamp;  // the file as it was read
  dos::DosPath Opened;   // the very file read, where it lies outside DLOADS
  // That file, where it lies in DLOADS (read beneath it): a save goes back into it.
  std::optional<dos::FolderFile> File;
};

// Reads a DLOAD file in the layout the console writes, tolerant of what a hand edit may
// change (blanks, case, CR LF or LF): its contents, or, when it is not in that layout, what is
// wrong ("line 4 is neither ..."). Throws dos::RunError when it cannot be read. A file in
// DLOADS is read beneath it.
ReadResult<DloadFileContents> ReadDloadFile(const dos::DosPath& path);
// With `bytes`, the file's bytes as read are appended there too.
ReadResult<DloadFileContents> ReadDloadFile(const dos::FolderFile& file,
                                            std::string* bytes = nullptr);

// A catalogue line's size, date and time, single blanks: compares a listed file with a file
// found on disk.
std::string CatalogueDetails(const std::string& line);
// The date and time of a listed file's details ("2048 01-15-93 9:05") in ISO 8601, local
// time without offset: "1993-01-15T09:05:00"; "" where they are no date and time.
std::string CatalogueIsoTime(const std::string& details);
// A catalogue line's name and extension as "NAME.EXT" ("NAME" without extension).
std::string CatalogueName(const std::string& line);

// Decimal, no leading blanks or zeros, "-" before a negative number.
std::string FormatLong(int64_t value);

// Everything empty and false again (tests).
void ResetDownloadDefinition();
